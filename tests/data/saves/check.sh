#!/bin/sh
# Loads one kept save file with the program and the game data kept beside it,
# plays on as its set's moments.sh says and compares the state with the dump
# kept for it. The test suite runs it once a file; it writes nothing here
# (ORV_UPDATE_EXPECTED does not apply: the files and dumps are a record).
#
#   check.sh ORV SET NAME     ORV: the program; SET: the set's folder; NAME:
#                             a file in SET/files/
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/kept.sh"
orv=${1:?usage: check.sh ORV SET NAME}
read_set "${2:?usage: check.sh ORV SET NAME}"
name=${3:?usage: check.sh ORV SET NAME}
if [ -z "$(kept_field "$name" 1)" ]; then
  echo "check.sh: $name has no line in $set_folder/moments.sh" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! load_and_dump "$orv" "$set_folder/game" "$set_folder/files/$name" "$work/dump"; then
  cat "$work/dump.log" >&2
  echo "check.sh: the program stopped while loading $name ($(kept_field "$name" 7))" >&2
  exit 1
fi
if ! diff -u "$set_folder/dumps/$name.txt" "$work/dump"; then
  grep -v 'no interface picture' "$work/dump.log" >&2 || true
  echo "check.sh: $name ($(kept_field "$name" 7)) no longer loads to the state in dumps/$name.txt;" \
    "players' saves of this form need a reader (see README.md)" >&2
  exit 1
fi
