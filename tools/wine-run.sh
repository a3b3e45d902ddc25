#!/usr/bin/env bash
# Runs one Windows program of the build under Wine the way the tests need it: the project's own
# prefix, 32-bit programs, a Japanese locale (code page 932) and the X display of the test bench.
# The program's output goes through a file: Wine's helper processes inherit the standard output
# and would keep a pipe open long after the program has ended.
#   tools/wine-run.sh PROGRAM.exe [ARGS...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"

if [ -z "${DISPLAY:-}" ]; then
  echo "wine-run: no X display; run the tests through 'make test' (it starts Xvfb)" >&2
  exit 1
fi
command -v wine >/dev/null || { echo "wine-run: wine is not installed (make deps)" >&2; exit 1; }

zel_wine_prefix_ready || exit 1
wineserver -p 2>/dev/null || true

out=$(mktemp /tmp/zel-wine-out.XXXXXX)
wine "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
rm -f "$out"
exit $rc
