#!/usr/bin/env bash
# Builds and runs the capture benchmark: the real Mernix, headless, harvests a
# generated site of 20,000 cross-linked pages with cycles served on 127.0.0.1,
# once with no added latency (SimProcess_Capture 20) and once with 50 ms added
# to every answer (SimProcess_Capture 100). Prints pages per second and
# distinct pages fetched per second (steady part and from launch), CPU per
# page, and Mernix's resident memory after 1,000 and 20,000 pages. Each run is
# bounded by VARNEL_BENCH_LIMIT_S seconds (default 300).
# Extra arguments go to the benchmark (for example --benchmark_filter=sim:20/).
# VARNEL_BENCH_SPLIT_COUNT sets the research's rows per data file (default 5000),
# VARNEL_BENCH_SERIES names a file for the samples, VARNEL_BENCH_KEEP a folder
# that receives the research's data files.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-bench}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNEL_BUILD_TESTS=ON >/dev/null
cmake --build "$BUILD_DIR" --target bench_capture -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen VARNEL_NONINTERACTIVE=1
echo "load average before the run: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
"$BUILD_DIR/bench/bench_capture" "$@" 2> >(grep -v -e 'propagateSizeHints' -e 'does not support raise' -e '^QStandardPaths' >&2)
