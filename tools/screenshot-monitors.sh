#!/usr/bin/env bash
# Takes docs/schedule-preview-monitors.png: the schedule preview on a desktop of two monitors
# (1280x720 and 1024x768 side by side), the loop with its "a different picture on each monitor"
# option, each monitor showing its own picture in its place; and docs/interval-dialog.png, the
# loop's update interval dialog with that option's check box. Wine's virtual desktop is always one
# monitor (and leaves the interval dialog black), so the editor runs straight on an Xephyr display
# with two Xinerama heads (see tests/wine/support/multi_monitor.sh), Wine drawing the windows'
# frames itself, and each dialog's own X window is photographed; the Wine tests stop there when
# ZEL_SCREENSHOT_DIR is set.
#   tools/screenshot-monitors.sh [OUTPUT_FOLDER]      (ZEL_BUILD_DIR: the Windows build, build/win32)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/screenshot-shoot.sh"
zel_screenshot_folders "$@"
# A prefix of its own: it is bound to the two-monitor display.
export ZEL_WINEPREFIX="${ZEL_WINEPREFIX:-$top/build/wineprefix-screenshot-monitors}"
source "$top/tools/wine-env.sh"
source "$top/tests/wine/support/desktop_bench.sh"
source "$top/tests/wine/support/multi_monitor.sh"
trap 'wineserver -k 2>/dev/null || true; zel_monitors_stop' EXIT
zel_monitors_desktop - win10 1280x720+0+0 1024x768+1280+0 || { echo "screenshot: no desktop of two monitors" >&2; exit 1; }
# IPA's Gothic faces stand in for the dialogs' "ＭＳ Ｐゴシック" and "ＭＳ ゴシック", as in
# screenshot-modes.sh.
for face in "ＭＳ Ｐゴシック" "MS PGothic"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d "IPAPGothic" /f >/dev/null 2>&1
done
for face in "ＭＳ ゴシック" "MS Gothic"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d "IPAGothic" /f >/dev/null 2>&1
done
# Without a window manager on the display Wine draws the windows' frames and captions itself.
zel_reg_set 'HKCU\Software\Wine\X11 Driver' Managed N
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wineserver -p 2>/dev/null || true

work=$(mktemp -d /tmp/zel-monitorshot.XXXXXX)
export ZEL_SCREENSHOT_DIR="Z:${work//\//\\}"
export ZEL_TEST_MONITORS=2
cd "$bin"
tests="Preview.TheLoopsPictureOnEachMonitorInItsPlaceAndOnOneMonitorAsBefore"
tests="$tests:ModeDialog.IntervalDialogShowsTheStoredIntervalAndRefusesZero"
wine win_tests.exe "--gtest_filter=$tests" \
  >"$work/tests.log" 2>&1 </dev/null &
driver=$!

status=0
zel_shoot_while_running "$driver" schedule-preview-monitors interval-dialog || status=1
cd "$top"
rm -rf "$work"
exit $status
