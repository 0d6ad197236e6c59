#!/bin/sh
# Runs a test of a shown window on an X server of its own: a virtual screen (Xvfb, through
# xvfb-run) of the size given, with Qt's xcb platform rather than offscreen, so that focus, the
# input method and the mouse go through a real window system.
#   realwindow.sh WIDTHxHEIGHT PROGRAM [ARGUMENTS...]
# Without xvfb-run (package xvfb) the test is reported as skipped (77), with the reason; a test's
# own 77 is reported as the failure it is.
set -u
screen=$1
shift
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run is missing (Debian package xvfb): a real-window test cannot run here" >&2
  exit 77
fi
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 ${screen}x24" "$@"
status=$?
[ "$status" -eq 77 ] && status=1
exit "$status"
