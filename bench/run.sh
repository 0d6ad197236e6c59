#!/usr/bin/env bash
# Builds the benchmarks in a Release tree and prints their figures, one after another:
#   1. start-up of nibnib, an empty 794 x 568 window and that window with Japanese in the
#      program's font: to the main window mapped and peak memory (/usr/bin/time), and in process to
#      the first paint (on a real X display: under xvfb-run when there is none),
#   2. the CPU time of each pupil action in the core, in memory and on the disk,
#   3. reading a school year of answers and the teacher's tables, and the append of a board, and
#      opening the クラスのきろく window on it (model fill and first paint), and on logs crowded
#      with names or with foods the program does not have (the window's responsiveness, memory),
#   4. reading and writing CP932 through the program's table beside Qt's converter (ICU),
#   5. a class of 30 programs signing in, clearing boards and scoring menus in one folder.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$src/scripts/setup-debian.sh"
cd "$src"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target nibnib bench_startup bench_startup_floor bench_actions bench_classlog bench_classview bench_cp932
bin="$src/build/release/bench"
echo "=== start-up"
if [ -n "${DISPLAY:-}" ]; then
  "$bin/startup/bench_startup" "${STARTUP_RUNS:-5}"
else
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/startup/bench_startup" "${STARTUP_RUNS:-5}"
fi
echo "=== pupil actions"
"$bin/actions/bench_actions"
echo "=== the teacher's view over a school year of answers"
"$bin/classlog/bench_classlog"
echo "=== opening クラスのきろく on it"
"$bin/classlog/bench_classview"
echo "=== CP932 through the table"
"$bin/cp932/bench_cp932"
echo "=== クラスのきろく on logs crowded with names and unknown foods"
"$bin/classlog/bench_classview" --crowded
echo "=== a class on one folder"
cmake --build --preset release --target stress_class_full
