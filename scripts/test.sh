#!/usr/bin/env bash
# Installs, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh -DVARNEL_BUILD_TESTS=ON -DVARNEL_BUILD_BENCH=ON
export QT_QPA_PLATFORM=offscreen VARNEL_NONINTERACTIVE=1
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" --timeout 600
