#!/usr/bin/env bash
# A folder entry of 100,000 pictures in 1,000 folders under Wine: its listing against a bare
# FindFirstFileExW walk of the same tree, the listing's memory per picture and a loop pick from it
# (bench/win/folder_listing.cpp). The tree (empty files, as only names are read) is made here on
# the Linux side and reached through drive Z:. Needs the Windows build (make win32); starts its
# own test bench.
#   tools/bench-folders.sh [FOLDERS [FILES]]   folders and files in each (default 1000 and 100)
# ZEL_WIN_BUILD names another Windows build folder (default build/win32).
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
folders=${1:-1000}
files=${2:-100}
build=${ZEL_WIN_BUILD:-$top/build/win32}
program="$build/bin/folder_listing.exe"
if [ ! -f "$program" ]; then
  echo "bench-folders: $program is missing (make win32 first)" >&2
  exit 1
fi
source "$top/tools/bench-session.sh"
zel_bench_start || exit 1
tree=$(mktemp -d /tmp/zel-bench-folders.XXXXXX)
trap 'zel_bench_stop; rm -rf "$tree"' EXIT
python3 - "$tree" "$folders" "$files" <<'PY' || exit 1
import os, sys
root, folders, files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
exts = [".jpg", ".bmp", ".png", ".JPG"]
for f in range(folders):
    sub = os.path.join(root, "photos", "%04d %s" % (f // 50, "trip"), "day %d" % f)
    os.makedirs(sub, exist_ok=True)
    for n in range(files):
        open(os.path.join(sub, "IMG_%05d%s" % (f * files + n, exts[n % len(exts)])), "wb").close()
PY
"$top/tools/wine-run.sh" "$program" "Z:${tree//\//\\}\\photos\\"
