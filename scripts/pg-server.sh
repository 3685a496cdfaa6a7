#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests.
#   pg-server.sh start DIR PORT   initialises DIR and starts a server on 127.0.0.1:PORT
#   pg-server.sh stop DIR         stops it
# The server skips fsync (a test server's data need not survive a crash);
# PG_FSYNC=on starts it with the defaults of a real server instead.
# Run as root, the server runs as the postgres user (it refuses to run as root).
set -euo pipefail
cmd=$1; dir=$2
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
  start)
    port=$3
    durability="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    [ "${PG_FSYNC:-off}" = on ] && durability=""
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
    as_owner "$bindir/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-h 127.0.0.1 -p $port -k $dir $durability" start >/dev/null \
      || { cat "$dir/server.log" >&2; exit 1; }
    ;;
  stop)
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    ;;
esac
