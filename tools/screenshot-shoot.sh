# Sourced by the screenshot scripts: photographs the windows a test run offers. The tests (run
# with ZEL_SCREENSHOT_DIR naming $work) write NAME.ready with a window's geometry and wait for
# NAME.done; each such window is saved as $out/NAME.png.

# The output folder (the first argument; docs/ without one), made and absolute, as $out, and the
# Windows build's programs as $bin; ends the script when they are not built.
zel_screenshot_folders() {  # [OUTPUT_FOLDER]
  out="${1:-$top/docs}"
  bin="${ZEL_BUILD_DIR:-$top/build/win32}/bin"
  [ -f "$bin/win_tests.exe" ] && [ -f "$bin/ZEL_setup.exe" ] || { echo "screenshot: build the programs first (make build)" >&2; exit 1; }
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
}

# Photographs one offered window.
zel_shoot() {
  local name=$1 geometry window
  sleep 0.5  # let the window finish painting
  geometry=$(tr -d '\r\n' < "$work/$name.ready")
  # Without a window manager, Wine's virtual desktop may stack a newly opened dialog below its
  # owner on the X screen, so the screen shows it black; the dialog's own X window (found by its
  # place) still holds what it drew, and it is photographed from there.
  window=$(xwininfo -root -tree | grep -F " $geometry " | grep -o '0x[0-9a-f]*' | head -1 || true)
  if [ -n "$window" ]; then
    xwd -id "$window" -silent | /usr/bin/convert xwd:- "png:$out/$name.png"
  else
    xwd -root -silent | /usr/bin/convert xwd:- -crop "$geometry" +repage "png:$out/$name.png"
  fi
  echo "screenshot: $out/$name.png ($geometry)"
  touch "$work/$name.done"
}

# Photographs every window offered, in whatever order they come, while the process $1 runs; then
# ends the prefix's programs. Answers 1 when one of the names after $1 was never shown or a test
# failed (its results are printed from $work/tests.log).
zel_shoot_while_running() {
  local driver=$1 ready name status=0
  shift
  while kill -0 "$driver" 2>/dev/null; do
    for ready in "$work"/*.ready; do
      [ -f "$ready" ] || continue
      name=$(basename "$ready" .ready)
      [ -f "$work/$name.done" ] || zel_shoot "$name"
    done
    sleep 0.1
  done
  for name in "$@"; do
    [ -f "$work/$name.done" ] || { echo "screenshot: the tests never showed $name" >&2; status=1; }
  done
  grep -E "^\[  (PASSED|FAILED) " "$work/tests.log" || true
  grep -q "^\[  FAILED  \]" "$work/tests.log" && status=1
  wineserver -k 2>/dev/null || true
  return $status
}
