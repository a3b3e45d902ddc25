#!/usr/bin/env bash
# The schedule preview of the real ZEL_setup.exe on a desktop of two monitors (Xephyr heads with
# Xinerama on an Xvfb host, a prefix of its own): the Wine test
# Preview.TheLoopsPictureOnEachMonitorInItsPlaceAndOnOneMonitorAsBefore run there, told to expect
# two monitors, with the primary on the left and then on the right (the loop's monitor 1 is the
# left one either way).   preview_monitors_test.sh BIN_FOLDER
set -u
bin=$1
top=$(cd "$(dirname "$0")/../../.." && pwd)
export ZEL_WINEPREFIX="$bin/../wineprefix-preview-monitors"
source "$top/tools/wine-env.sh"
source "$top/tests/wine/support/desktop_bench.sh"
source "$top/tests/wine/support/multi_monitor.sh"
command -v wine >/dev/null || { echo "FAIL: wine is missing (make deps)"; exit 1; }
[ -f "$bin/win_tests.exe" ] || { echo "FAIL: no win_tests.exe in $bin"; exit 1; }

zel_monitors_test_begin preview-monitors
out="$scratch/out.txt"

for primary in - 1; do
  zel_monitors_desktop "$primary" win10 1280x720+0+0 1024x768+1280+0 || { echo "FAIL: no desktop (primary $primary)"; exit 1; }
  wineserver -p 2>/dev/null
  ZEL_TEST_MONITORS=2 wine "$bin/win_tests.exe" \
    --gtest_filter=Preview.TheLoopsPictureOnEachMonitorInItsPlaceAndOnOneMonitorAsBefore >"$out" 2>&1 </dev/null
  rc=$?
  if [ $rc -ne 0 ] || ! grep -q '\[  PASSED  \] 1 test' "$out"; then
    cat "$out"
    echo "FAIL: the preview on two monitors, primary $primary (exit $rc)"
    failures=$((failures + 1))
  else
    grep -E "^\[ +(OK|RUN) " "$out"
    echo "ok: the preview on two monitors, primary $primary"
  fi
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
done
exit $((failures > 0))
