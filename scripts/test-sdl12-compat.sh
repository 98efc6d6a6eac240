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

# Every program must load the compat library, and SDL2 behind it (which it
# opens at run time, so ldd would not show it).
loaded_sdl() { # PROGRAM ARGS...: the SDL libraries the program initialises
  SDL_VIDEODRIVER=dummy LD_DEBUG=libs "$@" 2>&1 >/dev/null </dev/null |
    grep -oE 'calling init: .*lib(SDL-1\.2|SDL2-2\.0)\.so[.0-9]*' || true
}
check_loaded() { # PROGRAM ARGS...
  local loaded
  loaded=$(loaded_sdl "$@")
  echo "$1:"
  echo "$loaded"
  if ! grep -qx "calling init: $libdir/libSDL-1.2.so.0" <<<"$loaded" ||
     grep 'libSDL-1.2' <<<"$loaded" | grep -qv "$libdir/" ||
     ! grep -q 'libSDL2-2.0.so' <<<"$loaded"; then
    echo "test-sdl12-compat: $1 does not run on $libdir/libSDL-1.2.so.0 over SDL2" >&2
    exit 1
  fi
}
export LD_LIBRARY_PATH=$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
check_loaded "$build/tests/input/test_startup" --gtest_list_tests
# The tool starts SDL and stops at the configuration it cannot load.
check_loaded "$build/tool/utf_kelconf" "$build/no-such-dir/key.conf"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
preload=()
if [ "$sanitize" = ON ]; then
  # SDL2 and the libraries it opens keep memory to the end; those leaks are
  # suppressed by library, for every test program.
  supp=$PWD/tests/support/lsan_x11.supp
  export LSAN_OPTIONS="suppressions=$supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  # Mesa's software GL driver, which SDL2 opens and closes again, holds
  # memory in its own data; once it is unmapped that memory looks leaked and
  # its code has no library name to match.  Keeping it mapped keeps its
  # memory reachable (it comes before the sanitizer runtime, hence the
  # order check is off).
  dri=/usr/lib/$multiarch/dri/swrast_dri.so
  if [ -e "$dri" ]; then
    preload=(env "LD_PRELOAD=$dri${LD_PRELOAD:+ $LD_PRELOAD}" "ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0")
  fi
  # The suppressions leave the library's own leaks reported.
  cc -fsanitize=address,undefined -g -I input tests/support/leak_canary.c "$build/input/libkelmor.a" \
    $(pkg-config --cflags --libs sdl) -lstdc++ -o "$build/leak_canary"
  if SDL_VIDEODRIVER=dummy "$build/leak_canary" >"$build/leak_canary.log" 2>&1 ||
     ! grep -q 'Direct leak of 4242 byte' "$build/leak_canary.log"; then
    cat "$build/leak_canary.log"
    echo "test-sdl12-compat: a leak in Kelmor was not reported under $supp" >&2
    exit 1
  fi
  echo "leak canary: reported under the suppressions"
fi
"${preload[@]}" ctest --test-dir "$build" --output-on-failure -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))"
