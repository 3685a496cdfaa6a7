#!/usr/bin/env bash
# Times the card and punch imports of a generated company's month.
#   bench/import.sh [--holders "2000 10000"] [--engines "sqlite postgresql"] [--runs N]
#                   [--fsync on|off] [--baseline BUILD_DIR]
# Prints one line per engine and company size, the median of N runs (default 1):
#   import  sqlite  10000  cards 0.91 s 60 MB  punches 3.2 s 80 MB  again 1.1 s 70 MB  floor 0.9 s
# "again" imports the same month a second time (every punch already there);
# "floor" copies the imported punch rows into the database as it was before the
# import in one statement: INSERT … SELECT on SQLite, psql's COPY on PostgreSQL
# (what the server itself needs to store the rows): the least the import could cost.
# For postgresql a throwaway server is started on a free loopback port and stopped
# at the end, with fsync off unless --fsync on; the In/Out database stays an
# SQLite file in both cases. --baseline times another build's gravo-cli (an
# earlier version) in the same run, each of its runs just before the one of this
# build, on a company of its own; its lines end in "baseline".
set -euo pipefail
holders="2000 10000"
engines="sqlite"
runs=1
fsync=off
baseline=""
while [ $# -gt 0 ]; do
  case "$1" in
    --holders) holders=$2; shift 2 ;;
    --engines) engines=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --fsync) fsync=$2; shift 2 ;;
    --baseline) baseline=$(cd "$2" && pwd)/src/gravo-cli; shift 2 ;;
    [0-9]*) holders=$*; break ;; # the old form: bench/import.sh 2000 10000
    *) echo "usage: $0 [--holders \"N ...\"] [--engines \"sqlite postgresql\"] [--runs N] [--fsync on|off] [--baseline BUILD_DIR]" >&2; exit 2 ;;
  esac
done
source "$(dirname "$0")/common.sh"

pgdir=""
pgport=""
cleanup() { if [ -n "$pgdir" ]; then bash "$root/scripts/pg-server.sh" stop "$pgdir"; rm -rf "$pgdir"; fi; }
trap cleanup EXIT
start_pg() {
  [ -z "$pgdir" ] || return 0
  pgport=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  pgdir=$(mktemp -d /tmp/gravo-bench-pg.XXXXXX)
  chmod 755 "$pgdir"
  PG_FSYNC=$fsync bash "$root/scripts/pg-server.sh" start "$pgdir" "$pgport"
}

# time_of WORK NAME COMMAND...: runs the command, prints "SECONDS MB". It starts after
# sync, so that the files written to prepare it are not written back at its commits.
time_of() {
  local work=$1 name=$2
  shift 2
  sync
  /usr/bin/time -f "%e %M" -o "$work/$name.time" "$@" >"$work/$name.out" 2>"$work/$name.err" \
    || { echo "$name failed:" >&2; cat "$work/$name.err" >&2; exit 1; }
  awk '{ printf "%s %d", $1, $2 / 1024 }' "$work/$name.time"
}

median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

pg_sql() { psql -q -h 127.0.0.1 -p "$pgport" -U postgres -d "$1" -v ON_ERROR_STOP=1 -c "$2" >/dev/null; }

one_run() { # ENGINE HOLDERS -> "cards_s cards_mb punches_s punches_mb again_s again_mb floor_s floor_mb"
  local engine=$1 n=$2 work db
  work=$(new_company "$n")
  if [ "$engine" = postgresql ]; then
    db="bench_$$_$RANDOM"
    psql -q -h 127.0.0.1 -p "$pgport" -U postgres -d postgres -c "CREATE DATABASE $db" >/dev/null
    printf '[Database]\nDBString=Provider=PostgreSQL;Host=127.0.0.1;Port=%s;Database=%s;User ID=postgres\n' \
      "$pgport" "$db" >>"$work/GRAVO.ini"
    "$cli" --dir "$work" init >/dev/null 2>&1
  fi
  "$cli" --dir "$work" import departments >/dev/null 2>&1
  local cards punches floor="- -"
  cards=$(time_of "$work" cards "$cli" --dir "$work" import cards --month 2026-03)
  [ "$engine" = sqlite ] && sqlite3 "$work/GRAVO.db" ".backup '$work/before.db'"
  # PostgreSQL's floor starts from a copy of the database as it is now.
  [ "$engine" = postgresql ] && pg_sql postgres "CREATE DATABASE ${db}_floor TEMPLATE $db"
  punches=$(time_of "$work" punches "$cli" --dir "$work" import punches --month 2026-03)
  if [ "$engine" = sqlite ]; then
    # The floor: the same punch rows copied into AttendData of the file as it was
    # before the import, in one INSERT … SELECT.
    floor=$(time_of "$work" floor sqlite3 "$work/before.db" "ATTACH '$work/GRAVO.db' AS done;
      BEGIN; INSERT INTO AttendData (ControllerID, CardNo, RecDateTime, HolderNo, AttendNo, No1, No2, Remarks)
      SELECT ControllerID, CardNo, RecDateTime, HolderNo, AttendNo, No1, No2, Remarks FROM done.AttendData; COMMIT;")
  else
    # The floor: the imported punch rows sent back with one COPY by psql into
    # AttendData of the database as it was before the import.
    local cols="ControllerID, CardNo, RecDateTime, HolderNo, AttendNo, No1, No2, Remarks"
    pg_sql "$db" "\\copy (SELECT $cols FROM AttendData) TO '$work/punches.tsv'"
    floor=$(time_of "$work" floor psql -q -h 127.0.0.1 -p "$pgport" -U postgres -d "${db}_floor" \
      -v ON_ERROR_STOP=1 -c "\\copy AttendData ($cols) FROM '$work/punches.tsv'")
    pg_sql postgres "DROP DATABASE ${db}_floor"
  fi
  echo "$cards $punches $(time_of "$work" again "$cli" --dir "$work" import punches --month 2026-03) $floor"
  if [ "$engine" = postgresql ]; then
    psql -q -h 127.0.0.1 -p "$pgport" -U postgres -d postgres -c "DROP DATABASE $db" >/dev/null
  fi
  rm -rf "$work"
}

ours=$cli
for engine in $engines; do
  case "$engine" in
    sqlite) ;;
    postgresql) start_pg ;;
    *) echo "unknown engine $engine (sqlite, postgresql)" >&2; exit 2 ;;
  esac
done
# The engines take turns run by run (the first engine alternating), so that a
# slower phase of the machine weighs on both alike and their ratio holds.
declare -A results based
for n in $holders; do
  for ((r = 0; r < runs; r++)); do
    order=$engines
    ((r % 2)) && order=$(echo "$engines" | awk '{ for (i = NF; i > 0; --i) printf "%s ", $i }')
    for engine in $order; do
      if [ -n "$baseline" ]; then cli=$baseline; based[$engine]+="$(one_run "$engine" "$n")"$'\n'; cli=$ours; fi
      results[$engine]+="$(one_run "$engine" "$n")"$'\n'
    done
  done
  col() { printf '%s' "$rows" | grep . | awk -v c="$1" '{ print $c }' | median; }
  for engine in $engines; do
    for which in ${baseline:+baseline} this; do
      if [ "$which" = baseline ]; then rows=${based[$engine]} tag="  baseline"; else rows=${results[$engine]} tag=""; fi
      printf 'import  %-10s %6s  cards %s s %s MB  punches %s s %s MB  again %s s %s MB  floor %s s%s\n' \
        "$engine" "$n" "$(col 1)" "$(col 2)" "$(col 3)" "$(col 4)" "$(col 5)" "$(col 6)" "$(col 7)" "$tag"
    done
  done
  results=() based=()
done
