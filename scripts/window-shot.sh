#!/usr/bin/env bash
# Pictures of the game in a real window, on a virtual X server: starts the
# game (debug build) at WxH, optionally clicks window points, and writes the
# screen to PNG files after each step.
#   ./scripts/window-shot.sh OUT_DIR [WxH] [X,Y ...]
# writes OUT_DIR/window-0.png once the menu is up, then window-N.png a few
# seconds after the N-th click. The data directory is a fresh one.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: window-shot.sh OUT_DIR [WxH] [X,Y ...]}"
size="${2:-540x960}"
shift $(( $# >= 2 ? 2 : 1 ))
mkdir -p "$out"
./scripts/setup.sh
cmake --preset debug >/dev/null
cmake --build --preset debug --target gemfall
data="$(mktemp -d)"
display=":$(( 90 + RANDOM % 100 ))"
Xvfb "$display" -screen 0 "${size}x24" >/dev/null 2>&1 &
xvfb=$!
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT
sleep 1
DISPLAY="$display" ./build/debug/gemfall --data-dir "$data" --window "$size" >/dev/null 2>&1 &
game=$!
shot() { DISPLAY="$display" xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$out/window-$1.png"; }
sleep 4
shot 0
n=0
for point in "$@"; do
  n=$((n + 1))
  DISPLAY="$display" xdotool mousemove "${point%,*}" "${point#*,}" click 1
  sleep 4
  shot "$n"
done
echo "wrote $out/window-0..$n.png"
