#!/usr/bin/env bash
# The release as a user gets it: the zip from `make dist`, unzipped into an empty folder. ZEL.exe
# with no settings file shows data\common.bmp; once a JPEG is scheduled, the JPEG, which
# ZEL_NEXT.exe leaves as it is (the schedule wants that one picture).
#   dist_test.sh
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tools/wine-env.sh"
source "$top/tests/wine/support/desktop_bench.sh"
zel_test_bench_ready unzip python3 /usr/bin/convert || exit 1

work=$(mktemp -d /tmp/zel-dist.XXXXXX)
install="$work/install"
cleanup() {
  [ -f "$install/ZEL_STOP.exe" ] && (cd "$install" && wine ZEL_STOP.exe >/dev/null 2>&1 </dev/null)
  sleep 1
  [ -n "${changer:-}" ] && kill "$changer" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

bash "$top/tools/make-dist.sh" "$work/dist" >/dev/null || { echo "FAIL: make-dist failed"; exit 1; }
mkdir "$install"
unzip -q "$work/zelmora-1.0.zip" -d "$install" || { echo "FAIL: the zip does not unzip"; exit 1; }
for f in ZEL.exe ZEL_STOP.exe ZEL_REB.exe ZEL_decode.exe ZEL_NEXT.exe zel_wic.spi data/common.bmp README-en.txt README-ja.txt; do
  [ -f "$install/$f" ] || { echo "FAIL: $f is missing from the zip"; exit 1; }
done

wallpaper() { zel_reg_value "$zel_desktop_key" WallPaper; }
zel_reg_set "$zel_desktop_key" WallPaper ""
(cd "$install" && exec wine ZEL.exe >/dev/null 2>&1 </dev/null) &
changer=$!
wininstall=$(winepath -w "$install" 2>/dev/null)
installed() { [ "$(wallpaper)" = "$wininstall\\zelWP_TMP.bmp" ]; }
zel_wait_until 60 installed || { echo "FAIL: no wallpaper installed: [$(wallpaper)]"; exit 1; }

# With no settings the base wallpaper data\common.bmp is shown as it is (brightness 100).
same_pixels() {  # reference picture, temporary bitmap, tolerance
  python3 - "$1" "$2" "$3" <<'PY'
import subprocess, sys
ref, tmp, tolerance = sys.argv[1], sys.argv[2], int(sys.argv[3])
def rgb(path):
    size = subprocess.run(["/usr/bin/convert", path, "-format", "%w %h", "info:"], capture_output=True, text=True).stdout.split()
    data = subprocess.run(["/usr/bin/convert", path, "-depth", "8", "RGB:-"], capture_output=True).stdout
    return tuple(map(int, size)), data
(a_size, a), (b_size, b) = rgb(ref), rgb(tmp)
if a_size != b_size or len(a) != len(b):
    print(f"sizes differ: {a_size} and {b_size}"); sys.exit(1)
worst = max(abs(x - y) for x, y in zip(a, b))
if worst > tolerance:
    print(f"pixels differ by up to {worst}"); sys.exit(1)
PY
}
same_pixels "$install/data/common.bmp" "$install/zelWP_TMP.bmp" 0 || { echo "FAIL: the base wallpaper is not what is shown"; exit 1; }

# Schedule a JPEG for every day in the common month-day schedule; no settings file is needed.
mkdir "$install/photos"
/usr/bin/convert -size 64x48 gradient:'#f08020-#2040a0' -fill '#20c040' -draw 'circle 20,24 20,10' \
  -quality 92 -sampling-factor 1x1 "$install/photos/holiday.jpg"
python3 - "$install" "$wininstall\\photos\\holiday.jpg" <<'PY'
import sys
folder, picture = sys.argv[1], sys.argv[2]
days = [31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
lines = b"".join(b"%02d%02d" % (m + 1, d + 1) + picture.encode() + b"\r\n" for m in range(12) for d in range(days[m]))
open(f"{folder}/zel_Daily.dat", "wb").write(lines)
PY
shows_holiday() { same_pixels "$install/photos/holiday.jpg" "$install/zelWP_TMP.bmp" 8 >/dev/null 2>&1; }
zel_wait_until 40 shows_holiday || { echo "FAIL: the scheduled JPEG is not shown: $(same_pixels "$install/photos/holiday.jpg" "$install/zelWP_TMP.bmp" 8)"; exit 1; }
[ -f "$install/aaa.bmp" ] && { echo "FAIL: the plug-in output bitmap was left behind"; exit 1; }

# The next-picture command: the changer takes the request at once (the command ends well within
# its 10 s), leaves no request behind, and the schedule's one picture stays.
asked=$(date +%s)
(cd "$install" && timeout 30 wine ZEL_NEXT.exe >/dev/null 2>&1 </dev/null)
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: ZEL_NEXT.exe ended with $status"; exit 1; }
[ $(( $(date +%s) - asked )) -le 6 ] || { echo "FAIL: the changer did not take the next-picture request"; exit 1; }
wine "${ZEL_WIN_BUILD:-$top/build/win32}/bin/probe.exe" atom-find ZEL_NEXT >/dev/null 2>&1 </dev/null && { echo "FAIL: ZEL_NEXT's request was left"; exit 1; }
sleep 2
shows_holiday || { echo "FAIL: the next-picture request changed a schedule of one picture"; exit 1; }
echo "PASS: the unzipped release shows data\\common.bmp, then the scheduled JPEG, which ZEL_NEXT.exe leaves"
