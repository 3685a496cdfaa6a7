#!/usr/bin/env bash
# Pictures of windows on a small sample company, in English and Chinese, without a
# display: bash scripts/screenshot-windows.sh OUTDIR [WINDOW…]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-shots}")
shift || true
cmake --build "$src/build" --target gravo-window-shots >/dev/null
for lang in ENG CHT; do
  QT_QPA_PLATFORM=offscreen "$src/build/gravo-window-shots" "$out" "$lang" "$@"
done
