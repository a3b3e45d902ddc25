#!/usr/bin/env bash
# `make dist`: fills a folder (dist/ by default) with what a user copies to a Windows machine,
# from the Windows build (build/win32, or the build folder ZEL_WIN_BUILD names), and zips it
# beside the folder (zelmora-1.0.zip).
#   make-dist.sh [FOLDER]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin="${ZEL_WIN_BUILD:-$top/build/win32}/bin"
dist=$(realpath -m "${1:-$top/dist}")
zipfile="$(dirname "$dist")/zelmora-1.0.zip"
rm -rf "$dist" "$zipfile"
mkdir -p "$dist/data"
for program in ZEL.exe ZEL_setup.exe ZEL_STOP.exe ZEL_REB.exe ZEL_decode.exe ZEL_NEXT.exe; do
  if [ -f "$bin/$program" ]; then cp "$bin/$program" "$dist/"; fi
done
# The bundled plug-in sits in the installation folder, the default plug-in folder.
cp "$bin/plugins/zel_wic.spi" "$dist/"
cp "$bin/data/common.bmp" "$dist/data/"
# The user guides with Windows line ends; the Japanese one in Shift_JIS, as Notepad on a
# Japanese Windows opens it.
sed 's/$/\r/' "$top/docs/user-guide/README-en.txt" > "$dist/README-en.txt"
iconv -f UTF-8 -t CP932 "$top/docs/user-guide/README-ja.txt" | sed 's/$/\r/' > "$dist/README-ja.txt"
(cd "$dist" && zip -q -r -X "$zipfile" .)
echo "dist: $dist holds:"
(cd "$dist" && find . -type f | sort | sed 's|^\./|  |')
echo "dist: zipped into $zipfile"
