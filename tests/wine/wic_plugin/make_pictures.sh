#!/usr/bin/env bash
# Makes the pictures the image plug-in's tests decode, each with ImageMagick's own decode of it
# next to it as raw BGRA bytes (rows top-down, 8 bits per channel, straight alpha):
#   make_pictures.sh CONVERT OUTPUT_FOLDER
# All pictures are 37 x 23 pixels: an odd width, so that 24-bit rows need padding.
set -euo pipefail
convert=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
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
# Formats of the system's own decoders beyond the fixed list: true-colour Targa pictures (24 bits,
# and 32 with the opacity ramp) and an uncompressed DirectDraw surface with alpha. The Targa rows
# are stored top-down: Wine 8's decoder gives those of a picture stored bottom-up (ImageMagick's
# default) upside down.
"$convert" base.png -type TrueColor -orient TopLeft truecolor.tga
"$convert" alpha.png -type TrueColorAlpha -orient TopLeft alpha.tga
"$convert" alpha.png -define dds:compression=none picture.dds
# Photos whose rows are stored turned or mirrored, with the orientation tag (2 to 8) that says so;
# their reference is ImageMagick's decode turned upright (-auto-orient). ImageMagick writes the
# tag into TIFF files itself; its JPEG writer keeps only an Exif block the input had, so the JPEGs
# get one here, right after the start-of-image marker: big-endian for even values, little-endian
# for odd ones, the orientation as the second of two directory entries.
orientations=(TopLeft TopRight BottomRight BottomLeft LeftTop RightTop RightBottom LeftBottom)
identify=$(dirname "$convert")/identify
for n in 2 3 4 5 6 7 8; do
  "$convert" base.png -quality 90 -sampling-factor 1x1 plain.jpg
  if [ $((n % 2)) -eq 0 ]; then
    tiff="MM\x00\x2A\x00\x00\x00\x08\x00\x02\x01\x31\x00\x02\x00\x00\x00\x04zel\x00\x01\x12\x00\x03\x00\x00\x00\x01\x00\x0$n\x00\x00\x00\x00\x00\x00"
  else
    tiff="II\x2A\x00\x08\x00\x00\x00\x02\x00\x31\x01\x02\x00\x04\x00\x00\x00zel\x00\x12\x01\x03\x00\x01\x00\x00\x00\x0$n\x00\x00\x00\x00\x00\x00\x00"
  fi
  # Length: its own 2 bytes, "Exif" and two zeros, 8 bytes of TIFF header, 2 + 2 * 12 + 4 of directory.
  { printf '\xFF\xD8\xFF\xE1\x00\x2E'; printf 'Exif\x00\x00'; printf "$tiff"; tail -c +3 plain.jpg; } > "orient$n.jpg"
  "$convert" base.png -orient "${orientations[n - 1]}" -compress none "orient$n.tif"
  for picture in "orient$n.jpg" "orient$n.tif"; do
    [ "$("$identify" -format '%[orientation]' "$picture")" = "${orientations[n - 1]}" ]
    "$convert" "$picture" -auto-orient -depth 8 "BGRA:$picture.bgra"
  done
done
rm -f plain.jpg

# Photos with the small picture a camera embeds (16 x 10, unlike anything above, with a black
# corner at the top left), each with its reference: ImageMagick's decode of the embedded JPEG,
# turned as the photo's own orientation says. The JPEGs get their Exif block (orientation 6
# big-endian, 3 little-endian) and the TIFF its second directory from add_exif_thumbnail.py.
"$convert" -size 16x10 gradient:'#00ff00-#ff00ff' -fill black -draw 'rectangle 0,0 3,3' \
  -quality 95 -sampling-factor 1x1 thumbnail.jpg
"$convert" base.png -quality 90 -sampling-factor 1x1 plain.jpg
for n in 6 3; do
  python3 "$here/add_exif_thumbnail.py" plain.jpg thumbnail.jpg "$n" "preview$n.jpg"
done
"$convert" base.png -orient LeftBottom -compress none plain.tif
python3 "$here/add_exif_thumbnail.py" plain.tif thumbnail.jpg 0 preview8.tif
for picture in preview6.jpg preview3.jpg preview8.tif; do
  orientation=$("$identify" -format '%[orientation]' "$picture[0]")
  "$convert" thumbnail.jpg -orient "$orientation" -auto-orient -depth 8 "BGRA:$picture.preview.bgra"
  "$convert" "$picture[0]" -auto-orient -depth 8 "BGRA:$picture.bgra"
done
rm -f plain.jpg plain.tif thumbnail.jpg

for picture in photo.jpg photo420.jpg opaque.png alpha.png deep.png palette.gif transparent.gif picture.tif icon.ico \
    truecolor.tga alpha.tga picture.dds; do
  "$convert" "$picture" -depth 8 "BGRA:$picture.bgra"
done
rm -f base.png mask.png
