#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite on SQLite and
# PostgreSQL. When GRAVO_TEST_PG is not set, a throwaway PostgreSQL server is
# started on a loopback port for the run and stopped afterwards. GRAVO_BUILD_DIR
# and GRAVO_BUILD_TARGETS choose another build (see build.sh and sanitize.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh ${GRAVO_BUILD_TARGETS:-}

pgdir=""
cleanup() { if [ -n "$pgdir" ]; then bash scripts/pg-server.sh stop "$pgdir"; rm -rf "$pgdir"; fi; }
trap cleanup EXIT
if [ -z "${GRAVO_TEST_PG:-}" ]; then
  pgdir=$(mktemp -d /tmp/gravo-pg.XXXXXX)
  chmod 755 "$pgdir"
  port=${GRAVO_TEST_PG_PORT:-55432}
  bash scripts/pg-server.sh start "$pgdir" "$port"
  export GRAVO_TEST_PG="Provider=PostgreSQL;Host=127.0.0.1;Port=$port;Database=postgres;User ID=postgres"
fi

export QT_QPA_PLATFORM=offscreen
export TZ=Europe/Berlin
ctest --test-dir "${GRAVO_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)" "$@"
