#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: once as a Release build
# with warnings as errors, once under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$src"
"$src/scripts/setup-debian.sh"
jobs=$(nproc)
for preset in ci asan; do
  echo "=== $preset build"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
