#!/usr/bin/env bash
# Makes the pictures the image plug-in's tests decode, each with ImageMagick's own decode of it
# next to it as raw BGRA bytes (rows top-down, 8 bits per channel, straight alpha):
#   make_pictures.sh CONVERT OUTPUT_FOLDER
# All pictures are 37 x 23 pixels: an odd width, so that 24-bit rows need padding.
set -euo pipefail
convert=$1
out=$2
mkdir -p "$out"
cd "$out"

# A colour gradient with shapes whose edges are smoothed.
"$convert" -size 37x23 gradient:'#ff2000-#0040ff' \
  -fill '#20c020' -draw 'circle 12,11 12,3' \
  -fill yellow -draw 'rectangle 22,4 33,9' \
  -stroke black -draw 'line 0,22 36,0' \
  -depth 8 PNG24:base.png
# Opacity: 0 at the top left, 255 at the bottom right, a ramp in between.
"$convert" -size 23x37 gradient:white-black -rotate 90 \
  -fill black -draw 'rectangle 0,0 5,5' -fill white -draw 'rectangle 30,17 36,22' \
  -depth 8 mask.png

"$convert" base.png -quality 90 -sampling-factor 1x1 photo.jpg
"$convert" base.png -quality 90 -sampling-factor 2x2 photo420.jpg
"$convert" base.png -depth 8 PNG24:opaque.png
"$convert" base.png mask.png -alpha off -compose CopyOpacity -composite -depth 8 PNG32:alpha.png
"$convert" base.png mask.png -alpha off -compose CopyOpacity -composite -depth 16 PNG64:deep.png
"$convert" base.png -colors 64 palette.gif
# Fully transparent where the mask is below half; the rest is a 32-colour palette.
"$convert" base.png \( mask.png -threshold 50% \) -alpha off -compose CopyOpacity -composite -colors 32 transparent.gif
"$convert" base.png -compress none picture.tif
"$convert" alpha.png icon.ico

for picture in photo.jpg photo420.jpg opaque.png alpha.png deep.png palette.gif transparent.gif picture.tif icon.ico; do
  "$convert" "$picture" -depth 8 "BGRA:$picture.bgra"
done
rm -f base.png mask.png
