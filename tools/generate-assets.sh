#!/usr/bin/env bash
# Regenerates every generated asset (pieces, interface sprites, word pictures, sounds, fonts)
# and then checks them. Usage: tools/generate-assets.sh [ASSETS_DIR]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
assets="${1:-$here/../assets}"
mkdir -p "$assets"
assets="$(cd "$assets" && pwd)"
# Debian's interpreter: the generators need its python3-pil, python3-numpy and python3-scipy.
py="${GEMFALL_PYTHON:-/usr/bin/python3}"
export PYTHONDONTWRITEBYTECODE=1

packages=(python3 python3-pil python3-numpy python3-scipy fonts-noto-cjk fonts-dosis fonts-dejavu-core
          vorbis-tools sox)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
if ((${#missing[@]})); then
    if [[ $(id -u) -eq 0 ]]; then sudo=(); else sudo=(sudo); fi
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if ! "${sudo[@]}" apt-get install -y -q "${missing[@]}"; then
        "${sudo[@]}" apt-get update -q
        "${sudo[@]}" apt-get install -y -q "${missing[@]}"
    fi
fi

# Outputs are rebuilt from scratch so nothing stale survives a renamed key or sprite.
rm -rf "$assets/Sprites/Bubble" "$assets/Sprites/UI" "$assets/Image/cn" "$assets/Image/en" \
       "$assets/Image/ft" "$assets/Audio" "$assets/Fonts"

# The generators are independent; run them side by side.
pids=()
for gen in gen_bubbles gen_ui gen_words gen_audio gen_fonts; do
    "$py" "$here/$gen.py" "$assets" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
if ((status)); then
    echo "a generator failed" >&2
    exit 1
fi

# The desktop icon (dist/icons/), from the same gem as the pieces.
"$py" "$here/gen_icons.py" "$here/../dist/icons"

"$py" "$here/check_assets.py" "$assets"
