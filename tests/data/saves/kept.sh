# Shared by make.sh and check.sh (sourced, not run): how a kept save file is
# loaded. Each set of kept files (a folder here, named after the day it was
# made) has its moments.sh, which sets KEPT, the table of its files, and
# what make.sh plays to make them: LAST, play_input and PINNED.

# The data folder's game folder, where the engine keeps its saves.
game_folder="tinsel-hats-gw/ペロナリ -灯りの部屋-"

# The frames of a check: the load is the command at LOAD_AT.
LOAD_AT=2

# KEPT: every kept file of a set, one a line, fields split by "|":
#   name      the file in files/
#   saved     the action that saves it while make.sh plays the demo ("FRAME
#             VERB ARGS"; none: the engine writes the file on its own)
#   moment    what the state dump shows after that frame (an extended
#             regular expression): make.sh refuses a play that missed it
#   play on   the input after the load at frame LOAD_AT, back to that moment
#             (actions split by ";")
#   dump at   the frame whose state dump is kept in dumps/
#   loaded    what that dump shows (a regular expression, checked by make.sh)
#   what      what the file holds, in words
# Slot N (0-59) is file SAVEDATA.(N+1), saved by menu command 42201+N or by
# its plate on the save screen; quick saves rotate through SAVEDATA.101-110,
# the newest first.

# read_set FOLDER: the set of kept files in FOLDER (its moments.sh).
read_set() {
  set_folder=$(cd "$1" && pwd)
  . "$set_folder/moments.sh"
}

# kept_field NAME N: field N (1-7) of the file's line.
kept_field() {
  echo "$KEPT" | awk -F'|' -v name="$1" -v n="$2" '$1 == name { print $n }'
}

# kept_names: the kept files, in the table's order.
kept_names() {
  echo "$KEPT" | awk -F'|' 'NF { print $1 }'
}

# load_command NAME: the menu command that loads the file (none for the
# global file, read as the game starts).
load_command() {
  case "$1" in
    SAVEDATA.G) ;;
    SAVEDATA.1??) echo $((40141 + ${1#SAVEDATA.1} - 1)) ;;
    SAVEDATA.*) echo $((42401 + $(echo "${1#SAVEDATA.}" | sed 's/^0*//') - 1)) ;;
  esac
}

# input_lines TEXT: the ";"-split input of a table field, one action a line.
input_lines() {
  echo "$1" | tr ';' '\n' | sed 's/^ *//; /^$/d'
}

# saved_state DUMP: the sections of a state dump that a loaded game sets;
# the program's own (the frame, the menus, the settings) are left out.
saved_state() {
  awk '/^\[/ { keep = ($0 != "[frame]" && $0 != "[menu]" && $0 != "[settings]") } keep' "$1"
}

# load_and_dump ORV GAME FILE DUMP: a data folder holding only FILE, the game
# in folder GAME; the file is loaded, the table's input plays on, and the
# state dump at the table's frame is written to DUMP. Script diagnostics go
# to DUMP.log.
load_and_dump() {
  name=$(basename "$3")
  scratch=$(mktemp -d)
  mkdir -p "$scratch/data/$game_folder/savedata"
  cp "$3" "$scratch/data/$game_folder/savedata/"
  command=$(load_command "$name")
  {
    if [ -n "$command" ]; then echo "$LOAD_AT command $command"; fi
    input_lines "$(kept_field "$name" 4)"
  } >"$scratch/input"
  at=$(kept_field "$name" 5)
  status=0
  SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch" \
    XDG_DATA_HOME="$scratch/data" "$1" --headless --frames $((at + 1)) --input "$scratch/input" \
    --dump "$at:$scratch/dump" "$2" 2>"$4.log" || status=$?
  if [ $status -eq 0 ]; then saved_state "$scratch/dump" >"$4"; fi
  rm -rf "$scratch"
  return $status
}
