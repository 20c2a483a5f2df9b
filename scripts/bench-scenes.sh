#!/usr/bin/env bash
# Frame times of the game's own scenes, drawn by the headless runner with SDL's
# software renderer offscreen (release build): the menu, play on a full board,
# the pause panel open over it, a burst, the level end. Each moment is timed over its frames
# with the script command `measure`; sizes default to 540x960 and 1080x1920.
#   ./scripts/bench-scenes.sh [WxH ...]
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[[ ${#sizes[@]} -eq 0 ]] && sizes=(540x960 1080x1920)
bin="${GEMFALL_BIN:-}"
if [[ -z $bin ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target gemfall >&2
  bin=./build/release/gemfall
fi
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# Level 3 just begun, past the tutorial, today's stars collected (2026-12-25, UTC+8).
record='{"userData": "{\"guideStep\":2,\"gameLevel\":3,\"state\":1,\"score\":2030,\"startScore\":2030,\"starNum\":20,\"lastSignInTime\":134426664000000000}"}'
cat > "$data/script.txt" <<'SCRIPT'
clock 2026-12-25T12:00:00Z
wait 3s
measure menu 120
tap-button OnClickBtnContinue
wait 4s
measure play 120
tap-button OnClickPause
wait 1s
measure panel 120
tap-button OnClickContinue
wait 1s
tap-hint
measure burst 30
wait-idle
play-level
measure level-end 90
quit
SCRIPT
for size in "${sizes[@]}"; do
  rm -f "$data/prefs.json"
  printf '%s\n' "$record" > "$data/prefs.json"
  LANG=en_US.UTF-8 "$bin" --headless --data-dir "$data" --script "$data/script.txt" --window "$size"
done
