#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed game
# headless from another directory: it must find its assets beside its bin/,
# and every desktop file must be where desktops look for it.
#   install_test.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: install_test.sh BUILD_DIR}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install test: $*" >&2; exit 1; }
for f in bin/gemfall share/gemfall/Scenes/Main.json share/applications/gemfall.desktop \
         share/metainfo/io.gemfall.Gemfall.metainfo.xml share/man/man6/gemfall.6 \
         share/doc/gemfall/fonts/Dosis-LICENSE.txt share/doc/gemfall/fonts/DejaVuSans-LICENSE.txt; do
  [[ -e $prefix/$f ]] || fail "missing $f"
done
for size in 16 24 32 48 64 128 256 512; do
  [[ -s $prefix/share/icons/hicolor/${size}x${size}/apps/gemfall.png ]] || fail "missing the ${size} px icon"
done
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/io.gemfall.Gemfall.metainfo.xml" >/dev/null ||
    fail "the metainfo does not validate"
fi

# From another directory, with no assets of its own nearby.
cd "$prefix/share"
log="$prefix/run.log"
GEMFALL_ASSETS= "$prefix/bin/gemfall" --headless --log --data-dir "$prefix/data" --frames 30 \
  --screenshot "$prefix/shot.png" 2>"$log" || { cat "$log" >&2; fail "the installed game did not run"; }
grep -q "assets $(cd "$prefix/share/gemfall" && pwd -P)" "$log" || { cat "$log" >&2; fail "it did not use its installed assets"; }
[[ -s $prefix/shot.png ]] || fail "no picture"
echo "install test: installed into $prefix and ran from $(pwd)"
