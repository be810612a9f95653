#!/bin/bash
# Draws the pictures of the demo's backlog, title, galleries and music room,
# and synthesises the title's music and sound, the evening music and the
# gallery thumbnails (ImageMagick, sox). Run once by hand; the results are
# committed beside this script. Every button is drawn where its screen puts
# it: a look is copied from the sheet at the button's own position (or the
# source position its screen names).
set -eu
cd "$(dirname "$0")"
mkdir -p grp bg/thumbnail_cgmode bg/thumbnail_scenemode music se
FONT=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
GOLD='#e8c870'
INK='#f4ecd8'
NAVY='rgba(14,18,44,0.86)'

# button SHEET FILL STROKE INK SIZE "X Y W H LABEL"...: rounded buttons with
# centred labels drawn onto a sheet (created transparent when missing).
button() {
  local sheet=$1 fill=$2 stroke=$3 ink=$4 size=$5
  shift 5
  [ -f "$sheet" ] || convert -size 1280x720 xc:none PNG32:"$sheet"
  local b x y w h label
  for b in "$@"; do
    read -r x y w h label <<<"$b"
    convert "$sheet" \( -size "${w}x${h}" xc:none -fill "$fill" -stroke "$stroke" -strokewidth 2 \
      -draw "roundrectangle 1,1 $((w - 2)),$((h - 2)) 8,8" -font "$FONT" -pointsize "$size" \
      -stroke none -fill "$ink" -gravity center -annotate +0+1 "$label" \) \
      -gravity northwest -geometry "+$x+$y" -composite PNG32:"$sheet"
  done
}

# plate SHEET W H "X Y"...: the dark plates a thumbnail sits on.
plate() {
  local sheet=$1 w=$2 h=$3
  shift 3
  convert -size 1280x720 xc:none PNG32:"$sheet"
  local p x y
  for p in "$@"; do
    read -r x y <<<"$p"
    convert "$sheet" \( -size "${w}x${h}" xc:'#1a1e38' -fill none -stroke '#505880' -strokewidth 2 \
      -draw "rectangle 1,1 $((w - 2)),$((h - 2))" -stroke '#3a4068' -draw "line 12,$((h - 12)) $((w - 12)),12" \) \
      -geometry "+$x+$y" -composite PNG32:"$sheet"
  done
}

# base OUT TITLE: a gallery's backdrop with its heading.
base() {
  convert -size 1280x720 gradient:'#1c2250-#0a0c1c' \
    -fill 'rgba(255,255,255,0.06)' -draw 'rectangle 0,100 1280,104' -draw 'rectangle 0,630 1280,634' \
    -font "$FONT" -pointsize 40 -fill "$GOLD" -annotate +44+72 "$2" PNG24:"$1"
}

# --- backlog ---------------------------------------------------------------
convert -size 1280x720 xc:none \
  -fill "$NAVY" -stroke "$GOLD" -strokewidth 2 -draw 'roundrectangle 226,58 1040,664 14,14' \
  -fill 'rgba(0,0,0,0.6)' -stroke '#6a6040' -draw 'roundrectangle 1208,80 1250,610 10,10' \
  -fill '#080a18' -stroke none -draw 'rectangle 1212,123 1245,566' \
  -font "$FONT" -pointsize 30 -fill "$GOLD" -stroke none -annotate +40+96 'バックログ' \
  -pointsize 16 -fill '#a8a8c0' -annotate +40+600 '右クリックで閉じる' \
  -annotate +40+628 '声のある行をクリック' -annotate +40+650 'すると、もう一度' -annotate +40+672 '聞けます' \
  PNG32:grp/backlog_base.png
convert -size 1280x720 xc:none \
  \( -size 34x420 xc:none -fill '#c8b070' -stroke '#f0e0a8' -strokewidth 2 \
     -draw 'roundrectangle 3,1 30,460 10,10' \) -geometry +1212+123 -composite \
  \( -size 34x24 xc:none -fill '#c8b070' -stroke '#f0e0a8' -strokewidth 2 \
     -draw 'roundrectangle 3,-20 30,22 10,10' \) -geometry +1212+543 -composite PNG32:grp/backlog_bar.png
arrows() {
  convert -size 1280x720 xc:none -fill "$1" -stroke none \
    -draw 'polygon 1228,91 1238,109 1218,109' -draw 'polygon 1228,598 1238,580 1218,580' PNG32:"$2"
}
arrows '#c8b070' grp/backlog_button_normal.png
arrows '#fff4c0' grp/backlog_button_down.png

# --- title -----------------------------------------------------------------
convert -size 1280x720 gradient:'#0c1030-#3a3068' \
  -fill '#f8f0c0' -draw 'circle 1020,150 1020,196' \
  -fill white -draw 'point 160,80' -draw 'point 300,150' -draw 'point 420,60' -draw 'point 560,200' \
  -draw 'point 700,90' -draw 'point 840,170' -draw 'point 240,260' -draw 'point 900,60' \
  -fill '#14122a' -draw 'rectangle 0,520 1280,720' -draw 'rectangle 120,430 520,520' \
  -draw 'rectangle 140,400 500,430' -fill '#e8c870' -draw 'rectangle 170,450 210,480' \
  -draw 'rectangle 250,450 290,480' -draw 'rectangle 330,450 370,480' -draw 'rectangle 410,450 450,480' \
  -fill '#2a2644' -draw 'rectangle 0,560 1280,572' \
  -fill 'rgba(8,8,20,0.75)' -draw 'rectangle 0,644 1280,708' \
  -font "$FONT" -pointsize 64 -fill "$INK" -annotate +560+300 '星をたどる帰り道' \
  -pointsize 22 -fill "$GOLD" -annotate +568+348 'orv のデモ' PNG24:grp/title_base.png
TITLE_BUTTONS=("43 660 136 31 はじめから" "204 660 136 31 つづきから" "364 660 136 31 CGモード"
  "524 660 136 31 シーン" "684 660 136 31 ミュージック" "846 660 136 31 エクストラ"
  "1103 660 136 31 終了")
rm -f grp/title_button_normal.png grp/title_button_down.png
button grp/title_button_normal.png 'rgba(30,34,70,0.9)' '#807050' "$INK" 17 "${TITLE_BUTTONS[@]}"
button grp/title_button_down.png 'rgba(120,96,40,0.95)' "$GOLD" white 17 "${TITLE_BUTTONS[@]}"
# The demo's own configuration button (above 終了) has a picture of its own:
# the normal look at the left, the rollover and down look beside it.
convert -size 272x31 xc:none PNG32:grp/title_button_config.png
button grp/title_button_config.png 'rgba(30,34,70,0.9)' '#807050' "$INK" 17 "0 0 136 31 設定"
button grp/title_button_config.png 'rgba(120,96,40,0.95)' "$GOLD" white 17 "136 0 136 31 設定"

# --- image gallery ---------------------------------------------------------
base grp/cgmode_base.png 'CGモード'
CG_BUTTONS=("27 651 53 43 1" "87 651 53 43 2" "147 651 53 43 3" "207 651 53 43 4"
  "459 27 250 67 シーンモードへ" "729 27 250 67 ミュージックへ" "1168 650 83 44 戻る")
rm -f grp/cgmode_button_normal.png grp/cgmode_button_down.png
button grp/cgmode_button_normal.png 'rgba(30,34,70,0.95)' '#807050' "$INK" 20 "${CG_BUTTONS[@]}"
button grp/cgmode_button_down.png 'rgba(120,96,40,0.95)' "$GOLD" white 20 "${CG_BUTTONS[@]}"
plates=()
for y in 122 253 384 515; do for x in 45 292 539 786 1033; do plates+=("$x $y"); done; done
plate grp/cgmode_thumb_base.png 204 111 "${plates[@]}"

# --- scene gallery ---------------------------------------------------------
base grp/scenemode_base.png 'シーンモード'
SCENE_BUTTONS=("459 27 250 67 CGモードへ" "729 27 250 67 ミュージックへ" "1168 650 83 44 戻る")
rm -f grp/scenemode_button_normal.png grp/scenemode_button_down.png
button grp/scenemode_button_normal.png 'rgba(30,34,70,0.95)' '#807050' "$INK" 20 "${SCENE_BUTTONS[@]}"
button grp/scenemode_button_down.png 'rgba(120,96,40,0.95)' "$GOLD" white 20 "${SCENE_BUTTONS[@]}"
plates=()
for y in 145 265 385 505; do for x in 561 779 997; do plates+=("$x $y"); done; done
plate grp/scenemode_thumb_base.png 178 100 "${plates[@]}"
TABS=("45 122 451 124 夜の駅" "45 250 451 124 夕暮れの部屋" "45 378 451 124 ―" "45 506 451 124 ―")
rm -f grp/scenemode_tab_*.png
button grp/scenemode_tab_0.png 'rgba(24,28,60,0.9)' '#505880' '#b0b0c8' 26 "${TABS[@]}"
for k in 0 1 2 3; do
  button grp/scenemode_tab_$((k + 1)).png 'rgba(120,96,40,0.95)' "$GOLD" white 26 "${TABS[$k]}"
done

# --- music room ------------------------------------------------------------
base grp/musicmode_base.png 'ミュージック'
TRACKS=("38 136 584 52 1. 夕暮れ" "38 198 584 52 2. 星の調べ" "38 260 584 52 3. オープニング")
for i in 3 4 5 6 7 8 9 10 11 12 13 14 15; do
  x=$((i < 8 ? 38 : 658)); y=$((136 + 62 * (i % 8)))
  TRACKS+=("$x $y 584 52 $((i + 1)). ―")
done
MUSIC_CONTROLS=("459 26 250 67 CGモードへ" "729 26 250 67 シーンモードへ" "1168 650 83 44 戻る"
  "39 647 49 39 ▶" "99 647 49 39 ■")
rm -f grp/musicmode_button_*.png
button grp/musicmode_button_normal.png 'rgba(30,34,70,0.95)' '#807050' "$INK" 22 "${TRACKS[@]}" "${MUSIC_CONTROLS[@]}"
button grp/musicmode_button_rollover.png 'rgba(60,64,110,0.95)' "$GOLD" white 22 "${TRACKS[@]}" "${MUSIC_CONTROLS[@]}"
button grp/musicmode_button_down.png 'rgba(120,96,40,0.95)' "$GOLD" white 22 "${TRACKS[@]}" "${MUSIC_CONTROLS[@]}"

# --- gallery thumbnails ----------------------------------------------------
for name in room night; do
  convert "bg/$name.png" -resize 204x111! PNG24:"bg/thumbnail_cgmode/$name.png"
done
convert bg/night.png -resize 178x100! PNG24:bg/thumbnail_scenemode/messages.png
convert bg/room.png -resize 178x100! PNG24:bg/thumbnail_scenemode/pictures.png

# --- sounds ----------------------------------------------------------------
# The title theme and the evening piece loop; the title's chime plays once.
sox -n -r 44100 -c 2 -b 16 music/op.wav synth 0.6 pluck E4 : synth 0.6 pluck G4 : synth 0.6 pluck B4 \
  : synth 0.6 pluck E5 : synth 0.6 pluck D5 : synth 0.6 pluck B4 : synth 1.2 pluck G4 gain -6
sox -n -r 44100 -c 2 -b 16 music/evening.wav synth 0.8 pluck A3 : synth 0.8 pluck C4 : synth 0.8 pluck E4 \
  : synth 1.6 pluck D4 gain -8
sox -n -r 44100 -c 1 -b 16 se/YN_SYS004.wav synth 0.8 sine 880-1760 fade q 0.01 0.8 0.6 gain -10
for f in music/op music/evening se/YN_SYS004; do sox "$f.wav" -C 3 "$f.ogg" && rm "$f.wav"; done
