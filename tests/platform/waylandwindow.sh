#!/bin/bash
# The program as a native Wayland client: weston runs with its X11 backend in
# a virtual X server of its own (its headless backend has no input seat,
# which SDL's Wayland start-up needs), without XWayland, so a program that
# fell back to X would show up on the X server instead. The program opens
# its window in weston, goes full screen on Alt+Enter, and a click at the
# scaled position of the title's start button starts the story.
#
# usage: waylandwindow.sh <orv program>
set -euo pipefail

program=$1
readonly output_width=1600 output_height=900 picture_width=1280 picture_height=720
readonly polls=150

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null
  done
  # The X server goes last, after what runs on it.
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/shot.png" ] && cp "$work/shot.png" /tmp/waylandwindow-failed.png &&
    echo "the last screenshot is /tmp/waylandwindow-failed.png" >&2
  [ -f "$work/weston.log" ] && tail -20 "$work/weston.log" >&2
  [ -f "$work/orv.log" ] && cat "$work/orv.log" >&2
  exit 1
}

. "$(dirname "$0")/xserver.sh"

start_xvfb 1920x1080

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="orv-test-$$"
weston --backend=x11-backend.so --use-pixman --socket="$socket" --width=$output_width \
  --height=$output_height --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
poll test -S "$XDG_RUNTIME_DIR/$socket" || fail "weston did not start"
output_window() { xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Weston Compositor.*/\1/p' | head -1; }
poll sh -c "xwininfo -root -tree | grep -q 'Weston Compositor'" || fail "no weston output"
output=$(output_window)
xdotool windowfocus --sync "$output"

shot() { xwd -root -silent | convert xwd:- "$work/shot.png"; }
same_as() { [ "$(compare -metric AE "$work/shot.png" "$1" null: 2>&1)" = "0" ]; }
shot
cp "$work/shot.png" "$work/empty.png"

# The program finds the Wayland socket and prefers it over the X server.
export WAYLAND_DISPLAY="$socket" HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
"$program" -D >"$work/orv.log" 2>&1 &
orv_pid=$!
pids+=("$orv_pid")
window_shown() {
  shot
  ! same_as "$work/empty.png"
}
# The companion library keeps its own X connection: its one-time notice
# comes up on the X server, and is answered with Enter (the box is gone
# before the key's release reaches it, which xdotool reports as an error).
notice=$(timeout 30 xdotool search --sync --onlyvisible --name "提示" | head -1) ||
  fail "the companion library's notice did not appear"
xdotool key --window "$notice" Return 2>/dev/null || true
xdotool keyup Return
poll sh -c "! xdotool search --onlyvisible --name '提示' >/dev/null" || fail "the notice stayed"
xdotool windowfocus --sync "$output"
poll window_shown || fail "no window appeared in weston"
if xdotool search --name "ペロナリ" >/dev/null 2>&1; then fail "the program opened an X window"; fi
echo "the program runs as a Wayland client in weston"

# Full screen fills weston's output: the start button lies at its scaled place.
steady() {
  shot
  cp "$work/shot.png" "$work/previous.png"
  sleep 0.2
  shot
  same_as "$work/previous.png"
}
poll steady || fail "the title never settled"
xdotool key --clearmodifiers alt+Return
full_screen() {
  shot
  [ "$(convert "$work/shot.png" -format "%[hex:u.p{2,2}]" info:)" != "$(convert "$work/empty.png" -format "%[hex:u.p{2,2}]" info:)" ] &&
    steady
}
poll full_screen || fail "Alt+Enter did not fill weston's output"
cp "$work/shot.png" "$work/title.png"
x=$((100 * output_width / picture_width))
y=$((670 * output_height / picture_height))
xdotool mousemove "$x" "$y"
started() {
  xdotool click 1
  shot
  ! same_as "$work/title.png"
}
poll started || fail "the click did not reach the start button"
echo "PASS: full screen in weston, and the click at the scaled start button started the story"
