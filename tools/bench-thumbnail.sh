#!/usr/bin/env bash
# The editor's thumbnail of a camera photo under Wine, against the bundled plug-in's full decode of
# the same photo in the same run: a 6000 x 4000 JPEG made here with ImageMagick (the plasma photo
# of tools/bench-changer.sh), once with a 160 x 120 Exif thumbnail embedded as a camera does and
# once without, and a JPEG of the thumbnail's size. Needs the Windows build (make win32); starts its own test bench.
#   tools/bench-thumbnail.sh [RUNS]   measurements per figure (default 5)
# ZEL_WIN_BUILD names another Windows build folder (default build/win32).
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
build=${ZEL_WIN_BUILD:-$top/build/win32}
program="$build/bin/thumbnail_timing.exe"
if [ ! -f "$program" ]; then
  echo "bench-thumbnail: $program is missing (make win32 first)" >&2
  exit 1
fi
command -v convert >/dev/null || { echo "bench-thumbnail: ImageMagick's convert is missing (make deps)" >&2; exit 1; }
source "$top/tools/bench-session.sh"
zel_bench_start || exit 1
pictures=$(mktemp -d /tmp/zel-bench-thumbnail.XXXXXX)
trap 'zel_bench_stop; rm -rf "$pictures"' EXIT
convert -seed 7 -size 1500x1000 plasma:fractal -resize '6000x4000!' -attenuate 0.25 +noise Gaussian \
  -quality 90 "$pictures/plain.jpg" || exit 1
convert "$pictures/plain.jpg" -thumbnail 160x120 -strip -quality 90 "$pictures/thumbnail.jpg" || exit 1
convert "$pictures/thumbnail.jpg" -quality 90 "$pictures/small.jpg" || exit 1
python3 "$top/tests/wine/wic_plugin/add_exif_thumbnail.py" "$pictures/plain.jpg" "$pictures/thumbnail.jpg" 1 \
  "$pictures/camera.jpg" || exit 1
# Drive Z: is the Linux root.
"$top/tools/wine-run.sh" "$program" "Z:${pictures//\//\\}\\camera.jpg" "Z:${pictures//\//\\}\\plain.jpg" \
  "Z:${pictures//\//\\}\\small.jpg" "$runs"
