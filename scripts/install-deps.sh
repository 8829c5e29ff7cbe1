#!/usr/bin/env bash
# Installs every Debian 12 package the build, the programs and the tests need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    build-essential cmake ninja-build ccache pkg-config \
    qt6-base-dev libqt6opengl6-dev libgl-dev \
    libcurl4-openssl-dev libsqlite3-dev libpugixml-dev libsodium-dev \
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev \
    libssl-dev zlib1g-dev libbrotli-dev \
    ca-certificates openssl xvfb xauth >/dev/null
