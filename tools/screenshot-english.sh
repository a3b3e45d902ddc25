#!/usr/bin/env bash
# Takes the English screenshots of the editor: docs/settings-dialog-en.png (the main settings
# dialog), docs/mode-dialog-en.png (the mode dialog on its weekday page, a row's thumbnail shown)
# and docs/schedule-preview-en.png (the schedule preview). The editor runs as on an English
# Windows (LANG=en_US.UTF-8: English UI, code page 1252), started by the locale test of the Wine
# suite, which stops at these points when ZEL_SCREENSHOT_DIR is set (see screenshot-modes.sh).
#   tools/screenshot-english.sh [OUTPUT_FOLDER]      (ZEL_BUILD_DIR: the Windows build, build/win32)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out="${1:-$top/docs}"
bin="${ZEL_BUILD_DIR:-$top/build/win32}/bin"
[ -f "$bin/win_tests.exe" ] && [ -f "$bin/ZEL_setup.exe" ] || { echo "screenshot: build the programs first (make build)" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
export ZEL_WINEPREFIX="${ZEL_WINEPREFIX:-$top/build/wineprefix-screenshot}"
source "$top/tools/bench-session.sh"
zel_bench_start 1024x768x24

work=$(mktemp -d /tmp/zel-enshot.XXXXXX)
export ZEL_SCREENSHOT_DIR="Z:${work//\//\\}"
cd "$bin"
# The test and the editor it starts (through the Unix environment, with its own locale) share one
# virtual desktop, which draws the dialogs' frames.
export ZEL_SCREENSHOT_DESKTOP=zelshot,1024x768
wine explorer /desktop=$ZEL_SCREENSHOT_DESKTOP win_tests.exe "--gtest_filter=Locales/EditorLanguages.ShowsItsTextsWholeInTheLanguageOfTheUserInterface/English" \
  >"$work/tests.log" 2>&1 &
driver=$!

shoot() {
  local name=$1 geometry window
  sleep 0.5  # let the window finish painting
  geometry=$(tr -d '\r\n' < "$work/$name.ready")
  # Without a window manager the virtual desktop may stack a new dialog below its owner on the X
  # screen; the dialog's own X window (found by its place) still holds what it drew.
  window=$(xwininfo -root -tree | grep -F " $geometry " | grep -o '0x[0-9a-f]*' | head -1 || true)
  if [ -n "$window" ]; then
    xwd -id "$window" -silent | /usr/bin/convert xwd:- "png:$out/$name.png"
  else
    xwd -root -silent | /usr/bin/convert xwd:- -crop "$geometry" +repage "png:$out/$name.png"
  fi
  echo "screenshot: $out/$name.png ($geometry)"
  touch "$work/$name.done"
}
while kill -0 "$driver" 2>/dev/null; do
  for ready in "$work"/*.ready; do
    [ -f "$ready" ] || continue
    name=$(basename "$ready" .ready)
    [ -f "$work/$name.done" ] || shoot "$name"
  done
  sleep 0.1
done

status=0
for name in settings-dialog-en mode-dialog-en schedule-preview-en; do
  [ -f "$work/$name.done" ] || { echo "screenshot: the test never showed $name" >&2; status=1; }
done
grep -E "^\[  (PASSED|FAILED) " "$work/tests.log" || true
grep -q "^\[  FAILED  \]" "$work/tests.log" && status=1
wineserver -k 2>/dev/null || true
cd "$top"
rm -rf "$work"
exit $status
