#!/bin/bash
# Makes the Japanese font the browser build carries (a browser page has no system fonts): Noto Sans
# CJK JP (SIL Open Font Licence 1.1, Debian's fonts-noto-cjk) cut down to the characters CP932 can
# hold, so every name the record files can carry is drawn. Hinting and OpenType layout features are
# left out (the program draws horizontal text at screen sizes). Cached outside the checkout; prints
# the font's path.
set -euo pipefail
SRC_FONT=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
OPTIONS=(--font-number=0 --no-hinting --layout-features= --name-languages='*' --notdef-outline)
for p in fonts-noto-cjk python3-fonttools; do
    dpkg -s "$p" >/dev/null 2>&1 ||
        DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=900 --no-install-recommends "$p" >&2
done
key=$({ dpkg-query -W -f='${Version}\n' fonts-noto-cjk python3-fonttools; echo "${OPTIONS[*]}"; } | sha256sum | cut -c1-12)
out=${XDG_CACHE_HOME:-$HOME/.cache}/nibnib/fonts/$key/NotoSansJP-CP932.otf
if [[ ! -s $out ]]; then
    mkdir -p "$(dirname "$out")"
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    # Every character a CP932 byte sequence decodes to (the user-defined area has no glyphs anywhere).
    /usr/bin/python3 - "$tmp/cp932.txt" <<'PY'
import sys
chars = set()
seqs = [bytes([b]) for b in list(range(0x20, 0x7F)) + list(range(0xA1, 0xE0))]
seqs += [bytes([l, t]) for l in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
         for t in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))]
for s in seqs:
    try:
        c = s.decode("cp932")
    except UnicodeDecodeError:
        continue
    if not 0xE000 <= ord(c) <= 0xF8FF:
        chars.add(c)
open(sys.argv[1], "w", encoding="utf-8").write("".join(sorted(chars)))
PY
    /usr/bin/python3 -m fontTools.subset "$SRC_FONT" "${OPTIONS[@]}" --text-file="$tmp/cp932.txt" \
        --output-file="$tmp/font.otf"
    cp /usr/share/doc/fonts-noto-cjk/copyright "$(dirname "$out")/LICENSE-NotoSansCJK.txt"
    mv "$tmp/font.otf" "$out"
fi
echo "$out"
