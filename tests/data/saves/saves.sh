#!/bin/sh
# Saves made by the engine from the demo, kept forever: every save file here
# must load, in every later version of the engine, to the state dump beside
# it (files/ and dumps/). A change to the save format that breaks one needs a reader for the old
# form, never a new fixture.
#
#   saves.sh check ORV     loads each save with the program ORV in automation
#                          mode and compares the dump (the test suite runs it)
#   saves.sh make ORV      plays the demo, saving at the moments listed in
#                          MOMENTS, and writes the saves and their dumps here
#   saves.sh dumps ORV     writes the dumps again from the saves here, after a
#                          change that adds to the state dump (never to hide a
#                          save that no longer loads)
#
# ORV is the program, built beside its demo game.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
mode=${1:-}
program=${2:-}
[ -x "$program" ] || { echo "usage: $0 check|make|dumps ORV" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
folder="tinsel-hats-gw/ペロナリ -灯りの部屋-"

# The moments saved, in the order the demo reaches them: the frame of the
# run PLAY_INPUT makes, the menu command that saves (slot N: 42201 + N; quick
# save: 40033) and what is on show.
MOMENTS='
300 42201 the first choice, waiting for a row
495 42202 the zapping routes just set up
640 42203 a picture scene, waiting on a cross-fade
880 40033 the saving scene, first page (quick save 1)
920 40033 the saving scene, second page (quick save 2)
1000 42204 a message typing while a cross-fade runs in the background
1135 40033 a screen effect running (quick save 3)
1295 42205 the map page screen
1320 42206 the main menu page screen
'
LAST=1330

# The title's start button (a click ends its fade in, the button fades it
# out, a click ends that fade), then the pointer on the middle of the screen
# and a click every 15 frames up to the map (the middle row at a choice), and
# the back click that leaves the map (and the hint board) for the main menu.
play_input() {
  printf '1 move 100 670\n1 click 100 670\n3 click 100 670\n'
  for frame in $(seq 40 15 1285); do printf '%d move 640 300\n%d click 640 300\n' "$frame" "$frame"; done
  printf '1300 down 640 300 right\n1310 up 640 300 right\n'
  echo "$MOMENTS" | awk 'NF { print $1, "command", $2 }'
}

# The frames after a load at which the state is dumped: the load is the
# command at frame LOAD_AT, the picture settled by DUMP_AT.
LOAD_AT=2
DUMP_AT=10

# loaddump FILE COMMAND DUMP: a fresh data folder holding only FILE; the
# game loads it with COMMAND (none: the global file, read at the start).
loaddump() {
  data="$work/data-$(basename "$1")"
  rm -rf "$data"
  mkdir -p "$data/$folder/savedata"
  cp "$1" "$data/$folder/savedata/"
  input="$work/load-input"
  if [ -n "$2" ]; then echo "$LOAD_AT command $2" >"$input"; else : >"$input"; fi
  XDG_DATA_HOME="$data" "$program" --headless --frames $((DUMP_AT + 1)) --input "$input" \
    --dump "$DUMP_AT:$3"
}

# The command that loads a save file: slot files 001-060 by the load menu,
# 101-110 by quick load (newest first); the global file by starting.
load_command() {
  case "$1" in
    SAVEDATA.G) echo "" ;;
    SAVEDATA.1??) echo $((40141 + ${1#SAVEDATA.} - 101)) ;;
    SAVEDATA.*) echo $((42401 + $(echo "${1#SAVEDATA.}" | sed 's/^0*//') - 1)) ;;
  esac
}

case "$mode" in
  make)
    play_input >"$work/input"
    XDG_DATA_HOME="$work/play" "$program" --headless --frames "$LAST" --input "$work/input"
    rm -rf "$here/files" "$here/dumps"
    mkdir -p "$here/files"
    cp "$work/play/$folder/savedata/SAVEDATA."* "$here/files/"
    "$0" dumps "$program"
    ;;
  dumps | check)
    status=0
    mkdir -p "$here/dumps"
    for save in "$here"/files/SAVEDATA.*; do
      name=$(basename "$save")
      loaddump "$save" "$(load_command "$name")" "$work/$name.dump"
      if [ "$mode" = dumps ]; then
        cp "$work/$name.dump" "$here/dumps/$name.txt"
      elif ! diff -u "$here/dumps/$name.txt" "$work/$name.dump"; then
        echo "saves.sh: $save no longer loads to the state in dumps/$name.txt" >&2
        status=1
      fi
    done
    exit $status
    ;;
  *) echo "usage: $0 check|make|dumps ORV" >&2; exit 2 ;;
esac
