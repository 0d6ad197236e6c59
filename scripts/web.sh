#!/bin/bash
# にぶにぶ in the browser, from a fresh Debian 12 in one command (as root, or with sudo for apt):
# installs what is missing, builds Qt for WebAssembly once into the cache (about 20 minutes on two
# cores the first time; see scripts/build-qt-wasm.sh), the Japanese font and the program, then serves
# the program and a class's records folder with Apache httpd and mod_dav until stopped (Ctrl+C):
#
#   scripts/web.sh [-jN]                 http://127.0.0.1:8080/  (PORT=8081 scripts/web.sh: another port)
#
# The program is at /, the records at /records/ (the folder's path is printed: as root under
# /var/lib/nibnib/, where www-data, Apache's workers, can reach them). Pupils' browsers on
# other devices need a school server: packaging/web/ and its README (Japanese) tell the ICT staff how.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$here/setup-debian.sh"
site=$("$here/web-build.sh" "$@" | tail -n 1)
[[ -f $site/nibnib.html ]] || { echo "the browser build did not make $site/nibnib.html" >&2; exit 1; }
exec "$here/web-serve.sh" --root "$site"
