#!/usr/bin/env bash
# What a user sees: ZEL.exe on Wine's virtual desktop installs a tiled half-brightness picture,
# and a screenshot of the desktop shows exactly those pixels.
#   desktop_wallpaper_test.sh BIN_FOLDER
set -u
bin=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tools/wine-env.sh"
source "$top/tests/wine/support/desktop_bench.sh"
zel_test_bench_ready xwd python3 /usr/bin/convert || exit 1

scratch=$(mktemp -d /tmp/zel-desktop.XXXXXX)
# The prefix's server is started afresh at the end: the virtual desktop changed the monitor's size.
cleanup() {
  wine "$scratch/ZEL_STOP.exe" >/dev/null 2>&1 </dev/null
  sleep 2
  kill $explorer 2>/dev/null
  zel_fresh_wineserver
  rm -rf "$scratch"
}
trap cleanup EXIT
cp "$bin/ZEL.exe" "$bin/ZEL_STOP.exe" "$scratch/"
win=$(winepath -w "$scratch" 2>/dev/null)

python3 - "$scratch" "$(id -un)" "$win" <<'PY'
import struct, sys
folder, user, win = sys.argv[1:4]
# A 4 x 4 picture: two colours in a checker pattern, one odd pixel at the top left.
colours = {0: (200, 100, 50), 1: (20, 220, 120), 2: (255, 255, 255)}
def colour(x, y):
    return colours[2] if (x, y) == (0, 0) else colours[(x + y) % 2]
rows = b""
for y in range(3, -1, -1):
    rows += b"".join(bytes((colour(x, y)[2], colour(x, y)[1], colour(x, y)[0])) for x in range(4))
info = struct.pack("<IiiHHIIiiII", 40, 4, 4, 1, 24, 0, len(rows), 0, 0, 0, 0)
with open(f"{folder}/tile.bmp", "wb") as f:
    f.write(struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54) + info + rows)
# Tiled (1), check every 200 ms, brightness 50, mode Daily with no schedule: the base wallpaper.
numbers = struct.pack("<7i", 1, 1, 200, 50, 0, 0, 0)
lines = [win + "\\tile.bmp", win + "\\", win + "\\"]
with open(f"{folder}/{user}_zel_set.dat", "wb") as f:
    f.write(numbers + b"".join(l.encode() + b"\n" for l in lines))
PY

zel_reg_set "$zel_desktop_key" WallPaper ""
(cd "$scratch" && exec wine explorer /desktop=zeltest,320x240 ZEL.exe >/dev/null 2>&1 </dev/null) &
explorer=$!
installed() { zel_reg_value "$zel_desktop_key" WallPaper | grep -q 'zelWP_TMP.bmp'; }
zel_wait_until 60 installed || { echo "FAIL: the changer installed no wallpaper"; exit 1; }
sleep 2  # let the desktop repaint

xwd -root -silent | /usr/bin/convert xwd:- -crop 320x240+0+0 +repage -depth 8 "$scratch/shot.rgb"
python3 - "$scratch/shot.rgb" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
width, height = 320, 240
if len(data) != width * height * 3:
    print(f"FAIL: screenshot has {len(data)} bytes"); sys.exit(1)
# Half brightness: (200,100,50) -> (100,50,25); (20,220,120) -> (10,110,60); white -> 127.
half = {0: (100, 50, 25), 1: (10, 110, 60), 2: (127, 127, 127)}
bad = 0
for y in range(0, height, 7):
    for x in range(0, width, 5):
        i = (y * width + x) * 3
        got = tuple(data[i:i + 3])
        tx, ty = x % 4, y % 4
        want = half[2] if (tx, ty) == (0, 0) else half[(tx + ty) % 2]
        if got != want:
            bad += 1
            if bad <= 5: print(f"pixel {x},{y}: {got}, wanted {want}")
if bad:
    print(f"FAIL: {bad} pixels differ from the tiled half-brightness picture"); sys.exit(1)
print("PASS: the desktop shows the tiled picture at half brightness")
PY
