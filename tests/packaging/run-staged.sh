#!/bin/sh
# Runs inside xvfb-run: starts the unpacked program in a data folder, waits until its main window
# is up, takes a picture of the screen when asked to, and closes the program through its own menu
# (ﾌｧｲﾙ > 終了), the way a pupil does. Prints the main window's title and the font files the
# program has open when it shows; exits with the program's
# exit code, or 90+ when something went wrong on the way.
#   run-staged.sh PROGRAM DATA-FOLDER HOME [SCREENSHOT]
set -u
program=$1
data=$2
home=$3
shot=${4:-}

cd "$data" || exit 91
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb "$program" &
pid=$!

window=
tries=0
while [ $tries -lt 200 ]; do
    for id in $(xdotool search --onlyvisible --classname nibnib 2>/dev/null); do
        case "$(xdotool getwindowname "$id" 2>/dev/null)" in
            *Ver1.1.0*) window=$id ;;
        esac
    done
    [ -n "$window" ] && break
    kill -0 $pid 2>/dev/null || { echo "the program ended before its window showed"; exit 92; }
    sleep 0.2
    tries=$((tries + 1))
done
if [ -z "$window" ]; then
    echo "no main window"
    kill $pid
    exit 93
fi
echo "window: $(xdotool getwindowname "$window")"
# The font files the program has open, a line each.
grep -o '[^/]*\.\(otf\|ttc\|ttf\)$' "/proc/$pid/maps" | sort -u | sed 's/^/font: /'
sleep 1
[ -n "$shot" ] && command -v import >/dev/null && import -window root "$shot"

# ﾌｧｲﾙ(&F) > 終了(&X)
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key --clearmodifiers x

tries=0
while kill -0 $pid 2>/dev/null && [ $tries -lt 50 ]; do
    sleep 0.2
    tries=$((tries + 1))
done
if kill -0 $pid 2>/dev/null; then
    echo "the program did not close"
    kill $pid
    exit 94
fi
wait $pid
