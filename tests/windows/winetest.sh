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
for tool in /usr/lib/wine/wine64 xvfb-run xdotool xclip localedef; do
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

# The teacher's and the pupil's steps, the same keys and clicks for both programs. The windows are
# at 100 % zoom (fresh settings), where the places below are those of the design (pixels from the
# top left of the window's client area).
NAME_BOX=(505 519)                    # 氏名 on the first page
DISH_LISTS=("146 111" "394 111")      # 和風, 洋風 on the best menu page
SCORE_BUTTON=(690 407)                # 献立出来上がり
OPTIONS_OK=(268 308)                  # OK of the data folder dialog
# 能 is 0x94 0x5C in CP932: its second byte is the backslash.
name_utf8=能登はなこ
name_cp932=$(printf '%s' "$name_utf8" | iconv -f UTF-8 -t CP932)
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
shown() { [ -n "$(window_named "$1")" ]; }
not_shown() { [ -z "$(window_named "$1")" ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }
file_has() { [ -f "$1" ] && grep -q -a -F -- "$2" "$1"; }
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
shot() { import -window root "$1" 2>/dev/null || true; }
# Gives the window the keyboard (no window manager runs to do it). Some programs pass the focus
# on to a window of their own at once, which --sync would wait for in vain.
focus() { timeout 15 xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; }

classroom_steps() {
  local kind=$1 pid=$2 folder=$3 shots=$4
  local title='^にぶにぶ    Ver1\.1\.0$' options='^ｵﾌﾟｼｮﾝ$'
  wait_for "$kind: main window titled にぶにぶ    Ver1.1.0" 240 shown "$title" ||
    fail "$kind: no window titled にぶにぶ    Ver1.1.0"
  local w d
  w=$(window_named "$title")
  focus "$w"
  shot "$shots-1-start.png"
  # The teacher makes the record files in the (empty) folder: ﾂｰﾙ > ｵﾌﾟｼｮﾝ, OK.
  xdotool key alt+t o
  wait_for "$kind: data folder dialog" 60 shown "$options" || fail "$kind: the data folder dialog did not open"
  d=$(window_named "$options")
  shot "$shots-2-options.png"
  click_at "$d" "${OPTIONS_OK[@]}"
  wait_for "$kind: record files made" 60 file_has "$folder/Nibnib.ini" ";" ||
    fail "$kind: OK in the data folder dialog made no record files"
  wait_for "$kind: dialog closed" 60 not_shown "$options" || fail "$kind: the data folder dialog stayed open"
  # A pupil signs in: the name pasted into the name box (typing it would need an input method), Enter.
  focus "$w"
  printf '%s' "$name_utf8" | xclip -selection clipboard
  click_at "$w" "${NAME_BOX[@]}"
  xdotool key ctrl+v Return
  # The best menu page (Alt+4), the second dish of each of two lists, and the score.
  xdotool key alt+4
  local list
  for list in "${DISH_LISTS[@]}"; do
    # shellcheck disable=SC2086
    click_at "$w" $list
    xdotool key Down Down Return
  done
  click_at "$w" "${SCORE_BUTTON[@]}"
  wait_for "$kind: the menu is saved" 60 file_has "$folder/Nibnib.ini" "$name_cp932" ||
    { shot "$shots-fail.png"; fail "$kind: the pupil's menu never reached Nibnib.ini"; }
  shot "$shots-3-scored.png"
  # Closed from the program's own menu: ﾌｧｲﾙ(F), 終了(X).
  focus "$w"
  xdotool key alt+f x
  wait_for "$kind: closed" 60 gone "$pid" || fail "$kind: the program did not close from its menu"
}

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

# --- The command line on the same folders: the one above, a class and a log of answers ---
fixtures=$src/tests/classlog/fixtures
for folder in "$linux_folder" "$fixtures/class" "$fixtures/log"; do
  windows_path=$(nibnib_wine winepath -w "$folder" | tr -d '\r')
  for command in --class-csv --mistakes-csv; do
    out=$work/$(basename "$folder")$command
    # A folder without an answer log (the classroom's above) is refused by both, with one status.
    linux_status=0 windows_status=0
    "$linux_exe" "$command" "$folder" >"$out.linux" 2>>"$log" || linux_status=$?
    nibnib_wine "$package/nibnib.exe" "$command" "$windows_path" >"$out.windows" 2>>"$log" || windows_status=$?
    [ "$linux_status" = "$windows_status" ] ||
      fail "nibnib $command: exit status $linux_status on Linux, $windows_status under wine ($folder)"
    cmp "$out.linux" "$out.windows" || fail "nibnib.exe $command $windows_path prints other bytes than the Linux build"
    echo "  $command $windows_path: exit status $windows_status, the same $(stat -c %s "$out.windows") bytes"
  done
done
# The class's table and the log's mistakes are printed, not only refused alike.
[ -s "$work/class--class-csv.windows" ] || fail "nibnib.exe --class-csv printed nothing for the class's records"
[ -s "$work/log--mistakes-csv.windows" ] || fail "nibnib.exe --mistakes-csv printed nothing for the answer log"
# The prefix's server ends a few seconds after its last program.
timeout 60 /usr/lib/wine/wineserver -w 2>/dev/null || true
echo "PASS"
