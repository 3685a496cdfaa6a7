#!/usr/bin/env bash
# Every benchmark in one run, figures side by side:
#   reports  the report engine, made-up rows to CSV and PDF (seconds, peak MB, pages)
#   imports  cards and punches of the bench company, SQLite and PostgreSQL (medians of 3), and the
#            punch import's floor on each (the same rows in one INSERT … SELECT; one COPY)
#   analysis the month's analysis on both engines and against the strict floor
#   stats    the statistics of a 10,000-holder month
# then the summary: each measure beside its aim, every ratio taken in this run.
#   bench/all.sh [--quick]     --quick: smaller sizes, for a first look
set -euo pipefail
dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rows="1000 10000 100000" holders="2000 10000" stats=10000
if [ "${1:-}" = "--quick" ]; then
  rows="1000 10000" holders="500 2000" stats=2000
fi
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT
echo "== reports"
"$dir/reports.sh" --rows "$rows" | tee "$log/reports"
echo "== imports"
"$dir/import.sh" --holders "$holders" --engines "sqlite postgresql" --runs 3 | tee "$log/imports"
echo "== analysis"
"$dir/analyze.sh" --holders "$holders" --engines "sqlite postgresql" | tee "$log/analysis"
echo "== statistics"
"$dir/statistics.sh" --holders "$stats"

echo "== summary (measured above, in this run)"
small=${holders%% *} large=${holders##* } most=${rows##* } mid=$(echo "$rows" | awk '{ print $(NF > 1 ? NF - 1 : 1) }')
awk -v small="$small" -v large="$large" -v most="$most" -v mid="$mid" '
  FILENAME ~ /reports$/ && $1 != "report" { pdf_s[$1, $2] = $5; pdf_mb[$1, $2] = $6 }
  FILENAME ~ /imports$/ && $1 == "import" && $NF != "baseline" {
    # import ENGINE N cards S s MB MB punches S s MB MB again S s MB MB floor S s
    cards[$2, $3] = $5; punches[$2, $3] = $10; floor[$2, $3] = $20 }
  FILENAME ~ /analysis$/ && $1 == "analyze" && $2 == "sqlite" && $0 !~ /earlier months/ && $NF != "baseline" {
    an_s[$3] = $4; an_floor[$3] = $9 }
  FILENAME ~ /analysis$/ && $1 == "analyze" && $2 == "postgresql" && $0 !~ /earlier months/ && $NF != "baseline" {
    an_pg[$3] = $4; an_pg_sq[$3] = $9 } # beside the SQLite runs taken in turn with them
  function ratio(a, b) { return (a > 0 && b > 0) ? sprintf("%.2f x", a / b) : "-" }
  function row(work, now, aim) { printf "%-48s %-46s %s\n", work, now, aim }
  END {
    row("work", "now", "aim")
    row("InOutView " most " rows -> PDF", pdf_s["InOutView", most] " s / " pdf_mb["InOutView", most] " MB",
        "<= 5 s, <= 150 MB")
    row("AttendMonth " mid " holders -> PDF", pdf_s["AttendMonth", mid] " s / " pdf_mb["AttendMonth", mid] " MB",
        "<= 3 s")
    row("AttendMonth " most " rows -> PDF, peak memory", pdf_mb["AttendMonth", most] " MB (" mid ": " \
        pdf_mb["AttendMonth", mid] " MB)", "flat in the row count")
    split(small " " large, sizes, " ")
    for (i = 1; i <= 2; ++i) {
      n = sizes[i]
      row("PostgreSQL / SQLite, " n " holders",
          "cards " ratio(cards["postgresql", n], cards["sqlite", n]) ", punches " \
          ratio(punches["postgresql", n], punches["sqlite", n]) ", analyse " ratio(an_pg[n], an_pg_sq[n]),
          "<= 1.5 x each")
    }
    for (i = 1; i <= 2; ++i) {
      n = sizes[i]
      row("  punches: one COPY by psql (server floor), " n,
          floor["postgresql", n] " s = " ratio(floor["postgresql", n], punches["sqlite", n]) \
          " the SQLite import; import / floor " ratio(punches["postgresql", n], floor["postgresql", n]),
          "(what the server needs)")
    }
    row("analysis / strict sqlite3 floor, " large " holders",
        ratio(an_s[large], an_floor[large]) " (" an_s[large] " s / " an_floor[large] " s)", "<= 2 x")
    row("punch import / INSERT ... SELECT, " large " holders",
        ratio(punches["sqlite", large], floor["sqlite", large]) " (" punches["sqlite", large] " s / " \
        floor["sqlite", large] " s)", "<= 2 x")
  }' "$log/reports" "$log/imports" "$log/analysis"
