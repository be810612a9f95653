#!/bin/sh
# Draws the pictures of the configuration screen, the map, the hint board
# and the main menu (ImageMagick). Run once by hand; the PNGs are committed
# in grp/ and the build packs them into misc/grp.pk under their path inside
# grp/ ("extra/map/base.sg"). Every button look is drawn exactly where the
# screens' button tables put it, since a look is the sheet's rectangle under
# the button.
set -eu
cd "$(dirname "$0")"
FONT=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
G=grp
mkdir -p $G/extra/map $G/extra/hassou $G/extra/main

# blank FILE: a transparent sheet of the screen's size.
blank() { convert -size 1280x720 xc:none "PNG32:$1"; }
# face FILE X Y W H FILL TEXT [POINTSIZE]: a rounded button face with a
# centred label, added to a sheet.
face() {
  convert "$1" -fill "$6" -stroke '#e8e0c8' -strokewidth 2 \
    -draw "roundrectangle $2,$3 $(($2 + $4 - 1)),$(($3 + $5 - 1)) 8,8" -stroke none \
    -font $FONT -pointsize "${8:-18}" -fill white \
    -draw "text $(($2 + $4 / 2 - ${#7} * ${8:-18} / 4)),$(($3 + $5 / 2 + ${8:-18} / 3)) '$7'" "PNG32:$1"
}
label() { # FILE X Y TEXT [POINTSIZE] [COLOUR]
  convert "$1" -font $FONT -pointsize "${5:-20}" -fill "${6:-#f0ead8}" -draw "text $2,$3 '$4'" "PNG32:$1"
}

# --- The configuration screen -------------------------------------------
B=$G/config_base.png
convert -size 1280x720 gradient:'#26304c-#10162a' PNG32:$B
label $B 60 80 '設定' 40 '#f8e8b0'
label $B 60 214 'スキップ'
label $B 60 252 '文字の速さ'
label $B 60 288 'オートの速さ'
label $B 60 387 '全体の音量'
label $B 60 422 '音楽の音量'
label $B 60 457 '効果音の音量'
label $B 60 499 'ボイス：ミナ'
label $B 60 534 'ボイス：カイ'
label $B 60 569 'ボイス：ソラ'
label $B 60 605 'ボイス：その他'
label $B 700 214 '確認を省く'
label $B 700 249 '画面効果を省く'
label $B 700 285 '表示'
label $B 700 322 'ウィンドウの濃さ'
label $B 658 368 '見本' 16 '#c8c0a8'
# The slider tracks, with their two ends named.
track() { # X Y LEFT RIGHT
  convert $B -stroke '#8890b0' -strokewidth 4 -draw "line $(($1 + 9)),$(($2 + 9)) $(($1 + 242)),$(($2 + 9))" \
    -stroke none -font $FONT -pointsize 14 -fill '#a8b0c8' \
    -draw "text $(($1 + 258)),$(($2 + 15)) '$4'" PNG32:$B
  [ -n "$3" ] && label $B $(($1 - 46)) $(($2 + 15)) "$3" 14 '#a8b0c8' || true
}
track 350 234 遅い 速い
track 350 270 速い 遅い
for y in 369 404 439; do track 350 $y 小さい 大きい; done
for y in 481 516 551 587; do track 350 $y オフ オン; done
track 943 304 '' 濃い
convert $B -fill none -stroke '#c8c0a8' -strokewidth 1 -draw 'rectangle 657,377 1212,475' PNG32:$B

K=$G/config_slider.png
blank $K
convert $K -fill '#f8e8b0' -stroke '#604020' -strokewidth 2 -draw 'circle 536,243 536,251' PNG32:$K

# centred FILE X Y W H FILL TEXT [POINTSIZE]: a face whose label ImageMagick
# centres, whatever the width of its characters.
centred() {
  convert "$1" \( -size "$4x$5" xc:none -fill "$6" -stroke '#e8e0c8' -strokewidth 2 \
    -draw "roundrectangle 1,1 $(($4 - 2)),$(($5 - 2)) 8,8" -stroke none -font $FONT \
    -pointsize "${8:-18}" -fill white -gravity center -annotate +0+1 "$7" \) \
    -gravity northwest -geometry "+$2+$3" -composite "PNG32:$1"
}
for look in normal down; do
  S=$G/config_button_$look.png
  blank $S
  if [ $look = normal ]; then fill='#3c4a78'; else fill='#c07830'; fi
  centred $S 348 194 121 27 $fill '未読で止まる' 14
  centred $S 483 194 121 27 $fill 'すべて' 14
  centred $S 942 194 56 27 $fill 'オフ' 14
  centred $S 1012 194 56 27 $fill 'オン' 14
  centred $S 942 229 56 27 $fill 'オフ' 14
  centred $S 1012 229 56 27 $fill 'オン' 14
  centred $S 942 265 122 27 $fill 'ウィンドウ' 14
  centred $S 1077 265 122 27 $fill '全画面' 14
  centred $S 1038 572 178 38 $fill '初期設定に戻す' 18
  centred $S 1168 650 83 44 $fill '戻る' 18
done

# card FILE X Y W H FILL TEXT [POINTSIZE] [INK]: a rounded face whose label
# is centred by its drawn size, so full-width labels sit in the middle too.
card() {
  convert "$1" \( -size "$4x$5" xc:none -fill "$6" -stroke '#e8e0c8' -strokewidth 2 \
    -draw "roundrectangle 1,1 $(($4 - 2)),$(($5 - 2)) 8,8" -stroke none -font $FONT \
    -pointsize "${8:-18}" -fill "${9:-white}" -gravity center -annotate +0+0 "$7" \) \
    -gravity northwest -geometry "+$2+$3" -composite "PNG32:$1"
}
# caption FILE X Y W TEXT POINTSIZE COLOUR: a label centred in a band.
caption() {
  convert "$1" \( -size "$4x$(($6 + 12))" xc:none -font $FONT -pointsize "$6" -fill "$7" \
    -gravity center -annotate +0+0 "$5" \) -gravity northwest -geometry "+$2+$3" -composite "PNG32:$1"
}

# --- The map --------------------------------------------------------------
M=$G/extra/map
convert -size 1280x720 gradient:'#7fae6a-#3d6e4a' \
  -fill '#4f8cc8' -draw 'path "M 0,600 C 300,560 500,700 1280,640 L 1280,720 L 0,720 Z"' \
  -stroke '#c8b078' -strokewidth 10 -fill none \
  -draw 'path "M 318,106 L 567,126 L 767,164 L 803,397 L 1084,505"' \
  -draw 'path "M 172,396 L 371,325 L 599,366 L 803,397"' -draw 'path "M 371,325 L 511,570"' \
  -stroke none -font $FONT -pointsize 34 -fill '#fff8e0' -draw "text 40,60 '町の地図'" \
  -pointsize 18 -draw "text 40,700 '人のいる場所をえらんでください。右クリックで戻ります。'" PNG32:$M/base.png
PLACES="219,7 468,27 668,65 73,297 272,226 500,267 704,298 985,406 412,471"
NAMES="駅 神社 丘 港 学校 市場 図書館 灯台 公園"
for look in normal rollover down; do
  case $look in normal) ring='#f0e8d0';; rollover) ring='#ffd060';; down) ring='#ff8040';; esac
  S=$M/pos_$look.png
  blank $S
  i=1
  for p in $PLACES; do
    x=${p%,*}; y=${p#*,}
    name=$(echo $NAMES | cut -d' ' -f$i)
    convert $S -fill none -stroke $ring -strokewidth 5 \
      -draw "ellipse $((x + 99)),$((y + 158)) 90,16 0,360" PNG32:$S
    caption $S $x $((y + 172)) 199 "$name" 18 $ring
    i=$((i + 1))
  done
done
# The five characters, each a small figure of a place's size.
CHAR_COLOURS="#4060c0 #c04848 #40a060 #c0a030 #9050b0"
for c in 1 2 3 4 5; do
  colour=$(echo $CHAR_COLOURS | cut -d' ' -f$c)
  for look in normal rollover down; do
    case $look in normal) glow='';; rollover) glow='-stroke #fff0a0 -strokewidth 6';; down) glow='-stroke #ff8040 -strokewidth 6';; esac
    convert -size 199x199 xc:none $glow -fill '#f4d0b0' -draw 'circle 99,50 99,80' \
      -fill "$colour" -draw 'roundrectangle 59,86 139,176 24,24' -stroke none \
      -fill '#202020' -draw 'circle 88,46 88,50' -draw 'circle 110,46 110,50' \
      -font $FONT -pointsize 24 -fill white -draw "text 92,150 '$c'" PNG32:$M/chr0${c}_$look.png
  done
done

# --- The hint board ---------------------------------------------------------
H=$G/extra/hassou
convert -size 1280x720 gradient:'#403028-#1c140e' -font $FONT -pointsize 34 -fill '#f8e8c0' \
  -draw "text 143,90 'ヒント'" -fill '#2a1e16' -stroke '#806048' -strokewidth 2 \
  -draw 'roundrectangle 548,80 900,686 10,10' -stroke none -pointsize 18 -fill '#d0b890' \
  -draw "text 930,350 '？のカードにポインタを'" -draw "text 930,378 '合わせると、ヒントの'" \
  -draw "text 930,406 '見つけ方が出ます。'" -draw "text 930,448 '手に入れたカードを'" \
  -draw "text 930,476 'えらぶと、そのヒントを'" -draw "text 930,504 '使ってボードを閉じます。'" \
  -draw "text 930,546 '右クリックで戻ります。'" PNG32:$H/base.png
for look in normal rollover down; do
  case $look in normal) fill='#5a4634';; rollover) fill='#8a6a44';; down) fill='#c08a40';; esac
  S=$H/button_$look.png
  blank $S
  for k in 0 1 2 3; do card $S 143 $((136 + 131 * k)) 256 126 $fill "$((k + 1)) ページ" 26; done
  card $S 930 628 70 70 $fill 'セーブ' 16
  card $S 1015 628 70 70 $fill 'ロード' 16
  card $S 1100 628 70 70 $fill '設定' 16
  card $S 1185 628 70 70 $fill '戻る' 16
done
blank $H/hint_plate.png
convert $H/hint_plate.png -fill 'rgba(24,16,10,0.88)' -stroke '#d0a878' -strokewidth 2 \
  -draw 'roundrectangle 930,90 1262,300 12,12' -stroke none -font $FONT -pointsize 16 -fill '#d0a878' \
  -draw "text 948,290 'このヒントの見つけ方'" PNG32:$H/hint_plate.png
HINT_CELLS=""
for k in $(seq 0 14); do HINT_CELLS="$HINT_CELLS $((564 + 110 * (k % 3))),$((96 + 114 * (k / 3)))"; done
# A closed plate wherever a hint may stand.
S=$H/page_thumb_base.png
blank $S
for p in $HINT_CELLS; do
  x=${p%,*}; y=${p#*,}
  convert $S -fill '#3a2c22' -stroke '#6a5240' -strokewidth 2 -draw "roundrectangle $x,$y $((x + 105)),$((y + 95)) 8,8" \
    -stroke none -font $FONT -pointsize 36 -fill '#6a5240' -draw "text $((x + 42)),$((y + 62)) '?'" PNG32:$S
done
# Each page's hints: a numbered card per cell in four looks.
for page in 1 2 3 4; do
  for look in normal rollover down disable; do
    case $look in normal) fill='#e8d8b0';; rollover) fill='#fff0c0';; down) fill='#f0b060';; disable) fill='#6a6058';; esac
    S=$H/page0${page}_thumb_$look.png
    blank $S
    k=0
    for p in $HINT_CELLS; do
      x=${p%,*}; y=${p#*,}
      convert $S -fill $fill -stroke '#5a4634' -strokewidth 2 -draw "roundrectangle $x,$y $((x + 105)),$((y + 95)) 8,8" \
        -stroke none -font $FONT -pointsize 16 -fill '#3a2c22' -draw "text $((x + 29)),$((y + 36)) 'ヒント'" \
        -pointsize 24 -draw "text $((x + 30)),$((y + 70)) '$page-$((k + 1))'" PNG32:$S
      k=$((k + 1))
    done
  done
done

# --- The main menu ------------------------------------------------------------
N=$G/extra/main
# The menu covers the whole picture, so nothing of the screen before it
# shows through.
convert -size 1280x720 gradient:'#1c2244-#0a0c1c' -fill 'rgba(12,14,30,0.7)' -draw 'rectangle 0,0 520,720' \
  -font $FONT -pointsize 34 -fill '#f8e8c0' -draw "text 48,240 'メインメニュー'" PNG32:$N/main_base.png
for look in normal rollover down; do
  case $look in normal) fill='#3c4a78';; rollover) fill='#6070b0';; down) fill='#c07830';; esac
  for kind in odd even; do blank $N/main_${kind}_button_$look.png; done
  # Each face fills its button's hit square, so the faces never overlap.
  card $N/main_odd_button_$look.png 45 310 85 85 $fill 'つづける' 17
  card $N/main_even_button_$look.png 157 329 85 85 $fill 'やめる' 17
  card $N/main_odd_button_$look.png 253 391 85 85 $fill 'セーブ' 17
  card $N/main_even_button_$look.png 288 497 85 85 $fill 'ロード' 17
  card $N/main_odd_button_$look.png 270 611 85 85 $fill '設定' 17
done
# A guide beside the menu whose face follows the pointer.
for look in normal rollover down; do
  case $look in normal) mouth='line 880,250 920,250';; rollover) mouth='arc 870,230 930,270 20,160';; down) mouth='circle 900,252 900,262';; esac
  convert -size 1280x720 xc:none -fill '#f4d0b0' -draw 'circle 900,220 900,300' \
    -fill '#4060c0' -draw 'roundrectangle 790,310 1010,720 60,60' -fill '#202020' \
    -draw 'circle 870,210 870,220' -draw 'circle 930,210 930,220' -stroke '#202020' -strokewidth 5 -fill none \
    -draw "$mouth" PNG32:$N/main_chr_$look.png
done

# No creation times in the files, so drawing them again changes only what
# changed.
mogrify -define png:exclude-chunks=date,time $G/config_*.png $G/extra/*/*.png
