#!/usr/bin/env bash
# The pace of play in a real X window on a virtual X server (Xvfb): the
# release game continues a level-3 record, and xdotool clicks the board's
# slots one after another, a click every 1.2 s, as a player would. For each
# click that bursts a group the game's own --log line gives, in real time
# from the frame the click arrived, when the first pieces fell and when the
# board had settled; the script prints their median, min and max.
#   ./scripts/pace.sh [--clicks N]        default 60 clicks
#   GEMFALL_BIN=path/to/gemfall ./scripts/pace.sh   that binary, no build
#   GEMFALL_ASSETS=DIR ./scripts/pace.sh           with these assets (another version's values)
set -euo pipefail
cd "$(dirname "$0")/.."

clicks=60
case "${1:-}" in
  "") ;;
  --clicks) clicks="${2:?--clicks needs a number}"
    [[ "$clicks" =~ ^[1-9][0-9]*$ ]] || { echo "pace.sh: --clicks wants a positive whole number" >&2; exit 2; } ;;
  -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "pace.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
esac

for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "pace.sh: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
if [ -n "${GEMFALL_BIN:-}" ]; then
  bin="$GEMFALL_BIN"
else
  cmake --preset release >/dev/null
  cmake --build --preset release --target gemfall >&2
  bin=./build/release/gemfall
fi

tmp="$(mktemp -d /tmp/gemfall-pace.XXXXXX)"
xvfb=""
game=""
cleanup() {
  [ -z "$game" ] || kill "$game" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "${GEMFALL_PACE_KEEP:-}" ] && cp "$tmp/log" /tmp/pace-game.log; rm -rf "$tmp"
}
trap cleanup EXIT

Xvfb -displayfd 3 -noreset -screen 0 1080x1920x24 3>"$tmp/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { echo "pace.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")"

# Level 3 under way, past the lessons, signed in today: Continue leads straight to a board.
mkdir -p "$tmp/data"
filetime=$((($(date +%s) + 11644473600) * 10000000))
printf '{"userData": "{\\"guideStep\\":2,\\"gameLevel\\":3,\\"state\\":1,\\"score\\":2030,\\"startScore\\":2030,\\"starNum\\":20,\\"lastSignInTime\\":%s}"}\n' \
  "$filetime" >"$tmp/data/prefs.json"
echo '{"mode": "none"}' >"$tmp/data/advert-settings.json"

assets=()
[ -z "${GEMFALL_ASSETS:-}" ] || assets=(--assets "$GEMFALL_ASSETS")
"$bin" "${assets[@]}" --window 540x960 --data-dir "$tmp/data" --log 2>"$tmp/log" &
game=$!
for _ in $(seq 200); do
  xwininfo -name Gemfall 2>/dev/null | grep -q IsViewable && break
  sleep 0.05
done
wid="$(xdotool search --name '^Gemfall$' | head -n1)"
[ -n "$wid" ] || { echo "pace.sh: the game's window did not appear" >&2; exit 1; }
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }

sleep 1.5
click 270 625   # Continue
sleep 2
# The board at 540 x 960: slot (x, y) is centred at (36 + 52 x, 888 - 52 y).
# The clicks hop over the lower six rows, where most pieces stay.
for ((i = 0; i < clicks; i++)); do
  x=$(((i * 7) % 10))
  y=$(((i * 3 + i / 10) % 6))
  click $((36 + 52 * x)) $((888 - 52 * y))
  sleep 1.2
done

grep -o 'pace: .*' "$tmp/log" >"$tmp/pace" || true
n=$(wc -l <"$tmp/pace")
if [ "$n" -eq 0 ]; then
  echo "pace.sh: no click burst a group (see the game's log)" >&2
  exit 1
fi
stats() {  # a column of numbers: median, min, max
  sort -n | awk '{v[NR] = $1} END {printf "median %d ms, min %d, max %d", v[int((NR + 1) / 2)], v[1], v[NR]}'
}
echo "pace in a 540x960 window, $n bursts of $clicks clicks:"
echo "  click to first fall:     $(sed -E 's/.*falls after ([0-9]+) ms.*/\1/' "$tmp/pace" | stats)"
echo "  click to board settled:  $(sed -E 's/.*settled after ([0-9]+) ms.*/\1/' "$tmp/pace" | stats)"
echo "  group sizes:             $(sed -E 's/pace: ([0-9]+) pieces.*/\1/' "$tmp/pace" | stats | sed 's/ ms//g')"
