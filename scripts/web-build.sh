#!/bin/bash
# Builds にぶにぶ for browsers on this Debian machine:
#
#   1. Qt for WebAssembly, unless the cache has it (scripts/build-qt-wasm.sh: the first time about
#      an hour on two cores);
#   2. the Japanese font the page carries (scripts/make-cp932-font.sh, cached);
#   3. the picture renderer for this machine (web-tools preset: it draws the pictures at build
#      time), then the program with the web preset.
#
# The last line printed is the folder to serve: scripts/web-serve.sh --root <that folder>.
# Options: -jN (parallel jobs; default 2). Runs the compilers with nice.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$(cd "$here/.." && pwd)
jobs=2
for arg in "$@"; do
    case $arg in
    -j*) jobs=${arg#-j} ;;
    *) echo "usage: $0 [-jN]" >&2; exit 2 ;;
    esac
done
cd "$src"

# 1. Qt for WebAssembly (its last line is the install prefix).
if ! NIBNIB_QT_WASM=$("$here/build-qt-wasm.sh" --prefix 2>/dev/null); then
    NIBNIB_QT_WASM=$(JOBS=$jobs "$here/build-qt-wasm.sh" | tail -n 1)
fi
export NIBNIB_QT_WASM
[[ -f $NIBNIB_QT_WASM/lib/cmake/Qt6/qt.toolchain.cmake ]] || { echo "Qt for WebAssembly was not built" >&2; exit 1; }

# 2. The font.
font=$("$here/make-cp932-font.sh")

# 3. The picture renderer, then the program; ccache keys on paths relative to the source folder.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$src}"
nice cmake --preset web-tools >/dev/null
nice cmake --build --preset web-tools -j "$jobs"
nice cmake --preset web -DNIBNIB_WEB_FONT="$font" >/dev/null
nice cmake --build --preset web -j "$jobs"

echo "$src/build/web/site"
