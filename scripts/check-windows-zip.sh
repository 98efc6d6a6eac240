#!/usr/bin/env bash
# Checks the Windows zip as a player gets it: made with cpack in
# build/windows, unpacked into build/windows-zip, its programs run through
# Wine in a fresh prefix of its own with nothing on Wine's DLL path but what
# the zip holds. The tool's window runs in Xvfb three times: without any font in
# the prefix (it says so and ends with status 1), then with a Japanese
# fixture font in the prefix's fonts folder (it lists the font, Quit ends it
# with status 0), then on README.txt's launcher line with the guide's names
# and defaults files. README.txt's paths and DLL list are held against the
# zip's contents. scripts/test-windows.sh runs it after the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/windows
check=$root/build/windows-zip
version=$(sed -n 's/^CPACK_PACKAGE_VERSION:.*=//p;s/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt" | head -n 1)
zip=$build/kelmor-$version-win64.zip
font=$build/tests/fonts/fixtures/faces/jp.ttf

# The window helpers; this script's own fail replaces theirs.
# shellcheck source=../tests/support/xvfb.sh
. "$root/tests/support/xvfb.sh"
fail() { echo "check-windows-zip: $*" >&2; exit 1; }

wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# A server still serving the last run's prefix goes first: the new prefix
# may get the old one's inode, by which Wine finds a prefix's server.
WINEPREFIX=$check/wine "$wineserver" -k 2>/dev/null || true
rm -rf "$check" "$zip"
mkdir -p "$check"
(cd "$build" && cpack -G ZIP >"$check/cpack.log" 2>&1) || { cat "$check/cpack.log" >&2; fail "cpack failed"; }
[ -f "$zip" ] || fail "cpack made no $zip"
(cd "$check" && cmake -E tar xf "$zip")
top=$check/kelmor-$version-win64
for f in bin/utf_kelconf.exe bin/kelconf_check.exe bin/kelmor_tester.exe bin/SDL.dll bin/SDL_ttf.dll \
  bin/libfreetype-6.dll include/kelmor.h lib/libkelmor.a lib/libkelmor.dll lib/libkelmor.dll.a \
  LICENSE README.txt; do
  [ -f "$top/$f" ] || fail "the zip has no $f"
done
# Only the dependencies and the system's own DLLs are imported: no gcc,
# C++ or thread runtime, which a game may bring in another build, and no
# libkelmor.dll, which stays with the library's files in lib\.
for f in "$top"/bin/*.exe "$top"/bin/*.dll; do
  imports=$(x86_64-w64-mingw32-objdump -p "$f" | awk '/DLL Name:/ { print $3 }')
  if grep -Eiq '^(libgcc|libstdc|libwinpthread|libkelmor)' <<<"$imports"; then
    fail "$(basename "$f") needs a runtime DLL: $(tr '\n' ' ' <<<"$imports")"
  fi
done
[ ! -e "$top/bin/libkelmor.dll" ] || fail "bin\\ holds libkelmor.dll, which none of its programs loads"

# README.txt against the zip: the folder it names is the zip's, every path
# it names under that folder is in the zip, and the DLLs it lists for bin\
# are exactly those there.
readme=$(tr -d '\r' <"$top/README.txt")
folders=$(grep -oE 'kelmor-[^\ ]*-win64' <<<"$readme" | sort -u)
[ "$folders" = "kelmor-$version-win64" ] || fail "README.txt names the folder $(tr '\n' ' ' <<<"$folders")"
named=$(grep -oE "(^|[[:space:]])(kelmor-$version-win64\\\\)?(bin|include|lib)\\\\[^[:space:],)]*" <<<"$readme" |
  sed -E "s/^[[:space:]]+//; s/^kelmor-$version-win64\\\\//" | sort -u)
[ -n "$named" ] || fail "README.txt names no path of the zip"
while IFS= read -r path; do
  [ -e "$top/${path//\\//}" ] || fail "README.txt names $path, which the zip does not hold"
done <<<"$named"
listed=$(grep -oE 'bin\\[A-Za-z0-9_.-]+\.dll' <<<"$readme" | sed 's/^bin.//' | sort -u)
shipped=$(cd "$top/bin" && ls -- *.dll | sort -u)
[ "$listed" = "$shipped" ] || fail "README.txt lists the DLLs $(tr '\n' ' ' <<<"$listed")but bin\\ holds $(tr '\n' ' ' <<<"$shipped")"
for dll in $(grep -oE '[A-Za-z0-9_.-]+\.dll' <<<"$readme" | sort -u); do
  [ -n "$(find "$top" -name "$dll")" ] || fail "README.txt names $dll, which the zip does not hold"
done
echo "check-windows-zip: README.txt names $(wc -l <<<"$named") paths of the zip and its $(wc -l <<<"$shipped") DLLs"

# Every Wine process of the prefix sees the display, its background ones too.
start_xvfb "$check" 640x640 || fail "Xvfb did not start"
export WINEPREFIX=$check/wine
trap '"$wineserver" -k 2>/dev/null || true; stop_xvfb 2>/dev/null || true' EXIT
echo "check-windows-zip: making a fresh Wine prefix"
status=0
"$root/cmake/wine-run.sh" "$WINEPREFIX" "" wineboot --init >"$check/wineboot.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat "$check/wineboot.log" >&2; fail "wineboot --init failed with status $status"; }
"$wineserver" -w
run() { "$root/cmake/wine-run.sh" "$WINEPREFIX" "" "$@"; }
fonts=$WINEPREFIX/drive_c/windows/Fonts
if ls "$fonts" 2>/dev/null | grep -qi '\.tt'; then fail "the fresh prefix has fonts already: $fonts"; fi

# Answers without a window.
out=$(run "$top/bin/utf_kelconf.exe" --version </dev/null | tr -d '\r')
[ "$out" = "utf_kelconf (Kelmor) $version" ] || fail "utf_kelconf.exe --version said: $out"
out=$(run "$top/bin/kelconf_check.exe" --version </dev/null | tr -d '\r')
[ "$out" = "kelconf_check (Kelmor) $version" ] || fail "kelconf_check.exe --version said: $out"
mkdir -p "$check/game/save"
printf 'A_BUTTON = KELK_z\r\nB_BUTTON = KELK_x\r\n' >"$check/game/save/key.conf"
status=0
out=$(cd "$check/game" && run "$top/bin/kelconf_check.exe" </dev/null | tr -d '\r') || status=$?
[ "$status" -eq 0 ] && [ -z "$out" ] || fail "kelconf_check.exe on a good file: status $status, said: $out"
# A player's folder named outside the ANSI code page, given on the command
# line (a shortcut's target): the programs take their arguments in UTF-8.
japanese=$check/ゲーム設定
mkdir -p "$japanese/save"
cp "$check/game/save/key.conf" "$japanese/save/key.conf"
printf 'buttons A_BUTTON B_BUTTON\n' >"$japanese/names.txt"
win=Z:${japanese//\//\\}
status=0
out=$(run "$top/bin/kelconf_check.exe" --names "$win\\names.txt" "$win\\save\\key.conf" </dev/null | tr -d '\r') || status=$?
[ "$status" -eq 0 ] && [ -z "$out" ] || fail "kelconf_check.exe on a Japanese folder's file: status $status, said: $out"

# Without any font.
status=0
out=$(cd "$check/game" && timeout 60 "$root/cmake/wine-run.sh" "$WINEPREFIX" "" "$top/bin/utf_kelconf.exe" </dev/null | tr -d '\r') || status=$?
expected=$(printf '0 joysticks detected\nno Japanese TrueType font found')
[ "$status" -eq 1 ] && [ "$out" = "$expected" ] || fail "without a font: status $status, said: $out"

# start_window WHAT DIR LOG COMMAND...: runs COMMAND (a program of the zip
# and its arguments) in DIR with its console in LOG, and gives its window the
# focus; tool is its process.
start_window() {
  local what=$1 dir=$2 log=$3
  shift 3
  (cd "$dir" && exec timeout 60 "$root/cmake/wine-run.sh" "$WINEPREFIX" "" "$@" </dev/null >"$log") &
  tool=$!
  wait_for_window "$tool" 30 || { cat "$log" >&2; fail "$what: no window appeared"; }
  focus_window "$window"
  sleep 0.5
}

# With the Japanese fixture font in the prefix's fonts folder.
[ -f "$font" ] || fail "no fixture font at $font (built with the tests)"
cp "$font" "$fonts/kel-jp.ttf"
start_window "with a font" "$check/game" "$check/console.log" "$top/bin/utf_kelconf.exe"
xdotool key --delay 100 Escape Return
status=0
wait "$tool" || status=$?
out=$(tr -d '\r' <"$check/console.log")
expected=$(printf '0 joysticks detected\nKel Japanese\nC:\\windows\\Fonts\\kel-jp.ttf')
[ "$status" -eq 0 ] && [ "$out" = "$expected" ] || fail "with a font: status $status, said: $out"

# The launcher line of README.txt, run as it stands from a game's folder
# that holds the unpacked zip, the guide's names and defaults files and no
# player's file yet: the tool starts from the defaults, and Save makes the
# file with them.
line=$(grep -E "^    kelmor-$version-win64\\\\bin\\\\utf_kelconf\.exe --names .* --defaults " <<<"$readme" | head -n 1)
[ -n "$line" ] || fail "README.txt shows no launcher line with --names and --defaults"
read -r -a launcher <<<"$line"
[ "${launcher[-1]}" = 'save\key.conf' ] || fail "the launcher line does not end with save\\key.conf: $line"
cp "$root/examples/guide/game.names" "$check/game.names"
cp "$root/examples/guide/game.defaults.conf" "$check/game.defaults.conf"
mkdir -p "$check/save"
rm -f "$check/save/key.conf"
start_window "the launcher line" "$check" "$check/launcher.log" "${launcher[@]}"
xdotool key --delay 100 s Return
for _ in $(seq 50); do grep -q '^save to ' "$check/launcher.log" && break; sleep 0.1; done
xdotool key --delay 100 Escape Return
status=0
wait "$tool" || status=$?
out=$(tr -d '\r' <"$check/launcher.log")
grep -qx 'no save\\key.conf yet: starting from game.defaults.conf' <<<"$out" &&
  grep -qx 'save to save\\key.conf' <<<"$out" && [ "$status" -eq 0 ] ||
  fail "the launcher line: status $status, said: $out"
diff <(grep -v '^#' "$check/game.defaults.conf") <(tr -d '\r' <"$check/save/key.conf") ||
  fail "the launcher line: the saved file is not the defaults"
echo "check-windows-zip: $(basename "$zip") runs from a fresh Wine prefix, README.txt's launcher line too"
