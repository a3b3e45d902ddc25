# Sourced by run-tests.sh and demo.sh: starts the test bench (an Xvfb display and a persistent
# wineserver for the project's prefix) and stops it again when the calling script ends.
# ZEL_DISPLAY (a number) names the X display to start instead of the first free one from :91.
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

zel_bench_start() {
  local screen="${1:-1024x768x24}"
  command -v Xvfb >/dev/null || { echo "bench: Xvfb is not installed (make deps)" >&2; return 1; }
  command -v wine >/dev/null || { echo "bench: wine is not installed (make deps)" >&2; return 1; }
  local display
  for display in ${ZEL_DISPLAY:-$(seq 91 140)}; do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
    ZEL_XVFB_PID=$!
    local i
    for i in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X$display" ] && break
      sleep 0.1
    done
    if kill -0 "$ZEL_XVFB_PID" 2>/dev/null && [ -e "/tmp/.X11-unix/X$display" ]; then
      export DISPLAY=":$display"
      break
    fi
  done
  [ -n "${DISPLAY:-}" ] || { echo "bench: could not start Xvfb" >&2; return 1; }
  trap zel_bench_stop EXIT
  zel_wine_prefix_ready || return 1
  wineserver -k 2>/dev/null || true
  wineserver -p 2>/dev/null || true
}

zel_bench_stop() {
  wineserver -k 2>/dev/null || true
  if [ -n "${ZEL_XVFB_PID:-}" ]; then
    kill "$ZEL_XVFB_PID" 2>/dev/null || true
    wait "$ZEL_XVFB_PID" 2>/dev/null || true
  fi
}
