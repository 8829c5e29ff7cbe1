#!/usr/bin/env bash
# Builds and runs the page extractor benchmark in Release over a corpus of real
# HTML (Debian's Python documentation, installed here when missing). Extra
# arguments go to the benchmark (for example --benchmark_filter=Corpus).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-bench}
CORPUS=${VARNEL_CORPUS_DIR:-/usr/share/doc/python3.11/html}
if [ ! -d "$CORPUS" ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends python3.11-doc >/dev/null
fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" --target bench_extract -j"$(nproc)"
VARNEL_CORPUS_DIR="$CORPUS" "$BUILD_DIR/bench/bench_extract" "$@"
