#!/bin/sh
# Takes the screenshots of the AppStream metadata from the demo, in
# automation mode (so they are the same on every machine): the title screen,
# a page of the story and the first choice. The results are committed in
# screenshots/; run again after a change to what the demo shows.
# BUILD_DIR (default build) is where the program was built.
set -eu
cd "$(dirname "$0")"
program=../${BUILD_DIR:-build}/orv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" SDL_AUDIODRIVER=dummy

# The title once its fade in has ended.
"$program" --headless --frames 60 --shot 59:"$work/title.png"

# Past the title (a click ends its fade in, the start button fades it out, a
# click ends that fade), then a click every 20 frames: the pages of the first
# scene, to the first choice, with the pointer on its middle row.
{
  printf '1 move 100 670\n1 click 100 670\n3 click 100 670\n'
  for frame in $(seq 40 20 380); do echo "$frame click 640 300"; done
  echo "400 move 640 300"
} >"$work/input"
"$program" --headless --frames 420 --input "$work/input" --shot 339:"$work/story.png" --shot 419:"$work/choice.png"

mkdir -p screenshots
for name in title story choice; do
  convert "$work/$name.png" -strip -define png:exclude-chunks=date,time "screenshots/$name.png"
done
