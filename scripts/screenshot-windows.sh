#!/usr/bin/env bash
# Pictures of windows on a sample company (100 departments, 300 holders, one with
# a name of 45 characters), in English and Chinese, on a light and a dark theme
# (OUTDIR/dark), without a display: bash scripts/screenshot-windows.sh OUTDIR [WINDOW…]
# The window "menu" stands for the main window and every window its menu opens
# (menu-<item>-<ENG|CHT>.png); without WINDOW all of them are taken.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-shots}")
shift || true
cmake --build "$src/build" --target gravo-window-shots >/dev/null
for lang in ENG CHT; do
  QT_QPA_PLATFORM=offscreen "$src/build/gravo-window-shots" "$out" "$lang" "$@"
  GRAVO_SHOT_DARK=1 QT_QPA_PLATFORM=offscreen "$src/build/gravo-window-shots" "$out/dark" "$lang" "$@"
done
