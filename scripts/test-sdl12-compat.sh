#!/usr/bin/env bash
# Builds and runs the whole suite against sdl12-compat (the SDL 1.2 interface
# over SDL2 that many distributions ship as their SDL 1.2) instead of the
# classic SDL 1.2.  Debian's compat packages conflict with libsdl1.2-dev, so
# they are unpacked under build/ and used from there; only SDL2's runtime,
# which they load, is installed.
#   scripts/test-sdl12-compat.sh              build/sdl12-compat/release
#   scripts/test-sdl12-compat.sh --sanitize   build/sdl12-compat/sanitize
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=OFF
flavour=release
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=ON
  flavour=sanitize
fi
compat=$PWD/build/sdl12-compat
root=$compat/root
build=$compat/$flavour
multiarch=$(gcc -print-multiarch)
libdir=$root/usr/lib/$multiarch

bash scripts/install-deps.sh
export DEBIAN_FRONTEND=noninteractive

# SDL2's runtime, as long as installing it takes nothing away.
if ! dpkg-query -W -f='${Status}' libsdl2-2.0-0 2>/dev/null | grep -q 'install ok installed'; then
  apt-get update -q
  if apt-get -s install --no-install-recommends libsdl2-2.0-0 | grep '^Remv'; then
    echo "test-sdl12-compat: installing libsdl2-2.0-0 would remove the packages above" >&2
    exit 1
  fi
  apt-get install -y -q --no-install-recommends libsdl2-2.0-0
fi

if [ ! -e "$libdir/pkgconfig/sdl12_compat.pc" ]; then
  rm -rf "$compat/debs" "$root"
  mkdir -p "$compat/debs" "$root"
  # apt's download user cannot write into root's build folder.
  chmod 777 "$compat/debs"
  (cd "$compat/debs" &&
   { apt-get download libsdl1.2-compat-dev libsdl1.2-compat libsdl1.2-compat-shim ||
     { apt-get update -q && apt-get download libsdl1.2-compat-dev libsdl1.2-compat libsdl1.2-compat-shim; }; })
  for deb in "$compat"/debs/*.deb; do
    dpkg -x "$deb" "$root"
  done
  # The .pc file names /usr in its prefix and directories; point them at the
  # unpacked tree.
  sed -i -E "s|^(prefix\|exec_prefix\|libdir\|includedir)=/usr|\1=$root/usr|" "$libdir/pkgconfig/sdl12_compat.pc"
fi

# The compat sdl.pc comes first; SDL_ttf's own .pc then requires it too.
export PKG_CONFIG_PATH=$libdir/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}
# pkg-config results are cached: a cache from another SDL must not be reused.
rm -f "$build/CMakeCache.txt"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMOR_WERROR=ON -DKELMOR_SANITIZE="$sanitize"
grep -q "^SDL_INCLUDEDIR:INTERNAL=$root/usr/include" "$build/CMakeCache.txt" || {
  echo "test-sdl12-compat: the build did not take SDL from $root" >&2
  exit 1
}
cmake --build "$build" -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"

# Every program must load the compat library, and SDL2 behind it.
export LD_LIBRARY_PATH=$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
for program in "$build/tests/input/test_startup" "$build/tool/utf_kelconf"; do
  loaded=$(LD_DEBUG=libs "$program" --gtest_list_tests 2>&1 >/dev/null </dev/null |
           grep -E 'calling init: .*lib(SDL-1\.2|SDL2-2\.0)\.so' || true)
  echo "$loaded"
  if ! grep -q "calling init: $libdir/libSDL-1.2.so.0" <<<"$loaded" ||
     ! grep -q 'libSDL2-2.0.so' <<<"$loaded"; then
    echo "test-sdl12-compat: $program does not run on $libdir/libSDL-1.2.so.0 over SDL2" >&2
    exit 1
  fi
done

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir "$build" --output-on-failure -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"
