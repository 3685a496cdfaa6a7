#!/usr/bin/env bash
# Times the report engine: each report template printed with made-up rows to CSV
# and to PDF, with the seconds and the peak memory of each run.
#   bench/reports.sh [--rows "1000 10000 100000"] [--reports "InOutView AttendMonth AbsentView"]
#                    [--against OLD-gravo-bench-report] [--no-csv]
# --against runs an earlier build of the tool on the same prints, each old run
# right before the new one, and prints both with their ratio.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rows="1000 10000 100000"
reports="InOutView AttendMonth AbsentView"
old="" csv=1
while [ $# -gt 0 ]; do
  case $1 in
    --rows) rows=$2; shift 2 ;;
    --reports) reports=$2; shift 2 ;;
    --against) old=$(realpath "$2"); shift 2 ;;
    --no-csv) csv=0; shift ;;
    *) echo "usage: $0 [--rows \"N ...\"] [--reports \"NAME ...\"] [--against OLD-TOOL] [--no-csv]" >&2; exit 2 ;;
  esac
done
cmake --build "$root/build" --target gravo-bench-report >/dev/null
tool="$root/build/bench/gravo-bench-report"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run TOOL FORMAT NAME ROWS: "seconds peakMB pages rowsMB" of one print (pages "-" for
# CSV; rowsMB: the memory in use once the made-up rows are made, "-" from a tool
# that does not say).
run() {
  local bin=$1 fmt=$2 name=$3 n=$4
  /usr/bin/time -f "%e %M" -o "$work/time" "$bin" --template "$root/resources/Report/$name.frf" \
    --rows "$n" --out "$work/out.$fmt" >"$work/said"
  read -r secs kb <"$work/time"
  pages=$(grep -o '[0-9]* pages' "$work/said" | cut -d' ' -f1 || true)
  data=$(grep -o '[0-9]* MB in use' "$work/said" | cut -d' ' -f1 || true)
  echo "$secs $((kb / 1024)) ${pages:--} ${data:--}"
}

if [ -n "$old" ]; then
  printf "%-12s %8s  %9s %7s  %9s %7s  %7s %7s %7s %8s\n" report rows "old pdf s" "old MB" "pdf s" \
    "pdf MB" "time" "memory" pages "rows MB"
else
  printf "%-12s %8s  %9s %7s  %9s %7s %7s\n" report rows "csv s" "csv MB" "pdf s" "pdf MB" pages
fi
for name in $reports; do
  for n in $rows; do
    if [ -n "$old" ]; then
      read -r os om opages _ < <(run "$old" pdf "$name" "$n")
      read -r ps pm pages data < <(run "$tool" pdf "$name" "$n")
      [ "$opages" = "$pages" ] || echo "  (pages differ: old $opages, new $pages)" >&2
      printf "%-12s %8s  %9s %7s  %9s %7s  %6.2fx %6.2fx %7s %8s\n" "$name" "$n" "$os" "$om" "$ps" "$pm" \
        "$(echo "$ps / $os" | bc -l)" "$(echo "$pm / $om" | bc -l)" "$pages" "$data"
      continue
    fi
    cs=- cm=-
    [ "$csv" = 1 ] && read -r cs cm _ < <(run "$tool" csv "$name" "$n")
    read -r ps pm pages < <(run "$tool" pdf "$name" "$n")
    printf "%-12s %8s  %9s %7s  %9s %7s %7s\n" "$name" "$n" "$cs" "$cm" "$ps" "$pm" "$pages"
  done
done
