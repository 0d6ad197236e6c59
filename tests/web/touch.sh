#!/bin/bash
# Plays the beginner quiz of the browser program by touch (taps and drags) in headless Chromium with
# touch emulation, against a private Apache (tests/web/touch_run.py); the screenshot goes to $OUT
# (default build/web-touch). The site is built with scripts/web-build.sh unless $SITE names one
# already built. Exit 77 (skipped) when Qt for WebAssembly is not built yet.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${OUT:-$SRC/build/web-touch}
"$SRC/scripts/build-qt-wasm.sh" --prefix >/dev/null ||
    { echo "SKIP: Qt for WebAssembly is not built (scripts/build-qt-wasm.sh)"; exit 77; }
site=${SITE:-$("$SRC/scripts/web-build.sh" | tail -n 1)}
# The pictures the build drew, beside the site folder: the quiz's foods are told from them.
exec python3 "$SRC/tests/web/touch_run.py" "$site" "$(dirname "$site")/src/pictures/rendered" "$OUT"
