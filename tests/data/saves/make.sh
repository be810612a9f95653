#!/bin/sh
# Makes a set of kept save files: plays the demo headless, saving at the
# moments its moments.sh lists, and keeps in the set's folder the files
# (files/), the game data they load from (game/) and the state each loads to
# (dumps/).
#
#   make.sh SET BUILD         makes the set in folder SET (which holds its
#                             moments.sh) from a build folder BUILD with orv,
#                             its demo and the tools
#   make.sh dumps SET BUILD   writes only SET/dumps/ again, from the kept
#                             files and game data, for a state dump that
#                             gained a field
#
# A kept set is a record of the saves players have: never make it again, nor
# its dumps, to make a failing check pass (README.md says what to do). When
# the save format grows, make a new set beside the old ones.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/kept.sh"
mode=all
if [ "${1:-}" = dumps ]; then
  mode=dumps
  shift
fi
read_set "${1:?usage: make.sh [dumps] SET BUILD}"
build=$(cd "${2:?usage: make.sh [dumps] SET BUILD}" && pwd)
orv=$build/orv
orvpack=$build/tools/orvpack/orvpack
orvimage=$build/tools/orvimage/orvimage
orvsound=$build/tools/orvsound/orvsound
demo=$build/demo
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# one_pixel_png FILE: a PNG of one grey pixel.
one_pixel_png() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
header = struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0)
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
              chunk(b"IDAT", zlib.compress(b"\x00\x80\x80\x80\xff")) + chunk(b"IEND", b""))
PY
}

# blank PICTURE: the picture made empty, its size kept.
blank() {
  "$orvimage" decode "$1" -o "$work/picture.png"
  size=$(od -An -tu1 -j16 -N8 "$work/picture.png" | awk '{ print $3 * 256 + $4, $7 * 256 + $8 }')
  # shellcheck disable=SC2086 # width and height
  "$orvimage" encode "$work/pixel.png" -o "$1" --canvas $size --at 0 0
}

pin_game() {
  one_pixel_png "$work/pixel.png"
  echo "$PINNED" | while read -r pack how members; do
    [ -n "$pack" ] || continue
    stage=$work/pin/$pack
    mkdir -p "$stage"
    rm -rf "$work/members"
    # shellcheck disable=SC2086 # one member a word
    "$orvpack" extract "$demo/$pack" $members -C "$work/members"
    for member in "$work/members"/*; do
      case "$how" in
        blank) blank "$member" ;;
        vorbis)
          "$orvsound" decode "$member" -o "$work/sound.wav"
          "$orvsound" encode "$work/sound.wav" -o "$member" --codec vorbis
          ;;
      esac
      mv "$member" "$stage/"
    done
  done
  rm -rf "$set_folder/game"
  (cd "$work/pin" && find . -name '*.pk' -type d) | while read -r pack; do
    mkdir -p "$set_folder/game/$(dirname "$pack")"
    "$orvpack" create "$set_folder/game/$pack" "$work/pin/$pack"
  done
}

# write_dumps: the state each kept file loads to, which must be the same from
# the pinned data as from the demo, and show the moment it was made at.
write_dumps() {
  rm -rf "$set_folder/dumps"
  mkdir -p "$set_folder/dumps"
  failed=0
  for name in $(kept_names); do
    load_and_dump "$orv" "$demo" "$set_folder/files/$name" "$work/demo-$name"
    load_and_dump "$orv" "$set_folder/game" "$set_folder/files/$name" "$set_folder/dumps/$name.txt"
    rm -f "$set_folder/dumps/$name.txt.log"
    if ! diff -u "$work/demo-$name" "$set_folder/dumps/$name.txt"; then
      echo "make.sh: $name loads otherwise from game/ than from the demo; pin more of the demo" >&2
      failed=1
    elif ! grep -Eq "$(kept_field "$name" 6)" "$set_folder/dumps/$name.txt"; then
      echo "make.sh: $name does not play on to \"$(kept_field "$name" 7)\"" >&2
      failed=1
    fi
  done
  return $failed
}

if [ $mode = dumps ]; then
  write_dumps
  exit
fi
# A set is made once: its files are the record.
if [ -e "$set_folder/files" ]; then
  echo "make.sh: $set_folder already holds kept files; make a new set beside it" >&2
  exit 1
fi

# The play, with a state dump at every save.
play_input >"$work/input"
dumps=
for name in $(kept_names); do
  frame=$(kept_field "$name" 2 | awk '{ print $1 }')
  if [ -n "$frame" ]; then dumps="$dumps --dump $frame:$work/moment-$name"; fi
done
# shellcheck disable=SC2086 # one option a word
SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" XDG_DATA_HOME="$work/play" \
  "$orv" --headless --frames "$LAST" --input "$work/input" $dumps "$demo" 2>"$work/play.log"
failed=0
for name in $(kept_names); do
  if [ -f "$work/moment-$name" ] && ! grep -Eq "$(kept_field "$name" 3)" "$work/moment-$name"; then
    echo "make.sh: $name was saved at another moment than \"$(kept_field "$name" 7)\"" >&2
    failed=1
  fi
  if [ ! -f "$work/play/$game_folder/savedata/$name" ]; then
    echo "make.sh: the play wrote no $name" >&2
    failed=1
  fi
done
[ $failed -eq 0 ] || exit 1

mkdir -p "$set_folder/files"
for name in $(kept_names); do cp "$work/play/$game_folder/savedata/$name" "$set_folder/files/"; done
pin_game
write_dumps
