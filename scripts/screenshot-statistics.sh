#!/usr/bin/env bash
# Pictures of every statistics window with its chart on the bench company (a
# generated company of HOLDERS, default 300, with an analysed March 2026, leave
# and overtime), its holders spread over 100 departments, one holder with a name
# of 45 characters; in English and Chinese, on a light and a dark theme, rendered
# without a display:
#   bash scripts/screenshot-statistics.sh OUTPREFIX [HOLDERS]
# writes OUTPREFIX-<window>-<ENG|CHT>[-dark].png.
set -euo pipefail
prefix=$(realpath -m "${1:-statistics}")
src=$(cd "$(dirname "$0")/.." && pwd)
source "$src/bench/statistics.sh"
cmake --build "$src/build" --target gravo-shots >/dev/null
work=$(statistics_company "${2:-300}")
trap 'rm -rf "$work"' EXIT
cp -r "$src/resources/Language" "$work/"
{
  echo "BEGIN;"
  for d in $(seq 1 100); do
    # Every seventh department has a long name.
    name="Department $d"
    [ $((d % 7)) = 0 ] && name="Quality Assurance and Incoming Inspection $d"
    printf "INSERT INTO DepartmentData (DepartmentNo, DepartmentName) SELECT 'D%04d', '%s' WHERE NOT EXISTS (SELECT 1 FROM DepartmentData WHERE DepartmentNo = 'D%04d');\n" "$d" "$name" "$d"
    printf "UPDATE DepartmentData SET DepartmentName = '%s' WHERE DepartmentNo = 'D%04d';\n" "$name" "$d"
  done
  echo "UPDATE HolderData SET DepartmentNo = printf('D%04d', CAST(substr(HolderNo, 2) AS INTEGER) % 100 + 1);"
  echo "UPDATE HolderData SET HolderName = 'Alexandria Konstantinopoulou-Vandenberghe Smi' WHERE HolderNo = 'H000001';"
  echo "COMMIT;"
} | sqlite3 "$work/GRAVO.db"
for lang in ENG CHT; do
  QT_QPA_PLATFORM=offscreen "$src/build/bench/gravo-shots" "$work" 2026-03 "$prefix" "$lang" |
    while read -r f; do mv "$f" "${f%.png}-$lang.png"; echo "${f%.png}-$lang.png"; done
  GRAVO_SHOT_DARK=1 QT_QPA_PLATFORM=offscreen "$src/build/bench/gravo-shots" "$work" 2026-03 "$prefix" "$lang" |
    while read -r f; do mv "$f" "${f%.png}-$lang-dark.png"; echo "${f%.png}-$lang-dark.png"; done
done
