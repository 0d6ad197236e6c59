#!/bin/bash
# Builds the browser's transport into a small page (tests/web/transport/) with the cached Qt for
# WebAssembly, and runs its checks in headless Chromium against the records folder of a private
# Apache (tests/web/transport_run.py). Exit 77 (skipped) when Qt for WebAssembly is not built yet.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${BUILD:-$SRC/build/web-transport}
PREFIX=${QT_WASM_PREFIX:-$("$SRC/scripts/build-qt-wasm.sh" --prefix)} ||
    { echo "SKIP: Qt for WebAssembly is not built (scripts/build-qt-wasm.sh)"; exit 77; }
export EMSDK=${EMSDK_DIR:-$(dirname "$PREFIX")/fake-emsdk} EMSDK_PYTHON=/usr/bin/python3 \
    NODE_PATH=/usr/share/nodejs EMCC_SKIP_SANITY_CHECK=1
mkdir -p "$BUILD"
"$PREFIX/bin/qt-cmake" -S "$SRC/tests/web/transport" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >"$BUILD.configure.log" 2>&1 ||
    { cat "$BUILD.configure.log"; exit 1; }
nice ninja -C "$BUILD" -j2 transportcheck
exec python3 "$SRC/tests/web/transport_run.py" "$BUILD"
