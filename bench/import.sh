#!/usr/bin/env bash
# Times the punch import of a generated company's month.
#   bench/import.sh [HOLDERS...]      default: 2000 10000
# Builds first; works in a temporary directory on the embedded SQLite database.
set -euo pipefail
source "$(dirname "$0")/common.sh"
for n in "${@:-2000 10000}"; do
  for holders in $n; do
    work=$(new_company "$holders")
    "$cli" --dir "$work" import departments >/dev/null 2>&1
    /usr/bin/time -f "cards: %e s, %M KB" "$cli" --dir "$work" import cards --month 2026-03 >/dev/null 2>"$work/cards.err" || true
    tail -n 1 "$work/cards.err"
    /usr/bin/time -f "punches: %e s, %M KB" "$cli" --dir "$work" import punches --month 2026-03 >/dev/null 2>"$work/punches.err"
    tail -n 1 "$work/punches.err"
    /usr/bin/time -f "punches again (all duplicates): %e s, %M KB" "$cli" --dir "$work" import punches --month 2026-03 >/dev/null 2>"$work/again.err"
    tail -n 1 "$work/again.err"
    rm -rf "$work"
  done
done
