#!/usr/bin/env bash
# The run of `make bench`: every benchmark program of the given build (default build/bench) in
# turn; each prints its own figures. Fails when one of them fails.
#   tools/run-benchmarks.sh [BUILD_DIR]
set -u
build=${1:-build/bench}
status=0
found=0
for program in "$build"/bench/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  found=1
  echo "== $(basename "$program")"
  "$program" || { echo "benchmark $(basename "$program") failed" >&2; status=1; }
done
[ "$found" = 1 ] || { echo "run-benchmarks: no benchmark programs in $build/bench" >&2; exit 1; }
exit $status
