#!/usr/bin/env bash
# Builds the fuzz targets with clang (build-fuzz) and runs the data file's for a bounded time, seeded
# with fuzz/corpus. Fails on a crash, a hang (an input over 10 s) or a written file that is not stable;
# the input that did it is left as build-fuzz/crash-* (or timeout-*, oom-*).
# Usage: fuzz/run.sh [seconds]   (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
BUILD=${BUILD:-build-fuzz}
JOBS=${JOBS:-4}

./scripts/install-deps.sh
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDATROVIX_FUZZ=ON -DDATROVIX_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target fuzz_datafile

# New inputs go to the scratch folder (the first one named); the seeds in the repository stay as they are.
scratch="$BUILD/fuzz/corpus-datafile"
mkdir -p "$scratch"
"$BUILD/fuzz/fuzz_datafile" -max_total_time="$seconds" -timeout=10 -max_len=16384 -print_final_stats=1 \
  -artifact_prefix="$BUILD/" "$scratch" fuzz/corpus
