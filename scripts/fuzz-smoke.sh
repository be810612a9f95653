#!/bin/sh
# Builds every libFuzzer target with clang (ASan and UBSan) and runs each for a
# few seconds from its seed corpus, fuzz/<folder>/corpus/<target>/: a smoke run
# that catches a target that crashes, leaks or stalls on its seeds or soon
# after. Long fuzzing runs are done by hand with the same binaries.
# FUZZ_BUILD_DIR (default build-fuzz) and FUZZ_SECONDS (default 3) adjust it.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
FUZZ_SECONDS=${FUZZ_SECONDS:-3}
if [ ! -f "$FUZZ_BUILD_DIR/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$FUZZ_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORV_BUILD_FUZZ=ON -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF
fi
cmake --build "$FUZZ_BUILD_DIR" --target fuzzers -j "$(nproc)"

failed=""
for target in "$FUZZ_BUILD_DIR"/fuzzers/*; do
  name=$(basename "$target")
  corpus=$(find fuzz -path "*/corpus/$name" -type d | head -n 1)
  if [ -z "$corpus" ]; then
    echo "fuzz-smoke: $name has no seed corpus (fuzz/<folder>/corpus/$name/)"
    failed="$failed $name"
    continue
  fi
  # New inputs go to a scratch folder, so the seeds stay as committed.
  scratch=$(mktemp -d)
  mkdir -p "$FUZZ_BUILD_DIR/artifacts"
  # UBSan reports and goes on, so its reports count as failures too.
  if "$target" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$FUZZ_BUILD_DIR/artifacts/$name-" "$scratch" "$corpus" >"$scratch.log" 2>&1 &&
     ! grep -q "runtime error:" "$scratch.log"; then
    echo "fuzz-smoke: $name ok"
  else
    tail -n 40 "$scratch.log"
    echo "fuzz-smoke: $name FAILED"
    failed="$failed $name"
  fi
  rm -rf "$scratch" "$scratch.log"
done
if [ -n "$failed" ]; then
  echo "fuzz-smoke: failed:$failed"
  exit 1
fi
