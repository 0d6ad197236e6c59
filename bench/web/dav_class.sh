#!/bin/bash
# A class of browsers on one WebDAV records folder: N PCs (processes of nibnib_class_stress, the
# same records code and protocol as the page) sign in, clear boards, score menus and write their
# answers at once against a private Apache with mod_dav (scripts/web-serve.sh), then every row
# and answer is checked. Prints the class program's figures.
#
#   bench/web/dav_class.sh [BUILD_DIR] [PROCESSES] [SECONDS]     (defaults: build/ci 40 15)
#
# A school's network failing mid-class: OUTAGE=S stops the server's processes (SIGSTOP: connections
# are taken, nothing answers) for S seconds from OUTAGE_AT (default 10) seconds after the start, and
# KILLS=K kills K PCs at random moments (their pupils sign in again on a new one, which sends what
# the killed one kept on the device). Every PC stays at its end until what it kept has gone.
# PACE_MS=M makes each PC pause M ms between boards and menus (a pupil's pace; default 0).
#   PACE_MS=1000 OUTAGE=30 OUTAGE_AT=15 KILLS=10 bench/web/dav_class.sh build/ci 40 60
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
PORT=$PORT setsid "$HERE/scripts/web-serve.sh" --root "$STATE/site" --records "$STATE/records" --state "$STATE/server" \
    >"$STATE/serve.log" 2>&1 &
SERVER=$!
trap '[[ -n ${GROUP:-} ]] && kill -CONT -- "-$GROUP" 2>/dev/null; kill $SERVER 2>/dev/null; wait $SERVER 2>/dev/null; rm -rf "$STATE"' EXIT
for _ in $(seq 100); do
    curl -s -o /dev/null -X PROPFIND -H 'Depth: 0' "http://127.0.0.1:$PORT/records/" && break
    sleep 0.2
done
echo "server: Apache $(/usr/sbin/apache2 -v | sed -n 's/.*Apache\/\([0-9.]*\).*/\1/p') mod_dav on 127.0.0.1:$PORT"
OUTAGE=${OUTAGE:-0}
OUTAGE_AT=${OUTAGE_AT:-10}
if ((OUTAGE > 0)); then
    # The server's own process group (web-serve.sh runs in a session of its own).
    GROUP=$(ps -o pgid= -p "$(cat "$STATE/server/run/httpd.pid")" | tr -d ' ')
    (sleep "$OUTAGE_AT"; echo "server silent for $OUTAGE s"; kill -STOP -- "-$GROUP"; sleep "$OUTAGE"
     kill -CONT -- "-$GROUP"; echo "server answers again") &
fi
NIBNIB_STRESS_PACE_MS=${PACE_MS:-0} "$STRESS" --processes "$PROCESSES" --seconds "$SECONDS_EACH" --kills "${KILLS:-0}" --folder "http://127.0.0.1:$PORT/records/"
echo "requests: $(wc -l <"$STATE/server/logs/access.log") ($(grep -c '" 423 ' "$STATE/server/logs/access.log" || true) LOCKs answered 423: another PC held the file)"
