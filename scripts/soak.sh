#!/bin/sh
# Plays the demo headless for MINUTES (default 60) under AddressSanitizer and
# UndefinedBehaviorSanitizer with random input that SEED (default 1) makes
# the same every time: clicks and the pointer anywhere, keys, the wheel, and
# the menu commands (saves and loads into random slots, quick save and quick
# load, return to the title, window sizes, full screen on and off, captures).
# The game runs in rounds of ROUND_FRAMES frames, one process each, over one
# data folder, so saves, the global file and the settings outlive a round.
#
# It fails on a sanitizer report or a crash (the round's exit status), a hang
# (no frame for 10 s: the round's state dump, written every 30 frames, stops
# changing), memory more than MEMORY_BOUND_MB above the first sample (taken
# every minute, in a round past its start-up), a save file that does not load back, and a lost or damaged
# file: one of the game's files (saves, the global file, the settings,
# captures) that a later round no longer finds, or a round that says one is
# damaged or could not be written. It prints the frames, saves, loads and
# memory of every minute.
#
# BUILD_DIR (default build-asan, built here with the "asan" preset) names
# the build to play; an ordinary build runs the same checks without the
# sanitizers.
set -eu
cd "$(dirname "$0")/.."
minutes=${1:-60}
seed=${2:-1}
build=${BUILD_DIR:-build-asan}
ROUND_FRAMES=${ROUND_FRAMES:-6000}
MEMORY_BOUND_MB=${MEMORY_BOUND_MB:-100}
DUMP_EVERY=30
HANG_SECONDS=10
# Memory is sampled in a round that has played this long, past its start-up.
WARM_SECONDS=10

if [ "$build" = build-asan ]; then
  [ -f build-asan/build.ninja ] || cmake --preset asan >/dev/null
  cmake --build build-asan --target orv demo >/dev/null
fi
program=$build/orv
work=$(mktemp -d)
pid=
# A round still playing when the soak fails is stopped with it.
trap '[ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
# AddressSanitizer keeps freed memory aside (256 MiB by default) to catch its
# use after free; a smaller store keeps it from looking like growing memory.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:quarantine_size_mb=16 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
saves="$work/data/tinsel-hats-gw/ペロナリ -灯りの部屋-/savedata"

fail() {
  echo "soak: $*" >&2
  exit 1
}

# The input of one round: an action every 1 to 8 frames.
round_input() {
  awk -v seed="$1" -v frames="$ROUND_FRAMES" 'BEGIN {
    srand(seed)
    split("enter space escape up down pageup pagedown ctrl+s ctrl+l", keys, " ")
    for (frame = 1; frame < frames - 1; frame += 1 + int(rand() * 8)) {
      r = rand()
      x = int(rand() * 1280); y = int(rand() * 720)
      if (r < 0.45) printf "%d move %d %d\n%d click %d %d\n", frame, x, y, frame, x, y
      else if (r < 0.50) printf "%d click %d %d right\n", frame, x, y
      else if (r < 0.62) printf "%d key %s\n", frame, keys[1 + int(rand() * 9)]
      else if (r < 0.67) printf "%d wheel %d\n", frame, int(rand() * 7) - 3
      else if (r < 0.72) printf "%d command %d\n", frame, 42201 + int(rand() * 60)
      else if (r < 0.77) printf "%d command %d\n", frame, 42401 + int(rand() * 60)
      else if (r < 0.82) printf "%d command 40033\n", frame
      else if (r < 0.86) printf "%d command %d\n", frame, 40141 + int(rand() * 10)
      else if (r < 0.87) printf "%d answer 1\n%d command 40129\n", frame, frame
      else if (r < 0.89) printf "%d command %d\n", frame, 43002 + int(rand() * 4)
      else if (r < 0.90) printf "%d command 40004\n", frame
      else if (r < 0.91) printf "%d command 40194\n", frame
      else printf "%d move %d %d\n", frame, x, y
    }
  }'
}

count_lines() { grep -c "$1" "$2" || true; }

# The files the game keeps between rounds, one path a line.
kept_files() { (cd "$work" && find data config -type f 2>/dev/null | sort); }
# What the game says when it finds one of its files damaged or cannot write one.
FILE_FAULTS='damaged\|could not be written\|cannot be read\|cannot write\|was not read'

start=$(date +%s)
deadline=$((start + minutes * 60))
next_sample=$start
first_rss=
: >"$work/kept"
frames=0
saved=0
loaded=0
round=0
while [ "$(date +%s)" -lt "$deadline" ]; do
  round=$((round + 1))
  round_input $((seed * 100000 + round)) >"$work/input"
  dumps=$(seq "$DUMP_EVERY" "$DUMP_EVERY" $((ROUND_FRAMES - 1)) | sed "s|.*|--dump &:$work/state|")
  # shellcheck disable=SC2086
  "$program" --headless --frames "$ROUND_FRAMES" --input "$work/input" $dumps >"$work/log" 2>&1 &
  pid=$!
  round_start=$(date +%s)
  last_change=$round_start
  last_stamp=
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    now=$(date +%s)
    stamp=$(stat -c %Y.%s "$work/state" 2>/dev/null || true)
    if [ "$stamp" != "$last_stamp" ]; then
      last_stamp=$stamp
      last_change=$now
    elif [ $((now - last_change)) -ge "$HANG_SECONDS" ] && kill -KILL "$pid" 2>/dev/null; then
      # A round that ended meanwhile did not hang: the loop ends, and its
      # exit status is looked at below. A sanitizer that is still writing its
      # report can look like a hang; the log shows it.
      tail -n 40 "$work/log" >&2
      fail "round $round (seed $seed) hung: no frame for $HANG_SECONDS s"
    fi
    if [ "$now" -ge "$next_sample" ] && [ $((now - round_start)) -ge "$WARM_SECONDS" ]; then
      rss=$(awk '/^VmRSS/ { print int($2 / 1024) }' "/proc/$pid/status" 2>/dev/null || true)
      if [ -n "$rss" ]; then
        first_rss=${first_rss:-$rss}
        echo "minute $(((now - start) / 60)): round $round, $frames frames before it, $saved saves, $loaded loads, ${rss} MiB"
        [ "$rss" -le $((first_rss + MEMORY_BOUND_MB)) ] ||
          fail "memory grew from $first_rss MiB to $rss MiB (bound: $MEMORY_BOUND_MB MiB)"
        next_sample=$((next_sample + 60))
      fi
    fi
  done
  status=0
  wait "$pid" || status=$?
  pid=
  if [ "$status" -ne 0 ]; then
    cat "$work/log" >&2
    fail "round $round (seed $seed) failed; its input is reproduced by: $0 with SEED $seed"
  fi
  kept_files >"$work/kept.now"
  lost=$(comm -23 "$work/kept" "$work/kept.now")
  [ -z "$lost" ] || fail "round $round (seed $seed) lost: $lost"
  mv "$work/kept.now" "$work/kept"
  ! grep -i "$FILE_FAULTS" "$work/log" >&2 || fail "round $round (seed $seed) found a file damaged or unwritable"
  frames=$((frames + ROUND_FRAMES))
  saved=$((saved + $(count_lines ' command 4220[1-9]\| command 422[1-5][0-9]\| command 42260\| command 40033' "$work/input")))
  loaded=$((loaded + $(count_lines ' command 424[0-6][0-9]\| command 4014[1-9]\| command 40150' "$work/input")))
done

# Every save left behind loads: the game started with it, the load command
# given, and no diagnostic saying it was refused.
for file in "$saves"/SAVEDATA.[0-9]*; do
  [ -e "$file" ] || continue
  number=${file##*.}
  number=$(echo "$number" | sed 's/^0*//')
  if [ "$number" -ge 101 ]; then command=$((40141 + number - 101)); else command=$((42401 + number - 1)); fi
  echo "2 command $command" >"$work/input"
  "$program" --headless --frames 5 --input "$work/input" >"$work/log" 2>&1 || fail "loading $file failed: $(cat "$work/log")"
  ! grep -qi "$FILE_FAULTS\|refused\|cannot" "$work/log" || fail "$file does not load: $(cat "$work/log")"
done
echo "soak: $frames frames in $round rounds, $saved saves, $loaded loads asked; nothing lost"
