#!/usr/bin/env bash
# `make demo`: the changer at work on a sample user's settings and loop schedule. It lays out an
# installation folder in build/demo (the programs, the base wallpaper, three pictures of our own
# and the user's settings and schedule), starts ZEL.exe on Wine's virtual desktop, takes a
# screenshot each time the loop moves on, asks for the next picture at once with ZEL_NEXT, then
# stops the changer with ZEL_STOP and says what happened. With a DISPLAY set the desktop shows there; otherwise on a private Xvfb display.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/bench-session.sh"
convert=/usr/bin/convert  # ImageMagick itself
font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf

bin="$top/build/win32/bin"
demo="$top/build/demo"
shots="$demo/screenshots"
rm -rf "$demo"
mkdir -p "$demo/data" "$demo/pictures" "$shots"
cp "$bin"/ZEL.exe "$bin"/ZEL_STOP.exe "$bin"/ZEL_REB.exe "$bin"/ZEL_decode.exe "$bin"/ZEL_NEXT.exe "$demo/"
[ -f "$bin/ZEL_setup.exe" ] && cp "$bin/ZEL_setup.exe" "$demo/"
cp "$bin/data/common.bmp" "$demo/data/"
for plugin in "$bin"/plugins/*.spi; do [ -f "$plugin" ] && cp "$plugin" "$demo/"; done

# Three pictures of our own for the loop list; the last one a JPEG when a plug-in can read it.
make_picture() {  # colour, label, file
  "$convert" -size 800x600 "gradient:$1-black" -gravity center -fill white -font "$font" -pointsize 160 \
    -annotate 0 "$2" "$3"
}
make_picture "#3a7bd5" "1" "BMP3:$demo/pictures/one.bmp"
make_picture "#d53a6b" "2" "BMP3:$demo/pictures/two.bmp"
if ls "$demo"/*.spi >/dev/null 2>&1; then
  make_picture "#3ad57b" "3" "$demo/pictures/three.jpg"
  third=three.jpg
else
  make_picture "#3ad57b" "3" "BMP3:$demo/pictures/three.bmp"
  third=three.bmp
fi

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  zel_wine_prefix_ready
  wineserver -p 2>/dev/null || true
  trap 'wineserver -k 2>/dev/null || true' EXIT
else
  unset DISPLAY
  zel_bench_start 1024x768x24
fi

user=$(id -un)
windemo=$(winepath -w "$demo" 2>/dev/null)
[ -n "$windemo" ] || { echo "demo: winepath failed" >&2; exit 1; }
interval=4
python3 - "$demo" "$user" "$windemo" "$interval" "$third" <<'PY'
import struct, sys, time
demo, user, win, interval, third = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
# Settings: stamp, stretch (2), check every 500 ms, brightness 100, reserved, shutdown flag 1, mode 7 (loop).
numbers = struct.pack("<7i", int(time.time()), 2, 500, 100, 0, 1, 7)
lines = [win + "\\data\\common.bmp", win + "\\", win + "\\"]
with open(f"{demo}/{user}_zel_set.dat", "wb") as f:
    f.write(numbers + b"".join(l.encode("cp932") + b"\n" for l in lines))
pictures = ["one.bmp", "two.bmp", third]
header = struct.pack("<4i", 0, 0, interval, len(pictures))
body = b"".join((win + "\\pictures\\" + p).encode("cp932") + b"\n" for p in pictures)
with open(f"{demo}/{user}_zel_Loop.dat", "wb") as f:
    f.write((header + body).replace(b"\n", b"\r\n"))
PY

echo "demo: installation folder $demo (Windows: $windemo)"
echo "demo: settings: loop mode, a new picture every $interval s, stretched; pictures one.bmp two.bmp $third"
cd "$demo"
wine explorer /desktop=ZEL,800x600 ZEL.exe >"$demo/wine.log" 2>&1 </dev/null &
explorer_pid=$!

wallpaper() {
  wine reg query 'HKCU\Control Panel\desktop' /v WallPaper 2>/dev/null | tr -d '\r' | awk -F'REG_SZ' '/WallPaper/ {gsub(/^[ \t]+/, "", $2); print $2}'
}
probe() { wine "$bin/probe.exe" "$@" >/dev/null 2>&1 </dev/null; }

for i in $(seq 1 50); do probe mutex Zelmora && break; sleep 0.2; done
if probe mutex Zelmora; then echo "demo: ZEL.exe runs and holds the mutex \"Zelmora\""; else echo "demo: ZEL.exe did not start" >&2; exit 1; fi

for n in 1 2 3 4; do
  sleep $((n == 1 ? 2 : interval))
  shot="$shots/desktop-$n.png"
  xwd -root -silent | "$convert" xwd:- -crop 800x600+0+0 +repage "png:$shot" 2>/dev/null || true
  echo "demo: after $(( n == 1 ? 2 : 2 + (n - 1) * interval )) s the wallpaper value is [$(wallpaper)]; screenshot $shot"
done

# The next picture now, without waiting for the interval: what the installed bitmap shows just
# before the request and just after it, with a screenshot of the desktop after it.
shot="$shots/desktop-next.png"
shown() { "$convert" "$demo/zelWP_TMP.bmp" -crop 1x1+400+150 -format '%[pixel:p{0,0}]' info: 2>/dev/null; }
before=$(shown)
asked=$(date +%s%N)
wine "$demo/ZEL_NEXT.exe" >/dev/null 2>&1 </dev/null
took=$(( ($(date +%s%N) - asked) / 1000000 ))
after=$(shown)
sleep 1
xwd -root -silent | "$convert" xwd:- -crop 800x600+0+0 +repage "png:$shot" 2>/dev/null || true
echo "demo: ZEL_NEXT asked for the next picture and ended after $took ms, once the changer had taken" \
  "the request; the installed picture was $before before and $after after it; screenshot $shot"

wine "$demo/ZEL_STOP.exe" >/dev/null 2>&1 </dev/null
if probe wait-gone Zelmora 15000; then
  echo "demo: ZEL_STOP asked the changer to quit; it saved its loop position and ended"
else
  echo "demo: the changer did not end after ZEL_STOP" >&2
fi
kill "$explorer_pid" 2>/dev/null || true
wait "$explorer_pid" 2>/dev/null || true
"$convert" "$shots"/desktop-[1-4].png -resize 25% +append "$shots/loop.png" 2>/dev/null || true
echo "demo: screenshots are in $shots (loop.png shows the four side by side)"
