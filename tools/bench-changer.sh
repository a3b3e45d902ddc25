#!/usr/bin/env bash
# The resident changer's resource use under Wine: CPU time per idle tick, memory and handles
# while changes are made. Needs the Windows build (make win32); starts its own test bench.
#   tools/bench-changer.sh [SECONDS]   idle measurement time per configuration, default 120
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-120}
program="$top/build/win32/bin/changer_resources.exe"
if [ ! -f "$program" ]; then
  echo "bench-changer: $program is missing (make win32 first)" >&2
  exit 1
fi
source "$top/tools/bench-session.sh"
zel_bench_start || exit 1
"$top/tools/wine-run.sh" "$program" "$seconds"
