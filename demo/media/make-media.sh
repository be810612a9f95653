#!/bin/sh
# Draws the demo's pictures, synthesises its sounds and makes its movie
# (ImageMagick, sox, ffmpeg).
# Run once by hand; the results are committed beside this script and the
# build turns them into the game's packs with orvimage and orvsound.
set -eu
cd "$(dirname "$0")"
mkdir -p bg chr se music env

# Backgrounds: a room at dusk and a night sky, both the screen's size.
convert -size 1280x720 gradient:'#f0b070-#604080' \
  -fill '#3a2a40' -draw 'rectangle 0,520 1280,720' \
  -fill '#e8d8a0' -draw 'rectangle 880,140 1120,380' \
  -stroke '#3a2a40' -strokewidth 10 -draw 'line 1000,140 1000,380' -draw 'line 880,260 1120,260' \
  bg/room.png
convert -size 1280x720 gradient:'#101840-#303070' \
  -fill '#f8f0c0' -draw 'circle 1000,160 1000,220' \
  -fill white -draw 'point 200,100' -draw 'point 420,60' -draw 'point 640,180' -draw 'point 300,260' \
  bg/night.png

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

# A two-second movie with sound from ffmpeg's test sources (played as it
# is from the game's "movie" folder).
mkdir -p movie
ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=320x180:rate=30:duration=2 \
  -f lavfi -i sine=frequency=660:duration=2:sample_rate=44100 \
  -c:v libx264 -preset veryslow -crf 36 -pix_fmt yuv420p -c:a aac -b:a 32k -shortest movie/intro.mp4
