#!/usr/bin/env bash
# The assets as the browser build packs them: the same files, with every
# PNG quantised (pngquant, quality 85-100, kept only where smaller), which
# takes the first download under 10 MB. Pictures look the same; the desktop
# game keeps the originals.
#   scripts/web/pack-assets.sh SOURCE_DIR OUT_DIR
set -euo pipefail
src="${1:?usage: pack-assets.sh SOURCE_DIR OUT_DIR}"
out="${2:?usage: pack-assets.sh SOURCE_DIR OUT_DIR}"
rm -rf "$out"
mkdir -p "$out"
cp -r "$src/." "$out/"
find "$out" -name '*.md' -delete
if ! command -v pngquant >/dev/null; then
  echo "pack-assets: pngquant is not installed (scripts/setup.sh --web); pictures are packed as they are" >&2
  exit 0
fi
# pngquant exits 98/99 where its result would be larger or worse: the original stays.
find "$out" -name '*.png' -print0 |
  xargs -0 -P "$(nproc)" -n 16 pngquant --quality=85-100 --speed 10 --skip-if-larger --strip --force --ext .png ||
  true
