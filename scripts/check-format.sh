#!/usr/bin/env bash
# Checks that the tracked C and C++ sources of input/, tool/, tests/, bench/,
# fuzz/ and examples/ are as clang-format 14 formats them (.clang-format);
# the data under tests/data/ is never touched.
#   scripts/check-format.sh         names every file that differs; exit 1 if any
#   scripts/check-format.sh --fix   formats those files in place
# CLANG_FORMAT, when set, names the program; it must be clang-format 14,
# since other versions format some lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
case "$#:${1:-}" in
  0:) ;;
  1:--fix) fix=1 ;;
  *) echo "usage: scripts/check-format.sh [--fix]" >&2; exit 2 ;;
esac

find_format() {
  format=${CLANG_FORMAT:-}
  if [ -z "$format" ]; then
    for candidate in clang-format-14 clang-format; do
      if command -v "$candidate" >/dev/null 2>&1; then format=$candidate; break; fi
    done
  fi
  [ -n "$format" ] && command -v "$format" >/dev/null 2>&1
}
# On a fresh machine the Debian packages come first (clang-format-14 among them).
if ! find_format; then
  bash scripts/install-deps.sh
  if ! find_format; then
    echo "check-format: ${CLANG_FORMAT:-clang-format-14} not found (Debian's clang-format-14)" >&2
    exit 1
  fi
fi
version=$("$format" --version)
if ! [[ $version =~ version\ 14\. ]]; then
  echo "check-format: $format is not clang-format 14: $version" >&2
  exit 1
fi

files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(
  git ls-files -z -- input tool tests bench fuzz examples ':(exclude)tests/data' |
    grep -zE '\.(c|h|cpp|hpp)$' || true)
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no sources found (run it in a git checkout)" >&2
  exit 1
fi

if [ "$fix" -eq 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 "$format" -i --style=file --fallback-style=none
  exit 0
fi

status=0
report=$(printf '%s\0' "${files[@]}" |
  xargs -0 "$format" --dry-run --Werror --style=file --fallback-style=none 2>&1) || status=$?
if [ "$status" -eq 0 ]; then
  echo "check-format: ${#files[@]} files formatted as .clang-format says"
  exit 0
fi
unformatted=$(grep -oE '^[^:]+:[0-9]+:[0-9]+: error: code should be clang-formatted' <<<"$report" |
  sed -E 's/:[0-9]+:[0-9]+: error: .*//' | sort -u || true)
if [ -z "$unformatted" ]; then
  # Not a formatting difference: clang-format itself failed.
  echo "$report" >&2
  echo "check-format: $format failed" >&2
  exit 1
fi
head -n 30 <<<"$report" >&2
echo >&2
echo "check-format: these files are not formatted as .clang-format says:" >&2
sed 's/^/  /' <<<"$unformatted" >&2
echo "Run scripts/check-format.sh --fix to format them (clang-format 14)." >&2
exit 1
