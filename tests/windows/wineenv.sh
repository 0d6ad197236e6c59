# Sourced: a wine set up to run the Windows program the way a Japanese school PC would, cached
# outside the checkout in ${XDG_CACHE_HOME:-$HOME/.cache}/nibnib/wine:
#   - a ja_JP.UTF-8 locale made with localedef (wine then uses the ANSI code page 932),
#   - a 64-bit prefix made once per wine version (its first creation takes a minute or two),
#     where Noto Sans CJK JP stands in for the Japanese fonts of Windows,
#   - a font configuration that shows wine this machine's Noto Sans CJK and DejaVu Sans only (a
#     folder of links to them: wine reads whole font folders). A Japanese Windows PC has gothic
#     fonts for its menus and dialogs, not the Noto Serif CJK that would come up otherwise, and no
#     bitmap-only colour emoji font like this machine's: wine's GDI gives that font an outline
#     metrics record with a wrong name offset, and Qt's Windows font engine reads the name through
#     it when the font comes up as a fallback (a crash at the first Japanese text).
# Defines nibnib_wine (runs a program with wine64) and nibnib_wine_ready (prepares all of it;
# needs an X display).
nibnib_wine_cache=${XDG_CACHE_HOME:-$HOME/.cache}/nibnib/wine
nibnib_wine_binary=/usr/lib/wine/wine64
nibnib_wine_version=$("$nibnib_wine_binary" --version 2>/dev/null || echo none)
nibnib_wine_version=$(printf '%s' "$nibnib_wine_version" | tr -c 'A-Za-z0-9.+-' '_')
export WINEPREFIX=$nibnib_wine_cache/prefix-$nibnib_wine_version
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko download prompts: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
export LOCPATH=$nibnib_wine_cache/locale
export FONTCONFIG_FILE=$nibnib_wine_cache/fonts.conf

nibnib_wine() { LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 "$nibnib_wine_binary" "$@"; }

nibnib_wine_ready()
{
  mkdir -p "$nibnib_wine_cache"
  (
    flock 8
    if [ ! -d "$LOCPATH/ja_JP.UTF-8" ]; then
      mkdir -p "$LOCPATH"
      localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" || exit 1
    fi
    # The prefix lists the fonts it was made with, so it is made again with the fonts shown to
    # wine (the marker's number goes up when they change).
    if [ ! -f "$WINEPREFIX/.nibnib-ready-4" ] || [ ! -f "$FONTCONFIG_FILE" ]; then
      rm -rf "$nibnib_wine_cache/fonts"
      mkdir -p "$nibnib_wine_cache/fonts"
      ln -s /usr/share/fonts/opentype/noto/NotoSansCJK-*.ttc /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf \
        "$nibnib_wine_cache/fonts/"
      cat >"$FONTCONFIG_FILE" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>$nibnib_wine_cache/fonts</dir>
  <cachedir prefix="xdg">fontconfig</cachedir>
</fontconfig>
EOF
      rm -rf "$WINEPREFIX"
      nibnib_wine wineboot --init >/dev/null 2>&1 || exit 1
      /usr/lib/wine/wineserver -w
      # Where a program asks for a Japanese font of Windows by name, it gets Noto Sans CJK JP.
      local reg
      reg=$(mktemp --suffix=.reg)
      {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
        for name in 'ＭＳ Ｐゴシック' 'ＭＳ ゴシック' 'MS PGothic' 'MS Gothic' 'MS UI Gothic' 'ＭＳ 明朝' 'ＭＳ Ｐ明朝' \
                    'MS Mincho' 'MS PMincho' 'Meiryo' 'メイリオ' 'Meiryo UI' 'Yu Gothic' 'Yu Gothic UI' '游ゴシック'; do
          printf '"%s"="Noto Sans CJK JP"\r\n' "$name"
        done
      } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$reg"
      nibnib_wine regedit /S "$(nibnib_wine winepath -w "$reg" 2>/dev/null | tr -d '\r')" >/dev/null 2>&1 || { rm -f "$reg"; exit 1; }
      /usr/lib/wine/wineserver -w
      rm -f "$reg"
      touch "$WINEPREFIX/.nibnib-ready-4"
    fi
  ) 8>"$nibnib_wine_cache/.lock"
}
