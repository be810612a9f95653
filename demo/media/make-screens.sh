#!/bin/sh
# Draws the demo's interface pictures for the message window (frame, name
# plate, marks, the button bar), the save and load screens and the
# confirmation box (ImageMagick, the IPAGothic font). Each is a 1280 x 720
# sheet with alpha: a button's look is the part of its sheet under the
# button, so every look sits exactly where its button is.
# Run once by hand; the results are committed in grp/ and the build turns
# them into misc/grp.pk.
set -eu
cd "$(dirname "$0")"
mkdir -p grp
FONT=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
SHEET="-size 1280x720 xc:none"

# The frame under the message text (drawn at the settings' opacity): a dark
# band from the name plate down, a light rule on its top edge.
convert $SHEET -fill '#0c1430' -draw 'rectangle 0,452 1280,720' \
  -fill '#8090c0' -draw 'rectangle 0,452 1280,453' -draw 'rectangle 0,681 1280,681' PNG32:grp/frame_base.png

# The speaker's plate under the name, which ends at x 188.
convert $SHEET -fill '#26386c' -stroke '#b0c0f0' -strokewidth 2 \
  -draw 'roundrectangle 60,456 212,496 10,10' PNG32:grp/frame_nameplate.png

# The mark of a page not read before: a small badge right of the text.
convert $SHEET -fill '#f0c040' -draw 'roundrectangle 1020,522 1078,544 6,6' \
  -font "$FONT" -pointsize 16 -fill '#202020' -annotate +1033+540 '未読' PNG32:grp/frame_newtext.png

# The click mark: a triangle pointing down at the end of the text.
convert $SHEET -fill '#f8f0c0' -stroke '#404040' -strokewidth 1 \
  -draw 'polygon 1020,626 1044,626 1032,642' PNG32:grp/frame_click_0.png

# The bar under the text, y 685 to 705: one label per button. Normal is
# plain text on the frame, rollover lit, down pressed, disabled dim.
bar() { # name text-colour box-colour
  args=""
  while read -r x w label; do
    cx=$((x + w / 2))
    args="$args -fill $3 -draw \"rectangle $x,686 $((x + w - 2)),704\""
    args="$args -fill $2 -annotate +$((cx - ${#label} * 4))+700 \"$label\""
  done <<LABELS
640 71 Q.SAVE
711 79 Q.LOAD
790 62 SAVE
852 66 LOAD
918 61 SKIP
979 66 AUTO
1045 56 LOG
1101 75 CONFIG
1176 61 TITLE
1237 43 HIDE
LABELS
  eval convert $SHEET -font "$FONT" -pointsize 14 $args PNG32:grp/$1.png
}
bar frame_button_normal "'#d8e0f8'" "'rgba(255,255,255,0.06)'"
bar frame_button_rollover "'#ffffff'" "'rgba(120,150,230,0.55)'"
bar frame_button_down "'#ffe080'" "'rgba(40,60,140,0.85)'"
bar frame_button_disable "'#6a7088'" "'rgba(0,0,0,0)'"

# The save and load screens' backgrounds: a title, a frame round the plates.
base() { # name title colour-top colour-bottom
  convert -size 1280x720 gradient:"$3-$4" \
    -fill 'rgba(255,255,255,0.08)' -draw 'roundrectangle 24,108 1256,636 16,16' \
    -font "$FONT" -pointsize 44 -fill white -annotate +40+76 "$2" \
    -pointsize 16 -fill '#d0d8f0' -annotate +40+100 'ホイールでページをめくれます。右クリックで戻ります。' \
    PNG32:grp/$1.png
}
base save_base 'SAVE' '#203868' '#0c1630'
base load_base 'LOAD' '#204838' '#0c2018'

# Their buttons: five page tabs, back, and the switch to the other mode.
controls() { # name mode-label text-colour box-colour
  args=""
  for page in 1 2 3 4 5; do
    x=$((27 + 60 * (page - 1)))
    args="$args -fill '$4' -draw 'roundrectangle $x,651 $((x + 52)),693 8,8'"
    args="$args -fill '$3' -annotate +$((x + 20))+681 '$page'"
  done
  args="$args -fill '$4' -draw 'roundrectangle 1167,650 1249,693 8,8' -fill '$3' -annotate +1184+680 '戻る'"
  args="$args -fill '$4' -draw 'roundrectangle 1000,27 1249,93 12,12' -fill '$3' -annotate +1081+68 '$2'"
  eval convert $SHEET -font "$FONT" -pointsize 22 $args PNG32:grp/$1.png
}
controls save_button_normal 'ロードへ' '#e0e8ff' 'rgba(255,255,255,0.15)'
controls save_button_rollover 'ロードへ' '#ffffff' 'rgba(120,160,255,0.55)'
controls save_button_down 'ロードへ' '#ffe080' 'rgba(30,50,130,0.9)'
controls load_button_normal 'セーブへ' '#e0ffe8' 'rgba(255,255,255,0.15)'
controls load_button_rollover 'セーブへ' '#ffffff' 'rgba(120,220,160,0.55)'
controls load_button_down 'セーブへ' '#ffe080' 'rgba(20,90,50,0.9)'

# The twelve slot plates: a panel with a frame for the thumbnail at the
# plate's grid position (x, y), which an empty slot leaves showing.
plates() { # name panel-colour border-colour
  args=""
  for y in 131 263 395 527; do
    for x in 51 459 868; do
      args="$args -fill '$2' -stroke '$3' -strokewidth 2"
      args="$args -draw 'roundrectangle $((x - 10)),$((y - 8)) $((x + 369)),$((y + 101)) 10,10'"
      args="$args -fill '#101010' -stroke '#808080' -strokewidth 1 -draw 'rectangle $x,$y $((x + 163)),$((y + 92))'"
      args="$args -stroke none -fill '#505050' -annotate +$((x + 42))+$((y + 52)) 'データなし'"
    done
  done
  eval convert $SHEET -font "$FONT" -pointsize 16 $args PNG32:grp/$1.png
}
plates load_plate_normal 'rgba(240,240,248,0.92)' '#9098b0'
plates load_plate_rollover 'rgba(255,248,220,0.97)' '#f0b040'

# The confirmation box: the screen dimmed, a panel for two lines of text
# centred on (640, 319), and its two buttons.
convert $SHEET -fill 'rgba(0,0,0,0.45)' -draw 'rectangle 0,0 1280,720' \
  -fill '#18244c' -stroke '#b0c0f0' -strokewidth 3 -draw 'roundrectangle 330,250 950,425 16,16' \
  PNG32:grp/confirm_base.png
confirm() { # name text-colour box-colour
  convert $SHEET -fill "$3" -stroke '#b0c0f0' -strokewidth 2 \
    -draw 'roundrectangle 370,363 568,404 10,10' -draw 'roundrectangle 712,363 910,404 10,10' \
    -stroke none -font "$FONT" -pointsize 22 -fill "$2" -annotate +447+392 'はい' -annotate +778+392 'いいえ' \
    PNG32:grp/$1.png
}
confirm confirm_button_normal '#e0e8ff' '#2a3a70'
confirm confirm_button_down '#ffe080' '#4a64b8'
