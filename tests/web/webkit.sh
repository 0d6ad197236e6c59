#!/bin/bash
# Builds the browser program (scripts/web-build.sh: the web preset) and runs it in WebKitGTK, the
# engine family of Safari on an iPad, against a private Apache, on an Xvfb of its own
# (tests/web/webkit_run.py); the screenshots go to $OUT (default build/web-webkit).
# Exit 77 (skipped), with the reason, when Qt for WebAssembly is not built yet or WebKitGTK's
# Python bindings, Xvfb or xdotool are missing.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${OUT:-$SRC/build/web-webkit}
"$SRC/scripts/build-qt-wasm.sh" --prefix >/dev/null ||
    { echo "SKIP: Qt for WebAssembly is not built (scripts/build-qt-wasm.sh)"; exit 77; }
# Debian's Python: the GObject bindings are Debian packages, not in another Python's path.
bindings='import gi, cairo; gi.require_version("Gtk", "3.0"); gi.require_version("WebKit2", "4.1")'
/usr/bin/python3 -c "$bindings" 2>/dev/null || {
    echo "SKIP: WebKitGTK for Python is missing (Debian packages python3-gi, python3-gi-cairo, gir1.2-webkit2-4.1)"
    exit 77
}
for tool in Xvfb:xvfb xdotool:xdotool; do
    command -v "${tool%%:*}" >/dev/null ||
        { echo "SKIP: ${tool%%:*} is missing (Debian package ${tool#*:})"; exit 77; }
done
site=$("$SRC/scripts/web-build.sh" | tail -n 1)
exec /usr/bin/python3 "$SRC/tests/web/webkit_run.py" "$site" "$OUT"
