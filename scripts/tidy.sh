#!/usr/bin/env bash
# clang-tidy (the checks in .clang-tidy, every finding an error) over the
# layers of src/ that changed: a layer counts as changed when any of its files
# differs between a base commit and the working tree. Linting all of src/
# costs about twelve CPU-minutes, so CI lints only what changed since the last
# full run, whose commit .ci/tidy-base records.
#   scripts/tidy.sh            the layers changed since .ci/tidy-base
#   scripts/tidy.sh BASE       the layers changed since the commit BASE
#   scripts/tidy.sh --all      every layer; on a clean tree that passes, HEAD
#                              goes into .ci/tidy-base (commit it)
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; }
all=false
base=""
case "${1:-}" in
  "") ;;
  --all) all=true ;;
  -h|--help) usage; exit 0 ;;
  -*) echo "tidy: unknown option '$1'" >&2; usage >&2; exit 2 ;;
  *) base="$1" ;;
esac
[ $# -le 1 ] || { echo "tidy: one argument at most" >&2; exit 2; }

mapfile -t layers < <(grep -vE '^\s*(#|$)' src/layers.txt)

if ! $all; then
  if [ -z "$base" ]; then
    base=$(tr -d '[:space:]' < .ci/tidy-base 2>/dev/null || true)
    [ -n "$base" ] || { echo "tidy: .ci/tidy-base is missing or empty: linting every layer" >&2; all=true; }
  fi
  if ! $all && ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
    echo "tidy: '$base' is no commit of this clone: linting every layer" >&2
    all=true
  fi
fi

changed=()
if $all; then
  changed=("${layers[@]}")
else
  mapfile -t files < <(git diff --name-only "$base" -- ; git ls-files --others --exclude-standard)
  for f in "${files[@]}"; do
    case "$f" in
      # A change of the checks or of what a layer may include may bring findings anywhere.
      .clang-tidy|src/layers.txt) changed=("${layers[@]}"); break ;;
    esac
  done
  if [ ${#changed[@]} -eq 0 ]; then
    for layer in "${layers[@]}"; do
      if printf '%s\n' "${files[@]}" | grep -q "^src/$layer/"; then changed+=("$layer"); fi
    done
  fi
fi

if [ ${#changed[@]} -eq 0 ]; then
  echo "tidy: no layer changed since $base"
  exit 0
fi

# The compile commands alone (nothing is built): clang's, without precompiled
# headers, which clang-tidy would have to read as g++ wrote them.
cmake -S . -B build/tidy -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DGEMFALL_PCH=OFF -DGEMFALL_BUILD_BENCH=OFF >/dev/null
pattern="$PWD/src/($(IFS='|'; echo "${changed[*]}"))/"
echo "tidy: ${changed[*]}"
log=build/tidy/tidy.log
status=0
run-clang-tidy -p build/tidy -j "$(nproc)" -quiet "$pattern" > "$log" 2>&1 || status=$?
# The findings only, without each run's command line and counts.
sed 's/\x1b\[[0-9;]*m//g' "$log" |
  grep -vE '^(clang-tidy-[0-9]+ |[0-9]+ warnings?( and [0-9]+ errors?)? (generated|treated as errors)|Suppressed [0-9]+ warnings|Use -header-filter|Running clang-tidy|Error while processing)' || true
if [ "$status" -ne 0 ]; then
  echo "tidy: findings above (layers: ${changed[*]})" >&2
  exit 1
fi
echo "tidy: clean"
if $all && [ -z "$(git status --porcelain)" ]; then
  git rev-parse HEAD > .ci/tidy-base
  echo "tidy: .ci/tidy-base is now $(cat .ci/tidy-base); commit it"
fi
