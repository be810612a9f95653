#!/bin/sh
# Draws the pictures of the demo's transitions scene (ImageMagick): a rule
# mask for the background wipe, the 30 frames of an animated wipe mask, and
# a character whose eyes blink and whose mouth moves with her voice.
# Run once by hand; the results are committed beside this script.
set -eu
cd "$(dirname "$0")"
mkdir -p grp/trans wipemask chr chr-parts bg

# A third background: a station platform under lamps.
convert -size 1280x720 gradient:'#203048-#506078' \
  -fill '#2a2a30' -draw 'rectangle 0,480 1280,720' \
  -fill '#d8c060' -draw 'rectangle 0,470 1280,482' \
  -fill '#fff0b0' -draw 'circle 300,120 300,150' -draw 'circle 980,120 980,150' \
  -fill '#404048' -draw 'rectangle 296,150 304,480' -draw 'rectangle 976,150 984,480' \
  bg/platform.png

# The rule mask: grey levels swirl out from the centre, so the new picture
# appears where the mask is darkest first.
convert -size 1280x720 radial-gradient:black-white -swirl 240 -colorspace Gray -depth 8 \
  PNG24:grp/trans/swirl.png

# The animated mask "crest": a white star that turns and grows over 30 frames.
for i in $(seq 0 29); do
  r=$(( (i + 1) * 30 ))
  convert -size 1280x720 xc:black -fill white \
    -draw "translate 640,360 rotate $((i * 6)) scale $r,$r polygon 0,-1 0.22,-0.3 0.95,-0.31 0.36,0.12 0.59,0.81 0,0.38 -0.59,0.81 -0.36,0.12 -0.95,-0.31 -0.22,-0.3" \
    PNG24:"wipemask/$(printf 'crest_%05d' "$i").png"
done

# Mina: one figure in three faces (eyes open, eyes shut, mouth open); the
# animation "mina" blinks ("MEPACHI") and talks with her voices
# ("KUCHIPAKU-mi_").
face() {
  convert -size 320x560 xc:none \
    -fill '#f4d0b0' -draw 'ellipse 160,120 80,90 0,360' \
    -fill '#50a070' -draw 'roundrectangle 50,210 270,560 60,60' \
    -fill '#202020' -draw "$2" -draw "$3" \
    -channel A -blur 0x1 +channel "PNG32:chr-parts/$1.png"
}
eyes='circle 130,110 130,120 circle 190,110 190,120'
shut='rectangle 120,109 140,112 rectangle 180,109 200,112'
face mina_open "$eyes" 'rectangle 145,160 175,163'
face mina_blink "$shut" 'rectangle 145,160 175,163'
face mina_talk "$eyes" 'ellipse 160,165 14,10 0,360'
