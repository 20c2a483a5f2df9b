#!/usr/bin/env bash
# Sets up, builds and runs every test: the debug build (g++), then the whole
# suite again under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer in clang's sanitize build, whose objects also make the
# libFuzzer targets, each run for a few seconds. One sanitizer build instead of
# one for the tests and one for the fuzzers halves the compiling on a small
# machine. Last, the WebAssembly build, whose compiler and standard library
# catch what g++ takes and they do not, and its test in a real browser.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc)

cmake --preset debug >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"
ln -sf build/debug/compile_commands.json compile_commands.json

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

# --- fuzzing: every libFuzzer target for a few seconds (scripts/fuzz.sh) ---
./scripts/fuzz.sh 5

# --- the browser build (clang 14, libc++ 13), played in headless Chromium ---
./scripts/web.sh --test
