#!/usr/bin/env bash
# Builds the libraries the game links, for WebAssembly, from Debian's own
# source packages: SDL2, SDL2_image (PNG through its bundled stb_image and
# miniz), freetype, SDL2_ttf (without harfbuzz) and SDL2_mixer (OGG through
# its bundled stb_vorbis). Emscripten's "ports" would download; these come
# from the same archive as the rest of the machine.
#
#   scripts/web/build-deps.sh DEPS_DIR
#
# Installs into DEPS_DIR/prefix, with the pkg-config files the game's build
# reads, and the JSON library's headers beside them. Done once: a stamp
# naming the source versions skips the work on later runs.
set -euo pipefail

deps="$(realpath -m "${1:?usage: build-deps.sh DEPS_DIR}")"
prefix="$deps/prefix"
src="$deps/src"
toolchain="${GEMFALL_EMSCRIPTEN_TOOLCHAIN:-/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake}"
jobs="${GEMFALL_JOBS:-$(nproc)}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
packages=(libsdl2 libsdl2-image freetype libsdl2-ttf libsdl2-mixer)

[ -f "$toolchain" ] || { echo "build-deps: no Emscripten CMake toolchain at $toolchain" >&2; exit 1; }

mkdir -p "$src"
cd "$src"
# Only the source packages' descriptions first: they name the versions.
versions=""
for p in "${packages[@]}"; do
  v="$(apt-cache showsrc "$p" 2>/dev/null | awk '/^Version:/ {print $2; exit}')"
  if [ -z "$v" ]; then
    echo "build-deps: apt knows no source package $p (is a deb-src line for the archive in place? scripts/setup.sh --web adds one)" >&2
    exit 1
  fi
  versions+="$p=$v "
done
# A change to how they are built builds them again.
versions+="recipe=$(cat "$here/build-deps.sh" "$here/sdl2/CMakeLists.txt" | sha1sum | cut -c1-12)"
version_of() { tr ' ' '\n' <<<"$versions" | sed -n "s/^$1=//p"; }
upstream_of() { local v; v="$(version_of "$1")"; v="${v#*:}"; echo "${v%%+*}"; }
# Where a package's source is unpacked: NAME-VERSION, without epoch or Debian revision.
srcdir() { local v; v="$(version_of "$1")"; v="${v#*:}"; echo "$src/$1-${v%-*}"; }
stamp="$prefix/.built-from"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$versions" ]; then
  exit 0
fi

echo "build-deps: building ${packages[*]} for WebAssembly into $prefix"
rm -rf "$prefix" "$deps/build"
for p in "${packages[@]}"; do
  v="$(version_of "$p")"
  dir="$(srcdir "$p")"
  if [ ! -d "$dir" ]; then
    # Quietly; should it fail, once more with apt's own messages.
    apt-get source -qq --download-only "$p=$v" >/dev/null 2>&1 || apt-get source -q --download-only "$p=$v"
    # Archive files are checked against the archive's signed index by apt; the
    # missing upstream keys dpkg-source would warn about change nothing here.
    dsc="${p}_${v#*:}.dsc"
    dpkg-source -q -x "$dsc" "$dir" >/dev/null 2>&1 || { echo "build-deps: cannot unpack $dsc" >&2; exit 1; }
  fi
done

# Static libraries only, no samples, tests or install of extras.
configure() {  # NAME SOURCE_DIR CMAKE_ARGS...
  local name="$1" dir="$2"; shift 2
  cmake -S "$dir" -B "$deps/build/$name" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF \
    "$@" >"$deps/build-$name.log" 2>&1 || { tail -40 "$deps/build-$name.log" >&2; exit 1; }
  cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/build-$name.log" 2>&1 || { tail -40 "$deps/build-$name.log" >&2; exit 1; }
  cmake --install "$deps/build/$name" >>"$deps/build-$name.log" 2>&1 || { tail -40 "$deps/build-$name.log" >&2; exit 1; }
}
# SDL2 from its fixed Emscripten configuration (scripts/web/sdl2); freetype,
# which needs nothing else, beside it. The SDL_* libraries need SDL2 installed.
configure sdl2 "$here/sdl2" -DSDL_SOURCE_DIR="$(srcdir libsdl2)" &
sdl2=$!
configure freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
freetype=$!
wait "$sdl2"
wait "$freetype"
configure sdl2-image "$(srcdir libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF &
image=$!
configure sdl2-ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF &
ttf=$!
configure sdl2-mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON &
mixer=$!
wait "$image"
wait "$ttf"
wait "$mixer"

# The SDL_* libraries' builds install no pkg-config files for a static
# Emscripten build; the game's build reads them.
pc() {  # NAME LIBRARY VERSION REQUIRES
  cat >"$prefix/lib/pkgconfig/$1.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1 for Emscripten
Version: $3
Requires: $4
Libs: -L\${libdir} -l$2
Cflags: -I\${includedir}/SDL2
PC
}
pc SDL2_image SDL2_image "$(upstream_of libsdl2-image)" sdl2
pc SDL2_ttf SDL2_ttf "$(upstream_of libsdl2-ttf)" "sdl2 freetype2"
pc SDL2_mixer SDL2_mixer "$(upstream_of libsdl2-mixer)" sdl2

# The JSON library is header-only: its headers and CMake package, beside the others.
json_cmake="$(dirname "$(find /usr/share/cmake /usr/lib/cmake -name nlohmann_jsonConfig.cmake 2>/dev/null | head -1)")"
[ -d /usr/include/nlohmann ] && [ -d "$json_cmake" ] || { echo "build-deps: nlohmann-json3-dev is not installed" >&2; exit 1; }
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r "$json_cmake" "$prefix/share/cmake/nlohmann_json"

echo "$versions" >"$stamp"
