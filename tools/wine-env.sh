# Sourced by the bench scripts: the environment every Wine run of the project shares.
zel_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX="${ZEL_WINEPREFIX:-$zel_top/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export LANG=ja_JP.UTF-8
export LC_ALL=ja_JP.UTF-8

# Creates the prefix on first use (10-20 s), once even when several runs start together.
zel_wine_prefix_ready() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i >/dev/null 2>&1 </dev/null
      wineserver -w 2>/dev/null
    fi
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-run: could not create the prefix $WINEPREFIX" >&2; exit 1; }
  ) 9>"$WINEPREFIX.lock"
}

# For shell-level tests: fails (never skips) unless the display, the given tools and the prefix
# are there.
zel_test_bench_ready() {
  [ -n "${DISPLAY:-}" ] || { echo "FAIL: no X display (run through make test)"; return 1; }
  local tool
  for tool in wine "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (make deps)"; return 1; }
  done
  zel_wine_prefix_ready
}
