#!/bin/bash
# A class of browsers on one WebDAV records folder: N PCs (processes of nibnib_class_stress, the
# same records code and protocol as the page) sign in, clear boards, score menus and write their
# answers at once against a private Apache with mod_dav (scripts/web-serve.sh), then every row
# and answer is checked. Prints the class program's figures.
#
#   bench/web/dav_class.sh [BUILD_DIR] [PROCESSES] [SECONDS]     (defaults: build/ci 40 15)
set -euo pipefail
HERE=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$HERE/build/ci}
PROCESSES=${2:-40}
SECONDS_EACH=${3:-15}
STRESS=$(find "$BUILD" -name nibnib_class_stress -type f -perm -u+x | head -1)
[[ -n $STRESS ]] || { echo "build nibnib_class_stress first (cmake --build --preset ci)" >&2; exit 1; }
STATE=$(mktemp -d)
chmod 755 "$STATE"
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
PORT=$PORT "$HERE/scripts/web-serve.sh" --root "$STATE/site" --records "$STATE/records" --state "$STATE/server" \
    >"$STATE/serve.log" 2>&1 &
SERVER=$!
trap 'kill $SERVER 2>/dev/null; wait $SERVER 2>/dev/null; rm -rf "$STATE"' EXIT
for _ in $(seq 100); do
    curl -s -o /dev/null -X PROPFIND -H 'Depth: 0' "http://127.0.0.1:$PORT/records/" && break
    sleep 0.2
done
echo "server: Apache $(/usr/sbin/apache2 -v | sed -n 's/.*Apache\/\([0-9.]*\).*/\1/p') mod_dav on 127.0.0.1:$PORT"
"$STRESS" --processes "$PROCESSES" --seconds "$SECONDS_EACH" --folder "http://127.0.0.1:$PORT/records/"
echo "requests: $(wc -l <"$STATE/server/logs/access.log") ($(grep -c '" 423 ' "$STATE/server/logs/access.log" || true) LOCKs answered 423: another PC held the file)"
