#!/usr/bin/env bash
# Uses Kelmor the ways a game does and checks each: installs of both kinds,
# of the static and of the shared library alone, each used through the CMake
# package from C99 and C++20 and through both README pkg-config lines, the
# players' programs installed beside each kind and started from a copy of
# the prefix, a
# version request that must be refused, add_subdirectory and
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

# The library alone, built and installed as a distribution would: both
# kinds (the default), the static one only or the shared one only.
install_library() { # KIND(both|static|shared)
  local kinds=()
  case $1 in
    static) kinds=(-DKELMOR_SHARED=OFF) ;;
    shared) kinds=(-DKELMOR_STATIC=OFF) ;;
  esac
  cmake -S "$src" -B "$work/build-$1" -DCMAKE_BUILD_TYPE=Release -DKELMOR_WERROR=ON "${kinds[@]}" \
    -DKELMOR_BUILD_TESTS=OFF -DKELMOR_BUILD_BENCH=OFF \
    -DKELMOR_BUILD_TOOL=OFF -DKELMOR_BUILD_EXAMPLES=OFF -DCMAKE_INSTALL_PREFIX="$work/prefix-$1"
  cmake --build "$work/build-$1" -j"$jobs"
  cmake --install "$work/build-$1"
  local lib=$work/prefix-$1/lib
  case $1 in
    both) [ -f "$lib/libkelmor.a" ] && [ -f "$lib/libkelmor.so.1.0.0" ] ;;
    static) [ -f "$lib/libkelmor.a" ] && ! ls "$lib"/libkelmor.so* 2>/dev/null ;;
    shared) [ ! -e "$lib/libkelmor.a" ] && [ -f "$lib/libkelmor.so.1.0.0" ] ;;
  esac
}

# The players' programs installed beside the library, as the README's
# "Shipping the tool with a game" line installs them, each kind; the shared
# kind into a multiarch libdir, which is not ../lib from the bindir.  Each
# installed program starts with a clean environment (env -i, no
# LD_LIBRARY_PATH), from the prefix and from a copy of it elsewhere while
# the prefix itself is out of the way.
install_programs() { # KIND(both|static|shared)
  local kinds=() libdir=lib prefix=$work/programs-$1 copy=$work/copied/programs-$1
  case $1 in
    static) kinds=(-DKELMOR_SHARED=OFF) ;;
    shared) kinds=(-DKELMOR_STATIC=OFF) libdir=lib/x86_64-linux-gnu ;;
  esac
  cmake -S "$src" -B "$work/build-programs-$1" -DCMAKE_BUILD_TYPE=Release -DKELMOR_WERROR=ON "${kinds[@]}" \
    -DKELMOR_BUILD_TESTS=OFF -DKELMOR_BUILD_BENCH=OFF -DKELMOR_BUILD_TOOL=ON -DKELMOR_BUILD_EXAMPLES=ON \
    -DCMAKE_INSTALL_LIBDIR="$libdir" -DCMAKE_INSTALL_PREFIX="$prefix"
  cmake --build "$work/build-programs-$1" -j"$jobs"
  cmake --install "$work/build-programs-$1"
  local program
  for program in utf_kelconf kelconf_check kelmor_tester; do
    readelf -d "$prefix/bin/$program" | grep -E 'NEEDED|RPATH|RUNPATH'
    if [ "$1" = static ]; then
      ! readelf -d "$prefix/bin/$program" | grep -q 'libkelmor'
    else
      readelf -d "$prefix/bin/$program" | grep -Eq "R(UN)?PATH.*\[\\\$ORIGIN/../$libdir\]"
    fi
  done
  mkdir -p "$work/copied"
  rm -rf "$copy"
  cp -a "$prefix" "$copy"
  mv "$prefix" "$prefix.away"
  runs_clean "$copy" "$1" "$libdir"
  mv "$prefix.away" "$prefix"
  runs_clean "$prefix" "$1" "$libdir"
}

# The three programs of a prefix, run from / with nothing in the environment.
runs_clean() { # PREFIX KIND LIBDIR
  local version=1.0.0
  [ "$(cd / && env -i "$1/bin/utf_kelconf" --version)" = "utf_kelconf (Kelmor) $version" ]
  [ "$(cd / && env -i "$1/bin/kelconf_check" --version)" = "kelconf_check (Kelmor) $version" ]
  # Each output is read whole before it is searched: a grep -q that stops at
  # its match would leave the writer to die of SIGPIPE, which pipefail takes
  # for a failure.
  local out
  out=$(cd / && env -i "$1/bin/kelmor_tester" --help)
  grep -q '^usage: kelmor_tester' <<<"$out"
  if [ "$2" != static ]; then
    # The library of this prefix, not one of another place.
    out=$(env -i ldd "$1/bin/utf_kelconf")
    grep -E "libkelmor.so.1 => $1/bin/../$3/libkelmor.so.1 " <<<"$out"
  fi
  echo "$1: the three programs start"
}

# Whether a program uses the shared library of prefix (yes) or none (no).
links_shared() { # PROGRAM PREFIX yes|no
  local out
  out=$(ldd "$1")
  echo "$out"
  if [ "$3" = yes ]; then
    grep -q "libkelmor.so.1 => $2/lib/libkelmor.so.1 " <<<"$out"
  else
    ! grep libkelmor <<<"$out"
  fi
}

# A consumer project against one install prefix, built and run in its own
# folder; TARGET is the package's target it links.
package_game() { # PROJECT KIND PROGRAM TARGET SHARED(yes|no)
  local prefix=$work/prefix-$2
  local dir=$work/$1-$2-${4#kelmor::}
  cmake -S "$consumers/$1" -B "$dir" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DKELMOR_TARGET="$4"
  cmake --build "$dir"
  links_shared "$dir/$3" "$prefix" "$5"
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

# A prefix with the shared library only has no static target to offer.
no_static_target() {
  local dir=$work/package-shared-no-static
  if cmake -S "$consumers/package_c" -B "$dir" -DCMAKE_PREFIX_PATH="$work/prefix-shared" \
       -DKELMOR_TARGET=kelmor::kelmor_static >"$dir.log" 2>&1; then
    echo "kelmor::kelmor_static was found in a prefix without the static library"
    return 1
  fi
  cat "$dir.log"
}

# The two link lines of the README, with the game compiled as C99.
pkg_config_game() { # KIND LINE(plain|static) SHARED(yes|no)
  local prefix=$work/prefix-$1 out=$work/pc-game-$1-$2 flags
  export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
  cat "$prefix/lib/pkgconfig/kelmor.pc"
  if [ "$2" = static ]; then
    flags=$(pkg-config --static --cflags --libs kelmor)
  else
    flags=$(pkg-config --cflags --libs kelmor)
  fi
  # The C++ runtime only where a static library needs it on the line.
  if [ "$2" = plain ] && [ "$3" = yes ] && grep -q stdc++ <<<"$flags"; then
    echo "the plain line names the C++ runtime for a shared library: $flags"
    return 1
  fi
  [ "$3" = yes ] && flags="$flags -Wl,-rpath,$prefix/lib"
  echo "flags: $flags"
  # shellcheck disable=SC2086
  cc -std=c99 -Wall -Wextra -Wpedantic -Werror "$consumers/game.c" $flags -o "$out"
  links_shared "$out" "$prefix" "$3"
  (cd "$work" && "$out" "$work/pc-$1-$2.conf")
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
  if grep -vxE 'all|clean|depend|edit_cache|install|install/local|install/strip|list_install_components|rebuild_cache|game|kelmor_shared|kelmor_static' "$dir.targets"; then
    echo "targets beyond the library and the game"
    return 1
  fi
  # Of the two kinds only the one the game links (static, as the game's
  # BUILD_SHARED_LIBS is unset) was built.
  find "$dir" -name 'libkelmor*' | tee "$dir.libraries"
  [ "$(sed 's|.*/||' "$dir.libraries")" = libkelmor.a ]
  grep -qE -- '-std=(c|gnu)\+\+20 .*config_file.cpp' "$dir/compile_commands.json"
  (cd "$dir" && ./game "$dir/key.conf")
  # Its install holds the game and nothing of Kelmor's.
  cmake --install "$dir"
  (cd "$dir-prefix" && find . -type f) >"$dir.installed"
  cat "$dir.installed"
  [ "$(cat "$dir.installed")" = ./bin/game ]
}

# The whole suite on a build of the static library only: the tool and the
# examples link it (the default build, in scripts/test.sh, links the shared
# one).
static_only_suite() {
  cmake -S "$src" -B "$work/suite-static" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMOR_WERROR=ON \
    -DKELMOR_SHARED=OFF -DKELMOR_BUILD_BENCH=OFF
  cmake --build "$work/suite-static" -j"$jobs"
  links_shared "$work/suite-static/examples/kelmor_tester" "" no
  ctest --test-dir "$work/suite-static" --output-on-failure -j"$jobs"
}

for kind in both static shared; do
  check "install-$kind" install_library "$kind"
done
# Each kind of install with the CMake package from C99 and C++20 and with
# both README lines.  kelmor::kelmor is the shared library where one is
# installed; -lkelmor takes the shared library where there is one.
for kind in both static shared; do
  shared=yes
  [ "$kind" = static ] && shared=no
  check "package-c99-$kind" package_game package_c "$kind" game kelmor::kelmor $shared
  check "package-cxx20-$kind" package_game package_cxx "$kind" game20 kelmor::kelmor $shared
  check "pkg-config-plain-$kind" pkg_config_game "$kind" plain $shared
  check "pkg-config-static-$kind" pkg_config_game "$kind" static $shared
done
for kind in both static; do
  check "package-c99-$kind-static-target" package_game package_c "$kind" game kelmor::kelmor_static no
done
for kind in both static shared; do
  check "programs-$kind" install_programs "$kind"
done
check package-shared-no-static-target no_static_target
check version-refused version_refused "$work/prefix-both"
check shared-exports shared_exports
check embed-subdirectory embedded_game subdirectory
check embed-fetchcontent embedded_game fetchcontent
check suite-static-only static_only_suite

echo "consumers: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
