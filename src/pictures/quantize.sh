#!/bin/sh
# Cuts every picture in the folder down to 256 colours (pngquant, quality 70-95). A picture that
# cannot keep that quality (pngquant's 99) or would not get smaller (98) stays as it was.
# Usage: quantize.sh PNGQUANT FOLDER
set -eu
pngquant=$1
find "$2" -name '*.png' | while IFS= read -r picture; do
    status=0
    "$pngquant" --quality=70-95 --speed 1 --strip --skip-if-larger --force --ext .png -- "$picture" || status=$?
    case $status in
    0 | 98 | 99) ;;
    *) echo "pngquant failed ($status) on $picture" >&2; exit 1 ;;
    esac
done
