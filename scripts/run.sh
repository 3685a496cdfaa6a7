#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program on the embedded
# SQLite database in the working directory ~/GravoData (created on first run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
workdir=${GRAVO_WORKDIR:-$HOME/GravoData}
mkdir -p "$workdir"
src=$(pwd)
cd "$workdir"
exec "$src/build/src/gravo" "$@"
