#!/usr/bin/env bash
# Writes the site's service worker: web/sw.js with the build's hash, taken
# over the files the worker keeps, so that every build gets a cache of its own.
#   scripts/web/stamp-worker.sh SITE_DIR WORKER_SOURCE
set -euo pipefail
site="$1"
source="$2"
hash=$(cd "$site" && cat index.html gemfall.js gemfall.wasm gemfall.data manifest.webmanifest | sha256sum | cut -c1-16)
sed "s/@GEMFALL_BUILD_HASH@/$hash/" "$source" >"$site/sw.js.tmp"
mv "$site/sw.js.tmp" "$site/sw.js"
