#!/bin/sh
# Sets up, builds and runs every test. Window tests run under a virtual X
# server; sound goes to SDL's dummy driver. Then the demo is played for two
# minutes under the sanitizers with random input, and every fuzz target runs a
# few seconds from its seed corpus.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/check-format.sh
./scripts/build.sh
export SDL_AUDIODRIVER=dummy
(
  cd "${BUILD_DIR:-build}"
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j "$(nproc)" --timeout 600
)
BUILD_DIR="${BUILD_DIR:-build}" ./scripts/soak.sh 2
./scripts/fuzz-smoke.sh
