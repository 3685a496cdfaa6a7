#!/usr/bin/env bash
# Times `gravo-cli analyze` of a generated company's month (March 2026) against
# the strict floor (gravo-bench-floor: the run's reads, the range's DELETE and
# the same events and day codes written in one transaction, plain sqlite3).
#   bench/analyze.sh [--holders "2000 10000"] [--engines "sqlite postgresql"] [--pairs 3]
#                    [--fsync on|off] [--baseline BUILD_DIR]
# The company: departments of 50, shift types A (08:00-12:00 + 13:00-17:00), B
# (08:00-17:00) and C (09:00-18:00) by holder number, a month of punches with
# late, early and missing ones, confirmed leave for one holder in 25 on three days.
# The month is analysed once beforehand, so every timed run is the re-analysis
# users do after a correction (the range's events deleted and written again).
# SQLite: PAIRS pairs of runs on fresh copies of the same database, floor and
# analysis alternating which goes first; medians, the ratio, peak memory, and the
# run with 11 earlier months stored (its reads must not scan them). PostgreSQL: a
# throwaway server on a free port; the same company imported, PAIRS runs taking
# turns with as many SQLite runs, median against median (fsync off unless --fsync
# on), then for the largest company PAIRS runs with the 11 earlier months stored
# there too. --baseline also times another build's gravo-cli (an earlier version) in the
# same rounds, on the same databases; its lines end in "baseline". A build whose
# start-up check wants other indexes makes them beside ours on those databases,
# and both builds then write through both sets: compare such builds on databases
# of their own instead.
# Set TZ for the runs (default Europe/Berlin).
set -euo pipefail
source "$(dirname "$0")/common.sh"
cmake --build "$root/build" --target gravo-bench-floor >/dev/null
floorbin="$root/build/bench/gravo-bench-floor"
export TZ=${TZ:-Europe/Berlin}
sizes="2000 10000" engines="sqlite" pairs=3 fsync=off baseline=""
while [ $# -gt 0 ]; do
  case "$1" in
    --holders) sizes=$2; shift 2 ;;
    --engines) engines=$2; shift 2 ;;
    --pairs) pairs=$2; shift 2 ;;
    --fsync) fsync=$2; shift 2 ;;
    --baseline) baseline=$(cd "$2" && pwd)/src/gravo-cli; shift 2 ;;
    *) echo "usage: $0 [--holders \"2000 10000\"] [--engines \"sqlite postgresql\"] [--pairs N]" >&2; exit 2 ;;
  esac
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The holder-days and events an analysis printed ("Days X 12", "Events LA 3").
printed() { awk -v w="$1" '$1 == w { n += $NF } END { print n + 0 }' "$2"; }

leave_sql() {
  echo "BEGIN;"
  for day in 10 17 24; do
    echo "INSERT INTO LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, Confirm)
          SELECT HolderNo, 'SL', '2026-03-$day 00:00:00.000', '08:00', '18:00', 1 FROM HolderData
          WHERE CAST(substr(HolderNo, 2) AS INTEGER) % 25 = $((day % 25));"
  done
  echo "COMMIT;"
}

# analyse WORK [CLI]: one timed analysis of WORK's database; prints "seconds peak-KB".
# Every timed run starts after sync: the file copy made for it, or the server's writes
# of the run before, are not written back at its commit (an fsync there would).
analyse() {
  sync
  /usr/bin/time -f "%e %M" -o "$1/run.time" "${2:-$cli}" --dir "$1" analyze --month 2026-03 >"$1/run.out" 2>/dev/null
  cat "$1/run.time"
}

# fresh WORK [BASE]: WORK's database back to the analysed base (base.db, or BASE).
fresh() { rm -f "$1/GRAVO.db-wal" "$1/GRAVO.db-shm"; cp "$1/${2:-base.db}" "$1/GRAVO.db"; }

# history_sql [postgresql]: 11 earlier months, each a copy of March moved back by
# 31-day steps: punches, events, leave, roster and result rows (SQLite's words, or
# PostgreSQL's).
history_sql() {
  echo "BEGIN;"
  local cols
  cols=$(for d in $(seq 1 31); do printf "Day%d, " "$d"; done)
  for k in $(seq 1 11); do
    local month=$(((3 - k + 12 - 1) % 12 + 1)) year=$((k >= 3 ? 2025 : 2026))
    back() {
      if [ "${1:-}" = postgresql ]; then echo "$2 - interval '$((31 * k)) days'"
      else echo "strftime('%Y-%m-%d %H:%M:%f', $2, '-$((31 * k)) days')"; fi
    }
    echo "INSERT INTO AttendData (ControllerID, CardNo, RecDateTime, HolderNo, AttendNo)
          SELECT ControllerID, CardNo, $(back "${1:-}" RecDateTime), HolderNo, AttendNo FROM AttendData
          WHERE RecDateTime BETWEEN '2026-03-01' AND '2026-03-31 23:59:59.999';"
    echo "INSERT INTO AbsentData (HolderNo, RecDateTime, ScheDateTime, AttendNo, DeltaTime, Confirm)
          SELECT HolderNo, $(back "${1:-}" RecDateTime), $(back "${1:-}" ScheDateTime),
          AttendNo, DeltaTime, 1 FROM AbsentData WHERE ScheDateTime BETWEEN '2026-03-01' AND '2026-03-31 23:59:59.999';"
    echo "INSERT INTO LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, Confirm)
          SELECT HolderNo, AttendNo, $(back "${1:-}" LeaveDate), FromTime, ToTime, Confirm FROM LeaveData
          WHERE LeaveDate BETWEEN '2026-03-01' AND '2026-03-31 23:59:59.999';"
    for t in ArrangeData AttendResult; do
      echo "INSERT INTO $t (HolderNo, YearStr, MonthStr, $cols Lock, Confirm)
            SELECT HolderNo, '$year', '$month', $cols Lock, Confirm FROM $t WHERE YearStr = '2026' AND MonthStr = '3';"
    done
  done
  echo "COMMIT;"
}

pgdir="" pgport=""
cleanup() { if [ -n "$pgdir" ]; then bash "$root/scripts/pg-server.sh" stop "$pgdir"; rm -rf "$pgdir"; fi; }
trap cleanup EXIT
start_pg() {
  [ -n "$pgdir" ] && return
  pgport=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  pgdir=$(mktemp -d)
  chmod 755 "$pgdir"
  PG_FSYNC=$fsync bash "$root/scripts/pg-server.sh" start "$pgdir" "$pgport"
}

for holders in $sizes; do
  work=$(shifted_company "$holders")
  leave_sql | sqlite3 "$work/GRAVO.db"
  "$cli" --dir "$work" analyze --month 2026-03 >"$work/first.out" 2>/dev/null
  cp "$work/GRAVO.db" "$work/base.db"
  cp "$work/GRAVO.db" "$work/month.db"
  days=$(printed Days "$work/first.out") events=$(printed Events "$work/first.out")
  secs="" kbs="" floors="" bases=""
  for i in $(seq 1 "$pairs"); do
    for which in $( ((i % 2)) && echo "floor gravo" || echo "gravo floor") ${baseline:+base}; do
      fresh "$work"
      if [ "$which" = floor ]; then
        sync
        "$floorbin" --db "$work/GRAVO.db" --answers "$work/base.db" --month 2026-03 >"$work/floor.out"
        floors+=" $(awk '{ print $2 }' "$work/floor.out")"
        read -r _ _ _ _ _ _ fe _ fd <"$work/floor.out"
      elif [ "$which" = base ]; then
        read -r s _ < <(analyse "$work" "$baseline")
        bases+=" $s"
      else
        read -r s kb < <(analyse "$work")
        secs+=" $s" kbs+=" $kb"
        gd=$(printed Days "$work/run.out") ge=$(printed Events "$work/run.out")
      fi
    done
  done
  if [ "$fe" != "$ge" ] || [ "$fd" != "$gd" ]; then
    echo "analyze and floor wrote different rows: events $ge / $fe, day codes $gd / $fd" >&2
    exit 1
  fi
  s=$(echo "$secs" | median) kb=$(echo "$kbs" | median) f=$(echo "$floors" | median)
  sqlite_s=$s
  echo "rows written: analyze $ge events, $gd day codes; floor $fe events, $fd day codes (first analysis: $events, $days)"
  case " $engines " in *" sqlite "*)
    awk -v n="$holders" -v s="$s" -v kb="$kb" -v f="$f" -v runs="$secs" -v fl="$floors" 'BEGIN {
      printf "analyze sqlite %6d %6.2f s %4d MB  floor %5.2f s  ratio %.2f   (runs%s; floor%s)\n", n, s, kb / 1024, f, s / f, runs, fl }'
    [ -z "$baseline" ] || awk -v n="$holders" -v s="$(echo "$bases" | median)" -v f="$f" -v runs="$bases" 'BEGIN {
      printf "analyze sqlite %6d %6.2f s  floor %5.2f s  ratio %.2f   (runs%s)  baseline\n", n, s, f, s / f, runs }' ;;
  esac

  if [ "$holders" = "${sizes##* }" ] && [[ " $engines " == *" sqlite "* ]]; then
    history_sql | sqlite3 "$work/base.db"
    hist="" histfloor=""
    for i in $(seq 1 "$pairs"); do
      fresh "$work"
      sync
      "$floorbin" --db "$work/GRAVO.db" --answers "$work/base.db" --month 2026-03 >"$work/floor.out"
      histfloor+=" $(awk '{ print $2 }' "$work/floor.out")"
      fresh "$work"
      read -r s kb < <(analyse "$work")
      hist+=" $s"
    done
    awk -v n="$holders" -v s="$(echo "$hist" | median)" -v b="$sqlite_s" -v f="$(echo "$histfloor" | median)" \
      -v f0="$f" -v runs="$hist" 'BEGIN {
      printf "analyze sqlite %6d %6.2f s with 11 earlier months stored: %.2f x the month alone (floor %.2f s, %.2f x)  ratio %.2f   (runs%s)\n",
        n, s, s / b, f, f / f0, s / f, runs }'
  fi

  if [[ " $engines " == *" postgresql "* ]]; then
    start_pg
    db="bench_$holders"
    psql -h 127.0.0.1 -p "$pgport" -U postgres -qc "CREATE DATABASE $db" postgres
    pw="$work/pg"
    mkdir -p "$pw"
    cp "$work/inout.db" "$pw/"
    sed "/^\[System\]/i [Database]\nDBString=Provider=PostgreSQL;Host=127.0.0.1;Port=$pgport;Database=$db;User ID=postgres\n" \
      "$work/GRAVO.ini" >"$pw/GRAVO.ini"
    pg() { psql -h 127.0.0.1 -p "$pgport" -U postgres -q -v ON_ERROR_STOP=1 "$db"; }
    "$cli" --dir "$pw" init >/dev/null 2>&1
    sqlite3 "$work/GRAVO.db" ".mode insert ShiftType" "SELECT * FROM ShiftType" | pg
    for what in departments "cards --month 2026-03" "punches --month 2026-03"; do
      # shellcheck disable=SC2086
      "$cli" --dir "$pw" import $what >/dev/null 2>&1
    done
    { fitting_roster_sql; leave_sql; } | pg
    "$cli" --dir "$pw" analyze --month 2026-03 >"$pw/first.out" 2>/dev/null
    # PostgreSQL and SQLite take turns (the first alternating), so that a slower
    # phase of the machine weighs on both alike; the ratio is of these runs.
    pgs="" pgkb="" pgbase="" sqs=""
    for i in $(seq 1 "$pairs"); do
      for which in $( ((i % 2)) && echo "pg sq" || echo "sq pg"); do
        if [ "$which" = sq ]; then
          fresh "$work" month.db
          read -r s _ < <(analyse "$work")
          sqs+=" $s"
        else
          echo "VACUUM ANALYZE;" | pg
          read -r s kb < <(analyse "$pw")
          pgs+=" $s" pgkb+=" $kb"
        fi
      done
      if [ -n "$baseline" ]; then
        echo "VACUUM ANALYZE;" | pg
        read -r s _ < <(analyse "$pw" "$baseline")
        pgbase+=" $s"
        "$cli" --dir "$pw" analyze --month 2026-03 >"$pw/run.out" 2>/dev/null
      fi
    done
    if [ "$(printed Events "$pw/run.out")" != "$ge" ] || [ "$(printed Days "$pw/run.out")" != "$gd" ]; then
      echo "PostgreSQL and SQLite analyses wrote different rows:" >&2
      paste "$pw/run.out" "$work/run.out" >&2
      exit 1
    fi
    awk -v n="$holders" -v s="$(echo "$pgs" | median)" -v kb="$(echo "$pgkb" | median)" -v b="$(echo "$sqs" | median)" \
      -v runs="$pgs" -v sruns="$sqs" 'BEGIN {
      printf "analyze postgresql %6d %6.2f s %4d MB  sqlite %5.2f s  ratio %.2f   (runs%s; sqlite%s)\n", n, s, kb / 1024, b, s / b, runs, sruns }'
    [ -z "$baseline" ] || awk -v n="$holders" -v s="$(echo "$pgbase" | median)" -v b="$(echo "$sqs" | median)" -v runs="$pgbase" 'BEGIN {
      printf "analyze postgresql %6d %6.2f s  sqlite %5.2f s  ratio %.2f   (runs%s)  baseline\n", n, s, b, s / b, runs }'
    if [ "$holders" = "${sizes##* }" ]; then
      # The same 11 earlier months on the server: its reads must not scan them either.
      { history_sql postgresql; echo "VACUUM ANALYZE;"; } | pg
      hist=""
      for i in $(seq 1 "$pairs"); do
        read -r s _ < <(analyse "$pw")
        hist+=" $s"
      done
      awk -v n="$holders" -v s="$(echo "$hist" | median)" -v b="$(echo "$pgs" | median)" -v runs="$hist" 'BEGIN {
        printf "analyze postgresql %6d %6.2f s with 11 earlier months stored: %.2f x the month alone   (runs%s)\n", n, s, s / b, runs }'
    fi
  fi
  [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
done
