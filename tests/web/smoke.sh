#!/bin/bash
# Builds the small Qt for WebAssembly page in tests/web/smoke/ with the cached Qt (scripts/build-qt-wasm.sh),
# serves it with the records folder (scripts/web-serve.sh) on a free port, loads it in Debian's headless
# Chromium through the DevTools protocol (tests/web/cdp.py), and leaves a screenshot and the sizes in $OUT
# (default build/web-smoke/out).
# Exit 77 (skipped) when Qt for wasm is not built yet.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${BUILD:-$SRC/build/web-smoke}
OUT=${OUT:-$BUILD/out}
# QT_WASM_PREFIX: another Qt for WebAssembly (default: the one scripts/build-qt-wasm.sh finished).
PREFIX=${QT_WASM_PREFIX:-$("$SRC/scripts/build-qt-wasm.sh" --prefix)} ||
    { echo "SKIP: Qt for WebAssembly is not built (scripts/build-qt-wasm.sh)"; exit 77; }
EMSDK_DIR=${EMSDK_DIR:-$(dirname "$PREFIX")/fake-emsdk}
FONT=$("$SRC/scripts/make-cp932-font.sh")
export EMSDK=$EMSDK_DIR EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs EMCC_SKIP_SANITY_CHECK=1
dpkg -s chromium >/dev/null 2>&1 ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=900 --no-install-recommends chromium

t0=$(date +%s)
"$PREFIX/bin/qt-cmake" -S "$SRC/tests/web/smoke" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DNIBNIB_FONT="$FONT" >"$BUILD.configure.log" 2>&1 ||
    { cat "$BUILD.configure.log"; exit 1; }
nice -n 5 ninja -C "$BUILD" -j2 websmoke
echo "build: $(($(date +%s) - t0)) s"

rm -rf "$OUT" && mkdir -p "$OUT/root"
cp "$BUILD"/websmoke.{html,js,wasm} "$BUILD"/qtloader.js "$OUT/root/"
cp "$BUILD"/qtlogo.svg "$OUT/root/" 2>/dev/null || true
cp "$OUT/root/websmoke.html" "$OUT/root/index.html"

PORT=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
PORT=$PORT setsid "$SRC/scripts/web-serve.sh" --root "$OUT/root" --state "$OUT/state" >"$OUT/serve.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true' EXIT
# The server first compresses the program files (brotli -q 11 takes a while for a large wasm).
for _ in $(seq 600); do curl -s -o /dev/null "http://127.0.0.1:$PORT/" && break; sleep 0.5; done

wasm=$OUT/root/websmoke.wasm
size() { curl -s -H "Accept-Encoding: $1" -o /dev/null -w '%{size_download}' "http://127.0.0.1:$PORT/websmoke.wasm"; }
printf 'wasm: %d bytes; gzip -9: %d; served deflate: %d; served brotli: %d\n' "$(stat -c %s "$wasm")" \
    "$(gzip -9c "$wasm" | wc -c)" "$(size gzip)" "$(size br)"
printf 'js: %d bytes; font: %d bytes (%s)\n' "$(stat -c %s "$OUT/root/websmoke.js")" "$(stat -c %s "$FONT")" "$FONT"

python3 "$SRC/tests/web/smoke_run.py" "http://127.0.0.1:$PORT/" "$OUT/screenshot.png" "$OUT/state/logs/access.log"
echo "screenshot: $OUT/screenshot.png"
echo "records after the run:"; ls -la "$OUT/state/records"
