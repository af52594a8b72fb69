#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer. Usage: fuzz/build.sh [build-dir]
# (default build-fuzz). JOBS sets the parallel compile jobs (default: all processors).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
jobs=${JOBS:-$(nproc)}

# Warnings stay warnings here: clang warns of a few things GCC's strict build accepts.
CC=${CC:-clang-14} CXX=${CXX:-clang++-14} \
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DFOLIVANT_FUZZ=ON -DFOLIVANT_TESTS=OFF -DFOLIVANT_BENCH=OFF -DFOLIVANT_WERROR=OFF >/dev/null
cmake --build "$build" -j "$jobs"
