#!/usr/bin/env bash
# Builds the Qt the Windows program needs (Core, Gui, Widgets, PrintSupport, the Windows platform
# plugin and the windowsvista style) for x86_64-w64-mingw32 from Debian's own Qt source, with
# Debian's MinGW-w64 compilers, into a cache folder outside the checkout:
#
#   ${XDG_CACHE_HOME:-$HOME/.cache}/nibnib/qt6-windows-<hash>
#
# The hash covers this script, the toolchain file, the Qt source version (the same as the
# installed qt6-base-dev, whose moc/rcc/uic serve as host tools) and the compiler version; while
# they are unchanged a finished build is reused at once. Qt is built as DLLs, which a teacher's
# copy of the program carries beside nibnib.exe (so Qt can be replaced: the LGPL's terms).
#
# Usage: scripts/build-qt-windows.sh [-jN]     (default -j2; the last line printed is the prefix)
#        scripts/build-qt-windows.sh --check   prints the prefix when the cached build is there,
#                                              else says so and exits with 1; builds nothing
# Nothing is downloaded but Debian packages and Debian's Qt source package.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/.." && pwd)
jobs=2
check=false
for arg in "$@"; do
  case $arg in
    -j*) jobs=${arg#-j} ;;
    --check) check=true ;;
    *) echo "usage: $0 [-jN | --check]" >&2; exit 2 ;;
  esac
done
toolchain=$root/cmake/toolchains/mingw-w64-x86_64.cmake
cache=${XDG_CACHE_HOME:-$HOME/.cache}/nibnib
triple=x86_64-w64-mingw32
started=$SECONDS

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Please run as root or install sudo" >&2; exit 1; }
  as_root=(sudo)
fi
apt_get() {
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900 "$@"
}

if $check; then
  qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null || true)
  if [ -z "$qt_version" ] || ! command -v "$triple-g++-posix" >/dev/null; then
    echo "Qt for Windows is not built: qt6-base-dev or the MinGW-w64 compilers are missing (scripts/windows.sh installs them)"
    exit 1
  fi
fi

# 1. The compilers and tools (Debian packages; installed only when missing).
needed=(mingw-w64 g++-mingw-w64-x86-64-posix ninja-build dpkg-dev cmake perl qt6-base-dev)
missing=()
for p in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

# 2. The inputs that decide whether a cached build can be reused.
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
compiler=$("$triple-g++-posix" --version | head -n 1)
hash=$( { sha256sum "${BASH_SOURCE[0]}" "$toolchain" | cut -d' ' -f1; echo "$qt_version"; echo "$compiler"; } \
        | sha256sum | cut -c1-12)
prefix=$cache/qt6-windows-$hash
if $check && [ ! -f "$prefix/.nibnib-complete" ]; then
  echo "Qt for Windows is not built for these inputs (Qt $qt_version, $compiler): no $prefix"
  echo "(scripts/build-qt-windows.sh or scripts/windows.sh builds it, about an hour on two cores)"
  exit 1
fi
if [ -f "$prefix/.nibnib-complete" ]; then
  echo "Qt for Windows is cached (Qt $qt_version, $compiler): $(cat "$prefix/.nibnib-complete")"
  echo "$prefix"
  exit 0
fi
mkdir -p "$cache"
exec 9>"$cache/qt6-windows.lock"
if ! flock -n 9; then
  echo "Another build of Qt for Windows is running; waiting for it to finish."
  flock 9
  if [ -f "$prefix/.nibnib-complete" ]; then echo "$prefix"; exit 0; fi
fi

# 3. Debian's Qt source, from a deb-src entry for the mirror the machine already uses.
src_parent=$cache/src
upstream=${qt_version%-*}
src=$src_parent/qt6-base-$upstream
if [ ! -f "$src/configure" ]; then
  if ! apt-cache showsrc qt6-base 2>/dev/null | grep -q "^Version: $qt_version\$"; then
    if ! grep -rqs -E '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
      mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
      [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
      echo "Adding a deb-src entry for $mirror bookworm main"
      printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: %s\n' \
        "$mirror" /usr/share/keyrings/debian-archive-keyring.gpg \
        | "${as_root[@]}" tee /etc/apt/sources.list.d/nibnib-deb-src.sources >/dev/null
    fi
    # The package lists' lock is not covered by the dpkg lock timeout: wait for it (up to 15 min).
    for _ in $(seq 90); do
      apt_get update -qq && break
      sleep 10
    done
  fi
  mkdir -p "$src_parent"
  (cd "$src_parent" && apt-get source -qq "qt6-base=$qt_version")
fi

# 4. Configure and build.
build=$cache/qt6-windows-$hash.build
mkdir -p "$build"
# The build folder keeps the toolchain file's path: a copy of its own, so that the build does not
# depend on where (or whether) the checkout that started it still is.
cp "$toolchain" "$build/toolchain.cmake"
toolchain=$build/toolchain.cmake
configure=("$src/configure" -prefix "$prefix" -release -shared -xplatform win32-g++ -qt-host-path /usr
  -no-opengl -no-icu -no-dbus -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz
  -no-feature-tabletevent -no-feature-sql -no-feature-network -no-feature-concurrent
  -no-feature-testlib -no-feature-xml -no-feature-vulkan
  -nomake examples -nomake tests
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake)
echo "Qt configure line: ${configure[*]}"
cd "$build"
if [ ! -f build.ninja ]; then
  "${configure[@]}"
fi
step() {
  local t=$SECONDS
  echo "== ninja $* (-j$jobs)"
  ninja -j"$jobs" "$@"
  echo "== ninja $* done in $((SECONDS - t)) s"
}
step Core
step Gui
step Widgets PrintSupport QWindowsIntegrationPlugin QWindowsVistaStylePlugin
step
cmake --install . >install.log
# The package a teacher copies carries Qt's licence texts beside the DLLs.
mkdir -p "$prefix/LICENSES"
cp "$src"/LICENSES/*.txt "$prefix/LICENSES/"

minutes=$(((SECONDS - started + 59) / 60))
cpu=$(times | tail -n 1)
echo "built $(date -u +%Y-%m-%dT%H:%MZ) in $minutes min (children's CPU user/system: $cpu)" >"$prefix/.nibnib-complete"
echo "Qt for Windows built in $minutes min; children's CPU time (user, system): $cpu"
echo "$prefix"
