#!/usr/bin/env bash
# Checks that the C++ sources of src/, tests/, bench/ and tools/ are laid out as .clang-format says,
# with Debian 12's clang-format (14). Lists every file that differs and fails when there is one.
#   scripts/check-format.sh          check
#   scripts/check-format.sh --fix    rewrite the files that differ in place
# The generated CP932 table (src/core/records/cp932table_p.h) is left as its generator writes it.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$src"
fix=0
case "${1:-}" in
  --fix) fix=1 ;;
  "") ;;
  *) echo "usage: $0 [--fix]" >&2; exit 2 ;;
esac
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "clang-format is missing (Debian package clang-format)" >&2
  exit 1
fi
mapfile -d '' files < <(find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) \
  ! -path src/core/records/cp932table_p.h -print0 | sort -z)
# One run over all the files (dry run, nothing written): each place that differs is reported as a
# "code should be clang-formatted" error naming its file.
status=0
report=$("$format" --style=file --dry-run -Werror "${files[@]}" 2>&1) || status=$?
differ=$(printf '%s\n' "$report" |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ "$status" -ne 0 ] && [ -z "$differ" ]; then
  printf '%s\n' "$report" >&2
  echo "format: clang-format failed ($status)" >&2
  exit 1
fi
if [ -z "$differ" ]; then
  echo "format: ${#files[@]} files as .clang-format says ($("$format" --version | sed 's/.*version \([0-9.]*\).*/\1/'))"
  exit 0
fi
count=$(printf '%s\n' "$differ" | wc -l)
if [ "$fix" = 1 ]; then
  printf '%s\n' "$differ" | xargs -d '\n' "$format" --style=file -i
  echo "format: rewrote $count files:"
  printf '%s\n' "$differ" | sed 's/^/  /'
  exit 0
fi
echo "format: $count of ${#files[@]} files differ from .clang-format ($format):" >&2
printf '%s\n' "$differ" | sed 's/^/  /' >&2
echo "scripts/check-format.sh --fix rewrites them; clang-format --style=file FILE | diff FILE - shows how." >&2
exit 1
