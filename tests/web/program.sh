#!/bin/bash
# Builds the browser program (scripts/web-build.sh: the web preset) and runs it in headless Chromium
# against a private Apache (tests/web/program_run.py); the screenshots go to $OUT (default
# build/web-program). Exit 77 (skipped) when Qt for WebAssembly is not built yet.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${OUT:-$SRC/build/web-program}
"$SRC/scripts/build-qt-wasm.sh" --prefix >/dev/null ||
    { echo "SKIP: Qt for WebAssembly is not built (scripts/build-qt-wasm.sh)"; exit 77; }
site=$("$SRC/scripts/web-build.sh" | tail -n 1)
printf 'nibnib.wasm: %d bytes; gzip -9: %d bytes\n' "$(stat -c %s "$site/nibnib.wasm")" "$(gzip -9c "$site/nibnib.wasm" | wc -c)"
exec python3 "$SRC/tests/web/program_run.py" "$site" "$OUT"
