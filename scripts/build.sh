#!/bin/sh
# Configures and builds into build/ with Ninja (and ccache when present).
# Arguments go to cmake when it configures the build folder the first time.
# BUILD_TARGET builds one target (and what it needs) instead of everything.
set -eu
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$BUILD_DIR" -j "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
