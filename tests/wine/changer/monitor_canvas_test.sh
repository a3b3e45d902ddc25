#!/usr/bin/env bash
# Fill and Fit with the real ZEL.exe on desktops of two and three monitors (Xephyr heads with
# Xinerama on an Xvfb host, a prefix of its own). Wine draws no wallpaper outside its
# one-monitor virtual desktop, so the written bitmap and the registry are read:
# - the temporary bitmap is one 24-bit canvas of the virtual screen's size;
# - each monitor's rectangle matches ImageMagick's `-resize WxH^ -gravity center -extent WxH`
#   (Fill) or `-resize WxH -background C -gravity center -extent WxH` (Fit) of the picture,
#   doubled first where the position asks, for that monitor's own size, within a small
#   tolerance; the gaps between monitors of different heights are the desktop colour C;
# - Windows 10 (Wine's "Version" win10) gets "WallPaperStyle" 22 and "TileWallPaper" 0 and the
#   canvas as it is; Windows 7 gets 0 and 1 and the canvas rolled by the virtual screen's origin;
# - a picture a plug-in decodes (a PNG through zel_wic.spi) gives the canvas too;
# - after a change of the layout the changer renders a new canvas for it. The layout is changed
#   by a new X server, which ends every Wine process of the prefix (they are bound to the
#   display they started on), so the changer is started again on the new layout: the monitors
#   are asked at every installation, which is also what the next tick after WM_DISPLAYCHANGE
#   does;
# - with one monitor the bitmap is the monitor's size with 10/0 as before.
#   monitor_canvas_test.sh BIN_FOLDER
set -u
bin=$1
top=$(cd "$(dirname "$0")/../../.." && pwd)
export ZEL_WINEPREFIX="$bin/../wineprefix-canvas"
source "$top/tools/wine-env.sh"
source "$top/tests/wine/support/desktop_bench.sh"
source "$top/tests/wine/support/multi_monitor.sh"
for tool in wine python3 /usr/bin/convert /usr/bin/compare; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (make deps)"; exit 1; }
done

zel_monitors_test_begin canvas-test

cp "$bin/ZEL.exe" "$bin/ZEL_STOP.exe" "$bin/ZEL_decode.exe" "$bin/plugins/zel_wic.spi" "$scratch/" ||
  fail "programs missing in $bin"
mkdir -p "$scratch/work"
user=$(id -un)
colours_key='HKCU\Control Panel\Colors'
# The desktop colour around a fitted picture and in the gaps (R G B).
background="10 120 200"

# A smooth 600 x 250 picture (wider than every monitor's shape, so Fill cuts its sides and Fit
# leaves bars above and below): gradients, a soft blob and waves steep enough that a rendering
# one pixel off shows.
python3 "$top/tests/wine/support/smooth_picture.py" "$scratch/source.bmp" || fail "cannot write the picture"
/usr/bin/convert "$scratch/source.bmp" "PNG24:$scratch/source.png" || fail "ImageMagick cannot write the PNG"

# A desktop of the heads given (WIDTHxHEIGHT+X+Y), with the primary setting (- for none) and
# the Windows version; the prefix's processes start afresh on it.
desktop() {  # PRIMARY VERSION HEAD...
  zel_monitors_desktop "$@" || fail "no desktop of heads $*"
  zel_reg_set "$colours_key" Background "$background" || fail "cannot set the desktop colour"
}

registry() { zel_reg_value "$zel_desktop_key" "$1"; }

# The settings: the picture as the base wallpaper of daily mode with no schedule, the work
# folder and the plug-in folder (the scratch folder, which holds zel_wic.spi).
write_settings() {  # position picture
  local win
  win=$(winepath -w "$scratch" 2>/dev/null)
  python3 - "$scratch/${user}_zel_set.dat" "$1" "$win\\$2" "$win" <<'PY'
import struct, sys
path, position, picture, win = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
# stamp, position, interval 200 ms, brightness 100, reserved, shutdown base, mode 0.
numbers = struct.pack("<7i", 1, position, 200, 100, 0, 0, 0)
lines = [picture, win + "\\work\\", win + "\\"]
open(path, "wb").write(numbers + b"".join(l.encode() + b"\n" for l in lines))
PY
}

# Runs the changer until it has installed the picture at the position, then stops it.
run_changer() {  # position picture
  write_settings "$1" "$2"
  rm -f "$scratch/work/zelWP_TMP.bmp"
  zel_reg_set "$zel_desktop_key" WallPaper "untouched"
  (cd "$scratch" && exec wine ZEL.exe >/dev/null 2>&1 </dev/null) &
  changer=$!
  installed() { registry WallPaper | grep -q 'zelWP_TMP.bmp'; }
  zel_wait_until 120 installed || fail "position $1: the changer installed no wallpaper"
  zel_stop_changer "$scratch" || fail "the changer did not stop"
}

# ImageMagick's picture of the source for a position at a size.
reference() {  # position width height output
  zel_magick_reference "$scratch/source.bmp" "$background" "$@"
}

# The written bitmap's size and bit count as "WIDTHxHEIGHT BITS".
bitmap_size() {
  python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(30); w,h=struct.unpack_from('<ii',d,18); print('%dx%d %d' % (w,h,struct.unpack_from('<H',d,28)[0]))" "$1" 2>/dev/null
}

# Checks the canvas (as the desktop shows it, unrolled where rolled) against ImageMagick: each
# monitor's rectangle (given on the canvas as WIDTHxHEIGHT+X+Y) against the reference of its
# size, within a mean difference of 0.5 and a largest of 16 values of 255 (the picture is smooth;
# ImageMagick scales in sRGB values with its own filter, the changer in linear light); and the
# rest of the canvas against the desktop colour, exactly.
check_canvas() {  # what position canvas.bmp RECT...
  local what=$1 position=$2 canvas=$3 rect size w h x y mae pae
  shift 3
  for rect in "$@"; do
    size=${rect%%+*}; w=${size%x*}; h=${size#*x}
    reference "$position" "$w" "$h" "$scratch/ref.bmp" || fail "ImageMagick failed"
    /usr/bin/convert "$canvas" -crop "$rect" +repage -type TrueColor "BMP3:$scratch/part.bmp"
    mae=$(/usr/bin/compare -metric MAE "$scratch/part.bmp" "$scratch/ref.bmp" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
    pae=$(/usr/bin/compare -metric PAE "$scratch/part.bmp" "$scratch/ref.bmp" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
    if [ -z "$mae" ] || [ -z "$pae" ]; then
      check_failed "$what: monitor $rect cannot be compared"
    elif python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) * 255 <= 0.5 and float(sys.argv[2]) * 255 <= 16 else 1)" "$mae" "$pae"; then
      echo "ok: $what: monitor $rect (mean difference $(python3 -c "print(round(float('$mae') * 255, 2))"), largest $(python3 -c "print(round(float('$pae') * 255))"))"
    else
      check_failed "$what: monitor $rect differs from ImageMagick: mean $mae, largest $pae (of 1)"
    fi
  done
  python3 - "$canvas" "$background" "$@" <<'PY' || failures=$((failures + 1))
import struct, sys
data = open(sys.argv[1], "rb").read()
offset, = struct.unpack_from("<I", data, 10)
w, h = struct.unpack_from("<ii", data, 18)
r, g, b = (int(v) for v in sys.argv[2].split())
rects = []
for rect in sys.argv[3:]:
    size, x, y = rect.split("+")
    rw, rh = (int(v) for v in size.split("x"))
    rects.append((int(x), int(y), rw, rh))
stride = (w * 3 + 3) & ~3
wrong = count = 0
for y in range(h):
    row = data[offset + (h - 1 - y) * stride:]
    for x in range(w):
        if any(rx <= x < rx + rw and ry <= y < ry + rh for rx, ry, rw, rh in rects):
            continue
        count += 1
        wrong += tuple(row[3 * x:3 * x + 3]) != (b, g, r)
if wrong:
    print(f"FAIL: {sys.argv[1]}: {wrong} of the {count} pixels outside the monitors are not the desktop colour")
    sys.exit(1)
print(f"ok: the {count} pixels outside the monitors are the desktop colour")
PY
}

check_values() {  # what style tile size
  local what=$1 style=$2 tile=$3 size=$4
  [ "$(registry WallPaperStyle)" = "$style" ] || check_failed "$what: WallPaperStyle is '$(registry WallPaperStyle)', wanted $style"
  [ "$(registry TileWallPaper)" = "$tile" ] || check_failed "$what: TileWallPaper is '$(registry TileWallPaper)', wanted $tile"
  [ "$(bitmap_size "$scratch/work/zelWP_TMP.bmp")" = "$size 24" ] ||
    check_failed "$what: the bitmap is $(bitmap_size "$scratch/work/zelWP_TMP.bmp"), wanted $size at 24 bits"
}

# One monitor: rendered at its size with Fill's own values, as before.
desktop - win10 1024x768+0+0
run_changer 9 source.bmp
check_values "one monitor, Fill" 10 0 1024x768
check_canvas "one monitor, Fill" 9 "$scratch/work/zelWP_TMP.bmp" 1024x768+0+0

# Two monitors of different heights side by side, the first head the primary, Windows 10: span.
desktop - win10 1280x720+0+0 1024x768+1280+0
for position in 9 10 12 13; do
  run_changer "$position" source.bmp
  check_values "two monitors, position $position, Windows 10" 22 0 2304x768
  check_canvas "two monitors, position $position, Windows 10" "$position" "$scratch/work/zelWP_TMP.bmp" 1280x720+0+0 1024x768+1280+0
done

# The second head the primary: the first lies left of it, the virtual screen starts at -1280.
# Windows 7 tiles from the primary's top left, so the canvas is rolled by 1280 columns (rolled
# back here to compare); Windows 10 spans it as it is.
desktop 1 win7 1280x720+0+0 1024x768+1280+0
run_changer 9 source.bmp
check_values "two monitors, primary right, Windows 7" 0 1 2304x768
/usr/bin/convert "$scratch/work/zelWP_TMP.bmp" -roll +1280+0 -type TrueColor "BMP3:$scratch/unrolled.bmp"
check_canvas "two monitors, primary right, Windows 7" 9 "$scratch/unrolled.bmp" 1280x720+0+0 1024x768+1280+0
# The primary's own part starts the bitmap: its top left pixel is the tile's first.
/usr/bin/convert "$scratch/work/zelWP_TMP.bmp" -crop 1024x768+0+0 +repage -type TrueColor "BMP3:$scratch/primary.bmp"
/usr/bin/convert "$scratch/unrolled.bmp" -crop 1024x768+1280+0 +repage -type TrueColor "BMP3:$scratch/expected.bmp"
[ "$(/usr/bin/compare -metric AE "$scratch/primary.bmp" "$scratch/expected.bmp" null: 2>&1)" = 0 ] ||
  check_failed "Windows 7: the rolled canvas does not start with the primary monitor's part"
zel_reg_set 'HKCU\Software\Wine' Version win10 || fail "cannot set the Windows version"
run_changer 9 source.bmp
check_values "two monitors, primary right, Windows 10" 22 0 2304x768
check_canvas "two monitors, primary right, Windows 10" 9 "$scratch/work/zelWP_TMP.bmp" 1280x720+0+0 1024x768+1280+0

# A new layout: three monitors, the third lower and smaller, leaving gaps above and below it.
# The picture is a PNG decoded by zel_wic.spi (in the decoder process), rendered from its blocks.
desktop - win10 1280x720+0+0 1024x768+1280+0 800x600+2304+100
for position in 10 11; do
  run_changer "$position" source.png
  check_values "three monitors, position $position, a decoded PNG" 22 0 3104x768
  check_canvas "three monitors, position $position, a decoded PNG" "$position" "$scratch/work/zelWP_TMP.bmp" \
    1280x720+0+0 1024x768+1280+0 800x600+2304+100
done
zel_reg_set 'HKCU\Software\Wine' Version win7 || fail "cannot set the Windows version"
run_changer 14 source.bmp
check_values "three monitors, Windows 7" 0 1 3104x768
check_canvas "three monitors, Windows 7 (the primary at the origin: nothing rolled)" 14 "$scratch/work/zelWP_TMP.bmp" \
  1280x720+0+0 1024x768+1280+0 800x600+2304+100

[ "$failures" -eq 0 ] || fail "$failures of the checks failed"
echo "PASS: one canvas of every monitor, each filled or fitted for its own size, spanned or rolled and tiled"
