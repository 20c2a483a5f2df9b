#!/usr/bin/env bash
# Sets up, builds (release) and starts the game. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target gemfall
exec ./build/release/gemfall "$@"
