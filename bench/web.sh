#!/usr/bin/env bash
# Times the answers of the self-service pages (gravo-web) on a generated company
# on SQLite: departments of 50, March 2026 rostered, punched and analysed, two
# days of leave per holder (one in five still unconfirmed), an overtime for one
# holder in ten. An employee and a supervisor (Leave and OverTime View, his own
# department) each log in, and every page of theirs is asked for REQUESTS times
# in a session of its own; curl's time_total, median and worst, per page, and the
# processor time the service spent per answer (from /proc: steadier than the
# answer times on a loaded machine).
#   bench/web.sh [HOLDERS] [REQUESTS]    default 10000 and 50; KEEP=1 keeps the directory
# The service runs on the loopback; the load average before and after is printed
# with the figures.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cmake --build "$root/build" --target gravo-web >/dev/null
web="$root/build/src/gravo-web"
holders=${1:-10000}
requests=${2:-50}
export TZ=${TZ:-Europe/Berlin}

work=$(shifted_company "$holders")
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
employee=H000042
supervisor=H000049 # the same department of 50 (D0001)
{
  echo "BEGIN;"
  echo "INSERT INTO GroupData (GroupNo, GroupName, LeaveView, OTView) VALUES ('SUP', 'Supervisors', 1, 1);"
  echo "UPDATE HolderData SET GroupNo = 'SUP' WHERE HolderNo = '$supervisor';"
  for d in 05 19; do
    echo "INSERT INTO LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, TotalTime, Reason, Confirm)
          SELECT HolderNo, 'AL', '2026-03-$d 08:00:00.000', '08:00', '17:00', 8, 'Family',
                 (CAST(substr(HolderNo, 2) AS INTEGER) % 5 > 0) FROM HolderData;"
  done
  echo "INSERT INTO OverTimeData (HolderNo, AttendNo, OverTimeDate, FromTime, ToTime, TotalTime, Reason, Confirm)
        SELECT HolderNo, 'PJ', '2026-03-12 17:00:00.000', '17:00', '19:00', 2, 'Stock count', 0
        FROM HolderData WHERE CAST(substr(HolderNo, 2) AS INTEGER) % 10 = 2;"
  echo "COMMIT;"
} | sqlite3 "$work/GRAVO.db"
printf 'emp-4711\n' | "$cli" --dir "$work" pin --holder "$employee" >/dev/null
printf 'sup-0815\n' | "$cli" --dir "$work" pin --holder "$supervisor" >/dev/null
"$cli" --dir "$work" leave code --code AL --counted --year-days 14 >/dev/null
"$cli" --dir "$work" leave grant --all --code AL --year 2026 >/dev/null
"$cli" --dir "$work" analyze --month 2026-03 >/dev/null 2>&1
echo "$holders holders, $(sqlite3 "$work/GRAVO.db" "SELECT count(*) FROM AttendData") punches," \
  "$(sqlite3 "$work/GRAVO.db" "SELECT count(*) FROM LeaveData") leave and" \
  "$(sqlite3 "$work/GRAVO.db" "SELECT count(*) FROM OverTimeData") overtime records," \
  "$(sqlite3 "$work/GRAVO.db" "SELECT count(*) FROM AbsentData") events"

(cd "$work" && exec "$web" --port 0 >web.out 2>web.err </dev/null) &
pid=$!
for _ in $(seq 1 100); do grep -q "^Listening on " "$work/web.out" && break; sleep 0.1; done
base=$(sed -n 's/^Listening on \(http[^ ]*\).*/\1/p' "$work/web.out" | head -n1)
[ -n "$base" ] || { cat "$work/web.err" >&2; echo "gravo-web did not start" >&2; exit 1; }

# login HOLDER PIN JAR: a session of its own in the cookie jar.
login() {
  local page csrf
  page=$(curl -sS -c "$3" "${base}login")
  csrf=$(sed -n 's/.*name="csrf"[^>]*value="\([^"]*\)".*/\1/p' <<<"$page" | head -n1)
  [ -n "$csrf" ] || { echo "no csrf field on the login page" >&2; exit 1; }
  local code
  code=$(curl -sS -o /dev/null -w '%{http_code}' -b "$3" -c "$3" \
    --data-urlencode "holder=$1" --data-urlencode "pin=$2" --data-urlencode "csrf=$csrf" \
    "${base}login")
  [ "$code" = 303 ] || { echo "logging in as $1 answered $code" >&2; exit 1; }
}

# cpu_ticks: the processor time the service has used (user and system), in ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

# measure WHO PATH [HOLDER PIN]: REQUESTS answers of the page, in a new session
# when a holder is given; prints the line of figures.
measure() {
  local who=$1 path=$2 jar="$work/jar" times="$work/times"
  rm -f "$jar"
  touch "$jar"
  [ $# -lt 4 ] || login "$3" "$4" "$jar"
  : >"$times"
  local cpu0
  cpu0=$(cpu_ticks)
  for _ in $(seq 1 "$requests"); do
    curl -sS -o "$work/page" -b "$jar" -w '%{http_code} %{time_total}\n' "$base${path#/}" >>"$times"
  done
  local bad cpu
  cpu=$(( ($(cpu_ticks) - cpu0) * 1000 / $(getconf CLK_TCK) ))
  bad=$(awk '$1 != 200' "$times" | sort | uniq -c | tr '\n' ' ')
  sort -k2 -n "$times" | awk -v who="$who" -v path="$path" -v bytes="$(wc -c <"$work/page")" \
    -v bad="$bad" -v cpu="$cpu" '
    { t[NR] = $2 * 1000 }
    END {
      median = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
      printf "  %-10s %-24s %4d  median %6.1f ms  worst %6.1f ms  cpu %5.1f ms  %6d bytes %s\n",
             who, path, NR, median, t[NR], cpu / NR, bytes, (bad == "" ? "" : "NOT 200: " bad)
    }'
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
measure anyone /login
measure employee "/month?m=2026-03" "$employee" emp-4711
measure employee /requests "$employee" emp-4711
measure employee "/balances?year=2026" "$employee" emp-4711
measure supervisor "/month?m=2026-03" "$supervisor" sup-0815
measure supervisor /approve "$supervisor" sup-0815
measure supervisor "/absent?day=2026-03-16" "$supervisor" sup-0815
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
