#!/usr/bin/env bash
# The resident changer's resource use under Wine: idle in every change mode, its wake-ups a minute
# (the voluntary context switches of all its threads) beside a program that only waits and its CPU
# per idle minute (the changer and its share of the Wine server), its working set beside trivial
# programs that only wait, memory and handles over many changes, the CPU per change of a
# 6000 x 4000 JPEG filled to the screen against the plug-in's GetPicture on it (the changer's own
# work as a ratio to the decode), the plug-in's GetPictureInfo on it from the header and through
# the imaging component beside GetPicture, its first GetPluginInfo (gathering the installed imaging
# decoders) beside GetPicture, and decoding in the decoder process against in the changer
# itself (time per change of that JPEG and a 640 x 480 PNG, made here with ImageMagick, and the
# working set after the big change). Needs the Windows build (make win32); starts its own test
# bench.
#   tools/bench-changer.sh [SECONDS [CHANGES]]   idle measurement time per change mode
#                                                (default 120; nine times that in all) and
#                                                changes made (default 1000);
#                                                0 leaves that part out
# ZEL_WIN_BUILD names another Windows build folder (default build/win32).
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-120}
changes=${2:-1000}
build=${ZEL_WIN_BUILD:-$top/build/win32}
program="$build/bin/changer_resources.exe"
if [ ! -f "$program" ]; then
  echo "bench-changer: $program is missing (make win32 first)" >&2
  exit 1
fi
command -v convert >/dev/null || { echo "bench-changer: ImageMagick's convert is missing (make deps)" >&2; exit 1; }
source "$top/tools/bench-session.sh"
zel_bench_start || exit 1
pictures=$(mktemp -d /tmp/zel-bench-pictures.XXXXXX)
trap 'zel_bench_stop; rm -rf "$pictures"' EXIT
# Photo-like pictures: a smooth plasma with fine grain (a 6000 x 4000 one is about 7 MB at
# quality 90, as a camera's photo is), seeded so that every run decodes the same bytes.
convert -seed 7 -size 1500x1000 plasma:fractal -resize '6000x4000!' -attenuate 0.25 +noise Gaussian \
  -quality 90 "$pictures/big.jpg" || exit 1
convert -seed 3 -size 640x480 plasma:fractal -depth 8 "$pictures/small.png" || exit 1
# The Wine server of this prefix (others may run beside it for other prefixes): its CPU time is
# read from /proc by the bench, as each file open, atom or mutex look-up is a call to it.
server=0
for pid in $(pgrep wineserver); do
  if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
    server=$pid
  fi
done
[ "$server" -ne 0 ] || echo "bench-changer: the Wine server of $WINEPREFIX was not found; its share is left out" >&2
# Drive Z: is the Linux root.
"$top/tools/wine-run.sh" "$program" "$seconds" "$changes" "$server" "Z:${pictures//\//\\}\\big.jpg" \
  "Z:${pictures//\//\\}\\small.png"
