#!/usr/bin/env bash
# Screenshots of every self-service page (login, month, requests with a refusal
# shown, balances, approve, absent) in English and Chinese, in a phone-sized
# (390×844) and a desktop-sized (1280×900) window of Debian's headless chromium.
#   bash scripts/screenshot-web.sh OUTDIR      → OUTDIR/ENG-phone-month.png …
# A small company on SQLite: four holders of one department, last month punched
# (the pages list requests from three months back), a late day, two absent on the
# first Monday from the 15th, leave and overtime waiting for approval.
set -euo pipefail
out=$(realpath -m "${1:?usage: screenshot-web.sh OUTDIR}")
src=$(cd "$(dirname "$0")/.." && pwd)
bash "$src/scripts/install-deps.sh"
bash "$src/scripts/build.sh" gravo-cli gravo-web >/dev/null
cli="$src/build/src/gravo-cli"
mkdir -p "$out"
work=$(mktemp -d)
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
month=$(date -d "$(date +%Y-%m-01) -1 month" +%Y-%m)
days=$(date -d "$month-01 +1 month -1 day" +%d)
day() { printf '%s-%02d' "$month" "$1"; }
ill=15
while [ "$(date -d "$(day $ill)" +%u)" -ne 1 ]; do ill=$((ill + 1)); done
weekend=1
while [ "$(date -d "$(day $weekend)" +%u)" -ne 6 ]; do weekend=$((weekend + 1)); done
"$cli" init >/dev/null
{
  echo "BEGIN;"
  echo "INSERT INTO ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, EndTime2,
          StartCheck1, EndCheck1, StartCheck2, EndCheck2)
        VALUES ('A', 'Day', '08:00', '12:00', '13:00', '17:00', 1, 1, 1, 1);"
  echo "INSERT INTO DepartmentData (DepartmentNo, DepartmentName) VALUES ('D1', 'Assembly');"
  echo "INSERT INTO ControllerData (ControllerID, StationName) VALUES ('1', 'Main Gate');"
  echo "INSERT INTO GroupData (GroupNo, GroupName, LeaveView, OTView) VALUES ('SUP', 'Supervisors', 1, 1);"
  echo "INSERT INTO HolderData (HolderNo, HolderName, DepartmentNo, CardNo, PunchCard, GroupNo) VALUES
          ('0101', 'Ann Lee', 'D1', 'C101', 1, ''), ('0102', '陳美玲', 'D1', 'C102', 1, ''),
          ('0103', 'Bob O''Neil', 'D1', 'C103', 1, ''), ('0900', 'Sam Boss', 'D1', 'C900', 1, 'SUP');"
  for d in $(seq 1 "$days"); do
    date=$(day "$d")
    [ "$(date -d "$date" +%u)" -le 5 ] || continue
    for holder in 0101 0102 0103; do
      [ "$d" -ne "$ill" ] || [ "$holder" = 0103 ] || continue # absent that day
      first="07:5$((d % 10))"
      [ "$holder $d" != "0101 $((ill + 1))" ] || first="08:12" # late the day after
      for at in "$first" 12:01 12:57 "17:0$((d % 7))"; do
        echo "INSERT INTO AttendData (ControllerID, CardNo, RecDateTime, HolderNo)
              VALUES ('1', 'C${holder#0}', '$date $at:00.000', '$holder');"
      done
    done
  done
  echo "COMMIT;"
} | sqlite3 GRAVO.db
printf 'ann-4711\n' | "$cli" pin --holder 0101 >/dev/null
printf 'sam-0815\n' | "$cli" pin --holder 0900 >/dev/null
year=${month%-*}
{
  "$cli" provision --month "$month"
  "$cli" leave code --code AL --counted --year-days 14
  "$cli" leave grant --all --code AL --year "$year"
  "$cli" leave add --holder 0101 --code AL --date "$(day $((ill - 6)))" --from 08:00 --to 17:00 --reason "Family visit"
  "$cli" confirm leave --holder 0101 --date "$(day $((ill - 6)))"
  "$cli" leave add --holder 0101 --code SL --date "$(day $ill)" --from 08:00 --to 17:00 --reason "Flu"
  "$cli" leave add --holder 0102 --code AL --date "$(day $((ill + 7)))" --from 13:00 --to 17:00 --reason "銀行辦事"
  "$cli" overtime add --holder 0103 --code PJ --date "$(day $((ill + 2)))" --from 17:30 --to 19:30 --unit 0.5 --reason "Stock count"
  "$cli" analyze --month "$month"
} >cli.log 2>&1 || { cat cli.log >&2; exit 1; }

"$src/build/src/gravo-web" --port 0 >web.out 2>web.err </dev/null &
pid=$!
for _ in $(seq 1 100); do grep -q "^Listening on " web.out && break; sleep 0.1; done
base=$(sed -n 's/^Listening on \(http[^ ]*\).*/\1/p' web.out | head -n1)
[ -n "$base" ] || { cat web.err >&2; echo "gravo-web did not start" >&2; exit 1; }
plan=$(cat <<JSON
{"base": "$base", "out": "$out",
 "employee": {"holder": "0101", "pin": "ann-4711"}, "supervisor": {"holder": "0900", "pin": "sam-0815"},
 "month": "$month", "year": "$year", "day": "$(day $ill)",
 "refused": {"code": "SL", "from": "$(day $weekend)", "fromTime": "08:00", "to": "$(day $weekend)",
             "toTime": "17:00", "unit": "1", "reason": "Weekend"}}
JSON
)
(cd "$src/tests/web/browser" && node shots.js "$plan")
