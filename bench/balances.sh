#!/usr/bin/env bash
# Times leave balances of a generated company's year (2026): every holder rostered
# all year on a day shift, AL counted (20 days, 5 carried until 31 March), ten
# days of AL and two half days each, SL uncounted beside it. One line each with
# seconds and peak memory for the grant, the balances, a ledger and the year-end.
#   bench/balances.sh [HOLDERS...]   default: 10000; KEEP=1 keeps the working directory
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000)

# balance_company HOLDERS: holders and departments imported, a year of rosters and leave.
balance_company() {
  local work
  work=$(new_company "$1")
  "$cli" --dir "$work" import departments >/dev/null 2>&1
  "$cli" --dir "$work" import cards --month 2026-03 >/dev/null 2>&1
  {
    echo "BEGIN;"
    echo "INSERT INTO ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, EndTime2)
          VALUES ('A', 'Two sections', '08:00', '12:00', '13:00', '17:00');"
    cells=$(printf ", 'A'%.0s" $(seq 1 31))
    columns=$(for d in $(seq 1 31); do printf ", Day%d" "$d"; done)
    for m in $(seq 1 12); do
      echo "INSERT INTO ArrangeData (HolderNo, YearStr, MonthStr$columns)
            SELECT HolderNo, '2026', '$m'$cells FROM HolderData;"
    done
    for d in 01-12 02-09 03-16 04-13 05-11 06-08 07-13 08-10 09-14 10-12; do
      echo "INSERT INTO LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, TotalTime, Confirm)
            SELECT HolderNo, 'AL', '2026-$d 08:00:00.000', '08:00', '17:00', 8,
                   (CAST(substr(HolderNo, 2) AS INTEGER) % 5 > 0) FROM HolderData;"
      echo "INSERT INTO LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, TotalTime, Confirm)
            SELECT HolderNo, 'SL', '2026-$d 08:00:00.000', '08:00', '12:00', 4, 1
            FROM HolderData WHERE CAST(substr(HolderNo, 2) AS INTEGER) % 7 = 0;"
    done
    for d in 11-02 12-07; do
      echo "INSERT INTO LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, TotalTime, Confirm)
            SELECT HolderNo, 'AL', '2026-$d 13:00:00.000', '13:00', '17:00', 4, 1 FROM HolderData;"
    done
    echo "COMMIT;"
  } | sqlite3 "$work/GRAVO.db"
  "$cli" --dir "$work" leave code --code AL --counted --year-days 20 --carry-cap 5 \
    --expiry 03-31 >/dev/null
  echo "$work"
}

for holders in "${sizes[@]}"; do
  work=$(balance_company "$holders")
  leave=$(sqlite3 "$work/GRAVO.db" "SELECT count(*) FROM LeaveData")
  echo "$holders holders, $leave leave records:"
  run() {
    local name=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/t" "$cli" --dir "$work" "$@" >"$work/out" 2>/dev/null
    read -r secs kb <"$work/t"
    printf "  %-22s %6d %7.2f s %5d MB  %s lines\n" "$name" "$holders" "$secs" $((kb / 1024)) "$(wc -l <"$work/out")"
  }
  run "leave grant --all" leave grant --all --code AL --year 2026
  run "leave balance" leave balance --year 2026
  run "leave balance --as-of" leave balance --year 2026 --as-of 2026-06-30
  run "leave ledger" leave ledger --holder "$(sqlite3 "$work/GRAVO.db" "SELECT max(HolderNo) FROM HolderData")" --year 2026
  run "leave year-end" leave year-end --year 2026
  run "(start-up alone)" leave code --code AL
  [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
done
