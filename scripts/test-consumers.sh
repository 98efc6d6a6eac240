#!/usr/bin/env bash
# Uses Kelmor the ways a game does and checks each: the installed CMake
# package from C99 and C++20, a version request that must be refused,
# pkg-config against a static and a shared install, add_subdirectory and
# FetchContent in a game's build that has none of the test or tool
# dependencies, and what the shared library exports.  Everything is built
# under build/consumers from fresh install prefixes.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
work=$src/build/consumers
consumers=$src/tests/consumers
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))

bash scripts/install-deps.sh
rm -rf "$work"
mkdir -p "$work"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

passed=0
failed=0
# check NAME COMMAND...: runs one check, its output kept in $work/NAME.log.
# The check runs as a job of its own so that its first failing command ends
# it (errexit does not hold inside an if condition).
check() {
  local name=$1
  shift
  ( "$@" ) >"$work/$name.log" 2>&1 &
  if wait $!; then
    echo "ok   $name"
    passed=$((passed + 1))
  else
    echo "FAIL $name"
    sed 's/^/    /' "$work/$name.log" | tail -40
    failed=$((failed + 1))
  fi
}

# The library alone, built and installed as a distribution would.
install_library() { # TYPE(static|shared)
  local shared=OFF
  [ "$1" = shared ] && shared=ON
  cmake -S "$src" -B "$work/build-$1" -DCMAKE_BUILD_TYPE=Release -DKELMOR_WERROR=ON \
    -DBUILD_SHARED_LIBS=$shared -DKELMOR_BUILD_TESTS=OFF -DKELMOR_BUILD_BENCH=OFF \
    -DKELMOR_BUILD_TOOL=OFF -DKELMOR_BUILD_EXAMPLES=OFF -DCMAKE_INSTALL_PREFIX="$work/prefix-$1"
  cmake --build "$work/build-$1" -j"$jobs"
  cmake --install "$work/build-$1"
}

# A consumer project against one install prefix, built and run in its own
# folder.
package_game() { # PROJECT PREFIX PROGRAM
  local dir=$work/$1-$(basename "$2")
  cmake -S "$consumers/$1" -B "$dir" -DCMAKE_PREFIX_PATH="$2" -DCMAKE_BUILD_TYPE=Release
  cmake --build "$dir"
  (cd "$dir" && "./$3")
}

# Each request is refused at configure time with the version it found.
version_refused() { # PREFIX
  local want dir
  for want in 2 0.9 1.1; do
    dir=$work/refuse-$want
    if cmake -S "$consumers/package_c" -B "$dir" -DCMAKE_PREFIX_PATH="$1" -DKELMOR_WANT=$want \
         >"$dir.log" 2>&1; then
      echo "find_package(kelmor $want) was accepted by 1.0.0"
      return 1
    fi
    grep -q "with requested version \"$want\"" "$dir.log" &&
      grep -q 'kelmorConfig.cmake, version: 1.0.0' "$dir.log" || { cat "$dir.log"; return 1; }
  done
}

pkg_config_game() { # TYPE
  local prefix=$work/prefix-$1 out=$work/pc-game-$1 flags
  export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
  if [ "$1" = static ]; then
    flags=$(pkg-config --static --cflags --libs kelmor)
  else
    flags=$(pkg-config --cflags --libs kelmor)
    # A shared library links its own C++ runtime; the game need not.
    if grep -q stdc++ "$prefix/lib/pkgconfig/kelmor.pc"; then
      echo "kelmor.pc names the C++ runtime: $(grep stdc++ "$prefix/lib/pkgconfig/kelmor.pc")"
      return 1
    fi
    flags="$flags -Wl,-rpath,$prefix/lib"
  fi
  echo "flags: $flags"
  # shellcheck disable=SC2086
  cc -std=c99 -Wall -Wextra -Wpedantic -Werror "$consumers/game.c" $flags -o "$out"
  ldd "$out"
  if [ "$1" = static ]; then
    if ldd "$out" | grep libkelmor; then return 1; fi
  else
    ldd "$out" | grep -q "libkelmor.so.1 => $prefix/lib/libkelmor.so.1 "
  fi
  (cd "$work" && "$out" "$work/pc-$1.conf")
}

# Exports of the shared library: exactly the kel_ names that the header
# declares, and a versioned SONAME behind the usual links.
shared_exports() {
  local lib=$work/prefix-shared/lib
  readelf -d "$lib/libkelmor.so.1.0.0" | grep -q 'Library soname: \[libkelmor.so.1\]'
  [ "$(readlink "$lib/libkelmor.so")" = libkelmor.so.1 ]
  [ "$(readlink "$lib/libkelmor.so.1")" = libkelmor.so.1.0.0 ]
  # Declarations start at the line's beginning with the declared name last
  # before its "(", "[" or ";" (enum tags are not symbols).
  sed -nE 's/^[A-Za-z][^;[]*[ *(](kel_[a-z0-9_]+) *\)? *[[(;].*/\1/p' "$src/input/kelmor.h" |
    sort -u >"$work/header-names"
  # The linker adds its own section-end markers to every shared library.
  nm -D --defined-only "$lib/libkelmor.so.1.0.0" | awk '{print $3}' |
    grep -vxE '_edata|_end|__bss_start' | sort -u >"$work/exported-names"
  wc -l "$work/header-names" "$work/exported-names"
  diff "$work/header-names" "$work/exported-names"
}

# A game's build that embeds Kelmor.  Nothing that only the tests, the
# benchmarks or the tool need can be found here: find_package of GoogleTest,
# Benchmark, FreeType and X11 is disabled, and pkg-config sees sdl alone.
embedded_game() { # VIA
  local dir=$work/embed-$1 pcdir=$work/embed-$1-pkgconfig
  mkdir -p "$pcdir"
  cp "$(pkg-config --variable=pcfiledir sdl)/sdl.pc" "$pcdir/"
  PKG_CONFIG_LIBDIR=$pcdir PKG_CONFIG_PATH='' cmake -S "$consumers/embed" -B "$dir" \
    -DKELMOR_VIA="$1" -DKELMOR_CHECKOUT="$src" -DCMAKE_CXX_STANDARD=20 \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_INSTALL_PREFIX="$dir-prefix" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_Freetype=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON
  # The game's cache keeps its empty build type and its C++ standard.
  grep -qx 'CMAKE_BUILD_TYPE:STRING=' "$dir/CMakeCache.txt"
  grep -qx 'CMAKE_CXX_STANDARD:UNINITIALIZED=20' "$dir/CMakeCache.txt"
  cmake --build "$dir" -j"$jobs"
  # Only the library and the game are built, and the library as C++20.
  cmake --build "$dir" --target help | awk '$1 == "..." && $2 !~ /\.[ios]$/ {print $2}' |
    sort >"$dir.targets"
  cat "$dir.targets"
  if grep -vxE 'all|clean|depend|edit_cache|install|install/local|install/strip|list_install_components|rebuild_cache|game|kelmor' "$dir.targets"; then
    echo "targets beyond the library and the game"
    return 1
  fi
  grep -qE -- '-std=(c|gnu)\+\+20 .*config_file.cpp' "$dir/compile_commands.json"
  (cd "$dir" && ./game "$dir/key.conf")
  # Its install holds the game and nothing of Kelmor's.
  cmake --install "$dir"
  (cd "$dir-prefix" && find . -type f) >"$dir.installed"
  cat "$dir.installed"
  [ "$(cat "$dir.installed")" = ./bin/game ]
}

# The whole suite on a shared build: the tests link the static copy, the
# tool and the examples the shared library.
shared_suite() {
  cmake -S "$src" -B "$work/suite-shared" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMOR_WERROR=ON \
    -DBUILD_SHARED_LIBS=ON -DKELMOR_BUILD_BENCH=OFF
  cmake --build "$work/suite-shared" -j"$jobs"
  ldd "$work/suite-shared/examples/kelmor_tester" | grep -q 'libkelmor.so.1 => '
  ctest --test-dir "$work/suite-shared" --output-on-failure -j"$jobs"
}

check install-static install_library static
check install-shared install_library shared
for type in static shared; do
  check "package-c99-$type" package_game package_c "$work/prefix-$type" game
  check "package-cxx20-$type" package_game package_cxx "$work/prefix-$type" game20
  check "pkg-config-$type" pkg_config_game "$type"
done
check version-refused version_refused "$work/prefix-static"
check shared-exports shared_exports
check embed-subdirectory embedded_game subdirectory
check embed-fetchcontent embedded_game fetchcontent
check suite-shared shared_suite

echo "consumers: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
