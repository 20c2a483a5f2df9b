#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, run and test.
# Idempotent: only missing packages are installed. Works as root or via sudo.
#   scripts/setup.sh          what the desktop build and its tests need
#   scripts/setup.sh --web    also the browser build's: Emscripten, the source
#                             packages' tools and archive entry, Chromium
set -euo pipefail

web=false
case "${1:-}" in
  "") ;;
  --web) web=true ;;
  *) echo "setup: unknown option '$1' (only --web)" >&2; exit 2 ;;
esac

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  openjdk-17-jdk-headless
  # scripts/fuzz.sh: clang with its libFuzzer and sanitizer runtimes, llvm-symbolizer
  clang libclang-rt-14-dev llvm
  # scripts/tidy.sh
  clang-tidy
  # scripts/window-shot.sh: a virtual X server, clicks, and its screen as PNG
  xvfb xdotool x11-apps netpbm
  # the install test validates the AppStream metainfo; cpack -G DEB reads the libraries' packages
  appstream dpkg-dev
)
if $web; then
  # scripts/web.sh: Emscripten (with the parser its optimiser loads), the
  # tools that unpack Debian's source packages, and the browser its test drives.
  # pngquant makes the pictures it packs smaller.
  PACKAGES+=(emscripten node-acorn dpkg-dev chromium nodejs pngquant)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The web build compiles SDL and its companions from Debian's own sources:
# apt needs the archive's source index beside its binary one.
deb_src=/etc/apt/sources.list.d/gemfall-deb-src.sources
need_src=false
if $web && ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  need_src=true
fi

if [ ${#missing[@]} -eq 0 ] && ! $need_src; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "setup: these packages are missing and there is no sudo to install them: ${missing[*]}" >&2
  exit 1
fi

if $need_src; then
  # The same archive and suites as the binary packages (the first entry's).
  uris="$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)"
  suites="$(sed -n 's/^Suites: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)"
  [ -n "$uris" ] || uris=http://deb.debian.org/debian
  [ -n "$suites" ] || suites="$(. /etc/os-release && echo "$VERSION_CODENAME $VERSION_CODENAME-updates")"
  echo "setup: adding Debian's source index ($uris $suites) as $deb_src"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uris" "$suites" | "${SUDO[@]}" tee "$deb_src" >/dev/null
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
