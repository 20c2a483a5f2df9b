#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/, in the sanitize preset's build) and runs each one, or
# the ones named, for SECONDS each (60 unless given), side by side.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 300 prefab timeline
#
# Each target starts from the committed seeds in fuzz/corpus/<target>/ plus
# what earlier runs found, kept in build/sanitize/corpus/<target>/; the committed
# corpus never grows. An input that crashes, hangs (5 s), leaks, trips a
# sanitizer or needs more than 2 GB is kept in build/sanitize/findings/<target>/
# and makes the script exit 1. The full log of a run is
# build/sanitize/logs/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
if [[ $# -gt 0 && $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi

./scripts/setup.sh
jobs=$(nproc)
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs" --target gemfall_fuzz_targets

build=build/sanitize
all=()
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" _fuzz.cpp)
  all+=("$name")
done
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=("${all[@]}")
fi
for t in "${targets[@]}"; do
  if [[ ! -x $build/fuzz/${t}_fuzz ]]; then
    echo "fuzz: no target '$t' (targets: ${all[*]})" >&2
    exit 2
  fi
done

mkdir -p "$build/logs" "$build/findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run() {
  local t=$1
  local corpus=$build/corpus/$t findings=$build/findings/$t tmp=$build/tmp/$t
  local dict=fuzz/dict/$t.dict
  [[ -f $dict ]] || dict=fuzz/dict/json.dict
  mkdir -p "$corpus" "$findings"
  rm -rf "$tmp"
  mkdir -p "$tmp"
  if [[ -d fuzz/corpus/$t ]]; then cp -r "fuzz/corpus/$t/." "$corpus/"; fi
  local rc=0
  # Targets that read a file by path write it under TMPDIR: the build tree, not /tmp.
  TMPDIR=$(realpath "$tmp") "$build/fuzz/${t}_fuzz" "$corpus" -dict="$dict" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$build/logs/$t.log" 2>&1 || rc=$?
  echo "$rc" >"$build/logs/$t.status"
}

# One target per core at most; each is one process.
for t in "${targets[@]}"; do
  rm -f "$build/logs/$t.status"
  while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do wait -n || true; done
  run "$t" &
done
wait

failed=0
printf '%-20s %8s %14s %9s\n' target seconds executions findings
for t in "${targets[@]}"; do
  log=$build/logs/$t.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  # A run cut short by a finding may end before its final statistics.
  [[ -n $execs ]] || execs=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -1)
  rc=$(cat "$build/logs/$t.status" 2>/dev/null || echo "?")
  found=$(grep -c 'Test unit written to' "$log" || true)
  if [[ $rc != 0 && $found -eq 0 ]]; then found=1; fi
  printf '%-20s %8s %14s %9s\n' "$t" "$seconds" "${execs:-?}" "$found"
  if [[ $found -ne 0 ]]; then
    failed=1
    echo "  exit status $rc; the report (full log: $log):"
    grep -E 'ERROR: |SUMMARY: |runtime error: |broken promise|Test unit written to|uncaught exception|terminate called' "$log" |
      head -20 | sed 's/^/    /'
  fi
done
exit "$failed"
