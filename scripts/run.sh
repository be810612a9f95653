#!/bin/sh
# Sets up, builds and plays: the game in the given folder, or the demo game.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
exec "${BUILD_DIR:-build}/orv" "$@"
