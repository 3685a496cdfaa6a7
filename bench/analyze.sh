#!/usr/bin/env bash
# Times an analysis run of a generated company's month against a floor.
#   bench/analyze.sh [HOLDERS...]      default: 2000 10000
# The company: departments of 50, three shift types (A 08:00-12:00 + 13:00-17:00,
# B 08:00-17:00, C 09:00-18:00, by holder number n % 3 = 0, 1, 2) on the weekdays
# of March 2026, a month of punches with late, early and missing punches,
# confirmed leave for one holder in 25 on three days. The floor is what sqlite3 itself needs on the same database to read
# the run's punch rows in order and write the same AttendResult rows in one
# transaction. Builds first; works in a temporary directory on SQLite.
set -euo pipefail
source "$(dirname "$0")/common.sh"
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(2000 10000)
for holders in "${sizes[@]}"; do
  work=$(shifted_company "$holders")
  {
    echo "BEGIN;"
    for day in 10 17 24; do
      echo "INSERT INTO LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, Confirm)
            SELECT HolderNo, 'SL', '2026-03-$day 00:00:00.000', '08:00', '18:00', 1 FROM HolderData
            WHERE CAST(substr(HolderNo, 2) AS INTEGER) % 25 = $((day % 25));"
    done
    echo "COMMIT;"
  } | sqlite3 "$work/GRAVO.db"
  punches=$(sqlite3 "$work/GRAVO.db" "SELECT count(*) FROM AttendData")
  /usr/bin/time -f "%e %M" -o "$work/run.time" "$cli" --dir "$work" analyze --month 2026-03 >"$work/run.out" 2>/dev/null
  read -r secs kb <"$work/run.time"

  cp "$work/GRAVO.db" "$work/floor.db"
  {
    echo ".output /dev/null"
    echo "BEGIN IMMEDIATE;"
    echo "SELECT HolderData.HolderNo, AttendData.RecDateTime FROM AttendData INNER JOIN ControllerData ON AttendData.ControllerID = ControllerData.ControllerID INNER JOIN HolderData ON AttendData.HolderNo = HolderData.HolderNo WHERE AttendData.RecDateTime BETWEEN '2026-03-01 00:00:00.000' AND '2026-03-31 23:59:59.999' ORDER BY AttendData.HolderNo, AttendData.RecDateTime;"
    sets=$(for d in $(seq 1 31); do printf "Day%d = Day%d || ''," "$d" "$d"; done)
    echo "UPDATE AttendResult SET ${sets%,} WHERE YearStr = '2026' AND MonthStr = '3';"
    echo "COMMIT;"
  } >"$work/floor.sql"
  /usr/bin/time -f "%e" -o "$work/floor.time" sqlite3 "$work/floor.db" <"$work/floor.sql"
  floor=$(cat "$work/floor.time")
  ratio=$(awk -v a="$secs" -v b="$floor" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }')
  echo "$holders holders, $punches punches: run ${secs} s, peak ${kb} KB; floor ${floor} s; ratio ${ratio}"
  sed 's/^/  /' "$work/run.out"
  [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
done
