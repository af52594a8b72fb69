#!/usr/bin/env bash
# Builds the I/O tests under ThreadSanitizer and runs the worker-thread and posted-message
# tests; any reported race fails the run. Usage: scripts/tsan.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-tsan}
jobs=${JOBS:-$(nproc)}

# -O1 with line tables: quick to build, still readable race reports.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" -DCMAKE_C_FLAGS="-O1 -g1" \
      -DFOLIVANT_TSAN=ON -DFOLIVANT_SANITIZE=OFF -DFOLIVANT_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target test_io
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
"$build"/tests/test_io \
    --gtest_filter='IOThread*:ViewMessages.*:Async.*:PostedMessages.*:PixaIO.*Worker*:PixaIO.Asynchronous*'
