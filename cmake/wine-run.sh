#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest and the tools of the build.
#   wine-run.sh WINEPREFIX DLL_DIRS PROGRAM [ARGUMENTS...]
# DLL_DIRS: the Linux folders, separated by ':', where Wine looks for DLLs.
set -euo pipefail
if [ $# -lt 3 ]; then
  echo "wine-run: usage: wine-run.sh WINEPREFIX DLL_DIRS PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
export WINEPREFIX=$1
dll_dirs=$2
shift 2

wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
if [ ! -x "$wine" ]; then
  echo "wine-run: wine64 is not installed (scripts/install-deps.sh --windows)" >&2
  exit 2
fi

# Wine's search path takes Windows paths: the Linux root is drive Z:.
winepath=
IFS=: read -r -a dirs <<<"$dll_dirs"
for dir in "${dirs[@]}"; do
  [ -n "$dir" ] || continue
  winepath+="${winepath:+;}Z:${dir//\//\\}"
done
export WINEPATH=$winepath
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
exec "$wine" "$@"
