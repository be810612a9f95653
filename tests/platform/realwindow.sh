#!/bin/bash
# The program in a real window on a virtual X server of its own with a window
# manager (openbox), driven as a player would with xdotool and wmctrl and
# looked at with xwd: a resized window shows the whole picture scaled between
# bars, a click at a scaled position reaches the title's start button while a
# click on a bar does nothing, a screen capture stays 1280 x 720, and the
# maximised window and full screen (Alt+Enter) show the picture scaled to
# the screen.
#
# usage: realwindow.sh <orv program> <screen width> <screen height>
set -euo pipefail

program=$1
screen_width=$2
screen_height=$3
readonly picture_width=1280 picture_height=720 menu_bar=20
readonly caption="ペロナリ -灯りの部屋-" notice_caption="提示"
# Mean difference (0..1) allowed between a screenshot and the capture scaled
# by ImageMagick: filters differ a little at edges, a crop or shift does not.
readonly tolerance=0.02
# Polling bounds: every wait is for something that must happen.
readonly polls=150

work=$(mktemp -d)
xvfb_pid=""
orv_pid=""
wm_pid=""
cleanup() {
  [ -n "$orv_pid" ] && kill "$orv_pid" 2>/dev/null && wait "$orv_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($screen_width x $screen_height): $*" >&2
  [ -f "$work/shot.png" ] && cp "$work/shot.png" "/tmp/realwindow-${screen_width}x${screen_height}-failed.png" &&
    echo "the last screenshot is /tmp/realwindow-${screen_width}x${screen_height}-failed.png" >&2
  exit 1
}

. "$(dirname "$0")/xserver.sh"

start_xvfb "${screen_width}x${screen_height}"
export HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=dummy
# Full screen and maximising are the window manager's to carry out, as on any
# desktop.
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
poll sh -c "wmctrl -m >/dev/null 2>&1" || fail "the window manager did not start"

# -D: the software renderer, the path a machine without a GPU takes.
"$program" -D >"$work/orv.log" 2>&1 &
orv_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "$caption" | head -1) || fail "no window appeared"
# The companion library's one-time notice comes up over the window shortly
# after the start; it is answered as a player would, with Enter.
notice=$(timeout 30 xdotool search --sync --onlyvisible --name "$notice_caption" | head -1) ||
  fail "the companion library's notice did not appear"
# The box is gone before the key's release reaches it, which xdotool reports
# as an error; the release is sent once more so no key stays held.
xdotool key --window "$notice" Return 2>/dev/null || true
xdotool keyup Return
poll sh -c "! xdotool search --onlyvisible --name '$notice_caption' >/dev/null" || fail "the notice stayed"
xdotool windowactivate --sync "$window"

# The client area's place on the screen (xwininfo: xdotool's position is off
# by the window manager's frame) and its size.
geometry() {
  local info
  info=$(xwininfo -id "$window")
  X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
  HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
}
has_size() {
  geometry
  [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]
}

shot() { xwd -root -silent | convert xwd:- "$work/shot.png"; }
# A screenshot taken once the picture stopped changing (a fade ended, a
# resized window was drawn again).
steady_shot() {
  shot
  for _ in $(seq "$polls"); do
    cp "$work/shot.png" "$work/previous.png"
    shot
    [ "$(compare -metric AE "$work/shot.png" "$work/previous.png" null: 2>&1)" = "0" ] && return 0
  done
  fail "the picture never settled"
}

pixel() { convert "$work/shot.png" -format "%[hex:u.p{$1,$2}]" info:; }
# Mean difference of a part of the screenshot and a picture scaled to it.
difference() {
  local x=$1 y=$2 w=$3 h=$4 picture=$5
  convert "$work/shot.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/part.png"
  convert "$picture" -resize "${w}x${h}!" "$work/expected.png"
  # compare exits 1 when the pictures differ at all; the measure is what counts.
  { compare -metric MAE "$work/part.png" "$work/expected.png" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/'
}

captures=0
# A screen capture (Ctrl+C) of the picture as the game drew it.
capture() {
  xdotool key --clearmodifiers ctrl+c
  local file
  file=$(printf 'capt%04d.png' "$captures")
  captures=$((captures + 1))
  poll sh -c "find '$XDG_DATA_HOME' -name '$file' | grep -q ." || fail "no screen capture $file"
  local path
  path=$(find "$XDG_DATA_HOME" -name "$file")
  poll sh -c "identify '$path' >/dev/null 2>&1" || fail "the capture $file is unreadable"
  [ "$(identify -format '%wx%h' "$path")" = "${picture_width}x${picture_height}" ] ||
    fail "the capture is $(identify -format '%wx%h' "$path"), not ${picture_width}x${picture_height}"
  cp "$path" "$work/capture.png"
}

# Where the picture lies inside an area: scaled to fit, centred.
fit() {
  local area_width=$1 area_height=$2
  if [ $((area_width * picture_height)) -le $((area_height * picture_width)) ]; then
    fit_w=$area_width
    fit_h=$(((area_width * picture_height + picture_width / 2) / picture_width))
  else
    fit_h=$area_height
    fit_w=$(((area_height * picture_width + picture_height / 2) / picture_height))
  fi
  fit_x=$(((area_width - fit_w) / 2))
  fit_y=$(((area_height - fit_h) / 2))
}

# The picture fills the expected rectangle of the area at (left, top) and
# matches the capture; the bars around it are black.
check_picture() {
  local left=$1 top=$2 area_width=$3 area_height=$4 what=$5
  fit "$area_width" "$area_height"
  local x=$((left + fit_x)) y=$((top + fit_y))
  local d
  d=$(difference "$x" "$y" "$fit_w" "$fit_h" "$work/capture.png")
  awk -v d="$d" -v t="$tolerance" 'BEGIN { exit !(d < t) }' ||
    fail "$what: the picture at ${fit_w}x${fit_h}+$x+$y differs from the capture by $d"
  [ -n "${REALWINDOW_KEEP:-}" ] && cp "$work/part.png" "$REALWINDOW_KEEP-$what-shown.png" &&
    cp "$work/expected.png" "$REALWINDOW_KEEP-$what-expected.png"
  if [ "$fit_y" -gt 0 ]; then
    [ "$(pixel $((x + fit_w / 2)) $((top + fit_y / 2)))" = "000000" ] || fail "$what: no bar above the picture"
    [ "$(pixel $((x + fit_w / 2)) $((y + fit_h + fit_y / 2)))" = "000000" ] || fail "$what: no bar below"
  fi
  if [ "$fit_x" -gt 0 ]; then
    [ "$(pixel $((left + fit_x / 2)) $((y + fit_h / 2)))" = "000000" ] || fail "$what: no bar on the left"
  fi
  echo "$what: the picture fills ${fit_w}x${fit_h}+$x+$y (difference $d)"
}

# 1. A window resized by its edge: wider than 16:9, so bars on the sides.
poll has_size $picture_width $((picture_height + menu_bar)) || fail "the first window is not 1280x740"
xdotool windowmove --sync "$window" 40 60 windowsize "$window" 1700 900
poll has_size 1700 900 || fail "the window was not resized"
steady_shot
capture
geometry
check_picture "$X" $((Y + menu_bar)) 1700 $((900 - menu_bar)) "resized window"
title_shot="$work/title.png"
cp "$work/shot.png" "$title_shot"

# 2. A click on the left bar, level with the start button, does nothing.
fit 1700 $((900 - menu_bar))
button_y=$((Y + menu_bar + fit_y + 670 * fit_h / picture_height))
xdotool mousemove $((X + fit_x / 2)) "$button_y" click 1
for _ in 1 2 3; do
  shot
  [ "$(compare -metric AE "$work/shot.png" "$title_shot" null: 2>&1)" = "0" ] || fail "a click on the bar acted"
done

# 3. A click at the scaled position of the start button starts the story:
# the title fades out (a second click ends the fade).
xdotool mousemove $((X + fit_x + 100 * fit_w / picture_width)) "$button_y" click 1
left_title() {
  xdotool click 1
  shot
  [ "$(compare -metric AE "$work/shot.png" "$title_shot" null: 2>&1)" != "0" ]
}
poll left_title || fail "the click did not reach the start button"
echo "a click at the scaled start button started the story; a click on the bar did nothing"

# 4. The maximised window: the picture scaled into the area below the menu
# bar, wherever the window manager's frame puts it.
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
bigger() {
  geometry
  [ "$WIDTH" -gt 1700 ]
}
poll bigger || fail "the window was not maximised"
steady_shot
capture
geometry
check_picture "$X" $((Y + menu_bar)) "$WIDTH" $((HEIGHT - menu_bar)) "maximised window"
wmctrl -i -r "$window" -b remove,maximized_vert,maximized_horz

# 5. Alt+Enter: the desktop's own full screen, the picture over all of it.
xdotool windowsize "$window" 1000 600
poll has_size 1000 600 || fail "the window did not shrink"
xdotool windowactivate --sync "$window"
xdotool key --clearmodifiers alt+Return
full_screen() {
  shot
  has_size "$screen_width" "$screen_height"
}
poll full_screen || fail "Alt+Enter gave no full screen (the window is ${WIDTH}x$HEIGHT)"
xdotool mousemove $((screen_width / 2)) $((screen_height / 2))
steady_shot
capture
check_picture 0 0 "$screen_width" "$screen_height" "full screen"
echo "PASS ($screen_width x $screen_height)"
