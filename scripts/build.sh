#!/usr/bin/env bash
# Configures and builds the programs into build/ (override with BUILD_DIR);
# extra args go to cmake (scripts/test.sh adds the tests and benchmarks with
# -DVARNEL_BUILD_TESTS=ON -DVARNEL_BUILD_BENCH=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} \
    -DVARNEL_BUILD_TESTS=OFF -DVARNEL_BUILD_BENCH=OFF "$@"
cmake --build "$BUILD_DIR" -j"$(nproc)"
