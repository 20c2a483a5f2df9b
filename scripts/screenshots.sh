#!/usr/bin/env bash
# Regenerates the README's pictures in docs/screenshots/ with the headless
# runner (release build). Arguments: an optional window size, default 540x960.
set -euo pipefail
cd "$(dirname "$0")/.."
size="${1:-540x960}"
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target gemfall
out="$(pwd)/docs/screenshots"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# Level 3 just begun (level 2 ended at its target), past the tutorial, today's stars collected (2026-12-25, UTC+8).
printf '%s\n' '{"userData": "{\"guideStep\":2,\"gameLevel\":3,\"state\":1,\"score\":2030,\"startScore\":2030,\"starNum\":20,\"lastSignInTime\":134426664000000000}"}' \
    > "$data/prefs.json"
sed "s|{out}|$out|g" docs/screenshots/screenshots.txt > "$data/script.txt"
LANG=en_US.UTF-8 ./build/release/gemfall --headless --data-dir "$data" --script "$data/script.txt" --window "$size"
echo "wrote $out/{menu,play,burst,level-end}.png"
