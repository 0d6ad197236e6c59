#!/bin/bash
# Builds the browser program (scripts/web-build.sh) and runs it in headless Chromium while its
# records server stops answering for 30 s (tests/web/outage_run.py); the screenshot goes to $OUT
# (default build/web-outage). Exit 77 (skipped) when Qt for WebAssembly is not built yet.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${OUT:-$SRC/build/web-outage}
"$SRC/scripts/build-qt-wasm.sh" --prefix >/dev/null ||
    { echo "SKIP: Qt for WebAssembly is not built (scripts/build-qt-wasm.sh)"; exit 77; }
site=$("$SRC/scripts/web-build.sh" | tail -n 1)
exec python3 "$SRC/tests/web/outage_run.py" "$site" "$OUT"
