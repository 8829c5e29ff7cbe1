#!/usr/bin/env bash
# Installs every Debian 12 package the build, the programs and the tests need,
# and the benchmarks' tools (wget2, the crawler scripts/bench-wget2.sh runs
# beside the capture pipeline, with jq and time to read its figures).
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    build-essential cmake ninja-build ccache pkg-config \
    qt6-base-dev libqt6opengl6-dev libgl-dev \
    libcurl4-openssl-dev libsqlite3-dev libpugixml-dev libsodium-dev libphonenumber-dev \
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev \
    wget2 jq time \
    desktop-file-utils appstream dpkg-dev file \
    libssl-dev zlib1g-dev libbrotli-dev \
    ca-certificates openssl xvfb xauth >/dev/null
