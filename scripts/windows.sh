#!/usr/bin/env bash
# Builds にぶにぶ for 64-bit Windows on this Debian machine and packs it as a folder (and a zip of
# it) that a teacher copies to a PC or a network drive and starts nibnib.exe from:
#
#   1. installs what it needs (Debian packages only),
#   2. builds the Windows Qt into the cache unless it is there (scripts/build-qt-windows.sh; the
#      first time about half an hour on two cores),
#   3. builds the picture renderer for this machine (it draws the pictures at build time), then
#      nibnib.exe with the windows preset,
#   4. installs the program, the Qt DLLs and plugins, the MinGW runtime and the licence texts into
#      build/windows/package/nibnib-VERSION-windows-x86_64 and zips that folder.
#
# The last line printed is the package folder's path.
# Options: -jN (parallel jobs; default: the number of processors).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
src=$(cd "$here/.." && pwd)
jobs=$(nproc)
for arg in "$@"; do
  case $arg in
    -j*) jobs=${arg#-j} ;;
    *) echo "usage: $0 [-jN]" >&2; exit 2 ;;
  esac
done
cd "$src"

# 1. Packages: the Linux build's (the picture renderer runs here), the cross compilers, zip, and
#    what the Windows test runs the program with (wine in a virtual X server).
"$here/setup-debian.sh"
windows_packages=(mingw-w64 g++-mingw-w64-x86-64-posix ninja-build zip wine wine64 locales xvfb xauth xdotool xclip imagemagick)
missing=()
for p in "${windows_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
fi

# 2. Qt for Windows (cached).
qt_log=$(mktemp)
trap 'rm -f "$qt_log"' EXIT
"$here/build-qt-windows.sh" -j"$jobs" | tee "$qt_log"
NIBNIB_QT_WINDOWS=$(tail -n 1 "$qt_log")
export NIBNIB_QT_WINDOWS
[ -f "$NIBNIB_QT_WINDOWS/.nibnib-complete" ] || { echo "Qt for Windows was not built" >&2; exit 1; }

# 3. The program. ccache keys on paths relative to the source folder.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$src}"
cmake --preset windows-tools >/dev/null
cmake --build --preset windows-tools -j "$jobs"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"

# 4. The package folder and its zip.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
name=nibnib-$version-windows-x86_64
package=$src/build/windows/package/$name
rm -rf "$package" "$package.zip"
cmake --install build/windows --prefix "$package" >/dev/null
# The package carries no debugging symbols (Qt's DLLs and the MinGW runtime come with them: the
# folder would be twice as large). What the DLLs export stays.
find "$package" \( -iname '*.exe' -o -iname '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
# Every DLL that the program, Qt or the plugins import and that Windows does not have must be in the
# folder: Windows would refuse to start the program without it.
missing_dlls=$(find "$package" -iname '*.exe' -o -iname '*.dll' | while read -r pe; do
  x86_64-w64-mingw32-objdump -p "$pe" | sed -n 's/^\s*DLL Name: //p'
done | sort -u | grep -i -E '^(Qt6|lib)' | while read -r dll; do
  [ -f "$package/$dll" ] || echo "$dll"
done)
[ -z "$missing_dlls" ] || { echo "The package lacks DLLs: $missing_dlls" >&2; exit 1; }
(cd "$(dirname "$package")" && zip -qr9 "$name.zip" "$name")
echo "Package: $(du -sh "$package" | cut -f1) in $(find "$package" -type f | wc -l) files; zip $(du -h "$package.zip" | cut -f1) ($package.zip)"
echo "$package"
