#!/bin/sh
# Builds the program, the demo and the automation and game tests with
# AddressSanitizer and UndefinedBehaviorSanitizer (the "asan" CMake presets,
# into build-asan/) and runs those tests: the program end to end in automation
# mode and the game in process. Any memory fault, leak or undefined behaviour
# fails the run. Too slow for every test run, so scripts/test.sh leaves it out.
set -eu
cd "$(dirname "$0")/.."
if [ ! -f build-asan/build.ninja ]; then
  cmake --preset asan
fi
cmake --build build-asan -j "$(nproc)" --target app_tests game_tests orv orvscript demo
export SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --preset asan
