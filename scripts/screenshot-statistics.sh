#!/usr/bin/env bash
# Pictures of every statistics window with its chart on the bench company (a
# generated company of HOLDERS, default 600, with an analysed March 2026, leave
# and overtime), rendered without a display.
#   bash scripts/screenshot-statistics.sh OUTPREFIX [HOLDERS]
set -euo pipefail
prefix=$(realpath -m "${1:-statistics}")
src=$(cd "$(dirname "$0")/.." && pwd)
source "$src/bench/statistics.sh"
cmake --build "$src/build" --target gravo-shots >/dev/null
work=$(statistics_company "${2:-600}")
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$src/build/bench/gravo-shots" "$work" 2026-03 "$prefix"
