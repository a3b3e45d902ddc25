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
# working set after the big change); the whole photo change (the changer's CPU and every decoder
# process's) against GetPicture alone in a fresh process and ImageMagick's fill of the same file
# (its CPU measured here), with the decoder process's share step by step; and a change with a
# picture on each of two monitors against one (two 1920 x 1080 JPEG photos made here). Needs the Windows build (make win32); starts its own test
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
# Two different photos of a wallpaper's size, for a change with a picture on each of two monitors.
for seed in 11 12; do
  convert -seed $seed -size 480x270 plasma:fractal -resize '1920x1080!' -attenuate 0.25 +noise Gaussian \
    -quality 90 "$pictures/photo$seed.jpg" || exit 1
done
# ImageMagick's CPU (user + system) for the fill of the big JPEG to the bench's screen, median of
# 3, for the whole photo change to be set against in this run.
screen=1024x768
magick_runs=()
for run in 1 2 3; do
  TIMEFORMAT='%U %S'
  cpu=$({ time convert "$pictures/big.jpg" -resize "$screen^" -gravity center -extent "$screen" \
    "$pictures/filled.bmp" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.0f", ($1 + $2) * 1000 }')
  magick_runs+=("$cpu")
done
ZEL_BENCH_IMAGEMAGICK_FILL_MS=$(printf '%s\n' "${magick_runs[@]}" | sort -n | sed -n 2p)
export ZEL_BENCH_IMAGEMAGICK_FILL_MS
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
windows="Z:${pictures//\//\\}\\"
"$top/tools/wine-run.sh" "$program" "$seconds" "$changes" "$server" "${windows}big.jpg" "${windows}small.png" \
  "${windows}photo11.jpg" "${windows}photo12.jpg"
