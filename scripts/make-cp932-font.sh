#!/bin/bash
# Makes the Japanese font the program carries: Noto Sans CJK JP (SIL Open Font Licence 1.1, Debian's
# fonts-noto-cjk) cut down to the characters CP932 can hold, so every name the record files can
# carry is drawn. Cached outside the checkout, with the font's licence beside it; prints the path
# of the (regular) font.
#
#   make-cp932-font.sh [page|desktop]
#
# page (the default): NotoSansJP-CP932.otf, the font a browser page carries (it has no system
#   fonts), as small as it can be: hinting and OpenType layout features are left out (the program
#   draws horizontal text at screen sizes); its family is still "Noto Sans CJK JP".
# desktop: NotoSansCJKjp-CP932-Regular.otf and, beside it, NotoSansCJKjp-CP932-Bold.otf, the
#   font the Linux program draws in. It draws exactly as the system's Noto Sans CJK JP does in
#   Japanese (hinting and the features a horizontal line uses are kept; the Chinese and Korean
#   forms, most of the font, are not), but a start reads a file of 2 MB instead of all of it.
#   Its family is "Noto Sans CJK JP CP932", so that it is not taken for the system's font.
set -euo pipefail
kind=${1:-page}
FONTS=/usr/share/fonts/opentype/noto
case $kind in
page) name=NotoSansJP-CP932.otf ;;
desktop) name=NotoSansCJKjp-CP932-Regular.otf ;;
*)
    echo "usage: $0 [page|desktop]" >&2
    exit 2 ;;
esac
PAGE_OPTIONS=(--font-number=0 --no-hinting --layout-features= --name-languages='*' --notdef-outline)
for p in fonts-noto-cjk python3-fonttools; do
    dpkg -s "$p" >/dev/null 2>&1 ||
        DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=900 --no-install-recommends "$p" >&2
done
# The desktop font is made by the Python below: its key holds this whole script.
key=$({
    dpkg-query -W -f='${Version}\n' fonts-noto-cjk python3-fonttools
    if [[ $kind == page ]]; then echo "${PAGE_OPTIONS[*]}"; else echo; cat "$0"; fi
} | sha256sum | cut -c1-12)
out=${XDG_CACHE_HOME:-$HOME/.cache}/nibnib/fonts/$key/$name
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
    if [[ $kind == page ]]; then
        /usr/bin/python3 -m fontTools.subset "$FONTS/NotoSansCJK-Regular.ttc" "${PAGE_OPTIONS[@]}" \
            --text-file="$tmp/cp932.txt" --output-file="$tmp/$name"
    else
        /usr/bin/python3 - "$FONTS" "$tmp/cp932.txt" "$tmp" <<'PY'
import sys
from fontTools import subset
from fontTools.ttLib import TTFont
fonts, text_file, out = sys.argv[1:4]
family = "Noto Sans CJK JP CP932"
# And the Latin-1 letters: without them fontconfig does not call the font a Latin one (English
# wants the accented letters of loan words), and Qt would then make every size of it twice, once
# for Latin and punctuation and once for Japanese.
text = open(text_file, encoding="utf-8").read() + "".join(map(chr, range(0xA0, 0x100)))
for weight in ("Regular", "Bold"):
    font = TTFont(f"{fonts}/NotoSansCJK-{weight}.ttc", fontNumber=0)  # the JP face
    # The default and the Japanese language systems only: the lookups the others alone use, and
    # the glyphs only they reach, go with them.
    for tag in ("GSUB", "GPOS"):
        for record in font[tag].table.ScriptList.ScriptRecord:
            script = record.Script
            script.LangSysRecord = [l for l in script.LangSysRecord if l.LangSysTag == "JAN "]
            script.LangSysCount = len(script.LangSysRecord)
    options = subset.Options()
    # The features HarfBuzz applies to a horizontal line that the font has; hinting is kept.
    options.layout_features = ["calt", "ccmp", "kern", "liga", "locl", "mark"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    # Its own family, full, unique and PostScript names, in every language it names itself in.
    postscript = family.replace(" ", "") + "-" + weight
    for record in font["name"].names:
        if record.nameID in (1, 16):
            record.string = family
        elif record.nameID == 4:
            record.string = f"{family} {weight}"
        elif record.nameID in (3, 6):
            record.string = postscript
    font["CFF "].cff.fontNames = [postscript]
    font.save(f"{out}/NotoSansCJKjp-CP932-{weight}.otf")
PY
    fi
    cp /usr/share/doc/fonts-noto-cjk/copyright "$(dirname "$out")/LICENSE-NotoSansCJK.txt"
    # The regular font last: it is what says that the folder is whole.
    for font in "$tmp"/*.otf; do
        [[ $font == "$tmp/$name" ]] || mv "$font" "$(dirname "$out")/"
    done
    mv "$tmp/$name" "$out"
fi
echo "$out"
