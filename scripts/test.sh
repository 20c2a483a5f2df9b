#!/usr/bin/env bash
# Sets up, builds and runs every test: the debug build (g++), then the whole
# suite again under AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer in clang's sanitize build, whose objects also make the
# libFuzzer targets, each run for a few seconds. One sanitizer build instead of
# one for the tests and one for the fuzzers halves the compiling on a small
# machine; it is a unity build (files compiled in batches), as the debug pass
# has already compiled each file on its own. Both fail on any warning of the
# project's set. Then the flows' tests once more under g++'s sanitizers (its
# coroutine frames are not clang's), clang-tidy over the layers changed since
# its last full run (scripts/tidy.sh), and last the WebAssembly build (also in
# batches), whose compiler and standard library catch what g++ takes and they
# do not, and its test in a real browser.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
jobs=$(nproc)
# Each pass's time, so a slow one shows which it is.
phase_start=$SECONDS
phase() {
  echo "test: $1 took $((SECONDS - phase_start)) s"
  phase_start=$SECONDS
}

cmake --preset debug -DGEMFALL_WERROR=ON >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"
ln -sf build/debug/compile_commands.json compile_commands.json
phase "the debug pass"

cmake --preset sanitize -DGEMFALL_WERROR=ON >/dev/null
cmake --build --preset sanitize -j "$jobs"
# The debug pass has pressed each tutorial step at every frame of its first
# second; here every sixth frame keeps the sanitizer pass short on two cores.
GEMFALL_GUIDE_PRESS_EVERY=6 ctest --preset sanitize -j "$jobs"
phase "the sanitizer pass"

# The flows' tests alone, built by g++ with its sanitizers; every second
# teardown moment of the table, which the pass above has cut at in full.
cmake --preset flow-asan -DGEMFALL_WERROR=ON >/dev/null
cmake --build --preset flow-asan -j "$jobs"
GEMFALL_TEARDOWN_EVERY=2 ctest --preset flow-asan -j "$jobs"
phase "the g++ sanitizer pass over the flows"

./scripts/tidy.sh
phase "clang-tidy"

# --- fuzzing: every libFuzzer target for a few seconds (scripts/fuzz.sh) ---
./scripts/fuzz.sh 5
phase "fuzzing"

# --- the browser build (clang 14, libc++ 13), played in headless Chromium ---
./scripts/web.sh --test
phase "the browser pass"
