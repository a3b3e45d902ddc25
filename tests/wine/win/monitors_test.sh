#!/usr/bin/env bash
# The monitor code on desktops of several monitors under Wine (Xephyr heads with Xinerama on an
# Xvfb host, a prefix of its own): EnumerateMonitors lists every monitor with its rectangle and
# the primary, the loop counts them left to right then top to bottom, the canvas is laid out
# over the virtual screen; Wine's PrimaryMonitor setting moves the primary (and with it the
# virtual screen's origin); the real Windows version decides span (Windows 10) or the rolled
# tile (Windows 7); ZEL.exe's manifest asks for per-monitor DPI awareness with the system-aware
# fallback.
#   monitors_test.sh BIN_FOLDER
set -u
bin=$1
top=$(cd "$(dirname "$0")/../../.." && pwd)
export ZEL_WINEPREFIX="$bin/../wineprefix-monitors"
source "$top/tools/wine-env.sh"
source "$top/tests/wine/support/desktop_bench.sh"
source "$top/tests/wine/support/multi_monitor.sh"
command -v wine >/dev/null || { echo "FAIL: wine is missing (make deps)"; exit 1; }
[ -f "$bin/monitor_report.exe" ] && [ -f "$bin/ZEL.exe" ] || { echo "FAIL: monitor_report.exe or ZEL.exe missing in $bin"; exit 1; }

zel_monitors_test_begin monitors-test


# A desktop of the heads given, with the primary setting (- for none) and the Windows version;
# the prefix's processes start afresh on it (they bind to the display of the first of them).
desktop() {  # PRIMARY VERSION HEAD...
  zel_monitors_desktop "$@" || fail "no desktop of heads $*"
}

# Runs the report and compares it line by line with the expected text.
check() {  # NAME EXPECTED
  local name=$1 expected=$2
  rm -f "$scratch/report.txt"
  (cd "$bin" && wine monitor_report.exe "$(winepath -w "$scratch/report.txt" 2>/dev/null)" >/dev/null 2>&1 </dev/null)
  # The report is a Windows text file: its lines end in CR LF.
  if ! diff <(printf '%s\n' "$expected") <(tr -d '\r' <"$scratch/report.txt") >"$scratch/diff.txt" 2>&1; then
    echo "FAIL: $name: the report differs (expected <, got >):"
    cat "$scratch/diff.txt"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

# Two monitors side by side, the first head the primary; Windows 10 spans.
desktop - win10 1280x720+0+0 1024x768+1280+0
check "two monitors, primary left, Windows 10" "count 2
metrics 2 0 0 2304 768
monitor 0 0 1280 720 primary
monitor 1280 0 2304 768
order 0 1
canvas 2304 768 0 0
oncanvas 0 0 0 1280 720
oncanvas 1 1280 0 1024 768
version 10 0
install span 22 0 unrolled"

# The same desktop on Windows 7: the rolled tile.
zel_reg_set 'HKCU\Software\Wine' Version win7 || fail "cannot set the Windows version"
check "two monitors, primary left, Windows 7" "count 2
metrics 2 0 0 2304 768
monitor 0 0 1280 720 primary
monitor 1280 0 2304 768
order 0 1
canvas 2304 768 0 0
oncanvas 0 0 0 1280 720
oncanvas 1 1280 0 1024 768
version 6 1
install tile 0 1 rolled"

# PrimaryMonitor 1: the second head is the primary, so the first lies left of it at negative
# coordinates; the system lists the primary first, the loop counts from the left.
desktop 1 win10 1280x720+0+0 1024x768+1280+0
check "two monitors, primary right" "count 2
metrics 2 -1280 0 2304 768
monitor 0 0 1024 768 primary
monitor -1280 0 0 720
order 1 0
canvas 2304 768 -1280 0
oncanvas 0 1280 0 1024 768
oncanvas 1 0 0 1280 720
version 10 0
install span 22 0 unrolled"

# A monitor above the primary.
desktop - win7 1024x768+0+720 1280x720+0+0
check "two monitors, primary below, Windows 7" "count 2
metrics 2 0 -720 1280 1488
monitor 0 0 1024 768 primary
monitor 0 -720 1280 0
order 1 0
canvas 1280 1488 0 -720
oncanvas 0 0 720 1024 768
oncanvas 1 0 0 1280 720
version 6 1
install tile 0 1 rolled"

# Three monitors of different heights, the third lower, leaving gaps above and below it.
desktop - win10 1280x720+0+0 1024x768+1280+0 800x600+2304+100
check "three monitors" "count 3
metrics 3 0 0 3104 768
monitor 0 0 1280 720 primary
monitor 1280 0 2304 768
monitor 2304 100 3104 700
order 0 1 2
canvas 3104 768 0 0
oncanvas 0 0 0 1280 720
oncanvas 1 1280 0 1024 768
oncanvas 2 2304 100 800 600
version 10 0
install span 22 0 unrolled"

# Three monitors with the middle one the primary.
desktop 1 win10 1280x720+0+0 1024x768+1280+0 800x600+2304+100
check "three monitors, the middle one primary" "count 3
metrics 3 -1280 0 3104 768
monitor 0 0 1024 768 primary
monitor -1280 0 0 720
monitor 1024 100 1824 700
order 1 0 2
canvas 3104 768 -1280 0
oncanvas 0 1280 0 1024 768
oncanvas 1 0 0 1280 720
oncanvas 2 2304 100 800 600
version 10 0
install span 22 0 unrolled"

# ZEL.exe's manifest: per-monitor (V2) awareness, system awareness for the systems before it.
rm -f "$scratch/report.txt"
(cd "$bin" && wine monitor_report.exe "$(winepath -w "$scratch/report.txt" 2>/dev/null)" ZEL.exe >/dev/null 2>&1 </dev/null)
if tr -d '\r' <"$scratch/report.txt" | grep -qx 'manifest dpiAware=true dpiAwareness=PerMonitorV2, PerMonitor'; then
  echo "ok: ZEL.exe's manifest"
else
  echo "FAIL: ZEL.exe's manifest: $(grep manifest "$scratch/report.txt")"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || fail "$failures of the checks failed"
echo "PASS"
