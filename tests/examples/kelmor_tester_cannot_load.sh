#!/usr/bin/env bash
# kelmor_tester with a configuration file that cannot be read prints
# "<path>: cannot load" and ends with status 1, for a given path and for the
# default one, with or without --hats, and a recording it cannot replay or
# write its message, with status 1 as well; a bad command line prints the
# usage on standard error with status 2; -h and --help print it on standard
# output with status 0.
#   kelmor_tester_cannot_load.sh TESTER [RUNNER...]
# RUNNER: what runs a cross-built tester (an emulator and its arguments).
set -euo pipefail
# No window is needed before the load fails.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
tester=$(realpath "$1")
shift
runner=("$@")
work=$(mktemp -d "${TMPDIR:-/tmp}/kelmor-tester.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# check STATUS EXPECTED ARGS...: with ARGS the tester ends with STATUS and
# prints EXPECTED on standard output when STATUS is 1, on standard error
# (and nothing on standard output) when it is 2.
check() {
    local want=$1 expected=$2 status=0
    shift 2
    # Windows' text-mode output ends lines with "\r\n".
    out=$("${runner[@]}" "$tester" "$@" 2>"$work/stderr" | tr -d '\r'; exit "${PIPESTATUS[0]}") || status=$?
    err=$(tr -d '\r' <"$work/stderr")
    [ "$status" -eq "$want" ] || { echo "FAIL: $* ended with status $status" >&2; exit 1; }
    if [ "$want" -eq 2 ]; then
        [ "$err" = "$expected" ] && [ -z "$out" ] || { echo "FAIL: $* printed '$out', '$err'" >&2; exit 1; }
    else
        [ "$out" = "$expected" ] || { echo "FAIL: $* printed '$out'" >&2; exit 1; }
    fi
}

check 1 "missing.conf: cannot load" missing.conf
check 1 "save/key.conf: cannot load"
check 1 "missing.conf: cannot load" --hats missing.conf
check 1 "missing.conf: cannot load" missing.conf --hats
check 1 "save/key.conf: cannot load" --hats
usage="usage: kelmor_tester [--hats] [--hotplug] [--record FILE] [--replay FILE] [configuration file]"
check 2 "$usage" --hat missing.conf
check 2 "$usage" one.conf two.conf
check 2 "$usage" missing.conf --record
# A recording that cannot be replayed or written ends it the same way.
printf 'A_BUTTON = KELK_z\n' >key.conf
check 1 "Kelmor: cannot replay missing.rec: not a file that can be read" --replay missing.rec key.conf
check 1 "Kelmor: cannot record to no/such/dir.rec: No such file or directory" --record no/such/dir.rec key.conf
# Asked for, the usage ends with status 0.
for option in -h --help; do
    status=0
    out=$("${runner[@]}" "$tester" missing.conf "$option" | tr -d '\r'; exit "${PIPESTATUS[0]}") || status=$?
    [ "$status" -eq 0 ] && [ "$out" = "$usage" ] || { echo "FAIL: $option: status $status, '$out'" >&2; exit 1; }
done
echo "cannot-load checks passed"
