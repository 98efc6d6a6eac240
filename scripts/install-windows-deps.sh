#!/usr/bin/env bash
# Installs, through apt-get, the Debian packages that cross-building Kelmor
# for Windows and running its tests under Wine need, on top of what
# scripts/install-deps.sh installs. Safe to run again: when everything is
# present it does nothing.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64 gcc-mingw-w64-x86-64 mingw-w64-tools
  wine64
  dpkg-dev make patch xz-utils
)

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
  echo "install-windows-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
