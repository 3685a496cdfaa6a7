#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, C++20, Qt 6). GRAVO_BUILD_DIR names
# another build tree; arguments are the targets to build (all by default).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${GRAVO_BUILD_DIR:-build}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
