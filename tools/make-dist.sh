#!/usr/bin/env bash
# `make dist`: fills dist/ with what a user copies to a Windows machine, from the Windows build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="$top/build/win32/bin"
dist="$top/dist"
rm -rf "$dist"
mkdir -p "$dist/data"
for program in ZEL.exe ZEL_setup.exe ZEL_STOP.exe ZEL_REB.exe; do
  if [ -f "$bin/$program" ]; then cp "$bin/$program" "$dist/"; fi
done
cp "$bin/data/common.bmp" "$dist/data/"
echo "dist/ holds:"
(cd "$dist" && find . -type f | sort | sed 's|^\./|  |')
