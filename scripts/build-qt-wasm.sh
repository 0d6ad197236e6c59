#!/bin/bash
# Builds Qt 6.4.2 (qtbase: Core, Gui, Widgets, Network and the wasm platform plugin) for WebAssembly
# from Debian 12's own sources with Debian's emscripten, into a cache folder outside the checkout:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/nibnib/qt6-wasm-<hash of inputs>/install
# The folder is reused while its inputs (this script, the Qt source package, emscripten) are unchanged.
# Prints the install prefix as its last line. Needs root for apt (or everything already installed).
#
#   scripts/build-qt-wasm.sh            build if needed (ninja -j2 unless JOBS is set)
#   scripts/build-qt-wasm.sh --prefix   print the prefix of a finished build, or fail
set -euo pipefail

JOBS=${JOBS:-2}
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/nibnib
SRC_CACHE=$CACHE/src
QT_SRC_NAME=qt6-base-6.4.2+dfsg
SCRIPT=$(readlink -f "$0")

log() { printf '[build-qt-wasm %s] %s\n' "$(date -u +%H:%M:%S)" "$*" >&2; }

PACKAGES=(emscripten nodejs ninja-build dpkg-dev python3 cmake)

# What decides the build: the configure line, the targets, emscripten and the Qt source version.
CONFIGURE_ARGS=(-release -xplatform wasm-emscripten
    -qt-host-path /usr -no-icu -no-dbus -no-feature-sql -no-feature-concurrent
    -no-feature-testlib -no-feature-xml -no-feature-printsupport
    -nomake examples -nomake tests
    -- -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -G Ninja)
TARGETS=("Core" "Gui" "Widgets Network QWasmIntegrationPlugin" "all")
inputs_hash() {
    {
        echo "${CONFIGURE_ARGS[*]}"
        echo "${TARGETS[*]}"
        dpkg-query -W -f='${Package} ${Version}\n' emscripten 2>/dev/null || echo "emscripten none"
        head -1 "$SRC_CACHE/$QT_SRC_NAME/debian/changelog" 2>/dev/null || echo "no source yet"
    } | sha256sum | cut -c1-12
}

if [[ ${1:-} == --prefix ]]; then
    dir=$CACHE/qt6-wasm-$(inputs_hash)
    [[ -f $dir/.complete ]] || { echo "Qt for wasm is not built: run scripts/build-qt-wasm.sh" >&2; exit 1; }
    echo "$dir/install"
    exit 0
fi

start=$(date +%s)

# --- packages -------------------------------------------------------------------------------------
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# A deb-src entry for the machine's mirror, unless one is there (the Windows Qt's script adds the
# same one, in the same file).
SRC_LIST=/etc/apt/sources.list.d/nibnib-deb-src.sources
need_update=0
if ! grep -rqs -E '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    [[ -n $mirror ]] || mirror=http://deb.debian.org/debian
    log "adding the deb-src entry $SRC_LIST for $mirror bookworm main"
    printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: %s\n' \
        "$mirror" /usr/share/keyrings/debian-archive-keyring.gpg >"$SRC_LIST.tmp.$$"
    mv -f "$SRC_LIST.tmp.$$" "$SRC_LIST"
    need_update=1
fi
if ! apt-get source --print-uris qt6-base >/dev/null 2>&1; then need_update=1; fi
if ((need_update)) || ((${#missing[@]})); then
    log "apt-get update"
    apt-get -o DPkg::Lock::Timeout=900 update -qq
fi
if ((${#missing[@]})); then
    log "installing ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=900 --no-install-recommends "${missing[@]}"
fi

# --- Qt source (shared with the Windows build) ------------------------------------------------------
mkdir -p "$SRC_CACHE"
exec 9>"$SRC_CACHE/.lock"
flock 9
if [[ ! -f $SRC_CACHE/$QT_SRC_NAME/.unpacked ]] && [[ ! -f $SRC_CACHE/$QT_SRC_NAME/debian/changelog || ! -d $SRC_CACHE/$QT_SRC_NAME/.pc ]]; then
    # Unpack in a private folder and move it into place, so a half-unpacked tree is never seen.
    tmp=$(mktemp -d "$SRC_CACHE/.unpack.XXXXXX")
    log "apt-get source qt6-base into $tmp"
    (cd "$tmp" && apt-get source -qq qt6-base)
    mv -n "$tmp"/qt6-base_* "$SRC_CACHE"/ 2>/dev/null || true
    if [[ ! -e $SRC_CACHE/$QT_SRC_NAME ]]; then
        touch "$tmp/$QT_SRC_NAME/.unpacked"
        mv -T "$tmp/$QT_SRC_NAME" "$SRC_CACHE/$QT_SRC_NAME"
    fi
    rm -rf "$tmp"
fi
flock -u 9
QT_SRC=$SRC_CACHE/$QT_SRC_NAME
[[ -x $QT_SRC/configure ]] || { log "no Qt source at $QT_SRC"; exit 1; }

HASH=$(inputs_hash)
DIR=$CACHE/qt6-wasm-$HASH
PREFIX=$DIR/install
if [[ -f $DIR/.complete ]]; then
    log "up to date: $PREFIX"
    echo "$PREFIX"
    exit 0
fi
mkdir -p "$DIR"

# --- emscripten as Qt expects it: an EMSDK folder of links to Debian's emscripten --------------------
EMSDK=$DIR/fake-emsdk
if [[ ! -f $EMSDK/.emscripten ]]; then
    rm -rf "$EMSDK"
    mkdir -p "$EMSDK/upstream/emscripten"
    for f in /usr/share/emscripten/* /usr/share/emscripten/.[!.]*; do
        [[ -e $f ]] && ln -s "$f" "$EMSDK/upstream/emscripten/$(basename "$f")"
    done
    for t in emcc em++ emar emranlib; do
        rm -f "$EMSDK/upstream/emscripten/$t"
        ln -s /usr/share/emscripten/wrapper "$EMSDK/upstream/emscripten/$t"
    done
    echo "EMSCRIPTEN_ROOT = '/upstream/emscripten'" >"$EMSDK/.emscripten"
fi
export EMSDK
export EMSDK_PYTHON=/usr/bin/python3   # no pyenv shim
export NODE_PATH=/usr/share/nodejs     # Debian's acorn & co for a node that does not look there
export EMCC_SKIP_SANITY_CHECK=1        # one start-up check less per compiler call

# --- configure ------------------------------------------------------------------------------------
BUILD=$DIR/build
CONFIGURE=("$QT_SRC/configure" -prefix "$PREFIX" "${CONFIGURE_ARGS[@]}")
mkdir -p "$BUILD"
cd "$BUILD"
if [[ ! -f $BUILD/build.ninja ]] || [[ ! -f $BUILD/.configured ]]; then
    log "configure: ${CONFIGURE[*]}"
    t0=$(date +%s)
    "${CONFIGURE[@]}"
    touch "$BUILD/.configured"
    log "configure took $(($(date +%s) - t0)) s"
fi

# --- build and install ----------------------------------------------------------------------------
for step in "${TARGETS[@]}"; do
    t0=$(date +%s)
    log "ninja -j$JOBS $step"
    # shellcheck disable=SC2086
    ninja -j"$JOBS" $step
    log "ninja $step took $(($(date +%s) - t0)) s"
done
log "install into $PREFIX"
ninja install >"$DIR/install.log"
touch "$DIR/.complete"

secs=$(($(date +%s) - start))
log "Qt for wasm built in $((secs / 60)) min $((secs % 60)) s: $PREFIX"
echo "$PREFIX"
