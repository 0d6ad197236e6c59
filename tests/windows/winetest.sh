#!/usr/bin/env bash
# The Windows program in a Windows runtime (wine, in a virtual X server), against the Linux build:
#
#   1. both programs, each in an empty data folder of its own and with fresh settings, start and
#      show the main window titled "にぶにぶ    Ver1.1.0"; a pupil signs in with a Japanese name,
#      places two dishes on the best menu and scores it; the program is closed from its menu;
#   2. the two folders' Nibnib.ini must be the same bytes (CP932, CR LF), and the Windows program
#      must have kept its window's place in the per-user settings (the registry);
#   3. `nibnib.exe --class-csv` and `--mistakes-csv` on a folder must print the same bytes as the
#      Linux build.
#
# Usage: winetest.sh LINUX_NIBNIB SOURCE_DIR WORK_DIR
# Exits with 77 (skipped, with the reason) where the Windows Qt has not been built or wine is not
# installed. Every wait is for a condition (a window, a file, a process), bounded only so that a
# broken program ends the test instead of hanging it.
set -euo pipefail
linux_exe=$1
src=$2
work=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

skip() {
  echo "SKIPPED: $*"
  exit 77
}
if ! qt_state=$("$src/scripts/build-qt-windows.sh" --check 2>&1); then
  skip "no Windows Qt in the cache, so the Windows program cannot be built: $qt_state"
fi
for tool in /usr/lib/wine/wine64 xvfb-run xdotool localedef; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/windows.sh installs what the Windows build and this test need)"
done
if [ -z "${NIBNIB_WINE_X:-}" ]; then
  exec env NIBNIB_WINE_X=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

rm -rf "$work"
mkdir -p "$work"
log=$work/log.txt
echo "Building the Windows package (scripts/windows.sh; its output: $work/windows-build.txt)"
if ! "$src/scripts/windows.sh" -j2 >"$work/windows-build.txt" 2>&1; then
  tail -n 40 "$work/windows-build.txt"
  echo "FAIL: the Windows package did not build"
  exit 1
fi
package=$(tail -n 1 "$work/windows-build.txt")
echo "Windows package: $package"
# shellcheck source=wineenv.sh
source "$here/wineenv.sh"
nibnib_wine_ready || { echo "FAIL: could not prepare wine ($WINEPREFIX)"; exit 1; }

fail() {
  echo "FAIL: $*"
  [ -f "$log" ] && tail -n 30 "$log"
  exit 1
}

# Waits (polling) until the command succeeds; gives up after the bound (seconds).
wait_for() {
  local what=$1 bound=$2
  shift 2
  local until=$((SECONDS + bound))
  until "$@"; do
    [ $SECONDS -lt $until ] || return 1
    sleep 0.2
  done
  echo "  $what"
}

title='^にぶにぶ    Ver1\.1\.0$'
main_window() { xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1; }
has_main_window() { [ -n "$(main_window)" ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }
file_has() { [ -f "$1" ] && grep -q -a -F -- "$2" "$1"; }

# Clicks at x,y of the window (pixels from its top left), after moving the pointer there.
click_at() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# The pupil's steps, the same keys and clicks for both programs. The window is at 100 % zoom
# (fresh settings), where the places below are those of the design.
name_utf8=はなこ
name_cp932=$(printf '%s' "$name_utf8" | iconv -f UTF-8 -t CP932)
classroom_steps() {
  local kind=$1 pid=$2 folder=$3 shots=$4
  wait_for "$kind: main window shown" 240 has_main_window || fail "$kind: no window titled にぶにぶ    Ver1.1.0"
  local w
  w=$(main_window)
  xdotool windowfocus --sync "$w" || true
  import -window root "$shots-1-start.png" 2>/dev/null || true
  # Sign in: the name box, a Japanese name, Enter.
  click_at "$w" "$NAME_X" "$NAME_Y"
  xdotool type --delay 120 "$name_utf8"
  xdotool key Return
  # The best menu page (Alt+4), a dish from each of the first two lists, then the score.
  xdotool key alt+4
  for list in 0 1; do
    eval "click_at \"\$w\" \"\$COMBO${list}_X\" \"\$COMBO_Y\""
    xdotool key Down Down Return
  done
  import -window root "$shots-2-menu.png" 2>/dev/null || true
  click_at "$w" "$OK_X" "$OK_Y"
  wait_for "$kind: the menu is saved" 60 file_has "$folder/Nibnib.ini" "$name_cp932" ||
    { import -window root "$shots-fail.png" 2>/dev/null || true; fail "$kind: the pupil's menu never reached Nibnib.ini"; }
  import -window root "$shots-3-scored.png" 2>/dev/null || true
  # Closed from the program's own menu: ﾌｧｲﾙ(F), 終了(X).
  xdotool windowfocus --sync "$w" || true
  xdotool key alt+f
  xdotool key x
  wait_for "$kind: closed" 60 gone "$pid" || fail "$kind: the program did not close from its menu"
}

# Places at 100 % zoom (pixels from the window's top left).
NAME_X=470 NAME_Y=520
COMBO0_X=80 COMBO1_X=230 COMBO_Y=140
OK_X=560 OK_Y=470

# --- The Linux build ---
linux_folder=$work/linux-folder
mkdir -p "$linux_folder" "$work/linux-home"
(cd "$linux_folder" && exec env HOME="$work/linux-home" QT_QPA_PLATFORM=xcb "$linux_exe" >>"$log" 2>&1) &
classroom_steps linux $! "$linux_folder" "$work/linux"

# --- The Windows build under wine ---
win_folder=$work/windows-folder
mkdir -p "$win_folder"
nibnib_wine reg delete 'HKCU\Software\Nibnib' /f >/dev/null 2>&1 || true
(cd "$win_folder" && exec env LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 "$nibnib_wine_binary" "$package/nibnib.exe" >>"$log" 2>&1) &
classroom_steps windows $! "$win_folder" "$work/windows"

cmp "$linux_folder/Nibnib.ini" "$win_folder/Nibnib.ini" ||
  fail "Nibnib.ini differs: $(od -c "$linux_folder/Nibnib.ini" | head -5) / $(od -c "$win_folder/Nibnib.ini" | head -5)"
echo "  Nibnib.ini: the same $(stat -c %s "$win_folder/Nibnib.ini") bytes"
settings=$(nibnib_wine reg query 'HKCU\Software\Nibnib' /s 2>/dev/null | tr -d '\r')
grep -q 'MainLeft' <<<"$settings" || fail "the window's place is not in the registry: $settings"
echo "  the window's place is in HKCU\\Software\\Nibnib"

# --- The command line on the same folder ---
for command in --class-csv --mistakes-csv; do
  "$linux_exe" "$command" "$linux_folder" >"$work/linux$command.out" 2>>"$log" || fail "linux $command failed"
  nibnib_wine "$package/nibnib.exe" "$command" "$(nibnib_wine winepath -w "$linux_folder" | tr -d '\r')" \
    >"$work/windows$command.out" 2>>"$log" || fail "nibnib.exe $command failed"
  cmp "$work/linux$command.out" "$work/windows$command.out" || fail "$command prints other bytes under wine"
  echo "  $command: the same $(stat -c %s "$work/windows$command.out") bytes"
done
/usr/lib/wine/wineserver -k 2>/dev/null || true
echo "PASS"
