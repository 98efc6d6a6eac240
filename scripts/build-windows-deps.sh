#!/usr/bin/env bash
# Builds the Windows (x86_64-w64-mingw32) dependencies of Kelmor into
# build/windows-deps/prefix: SDL 1.2 and FreeType from Debian's source
# packages, SDL_ttf 2.0.11 from Debian's source package where the archive
# serves it and otherwise from the source named by KELMOR_SDL_TTF_SOURCE,
# GoogleTest from the sources the googletest package installs. A dependency
# already built from the same version with the same recipe is skipped. Each
# step logs into build/windows-deps/logs; on failure the log's end is shown.
#   KELMOR_SDL_TTF_SOURCE=PATH   SDL_ttf-2.0.11.tar.gz as released, or its
#                                unpacked tree; a relative PATH is taken from
#                                the repository's root
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

host=x86_64-w64-mingw32
work=$root/build/windows-deps
prefix=$work/prefix
logs=$work/logs
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
export CC=$host-gcc-posix CXX=$host-g++-posix

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

mkdir -p "$prefix" "$logs" "$work/src"

# step NAME COMMAND...: runs the command with its output in logs/NAME.log.
step() {
  local name=$1
  shift
  if ! "$@" >>"$logs/$name.log" 2>&1; then
    echo "build-windows-deps: $name failed: $*" >&2
    echo "---- last lines of $logs/$name.log" >&2
    tail -n 40 "$logs/$name.log" >&2
    exit 1
  fi
}

# apt-get source needs a deb-src entry. When the machine has none, one is
# written for the archives and suites of its deb entries, in a file of its own.
has_deb_src() {
  grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
    grep -Eqis '^[[:space:]]*Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}

deb_src_lines() {
  # One-line entries: the same line with deb-src.
  sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true
  # deb822 stanzas: one line per archive and suite of every enabled deb stanza.
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    awk '
      function flush(   n, m, u, s, i, j, opt) {
        if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no" && uris != "" && suites != "") {
          opt = signed != "" ? "[signed-by=" signed "] " : ""
          n = split(uris, u, " "); m = split(suites, s, " ")
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
            print "deb-src " opt u[i] " " s[j] " " components
        }
        types = uris = suites = components = signed = enabled = ""
      }
      /^[[:space:]]*#/ { next }
      /^[[:space:]]*$/ { flush(); next }
      {
        key = tolower($1); sub(/:$/, "", key); $1 = ""; sub(/^ +/, ""); value = $0
        if (key == "types") types = value
        else if (key == "uris") uris = value
        else if (key == "suites") suites = value
        else if (key == "components") components = value
        else if (key == "signed-by") signed = value
        else if (key == "enabled") enabled = value
      }
      END { flush() }
    ' "$file"
  done
}

if ! has_deb_src; then
  lines=$(deb_src_lines)
  if [ -z "$lines" ]; then
    echo "build-windows-deps: no deb entry found in apt's source lists to derive a deb-src entry from" >&2
    exit 1
  fi
  echo "Adding deb-src entries in /etc/apt/sources.list.d/kelmor-deb-src.list"
  printf '# Written by Kelmor'"'"'s scripts/build-windows-deps.sh for apt-get source.\n%s\n' "$lines" |
    "${sudo[@]}" tee /etc/apt/sources.list.d/kelmor-deb-src.list >/dev/null
  step apt-update "${sudo[@]}" apt-get update -q
fi

source_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'
}

# up_to_date NAME STAMP: 0 when NAME was built with exactly this stamp text.
up_to_date() { [ -f "$work/$1.stamp" ] && [ "$(cat "$work/$1.stamp")" = "$2" ]; }
mark_built() { printf '%s' "$2" >"$work/$1.stamp"; }

# fetch PACKAGE VERSION: unpacks the source package into src/PACKAGE and
# prints the unpacked folder.
fetch() {
  local dir=$work/src/$1
  rm -rf "$dir"
  mkdir -p "$dir"
  (cd "$dir" && step "$1-fetch" apt-get source -q --only-source "$1=$2")
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# SDL 1.2. Debian's dont_propagate_lpthread.diff cuts the link flags to
# -lSDL, which on Windows drops -lmingw32 -lSDLmain: it is taken out again.
# Without --disable-stdio-redirect, programs would write stdout.txt instead.
sdl_flags="--host=$host --disable-directx --enable-video-dummy --disable-stdio-redirect"
sdl_version=$(source_version libsdl1.2)
[ -n "$sdl_version" ] || { echo "build-windows-deps: apt has no source for libsdl1.2" >&2; exit 1; }
sdl_stamp="libsdl1.2 $sdl_version $CC $sdl_flags"
if up_to_date sdl "$sdl_stamp"; then
  echo "SDL $sdl_version: already built"
else
  echo "SDL $sdl_version: building (log: $logs/sdl.log)"
  : >"$logs/sdl.log"
  src=$(fetch libsdl1.2 "$sdl_version")
  (
    cd "$src"
    step sdl patch -R -p1 -i debian/patches/dont_propagate_lpthread.diff
    # shellcheck disable=SC2086
    step sdl ./configure $sdl_flags --prefix="$prefix"
    step sdl make -j"$jobs"
    step sdl make install
  )
  mark_built sdl "$sdl_stamp"
fi

# FreeType, without the optional libraries that have no Windows build here.
ft_flags="--host=$host --without-zlib --without-bzip2 --without-png --without-harfbuzz --without-brotli --enable-freetype-config"
ft_version=$(source_version freetype)
[ -n "$ft_version" ] || { echo "build-windows-deps: apt has no source for freetype" >&2; exit 1; }
ft_stamp="freetype $ft_version $CC $ft_flags"
if up_to_date freetype "$ft_stamp"; then
  echo "FreeType $ft_version: already built"
else
  echo "FreeType $ft_version: building (log: $logs/freetype.log)"
  : >"$logs/freetype.log"
  src=$(fetch freetype "$ft_version")
  (
    cd "$src"
    # shellcheck disable=SC2086
    step freetype ./configure $ft_flags --prefix="$prefix"
    step freetype make -j"$jobs"
    step freetype make install
  )
  mark_built freetype "$ft_stamp"
fi

# GoogleTest from /usr/src/googletest, with the same toolchain the project uses.
gtest_version=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || true)
[ -n "$gtest_version" ] && [ -d /usr/src/googletest ] ||
  { echo "build-windows-deps: the googletest package is not installed (scripts/install-deps.sh)" >&2; exit 1; }
gtest_stamp="googletest $gtest_version $CXX"
if up_to_date googletest "$gtest_stamp"; then
  echo "GoogleTest $gtest_version: already built"
else
  echo "GoogleTest $gtest_version: building (log: $logs/googletest.log)"
  : >"$logs/googletest.log"
  rm -rf "$work/src/googletest-build"
  step googletest cmake -S /usr/src/googletest -B "$work/src/googletest-build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON
  step googletest cmake --build "$work/src/googletest-build" -j"$jobs"
  step googletest cmake --install "$work/src/googletest-build"
  mark_built googletest "$gtest_stamp"
fi

# SDL_ttf 2.0.11, the last release for SDL 1.2. Debian lists its source
# package, but an archive may list it without serving the files, so the
# source can also come from KELMOR_SDL_TTF_SOURCE: a tarball with one of the
# checksums below, or an unpacked tree whose header says 2.0.11.
ttf_version=2.0.11
ttf_sha256s=(
  # SDL_ttf-2.0.11.tar.gz as released (Debian's .orig.tar.gz is that file)
  724cd895ecf4da319a3ef164892b72078bd92632a5d812111261cde248ebcdb7
  # the same release exported from its release-2.0.11 tag
  1ef6b00a583be27d1e3a691e1b7bbce5ee0347b1fffcd8ab63d86dd9211d850c
)
ttf_flags="--host=$host --disable-sdltest --without-x"
ttf_stamp="SDL_ttf $ttf_version $CC $ttf_flags, on $sdl_stamp, $ft_stamp"

# ttf_missing WHY: says why there is no source and how to get one, and stops.
ttf_missing() {
  cat >&2 <<MSG
build-windows-deps: no SDL_ttf $ttf_version source to build the config tool's window for Windows:
  $1.
  Download SDL_ttf-$ttf_version.tar.gz from https://www.libsdl.org/projects/SDL_ttf/release/
  and run again with KELMOR_SDL_TTF_SOURCE=/path/to/SDL_ttf-$ttf_version.tar.gz
  (the tarball or its unpacked folder; a relative path is taken from the repository's root).
MSG
  exit 1
}

# The unpacked tree's version, from its header's three version macros.
ttf_tree_version() {
  awk '/#define[ \t]+SDL_TTF_(MAJOR_VERSION|MINOR_VERSION|PATCHLEVEL)[ \t]/ { v[$2] = $3; n++ }
       END { if (n == 3) print v["SDL_TTF_MAJOR_VERSION"] "." v["SDL_TTF_MINOR_VERSION"] "." v["SDL_TTF_PATCHLEVEL"] }' \
    "$1/SDL_ttf.h" 2>/dev/null
}

# Unpacks the source into src/sdl-ttf and prints the folder to build in.
ttf_fetch() {
  local dir=$work/src/sdl-ttf given sum known tree
  rm -rf "$dir"
  mkdir -p "$dir"
  local deb_version
  deb_version=$(source_version sdl-ttf2.0)
  if [ "${deb_version%%-*}" = "$ttf_version" ] &&
    (cd "$dir" && apt-get source -q --only-source "sdl-ttf2.0=$deb_version" >>"$logs/sdl-ttf-fetch.log" 2>&1); then
    find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
    return
  fi
  rm -rf "$dir"
  mkdir -p "$dir"
  [ -n "${KELMOR_SDL_TTF_SOURCE:-}" ] ||
    ttf_missing "apt-get source sdl-ttf2.0 got nothing${deb_version:+ (the archive lists $deb_version but does not serve it)}, and KELMOR_SDL_TTF_SOURCE is not set"
  given=$KELMOR_SDL_TTF_SOURCE
  if [ -d "$given" ]; then
    tree=$(ttf_tree_version "$given")
    if [ "$tree" != "$ttf_version" ] || [ ! -x "$given/configure" ]; then
      echo "build-windows-deps: KELMOR_SDL_TTF_SOURCE=$given is not an SDL_ttf $ttf_version source tree with a configure script (its SDL_ttf.h says ${tree:-no version})" >&2
      exit 1
    fi
    cp -a "$given" "$dir/SDL_ttf-$ttf_version"
  elif [ -f "$given" ]; then
    sum=$(sha256sum "$given" | cut -d' ' -f1)
    for known in "${ttf_sha256s[@]}"; do
      [ "$sum" = "$known" ] && break
      known=
    done
    if [ -z "$known" ]; then
      echo "build-windows-deps: KELMOR_SDL_TTF_SOURCE=$given is not a known SDL_ttf $ttf_version tarball (SHA-256 $sum)" >&2
      exit 1
    fi
    step sdl-ttf-fetch tar -xzf "$given" -C "$dir"
  else
    ttf_missing "KELMOR_SDL_TTF_SOURCE=$given: no such file or folder in $root"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

if up_to_date sdl-ttf "$ttf_stamp"; then
  echo "SDL_ttf $ttf_version: already built"
else
  echo "SDL_ttf $ttf_version: building (log: $logs/sdl-ttf.log)"
  : >"$logs/sdl-ttf.log"
  : >"$logs/sdl-ttf-fetch.log"
  src=$(ttf_fetch)
  [ -n "$src" ] || exit 1
  (
    cd "$src"
    # Its configure asks freetype-config, which asks pkg-config: both must
    # see the Windows prefix only.
    export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
    # shellcheck disable=SC2086
    step sdl-ttf ./configure $ttf_flags --prefix="$prefix" --with-sdl-prefix="$prefix" \
      --with-freetype-prefix="$prefix"
    step sdl-ttf make -j"$jobs"
    step sdl-ttf make install
  )
  mark_built sdl-ttf "$ttf_stamp"
fi
