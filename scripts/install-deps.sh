#!/usr/bin/env bash
# Installs, through apt-get, every Debian package that building, running and
# testing Kelmor needs and that this machine lacks. Safe to run again: when
# everything is present it does nothing.
#   scripts/install-deps.sh             the Linux build and its tests
#   scripts/install-deps.sh --windows   also the mingw-w64 cross-build and Wine
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl1.2-dev libsdl-ttf2.0-dev libfreetype-dev libx11-dev
  libgtest-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev clang-format-14
  xvfb xdotool imagemagick x11-utils xterm
  acl attr strace util-linux
  python3 python3-fonttools
  fontconfig fonts-ipafont-gothic fonts-noto-cjk
)
if [ "${1:-}" = "--windows" ]; then
  packages+=(
    g++-mingw-w64-x86-64 gcc-mingw-w64-x86-64 mingw-w64-tools
    wine64
    dpkg-dev make patch xz-utils
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
