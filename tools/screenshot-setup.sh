#!/usr/bin/env bash
# Takes the screenshot docs/settings-dialog.png: ZEL_setup.exe of the Windows build runs under
# Wine (Japanese locale) in a virtual desktop on the bench's Xvfb display, in a scratch
# installation folder without settings file, so the dialog shows the defaults; the picture is
# cropped to the dialog.
#   tools/screenshot-setup.sh [OUTPUT.png]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
out="${1:-$top/docs/settings-dialog.png}"
exe="${ZEL_BUILD_DIR:-$top/build/win32}/bin/ZEL_setup.exe"
[ -f "$exe" ] || { echo "screenshot: build the programs first (make build)" >&2; exit 1; }
# A prefix of its own, so that the font replacement below does not touch the tests' prefix.
export ZEL_WINEPREFIX="${ZEL_WINEPREFIX:-$top/build/wineprefix-screenshot}"
source "$top/tools/bench-session.sh"
zel_bench_start 800x600x24
# The dialogs ask for "ＭＳ Ｐゴシック", which Wine does not have; IPA's proportional Gothic
# (fonts-ipafont-gothic) stands in for it, as the nearest look to a Japanese Windows.
for face in "ＭＳ Ｐゴシック" "MS PGothic"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d "IPAPGothic" /f >/dev/null 2>&1
done

folder=$(mktemp -d /tmp/zel-shot.XXXXXX)
cp "$exe" "$folder/"
cd "$folder"
# The desktop fills the screen; the dialog opens centred on the mouse, in the middle of it.
wine explorer /desktop=zelshot,800x600 ZEL_setup.exe >/dev/null 2>&1 &
sleep 6
raw="$folder/screen.png"
xwd -root -silent | /usr/bin/convert xwd:- "png:$raw"
# The dialog is the one part of the screen that is not the desktop's plain background.
/usr/bin/convert "$raw" -fuzz 2% -trim +repage "png:$out"
wineserver -k 2>/dev/null || true
cd "$top"
rm -rf "$folder"
echo "screenshot: $out"
