#!/bin/sh
# Sets up, builds what playing needs (the program and the demo game, no tests
# or benchmarks) and plays: the game in the given folder, or the demo game.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
BUILD_TARGET=play ./scripts/build.sh
exec "${BUILD_DIR:-build}/orv" "$@"
