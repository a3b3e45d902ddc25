#!/usr/bin/env bash
# The resident changer's resource use under Wine: CPU time per idle tick (the changer and the
# Wine server together), its working set beside a trivial program that only waits, and memory
# and handles over many changes. Needs the Windows build (make win32); starts its own test bench.
#   tools/bench-changer.sh [SECONDS [CHANGES]]   idle measurement time per configuration
#                                                (default 120) and changes made (default 1000)
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-120}
changes=${2:-1000}
program="$top/build/win32/bin/changer_resources.exe"
if [ ! -f "$program" ]; then
  echo "bench-changer: $program is missing (make win32 first)" >&2
  exit 1
fi
source "$top/tools/bench-session.sh"
zel_bench_start || exit 1
# The Wine server of this prefix (others may run beside it for other prefixes): its CPU time is
# read from /proc by the bench, as each file open, atom or mutex look-up is a call to it.
server=0
for pid in $(pgrep wineserver); do
  if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
    server=$pid
  fi
done
[ "$server" -ne 0 ] || echo "bench-changer: the Wine server of $WINEPREFIX was not found; its share is left out" >&2
"$top/tools/wine-run.sh" "$program" "$seconds" "$changes" "$server"
