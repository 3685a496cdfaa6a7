#!/usr/bin/env bash
# Times the statistics of a generated company's month (March 2026): attendance
# totals, leave and overtime cross tables, patch credit and working hours, each
# as `gravo-cli stats` computes it, and the LeaveSta and Attendance prints: one
# line each with seconds and peak memory.
#   bench/statistics.sh [--holders "2000 10000"] [--no-reports] [HOLDERS...]   default: 10000
# KEEP=1 keeps the working directory (the screenshot script uses it).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
sizes=() reports=1
while [ $# -gt 0 ]; do
  case "$1" in
    --holders) read -r -a more <<<"$2"; sizes+=("${more[@]}"); shift 2 ;;
    --no-reports) reports=0; shift ;;
    *) sizes+=("$1"); shift ;;
  esac
done
[ ${#sizes[@]} -gt 0 ] || sizes=(10000)

# statistics_company HOLDERS: a company with an analysed month, leave and overtime.
statistics_company() {
  local work
  work=$(shifted_company "$1")
  {
    echo "BEGIN;"
    # Leave of several kinds and overtime, most of it confirmed.
    for day in 10 17 24; do
      for kind in SL:7 XL:11 AL:13 BX:17; do
        code=${kind%%:*} every=${kind##*:}
        echo "INSERT INTO LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, TotalTime, Confirm)
              SELECT HolderNo, '$code', '2026-03-$day 00:00:00.000', '08:00', '17:00', 8, (CAST(substr(HolderNo, 2) AS INTEGER) % 5 > 0)
              FROM HolderData WHERE CAST(substr(HolderNo, 2) AS INTEGER) % $every = $((day % every));"
      done
    done
    for day in 3 11 19 26; do
      echo "INSERT INTO OverTimeData (HolderNo, AttendNo, OverTimeDate, FromTime, ToTime, TotalTime, Confirm)
            SELECT HolderNo, CASE WHEN $day = 26 THEN 'JJ' ELSE 'PJ' END, '2026-03-$day 00:00:00.000', '18:00', '20:30', 2.5, 1
            FROM HolderData WHERE CAST(substr(HolderNo, 2) AS INTEGER) % 4 = $((day % 4));"
    done
    echo "UPDATE AttendRule SET BecomePatch = 1 WHERE CAST(substr(HolderNo, 2) AS INTEGER) % 2 = 0;"
    echo "COMMIT;"
  } | sqlite3 "$work/GRAVO.db"
  "$cli" --dir "$work" analyze --month 2026-03 >/dev/null 2>&1
  echo "$work"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  for holders in "${sizes[@]}"; do
    work=$(statistics_company "$holders")
    events=$(sqlite3 "$work/GRAVO.db" "SELECT count(*) FROM AbsentData")
    echo "$holders holders, $events events:"
    run() {
      local name=$1
      shift
      /usr/bin/time -f "%e %M" -o "$work/t" "$cli" --dir "$work" "$@" >"$work/out" 2>/dev/null
      read -r secs kb <"$work/t"
      printf "  %-26s %6d %7.2f s %5d MB  %s lines\n" "$name" "$holders" "$secs" $((kb / 1024)) "$(wc -l <"$work/out")"
    }
    run "stats attendance" stats attendance --month 2026-03
    run "stats leave" stats leave --from 2026-03-01 --to 2026-03-31
    run "stats overtime" stats overtime --from 2026-03-01 --to 2026-03-31
    run "stats patch" stats patch --month 2026-03
    run "stats worktime" stats worktime --month 2026-03
    if [ "$reports" = 1 ]; then
      run "report LeaveSta (csv)" report LeaveSta --month 2026-03 --out "$work/leave.csv"
      run "report Attendance (pdf)" report Attendance --month 2026-03 --out "$work/attendance.pdf"
    fi
    [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
  done
fi
