#!/usr/bin/env bash
# Makes the pictures whose GetPictureInfo answers are compared between the header reader and the
# imaging component: JPEGs of every orientation and of the forms cameras and editors write, PNGs
# of every colour type and bit depth, GIFs.
#   make_info_pictures.sh CONVERT OUTPUT_FOLDER
# 37 x 23 pixels, so that a swapped width and height shows.
set -euo pipefail
convert=$1
out=$2
mkdir -p "$out"
out=$(cd "$out" && pwd)
# The pictures are made in a folder of their own and moved into place: make_pictures.sh makes its
# own base.png, mask.png and alpha.png in the output folder at the same time.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$convert" -size 37x23 gradient:'#ff2000-#0040ff' -fill '#20c020' -draw 'circle 12,11 12,3' \
  -fill yellow -draw 'rectangle 22,4 33,9' -depth 8 PNG24:base.png
"$convert" -size 23x37 gradient:white-black -rotate 90 -depth 8 mask.png
"$convert" base.png mask.png -alpha off -compose CopyOpacity -composite -depth 8 PNG32:alpha.png

# JPEG: an Exif block with the orientation right after the start-of-image marker (as
# make_pictures.sh writes it), before a JFIF block with 72 dots per inch.
"$convert" base.png -quality 90 -density 72 -units PixelsPerInch plain.jpg
for n in 1 2 3 4 5 6 7 8; do
  tiff="MM\x00\x2A\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x0$n\x00\x00\x00\x00\x00\x00"
  { printf '\xFF\xD8\xFF\xE1\x00\x22'; printf 'Exif\x00\x00'; printf "$tiff"; tail -c +3 plain.jpg; } > "info-orient$n.jpg"
done
# A different resolution across and down, so that swapping them shows.
"$convert" base.png -quality 90 -density 300x150 -units PixelsPerInch info-dpi.jpg
"$convert" base.png -quality 90 -density 40x20 -units PixelsPerCentimeter info-dpcm.jpg
"$convert" base.png -quality 90 -strip info-nodensity.jpg
"$convert" base.png -quality 90 -interlace JPEG info-progressive.jpg
"$convert" base.png -quality 90 -colorspace Gray info-grey.jpg
"$convert" base.png -quality 90 -colorspace CMYK info-cmyk.jpg
"$convert" base.png -quality 90 -sampling-factor 2x2 info-420.jpg

# PNG: every colour type and bit depth.
for depth in 1 2 4 8 16; do
  "$convert" base.png -colorspace Gray -depth "$depth" -define png:color-type=0 -define png:bit-depth="$depth" \
    "PNG:info-grey$depth.png"
done
for depth in 1 2 4 8; do
  "$convert" base.png -colors $((1 << depth)) -define png:bit-depth="$depth" "PNG8:info-palette$depth.png"
done
"$convert" base.png -depth 8 PNG24:info-rgb8.png
"$convert" base.png -depth 16 PNG48:info-rgb16.png
"$convert" alpha.png -depth 8 PNG32:info-rgba8.png
"$convert" alpha.png -depth 16 PNG64:info-rgba16.png
for depth in 8 16; do
  "$convert" alpha.png -colorspace Gray -depth "$depth" -define png:color-type=4 "PNG:info-greyalpha$depth.png"
done
"$convert" base.png -interlace PNG -define png:color-type=2 PNG:info-interlaced.png
"$convert" base.png -density 300x150 -units PixelsPerInch -define png:color-type=2 PNG:info-dpi.png
# A transparent colour in a grey and a colour picture (the tRNS chunk), and in a palette.
"$convert" base.png -colorspace Gray -depth 8 -fill black -draw 'rectangle 0,0 5,5' -transparent black \
  -define png:color-type=0 -define png:bit-depth=8 PNG:info-grey-trns.png
"$convert" base.png -transparent yellow -define png:color-type=2 PNG:info-rgb-trns.png
"$convert" base.png -fill black -draw 'rectangle 0,0 5,5' -transparent black -colors 16 PNG8:info-palette-trns.png

# GIF: one frame, a transparent one, and one whose first frame is smaller than its screen.
"$convert" base.png -colors 64 info-palette.gif
"$convert" base.png -transparent yellow -colors 32 info-transparent.gif
"$convert" -size 10x8 xc:red -repage 37x23+5+4 info-frame.gif

mv -f info-* "$out"/
