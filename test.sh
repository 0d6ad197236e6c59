#!/usr/bin/env bash
# Installs what is missing, checks that includes point only downward (scripts/check-layers.sh) and
# the sources' layout against .clang-format (and stops there when a file differs, listing them all),
# then builds and runs the whole test suite twice: once as a Release build with warnings as errors,
# once under AddressSanitizer and UndefinedBehaviorSanitizer. Last, a clang build of the fuzz targets
# alone runs each of them for a short bounded time.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$src"
"$src/scripts/setup-debian.sh"
echo "=== format"
"$src/scripts/check-format.sh"
# ccache (when present) keys its cache on paths relative to the source folder, so that a fresh
# clone in another folder reuses what an earlier build compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$src}"
jobs=$(nproc)
echo "=== layers"
"$src/scripts/check-layers.sh"
for preset in ci asan; do
  echo "=== $preset build"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
echo "=== fuzz build (clang, libFuzzer)"
CXX=clang++ cmake -S "$src" -B "$src/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNIBNIB_FUZZ=ON \
  -DNIBNIB_FUZZ_SECONDS=20 -DNIBNIB_BUILD_BENCH=OFF
cmake --build "$src/build/fuzz" -j "$jobs" --target fuzz_menu_records fuzz_streak_file fuzz_answer_log
echo "=== fuzzing"
ctest --test-dir "$src/build/fuzz" -L libfuzzer -j "$jobs" --output-on-failure
