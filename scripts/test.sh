#!/usr/bin/env bash
# Sets up, builds and runs every test: the debug build, then the whole suite
# again under AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc)

cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"
ln -sf build/debug/compile_commands.json compile_commands.json

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# --- fuzzing: every libFuzzer target for a few seconds (scripts/fuzz.sh) ---
./scripts/fuzz.sh 5
