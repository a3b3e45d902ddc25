#!/usr/bin/env bash
# The loop's "a different picture on each monitor" with the real ZEL.exe on a desktop of two
# monitors (Xephyr heads with Xinerama on an Xvfb host, a prefix of its own). The loop list holds
# five one-colour pictures; the bitmap the changer writes is read at every step:
# - monitor 1 (the left one, which is not the primary here) shows the loop's entry, monitor 2 the
#   next one: 0 and 1, then 2 and 3, then 4 and 0;
# - Fill (9) fills each monitor wholly; centre (0) centres each small picture in its own monitor,
#   the rest of the monitor and the gap under the lower one in the desktop colour;
# - Windows 10 spans the canvas ("WallPaperStyle" 22, "TileWallPaper" 0); Windows 7 tiles it
#   (0, 1), rolled by the virtual screen's origin;
# - after a stop, the position file holds the hand-over value of monitor 1's entry, as a
#   one-picture changer would leave it for that entry;
# - without the option, the same loop shows one picture on both monitors.
#   monitor_loop_test.sh BIN_FOLDER
set -u
bin=$1
top=$(cd "$(dirname "$0")/../../.." && pwd)
export ZEL_WINEPREFIX="$bin/../wineprefix-monitor-loop"
source "$top/tools/wine-env.sh"
source "$top/tests/wine/support/desktop_bench.sh"
source "$top/tests/wine/support/multi_monitor.sh"
for tool in wine python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (make deps)"; exit 1; }
done

zel_monitors_test_begin monitor-loop-test

cp "$bin/ZEL.exe" "$bin/ZEL_STOP.exe" "$bin/ZEL_decode.exe" "$scratch/" || fail "programs missing in $bin"
mkdir -p "$scratch/work"
user=$(id -un)
colours_key='HKCU\Control Panel\Colors'
background="10 120 200"  # the desktop colour (R G B)

# Five 64 x 48 pictures of one colour each, named by their entry: p0.bmp ... p4.bmp.
python3 - "$scratch" <<'PY' || fail "cannot write the pictures"
import struct, sys
colours = [(200, 30, 30), (30, 180, 40), (40, 40, 220), (230, 210, 20), (190, 40, 190)]
for i, (r, g, b) in enumerate(colours):
    w, h = 64, 48
    stride = (w * 3 + 3) & ~3
    rows = (bytes((b, g, r)) * w + b"\0" * (stride - 3 * w)) * h
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    open(f"{sys.argv[1]}/p{i}.bmp", "wb").write(header + info + rows)
PY
win=$(winepath -w "$scratch" 2>/dev/null)

# The settings (loop mode, the reserved value given) and the loop list: five entries in turn,
# every `interval` seconds.
write_files() {  # position reserved interval
  python3 - "$scratch" "$user" "$win" "$1" "$2" "$3" <<'PY'
import struct, sys
folder, user, win, position, reserved, interval = sys.argv[1], sys.argv[2], sys.argv[3], *map(int, sys.argv[4:])
# stamp, position, check interval 200 ms, brightness 100, reserved, shutdown base, mode 7 (loop).
numbers = struct.pack("<7i", 1, position, 200, 100, reserved, 0, 7)
lines = [win + "\\p0.bmp", win + "\\work\\", win + "\\"]
open(f"{folder}/{user}_zel_set.dat", "wb").write(numbers + b"".join(l.encode() + b"\n" for l in lines))
# The loop file in the text form of the data files: every 0x0A byte is written as 0x0D 0x0A.
loop = struct.pack("<4i", 0, 0, interval, 5).replace(b"\n", b"\r\n")
loop += b"".join((win + f"\\p{i}.bmp\r\n").encode() for i in range(5))
open(f"{folder}/{user}_zel_Loop.dat", "wb").write(loop)
PY
}

# The desktop of two monitors: 1280 x 720 on the left, 1024 x 768 right of it and the primary
# (PrimaryMonitor 1), so the virtual screen starts at -1280 and monitor 1 of the loop is not the
# primary. Canvas rectangles below are from the canvas's top left.
left="1280x720+0+0"
right="1024x768+1280+0"
desktop() {  # VERSION
  zel_monitors_desktop 1 "$1" 1280x720+0+0 1024x768+1280+0 || fail "no desktop of two monitors"
  zel_reg_set "$colours_key" Background "$background" || fail "cannot set the desktop colour"
}
registry() { zel_reg_value "$zel_desktop_key" "$1"; }

# What the written bitmap shows on each monitor, as "p<i>" for a picture's colour (the colour at
# the monitor's centre), "-" for the desktop colour, "?" for anything else, one word per monitor;
# with "centred", also whether every pixel of the monitor outside the centred 64 x 48 and the gap
# below the left monitor are the desktop colour ("+" when they are, "x" when not); with "single",
# the bitmap's size and the one picture it shows everywhere. Nothing when
# the bitmap is missing or not whole yet. Unrolls by the given columns first.
shows() {  # roll centred|filled|single
  python3 - "$scratch/work/zelWP_TMP.bmp" "$1" "$2" "$background" "$left" "$right" <<'PY'
import struct, sys
try:
    data = open(sys.argv[1], "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    w, h = struct.unpack_from("<ii", data, 18)
except Exception:
    sys.exit(0)
stride = (w * 3 + 3) & ~3
if data[:2] != b"BM" or len(data) < offset + stride * h:
    sys.exit(0)
roll, mode = int(sys.argv[2]), sys.argv[3]
bg = tuple(int(v) for v in sys.argv[4].split())
colours = [(200, 30, 30), (30, 180, 40), (40, 40, 220), (230, 210, 20), (190, 40, 190)]
def pixel(x, y):
    x = (x - roll) % w  # the unrolled canvas's (x, y)
    p = offset + (h - 1 - y) * stride + 3 * x
    b, g, r = data[p:p + 3]
    return (r, g, b)
def name(c):
    if c == bg:
        return "-"
    for i, k in enumerate(colours):
        if all(abs(a - e) <= 2 for a, e in zip(c, k)):
            return f"p{i}"
    return "?"
words = [f"{w}x{h}"]
if mode == "single":
    # One picture for the desktop to place: its own colour everywhere.
    names = {name(pixel(x, y)) for x in (0, w // 2, w - 1) for y in (0, h // 2, h - 1)}
    print(f"{w}x{h} {names.pop()}" if len(names) == 1 else f"{w}x{h} ?")
    sys.exit(0)
rest_ok = True
for rect in sys.argv[5:]:
    size, rx, ry = rect.split("+")
    rw, rh = (int(v) for v in size.split("x"))
    rx, ry = int(rx), int(ry)
    words.append(name(pixel(rx + rw // 2, ry + rh // 2)))
    if mode == "filled":
        # Fill covers the monitor: its corners show the picture too.
        corners = {name(pixel(x, y)) for x in (rx, rx + rw - 1) for y in (ry, ry + rh - 1)}
        rest_ok = rest_ok and corners == {words[-1]}
    else:
        cx, cy = rx + rw // 2 - 32, ry + rh // 2 - 24
        for y in range(ry, ry + rh, 7):
            for x in range(rx, rx + rw, 7):
                if not (cx <= x < cx + 64 and cy <= y < cy + 48) and pixel(x, y) != bg:
                    rest_ok = False
# The gap below the left monitor (it is 720 high, the virtual screen 768).
for y in range(720, h):
    for x in range(0, 1280, 9):
        if pixel(x, y) != bg:
            rest_ok = False
words.append("+" if rest_ok else "x")
print(" ".join(words))
PY
}

# Starts the changer and records what the bitmap shows each time it changes, until `steps`
# different pictures were seen (or two minutes passed); then stops it. The shows go to
# $scratch/seen, one line each.
watch_steps() {  # steps roll centred|filled|single
  local steps=$1 now last="" seen=0 tries
  : >"$scratch/seen"
  rm -f "$scratch/work/zelWP_TMP.bmp" "$scratch/${user}_zel_cp.dat"
  (cd "$scratch" && exec wine ZEL.exe >/dev/null 2>&1 </dev/null) &
  changer=$!
  for ((tries = 0; tries < 480 && seen < steps; tries++)); do
    now=$(shows "$2" "$3")
    if [ -n "$now" ] && [ "$now" != "$last" ]; then
      # Read again a moment later: a bitmap being written is taken only once it stands.
      sleep 0.3
      if [ "$(shows "$2" "$3")" = "$now" ]; then
        echo "$now" >>"$scratch/seen"
        last=$now
        seen=$((seen + 1))
      fi
    fi
    sleep 0.25
  done
  zel_stop_changer "$scratch" || fail "the changer did not stop"
}

expect_seen() {  # what LINE...
  local what=$1
  shift
  local expected
  expected=$(printf '%s\n' "$@")
  if [ "$(cat "$scratch/seen")" = "$expected" ]; then
    echo "ok: $what: $(tr '\n' '|' <"$scratch/seen")"
  else
    check_failed "$what: the monitors showed
$(cat "$scratch/seen")
wanted
$expected"
  fi
}

# The hand-over value in the position file: monitor 1's entry - 1, a 32-bit value.
expect_position() {  # what value
  local value
  value=$(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read().replace(b'\r\n', b'\n'); print(struct.unpack('<i', d[:4])[0])" \
    "$scratch/${user}_zel_cp.dat" 2>/dev/null)
  [ "$value" = "$2" ] && echo "ok: $1: the position file holds $value" ||
    check_failed "$1: the position file holds '${value}', wanted $2"
}

check_values() {  # what style tile
  [ "$(registry WallPaperStyle)" = "$2" ] || check_failed "$1: WallPaperStyle is '$(registry WallPaperStyle)', wanted $2"
  [ "$(registry TileWallPaper)" = "$3" ] || check_failed "$1: TileWallPaper is '$(registry TileWallPaper)', wanted $3"
}

# Windows 10, Fill, the option set (other bits of the reserved value set too, which mean nothing
# to the changer): three steps of two successive entries each, every 4 s.
desktop win10
write_files 9 $((0x100 | 1)) 4
watch_steps 3 0 filled
expect_seen "two monitors, Fill, Windows 10" "2304x768 p0 p1 +" "2304x768 p2 p3 +" "2304x768 p4 p0 +"
check_values "two monitors, Fill, Windows 10" 22 0
# Monitor 1 showed entry 4 last: the hand-over value is 3, so that a changer of before shows
# entry 4 first.
expect_position "two monitors, Fill" 3

# Centre: each small picture in the middle of its own monitor, the rest the desktop colour.
write_files 0 1 4
watch_steps 2 0 centred
expect_seen "two monitors, centred, Windows 10" "2304x768 p0 p1 +" "2304x768 p2 p3 +"
check_values "two monitors, centred, Windows 10" 22 0
expect_position "two monitors, centred" 1

# Without the option: one picture in turn, the same on both monitors (stretched by the desktop
# itself from the converted picture, so the bitmap is the picture's own size).
write_files 2 0 4
watch_steps 2 0 single
expect_seen "two monitors, the option off" "64x48 p0" "64x48 p1"
check_values "two monitors, the option off" 2 0

# Windows 7: the canvas tiled from the primary's top left, rolled by the 1280 columns left of it.
desktop win7
write_files 9 1 4
watch_steps 2 1280 filled
expect_seen "two monitors, Fill, Windows 7 (unrolled)" "2304x768 p0 p1 +" "2304x768 p2 p3 +"
check_values "two monitors, Fill, Windows 7" 0 1

[ "$failures" -eq 0 ] || fail "$failures of the checks failed"
echo "PASS: the loop shows successive entries on the monitors, moves on by both, and hands over monitor 1's entry"
