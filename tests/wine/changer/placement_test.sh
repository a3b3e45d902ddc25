#!/usr/bin/env bash
# Fill and Fit (display positions 9 to 14) with the real ZEL.exe on Wine's virtual desktop:
# - the temporary bitmap is 24 bits at exactly the desktop's size;
# - its pixels match ImageMagick's `-resize WxH^ -gravity center -extent WxH` (Fill) and
#   `-resize WxH -background C -gravity center -extent WxH` (Fit), after the same mirror doubling,
#   within a small tolerance (the picture is smooth; ImageMagick scales in sRGB values with its
#   own filter, the changer in linear light);
# - "WallPaperStyle" and "TileWallPaper" are 10/0 (Fill) and 6/0 (Fit);
# - C is the desktop's colour, set here in the registry;
# - brightness is applied to the rendered pixels;
# - a screenshot of the desktop shows the rendered bitmap;
# - a display mode change while the changer runs gives a new rendering at the new size.
#   placement_test.sh BIN_FOLDER
set -u
bin=$1
top=$(cd "$(dirname "$0")/../../.." && pwd)
source "$top/tools/wine-env.sh"
source "$top/tests/wine/support/desktop_bench.sh"
zel_test_bench_ready xwd python3 /usr/bin/convert || exit 1

scratch=$(mktemp -d /tmp/zel-placement.XXXXXX)
shots="$bin/../placement-screenshots"
mkdir -p "$shots"
desktop=zelplacement
colours_key='HKCU\Control Panel\Colors'
old_background=$(zel_reg_value "$colours_key" Background)
changer=""
cleanup() {
  [ -n "$changer" ] && stop_changer
  if [ -n "$old_background" ]; then
    zel_reg_set "$colours_key" Background "$old_background"
  else
    wine reg delete "$colours_key" /v Background /f >/dev/null 2>&1 </dev/null
  fi
  # The virtual desktop changed the monitor's size for later programs of the prefix.
  zel_fresh_wineserver
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

cp "$bin/ZEL.exe" "$bin/ZEL_STOP.exe" "$bin/display_mode.exe" "$scratch/" || fail "programs missing in $bin"
mkdir -p "$scratch/work"
win=$(winepath -w "$scratch" 2>/dev/null)
user=$(id -un)

# The desktop colour the changer must use around a fitted picture (R G B).
background="10 120 200"
zel_reg_set "$colours_key" Background "$background" || fail "cannot set the desktop colour"

# A smooth 600 x 250 picture (2.4 : 1 against the desktop's 4 : 3): gradients, a soft blob and
# waves steep enough that a rendering one pixel off shows, so that both the cut and the bars
# show, and a doubled picture is wider still.
python3 "$top/tests/wine/support/smooth_picture.py" "$scratch/source.bmp" || fail "cannot write the picture"

registry() { zel_reg_value "$zel_desktop_key" "$1"; }

write_settings() {  # position brightness
  python3 - "$scratch/${user}_zel_set.dat" "$1" "$2" "$win" <<'PY'
import struct, sys
path, position, brightness, win = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
# stamp, position, interval 200 ms, brightness, reserved, shutdown base, mode 0 (daily, no
# schedule: the base wallpaper), then the base wallpaper, the work folder and the plug-in folder.
numbers = struct.pack("<7i", 1, position, 200, brightness, 0, 0, 0)
lines = [win + "\\source.bmp", win + "\\work\\", win + "\\"]
open(path, "wb").write(numbers + b"".join(l.encode() + b"\n" for l in lines))
PY
}

start_changer() {  # position brightness
  write_settings "$1" "$2"
  rm -f "$scratch/work/zelWP_TMP.bmp"
  zel_reg_set "$zel_desktop_key" WallPaper "untouched"
  (cd "$scratch" && exec wine explorer /desktop=$desktop,640x480 ZEL.exe >/dev/null 2>&1 </dev/null) &
  changer=$!
  installed() { registry WallPaper | grep -q 'zelWP_TMP.bmp'; }
  zel_wait_until 80 installed || fail "position $1: the changer installed no wallpaper"
}

stop_changer() {
  zel_stop_changer "$scratch" || fail "the changer did not stop"
}

# ImageMagick's picture of the source for a position at a size.
reference() {  # position width height output
  zel_magick_reference "$scratch/source.bmp" "$background" "$@"
}

# Compares the changer's bitmap with ImageMagick's (brightness applied to ImageMagick's values).
compare() {  # ours reference width height brightness what
  python3 - "$@" <<'PY'
import struct, sys
ours, ref, width, height, brightness, what = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
def load(path):
    data = open(path, "rb").read()
    if data[:2] != b"BM": return None
    offset, = struct.unpack_from("<I", data, 10)
    w, h, planes, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    return w, h, bits, compression, data[offset:]
a, b = load(ours), load(ref)
if a is None: print(f"FAIL: {what}: the temporary bitmap is no BMP"); sys.exit(1)
if (a[0], a[1], a[2], a[3]) != (width, height, 24, 0):
    print(f"FAIL: {what}: the temporary bitmap is {a[0]}x{a[1]} at {a[2]} bits (compression {a[3]}), wanted {width}x{height} at 24"); sys.exit(1)
if (b[0], b[1], b[2]) != (width, height, 24): print(f"FAIL: {what}: ImageMagick made {b[0]}x{b[1]} at {b[2]}"); sys.exit(1)
stride = (width * 3 + 3) & ~3
total, worst, over = 0, 0, 0
for row in range(height):
    pa, pb = a[4][row * stride:row * stride + 3 * width], b[4][row * stride:row * stride + 3 * width]
    for i in range(3 * width):
        want = pb[i] * brightness // 100 if brightness not in (0, 100) else pb[i]
        d = abs(pa[i] - want)
        total += d
        worst = max(worst, d)
        over += d > 6
mean = total / (3 * width * height)
share = over / (3 * width * height)
print(f"{what}: mean difference {mean:.2f}, largest {worst}, {100 * share:.2f} % of values beyond 6")
if mean > 0.5 or share > 0.001 or worst > 16:
    print(f"FAIL: {what}: differs from ImageMagick beyond the tolerance"); sys.exit(1)
PY
}

for case in "9 10 0" "10 6 0" "11 10 0" "12 6 0" "13 10 0" "14 6 0"; do
  set -- $case
  position=$1 style=$2 tile=$3
  start_changer "$position" 100
  [ "$(registry WallPaperStyle)" = "$style" ] || fail "position $position: WallPaperStyle is '$(registry WallPaperStyle)', wanted $style"
  [ "$(registry TileWallPaper)" = "$tile" ] || fail "position $position: TileWallPaper is '$(registry TileWallPaper)', wanted $tile"
  reference "$position" 640 480 "$scratch/ref.bmp" || fail "ImageMagick failed"
  compare "$scratch/work/zelWP_TMP.bmp" "$scratch/ref.bmp" 640 480 100 "position $position" || exit 1
  if [ "$position" = 10 ] || [ "$position" = 9 ]; then
    # What the user sees: Wine draws the bitmap 1 : 1, and it covers the whole desktop.
    sleep 2
    xwd -root -silent | /usr/bin/convert xwd:- -crop 640x480+0+0 +repage -type TrueColor "BMP3:$scratch/shot.bmp"
    /usr/bin/convert "$scratch/shot.bmp" "$shots/position-$position.png"
    compare "$scratch/shot.bmp" "$scratch/work/zelWP_TMP.bmp" 640 480 100 "screenshot at position $position" || exit 1
  fi
  stop_changer
done

# Brightness 50 % dims the rendered pixels, the desktop colour around the picture included.
start_changer 10 50
reference 10 640 480 "$scratch/ref.bmp" || fail "ImageMagick failed"
compare "$scratch/work/zelWP_TMP.bmp" "$scratch/ref.bmp" 640 480 50 "position 10 at 50 %" || exit 1
stop_changer

# A display mode change: the next tick renders the picture again at the new size.
start_changer 9 100
# On a desktop that already exists, explorer starts the program and returns at once.
(cd "$scratch" && wine explorer /desktop=$desktop,640x480 display_mode.exe 800 600 "$win\\mode.txt" >/dev/null 2>&1 </dev/null)
zel_wait_until 40 grep -q 'x' "$scratch/mode.txt" 2>/dev/null
grep -q '^800x600 changed' "$scratch/mode.txt" 2>/dev/null || fail "the desktop did not become 800x600: $(cat "$scratch/mode.txt" 2>/dev/null)"
resized=""
for i in $(seq 1 40); do
  size=$(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(26); print('%dx%d' % struct.unpack_from('<ii', d, 18))" \
         "$scratch/work/zelWP_TMP.bmp" 2>/dev/null)
  [ "$size" = "800x600" ] && { resized=1; break; }
  sleep 0.25
done
[ -n "$resized" ] || fail "after the display change the bitmap is still ${size:-unreadable}"
written() { [ "$(stat -c %s "$scratch/work/zelWP_TMP.bmp")" = $((54 + 2400 * 600)) ]; }
zel_wait_until 40 written  # to its end: the header, then 600 rows of 2400 bytes
reference 9 800 600 "$scratch/ref.bmp" || fail "ImageMagick failed"
compare "$scratch/work/zelWP_TMP.bmp" "$scratch/ref.bmp" 800 600 100 "position 9 after the change to 800x600" || exit 1
stop_changer

echo "PASS: Fill and Fit render at the desktop's size, match ImageMagick, and follow a display change"
