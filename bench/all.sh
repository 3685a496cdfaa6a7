#!/usr/bin/env bash
# Every benchmark in one run, figures side by side:
#   reports  the report engine, made-up rows to CSV and PDF (seconds, peak MB, pages)
#   imports  cards and punches of the bench company, SQLite and PostgreSQL
#   analysis the month's analysis on both engines and against the strict floor
#   stats    the statistics of a 10,000-holder month
#   bench/all.sh [--quick]     --quick: smaller sizes, for a first look
set -euo pipefail
dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rows="1000 10000 100000" holders="2000 10000" stats=10000
if [ "${1:-}" = "--quick" ]; then
  rows="1000 10000" holders="500 2000" stats=2000
fi
echo "== reports"
"$dir/reports.sh" --rows "$rows"
echo "== imports"
"$dir/import.sh" --holders "$holders" --engines "sqlite postgresql"
echo "== analysis"
"$dir/analyze.sh" --holders "$holders" --engines "sqlite postgresql"
echo "== statistics"
"$dir/statistics.sh" "$stats"
