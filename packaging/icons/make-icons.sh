#!/bin/sh
# Draws the program's icon from the demo's art (ImageMagick): the station lamp
# of the platform at night, with stars, in a rounded square, written into the
# hicolor theme at the usual sizes. The results are committed; run again after
# a change to the picture.
set -eu
cd "$(dirname "$0")"
source=../../demo/media/bg/platform.png
name=org.orv.Orv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A square of the platform around the right-hand lamp, stars added, then
# rounded corners.
convert "$source" -crop 560x560+700+0 +repage \
  -fill '#fff3b0' -stroke none \
  -draw "polygon 110,70 119,97 147,97 124,113 133,140 110,124 87,140 96,113 73,97 101,97" \
  -draw "polygon 440,190 445,204 459,204 448,212 452,226 440,218 428,226 432,212 421,204 435,204" \
  -draw "circle 170,240 174,240" -draw "circle 490,80 493,80" -draw "circle 380,50 383,50" \
  -resize 512x512 "$work/square.png"
convert -size 512x512 xc:none -fill white -draw "roundrectangle 16,16 495,495 80,80" "$work/mask.png"
convert "$work/square.png" "$work/mask.png" -alpha off -compose CopyOpacity -composite "$work/icon.png"

for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "hicolor/${size}x${size}/apps"
  convert "$work/icon.png" -filter Lanczos -resize "${size}x${size}" -strip \
    -define png:exclude-chunks=date,time "PNG32:hicolor/${size}x${size}/apps/$name.png"
done
