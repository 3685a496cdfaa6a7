#!/usr/bin/env bash
# Times the report engine: each report template printed with made-up rows to CSV
# and to PDF, with the seconds and the peak memory of each run.
#   bench/reports.sh [--rows "1000 10000 100000"] [--reports "InOutView AttendMonth AbsentView"]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rows="1000 10000 100000"
reports="InOutView AttendMonth AbsentView"
while [ $# -gt 0 ]; do
  case $1 in
    --rows) rows=$2; shift 2 ;;
    --reports) reports=$2; shift 2 ;;
    *) echo "usage: $0 [--rows \"N ...\"] [--reports \"NAME ...\"]" >&2; exit 2 ;;
  esac
done
cmake --build "$root/build" --target gravo-bench-report >/dev/null
tool="$root/build/bench/gravo-bench-report"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run FORMAT NAME ROWS: "seconds peakMB" of one print, and its pages for a PDF.
run() {
  local fmt=$1 name=$2 n=$3
  /usr/bin/time -f "%e %M" -o "$work/time" "$tool" --template "$root/resources/Report/$name.frf" \
    --rows "$n" --out "$work/out.$fmt" >"$work/said"
  read -r secs kb <"$work/time"
  pages=$(grep -o '[0-9]* pages' "$work/said" | cut -d' ' -f1 || true)
  echo "$secs $((kb / 1024)) ${pages:--}"
}

printf "%-12s %8s  %9s %7s  %9s %7s %7s\n" report rows "csv s" "csv MB" "pdf s" "pdf MB" pages
for name in $reports; do
  for n in $rows; do
    read -r cs cm _ < <(run csv "$name" "$n")
    read -r ps pm pages < <(run pdf "$name" "$n")
    printf "%-12s %8s  %9s %7s  %9s %7s %7s\n" "$name" "$n" "$cs" "$cm" "$ps" "$pm" "$pages"
  done
done
