#!/usr/bin/env bash
# Runs every benchmark program of a build (`make bench` passes build/bench) and prints its figures.
# Benchmark programs are the executables CMake puts into <build>/bench/; a new one only has to be
# built there to be run.
set -u
build=${1:-build/bench}
folder="$build/bench"
if [ ! -d "$folder" ]; then
  echo "run-benchmarks: no folder $folder (build it first)" >&2
  exit 1
fi
status=0
found=0
for program in "$folder"/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  found=1
  echo "== $(basename "$program")"
  "$program" || { echo "run-benchmarks: $(basename "$program") failed" >&2; status=1; }
  echo
done
if [ "$found" -eq 0 ]; then
  echo "run-benchmarks: no benchmark programs in $folder" >&2
  exit 1
fi
exit $status
