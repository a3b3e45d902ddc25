#!/usr/bin/env bash
# The next picture now with the loop's "a different picture on each monitor", the real ZEL.exe
# and ZEL_NEXT.exe on a desktop of two monitors (Xephyr heads with Xinerama on an Xvfb host, a
# prefix of its own). The loop list holds five one-colour pictures in turn and an interval that
# does not run out during the test; Fill. Each request moves every monitor on by one step at once:
# 0 and 1, then 2 and 3, then 4 and 0; after a stop the position file holds monitor 1's entry's
# hand-over value, as for any pick.
#   next_picture_monitors_test.sh BIN_FOLDER
set -u
bin=$1
top=$(cd "$(dirname "$0")/../../.." && pwd)
export ZEL_WINEPREFIX="$bin/../wineprefix-next-monitors"
source "$top/tools/wine-env.sh"
source "$top/tests/wine/support/desktop_bench.sh"
source "$top/tests/wine/support/multi_monitor.sh"
for tool in wine python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (make deps)"; exit 1; }
done

zel_monitors_test_begin next-monitors-test

cp "$bin/ZEL.exe" "$bin/ZEL_STOP.exe" "$bin/ZEL_NEXT.exe" "$bin/ZEL_decode.exe" "$scratch/" || fail "programs missing in $bin"
mkdir -p "$scratch/work"
user=$(id -un)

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

zel_monitors_desktop 1 win10 1280x720+0+0 1024x768+1280+0 || fail "no desktop of two monitors"
win=$(winepath -w "$scratch" 2>/dev/null)
[ -n "$win" ] || fail "winepath failed"

# Fill (9), the option (reserved bit 0), check interval 3 s, the loop every 100000 s.
python3 - "$scratch" "$user" "$win" <<'PY' || fail "cannot write the settings"
import struct, sys
folder, user, win = sys.argv[1:4]
numbers = struct.pack("<7i", 1, 9, 3000, 100, 1, 0, 7)
lines = [win + "\\p0.bmp", win + "\\work\\", win + "\\"]
open(f"{folder}/{user}_zel_set.dat", "wb").write(numbers + b"".join(l.encode() + b"\n" for l in lines))
loop = struct.pack("<4i", 0, 0, 100000, 5).replace(b"\n", b"\r\n")
loop += b"".join((win + f"\\p{i}.bmp\r\n").encode() for i in range(5))
open(f"{folder}/{user}_zel_Loop.dat", "wb").write(loop)
PY

# What each monitor of the written bitmap shows at its centre: "p<i>", or "?"; nothing while the
# bitmap is missing or not whole.
shows() {
  python3 - "$scratch/work/zelWP_TMP.bmp" <<'PY'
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
colours = [(200, 30, 30), (30, 180, 40), (40, 40, 220), (230, 210, 20), (190, 40, 190)]
def name(x, y):
    p = offset + (h - 1 - y) * stride + 3 * x
    b, g, r = data[p:p + 3]
    for i, k in enumerate(colours):
        if all(abs(a - e) <= 2 for a, e in zip((r, g, b), k)):
            return f"p{i}"
    return "?"
print(f"{w}x{h} {name(640, 360)} {name(1280 + 512, 384)}")
PY
}

# Waits up to SECONDS for the bitmap to show WANTED (read twice, 0.3 s apart).
wait_shows() {  # wanted seconds
  local tries now
  for ((tries = 0; tries < $2 * 4; tries++)); do
    now=$(shows)
    if [ "$now" = "$1" ]; then
      sleep 0.3
      [ "$(shows)" = "$1" ] && return 0
    fi
    sleep 0.25
  done
  return 1
}

(cd "$scratch" && exec wine ZEL.exe >/dev/null 2>&1 </dev/null) &
changer=$!
wait_shows "2304x768 p0 p1" 30 && echo "ok: the first step shows p0 and p1" || fail "the first step showed [$(shows)]"

for want in "p2 p3" "p4 p0"; do
  asked=$(date +%s%N)
  (cd "$scratch" && timeout 30 wine ZEL_NEXT.exe >/dev/null 2>&1 </dev/null) || check_failed "ZEL_NEXT.exe did not end with 0"
  took=$(( ($(date +%s%N) - asked) / 1000000 ))
  [ "$took" -le 4000 ] || check_failed "the request for $want was taken only after $took ms"
  if wait_shows "2304x768 $want" 4; then
    echo "ok: a request moved both monitors on by one step: $want (the command took $took ms)"
  else
    check_failed "after a request the monitors showed [$(shows)], wanted [2304x768 $want]"
  fi
done
# No further step comes by itself.
sleep 4
[ "$(shows)" = "2304x768 p4 p0" ] || check_failed "the monitors moved on by themselves: [$(shows)]"

rm -f "$scratch/${user}_zel_cp.dat"
zel_stop_changer "$scratch" || fail "the changer did not stop"
value=$(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read().replace(b'\r\n', b'\n'); print(struct.unpack('<i', d[:4])[0])" \
  "$scratch/${user}_zel_cp.dat" 2>/dev/null)
# Monitor 1 shows entry 4: the hand-over value is 3.
[ "$value" = 3 ] && echo "ok: the position file holds 3" || check_failed "the position file holds '$value', wanted 3"

[ "$failures" -eq 0 ] || fail "$failures of the checks failed"
echo "PASS: each request moves both monitors on by one step at once, and the position is handed over"
