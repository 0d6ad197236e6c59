#!/bin/bash
# Builds the browser program (scripts/web-build.sh: the web preset) and runs the classroom road in
# headless Chromium against a private Apache, with the desktop program over the same records folder
# (tests/web/class_run.py); the screenshots go to $OUT (default build/web-class). The desktop build
# comes from $NIBNIB and $MENU_ROW_DRIVER (ctest sets them; by hand, build/ci's). Exit 77 (skipped)
# when Qt for WebAssembly is not built yet.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${OUT:-$SRC/build/web-class}
NIBNIB=${NIBNIB:-$SRC/build/ci/src/app/nibnib}
MENU_ROW_DRIVER=${MENU_ROW_DRIVER:-$SRC/build/ci/tests/web/web_menu_row_driver}
"$SRC/scripts/build-qt-wasm.sh" --prefix >/dev/null ||
    { echo "SKIP: Qt for WebAssembly is not built (scripts/build-qt-wasm.sh)"; exit 77; }
for program in "$NIBNIB" "$MENU_ROW_DRIVER"; do
    [[ -x $program ]] || { echo "FAIL: $program is not built (cmake --build --preset ci)"; exit 1; }
done
site=$("$SRC/scripts/web-build.sh" | tail -n 1)
# The pictures the build drew, beside the site folder: the quiz's foods are told from them.
exec python3 "$SRC/tests/web/class_run.py" "$site" "$(dirname "$site")/src/pictures/rendered" "$OUT" \
    "$NIBNIB" "$MENU_ROW_DRIVER"
