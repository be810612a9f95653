#!/bin/sh
# Draws the demo's pictures, synthesises its sounds and makes its movie
# (ImageMagick, sox, ffmpeg).
# Run once by hand; the results are committed beside this script and the
# build turns them into the game's packs with orvimage and orvsound.
set -eu
cd "$(dirname "$0")"
mkdir -p bg chr se music env

# Backgrounds, all the screen's size: a room at dusk and a night sky.
convert -size 1280x720 gradient:'#f0b070-#604080' \
  -fill '#3a2a40' -draw 'rectangle 0,520 1280,720' \
  -fill '#e8d8a0' -draw 'rectangle 880,140 1120,380' \
  -stroke '#3a2a40' -strokewidth 10 -draw 'line 1000,140 1000,380' -draw 'line 880,260 1120,260' \
  bg/room.png
convert -size 1280x720 gradient:'#101840-#303070' \
  -fill '#f8f0c0' -draw 'circle 1000,160 1000,220' \
  -fill white -draw 'point 200,100' -draw 'point 420,60' -draw 'point 640,180' -draw 'point 300,260' \
  bg/night.png

# Layers of the pictures below: slanted rain streaks and small stars, white
# on a transparent canvas (seeded, so every run draws the same).
rain() { # FILE WIDTH HEIGHT SEED
  convert -size "$(($2 + 80))x$(($3 + 80))" xc:black -seed "$4" +noise Random -channel G -separate +channel \
    -threshold 99.2% -motion-blur 0x18+110 -level 0,10% -gravity center -crop "$2x$3+0+0" +repage \
    -background none -alpha copy -fill '#e8f0ff' -colorize 100 PNG32:"$1"
}
stars() { # FILE WIDTH HEIGHT SEED THRESHOLD
  convert -size "$2x$3" xc:black -seed "$4" +noise Random -channel G -separate +channel \
    -threshold "$5" -morphology Dilate Disk:0.8 -blur 0x0.6 \
    -background none -alpha copy -fill '#fff8e0' -colorize 100 PNG32:"$1"
}
layers=$(mktemp -d)
rain "$layers/rain.png" 242 242 7
stars "$layers/window.png" 242 242 5 99.7%
stars "$layers/sky.png" 1280 720 11 99.9%
stars "$layers/bright.png" 1280 720 13 99.98%
convert -size 900x900 radial-gradient:'rgba(255,208,144,0.45)-rgba(255,208,144,0)' PNG32:"$layers/glow.png"

# Her room through the evening: rain on the window at dusk; at night the
# lamp lit and the rain heavier; the rain over, stars in the window, with
# the lamp lit and with it out; and the starry sky through the open window.
convert -size 1280x720 gradient:'#f0b070-#604080' \
  -fill '#3a2a40' -draw 'rectangle 0,520 1280,720' \
  -fill '#7888a8' -draw 'rectangle 880,140 1120,380' \
  "$layers/rain.png" -geometry +880+140 -composite \
  -stroke '#3a2a40' -strokewidth 10 -draw 'line 1000,140 1000,380' -draw 'line 880,260 1120,260' \
  bg/room_rain.png
convert -size 1280x720 gradient:'#303858-#181828' \
  "$layers/glow.png" -geometry -250-180 -composite \
  -fill '#201828' -draw 'rectangle 0,520 1280,720' \
  -fill '#141c34' -draw 'rectangle 880,140 1120,380' \
  "$layers/rain.png" -geometry +880+140 -composite \
  -stroke '#3a3048' -strokewidth 10 -draw 'line 1000,140 1000,380' -draw 'line 880,260 1120,260' \
  -stroke none -fill '#605040' -draw 'rectangle 196,300 204,520' \
  -fill '#ffe0a0' -draw 'polygon 150,300 250,300 225,240 175,240' \
  bg/room_night.png
convert bg/room_night.png -fill '#141c34' -draw 'rectangle 880,140 1120,380' \
  "$layers/window.png" -geometry +880+140 -composite \
  -stroke '#3a3048' -strokewidth 10 -draw 'line 1000,140 1000,380' -draw 'line 880,260 1120,260' \
  bg/room_clear.png
convert -size 1280x720 gradient:'#141a30-#080810' \
  -fill '#0c0a14' -draw 'rectangle 0,520 1280,720' \
  -fill '#101838' -draw 'rectangle 880,140 1120,380' \
  "$layers/window.png" -geometry +880+140 -composite \
  -stroke '#1c1826' -strokewidth 10 -draw 'line 1000,140 1000,380' -draw 'line 880,260 1120,260' \
  -stroke none -fill '#282028' -draw 'rectangle 196,300 204,520' \
  -fill '#383028' -draw 'polygon 150,300 250,300 225,240 175,240' \
  bg/room_dark.png
convert -size 1280x720 gradient:'#0a1030-#283068' \
  "$layers/sky.png" -composite "$layers/bright.png" -composite \
  -fill '#fff8d0' -draw 'circle 640,170 640,178' \
  -fill '#1a1420' -draw 'rectangle 0,0 60,720' -draw 'rectangle 1220,0 1280,720' -draw 'rectangle 0,640 1280,720' \
  bg/starry.png
rm -r "$layers"

# Characters: simple figures on a transparent canvas, soft at the edges.
figure() {
  convert -size 320x560 xc:none \
    -fill "$2" -draw 'ellipse 160,120 80,90 0,360' \
    -fill "$3" -draw 'roundrectangle 50,210 270,560 60,60' \
    -fill '#202020' -draw 'circle 130,115 130,125' -draw 'circle 190,115 190,125' \
    -channel A -blur 0x1 +channel "chr/$1.png"
}
figure mika '#f4d0b0' '#4060c0'
figure ren '#e8c098' '#c04848'

# The choice rows: a dim band, a lit band for the selection, a brighter one
# for the row pressed (1280 x 64, with alpha).
mkdir -p grp
convert -size 1280x64 xc:'rgba(20,24,48,0.55)' -fill 'rgba(255,255,255,0.35)' \
  -draw "rectangle 240,62 1040,63" PNG32:grp/select_base.png
convert -size 1280x64 xc:'rgba(60,90,160,0.75)' -fill 'rgba(255,255,255,0.8)' \
  -draw "rectangle 240,62 1040,63" PNG32:grp/select_highlight.png
convert -size 1280x64 xc:'rgba(120,140,200,0.85)' PNG32:grp/select_preselect.png

# Sounds: a looping tune, rain for the environment, a chime for effects.
sox -n -r 44100 -c 2 -b 16 music/tune.wav synth 0.5 pluck C4 : synth 0.5 pluck E4 : synth 0.5 pluck G4 \
  : synth 0.5 pluck C5 : synth 0.5 pluck G4 : synth 0.5 pluck E4 : synth 1 pluck C4 gain -6
sox -n -r 44100 -c 2 -b 16 env/rain.wav synth 3 pinknoise lowpass 2000 gain -18 fade t 0.05 3 0.05
sox -n -r 44100 -c 1 -b 16 se/chime.wav synth 0.6 sine 1320 fade q 0.005 0.6 0.5 gain -6
for f in music/tune env/rain se/chime; do sox "$f.wav" -C 3 "$f.ogg" && rm "$f.wav"; done

# The old film of the room scene, two seconds with sound, drawn frame by
# frame: two figures on a hill under the night sky, a shooting star
# crossing it while the north star grows, a flicker and a scratch of old
# film, and the last half second fading out; a little tune plays.
mkdir -p movie
film=$(mktemp -d)
i=0
while [ "$i" -lt 60 ]; do
  sx=$((i * 6 - 20)); sy=$((12 + i * 2))
  r=$((2 + i / 15))
  shade=$((100 - (i > 44 ? (i - 44) * 6 : 0) - i % 3 * 4))
  convert -size 320x180 gradient:'#0a1030-#34407a' \
    -fill '#fff8e0' -draw 'point 30,20' -draw 'point 70,50' -draw 'point 120,16' -draw 'point 180,60' \
    -draw 'point 280,30' -draw 'point 300,80' -draw 'point 150,90' -draw 'point 40,95' \
    -draw "circle 250,36 250,$((36 + r))" \
    -stroke '#fffae8' -strokewidth 2 -draw "line $((sx - 36)),$((sy - 12)) $sx,$sy" -stroke none \
    -fill '#1a1822' -draw 'ellipse 160,190 220,60 180,360' \
    -fill '#3a3446' -draw 'ellipse 146,124 6,7 0,360' -draw 'roundrectangle 139,130 153,150 4,4' \
    -draw 'ellipse 170,122 6,7 0,360' -draw 'roundrectangle 163,128 177,150 4,4' \
    -modulate "$shade,70" \
    -fill 'rgba(230,220,200,0.3)' -draw "line $((40 + i * 37 % 240)),0 $((40 + i * 37 % 240)),180" \
    "$film/$(printf '%03d' "$i").png"
  i=$((i + 1))
done
sox -n -r 44100 -c 2 -b 16 "$film/tune.wav" synth 0.25 pluck G4 : synth 0.25 pluck C5 : synth 0.25 pluck E5 \
  : synth 0.25 pluck G5 : synth 1 pluck C6 fade q 0 1 0.8 gain -8
ffmpeg -hide_banner -loglevel error -y -framerate 30 -i "$film/%03d.png" -i "$film/tune.wav" \
  -c:v libx264 -preset veryslow -crf 30 -pix_fmt yuv420p -c:a aac -b:a 32k -shortest movie/intro.mp4
rm -r "$film"
