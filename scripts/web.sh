#!/usr/bin/env bash
# The game for the browser (WebAssembly), with Debian's Emscripten.
#   ./scripts/web.sh            installs what is missing, builds the libraries
#                               once (build/web/deps) and the game: a folder
#                               ready to serve as static files, build/web/game/site
#   ./scripts/web.sh --serve [PORT]   then serves it on 127.0.0.1 (default 8080)
#   ./scripts/web.sh --test     then plays it in headless Chromium (tests/web)
set -euo pipefail
cd "$(dirname "$0")/.."

mode=build
port=8080
case "${1:-}" in
  "") ;;
  --serve) mode=serve; port="${2:-8080}" ;;
  --test) mode=test ;;
  -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "web: unknown option '$1' (--serve [PORT], --test or --help)" >&2; exit 2 ;;
esac

./scripts/setup.sh --web
export NODE_PATH=/usr/share/nodejs  # the parser Emscripten's optimiser loads (node-acorn)
jobs=$(nproc)

GEMFALL_JOBS="$jobs" ./scripts/web/build-deps.sh build/web/deps
# Warnings are errors here too: the 32-bit browser build sees narrowings the desktop does not.
cmake --preset web -DGEMFALL_WERROR=ON >/dev/null
cmake --build --preset web -j "$jobs"
site=build/web/game/site

# What a visitor downloads: each file as it is and gzip-compressed, as a
# server would send it.
total=0
ztotal=0
for f in index.html gemfall.js gemfall.wasm gemfall.data; do
  n=$(stat -c %s "$site/$f")
  z=$(gzip -9 -c "$site/$f" | wc -c)
  total=$((total + n))
  ztotal=$((ztotal + z))
  printf 'web: %-13s %9d bytes, %9d gzip-compressed\n' "$f" "$n" "$z"
done
printf 'web: %-13s %9d bytes, %9d gzip-compressed\n' "first load" "$total" "$ztotal"

case "$mode" in
  serve)
    exec node web/serve.mjs "$site" "$port"
    ;;
  test)
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
    node tests/web/e2e.mjs "$site"
    ;;
esac
