#!/bin/sh
# CPU time of the program over 10 s of idle running under a virtual X server.
# Usage: xvfb-run -a scripts/measure-idle.sh
set -eu
cd "$(dirname "$0")/.."
data=$(mktemp -d)
export XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$data" SDL_AUDIODRIVER=dummy
"${BUILD_DIR:-build}/orv" -W &
pid=$!
sleep 6
t0=$(awk '{print $14+$15}' "/proc/$pid/stat")
sleep 10
t1=$(awk '{print $14+$15}' "/proc/$pid/stat")
ticks=$(getconf CLK_TCK)
echo "idle CPU over 10 s: $((t1 - t0)) ticks of 1/$ticks s ($(( (t1 - t0) * 100 / (10 * ticks) ))% of one core)"
kill -9 "$pid"
rm -rf "$data"
