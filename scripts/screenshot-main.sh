#!/usr/bin/env bash
# Screenshots of the main window after the admin's login (roster and results
# pages) and of the month report's preview, under a virtual display.
#   bash scripts/screenshot-main.sh OUT.png
#   GRAVO_SHOT_LANG=CHT     the Chinese language files
#   GRAVO_SHOT_DARK=1       a dark theme (light text on dark cells)
#   GRAVO_SHOT_HOLDERS=48   that many holders with Chinese names, one of 45 characters
# Needs xvfb, xdotool and imagemagick (scripts/install-deps.sh installs them).
set -euo pipefail
out=$(realpath -m "${1:-main-window.png}")
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$src/build/src/gravo-cli" init >/dev/null
# A few card holders, a named holiday and some results to show.
python3 - <<'PY'
import sqlite3
db = sqlite3.connect("GRAVO.db")
db.execute("insert into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1) values ('A', 'Day', '08:00', '17:00')")
db.execute("insert into DepartmentData (DepartmentNo, DepartmentName) values ('D1', 'Assembly')")
import datetime
db.execute("insert into HolidayType (HolidayName, HolidayMonth, HolidayDay) values ('Founders Day', ?, '10')",
           (str(datetime.date.today().month),))
import os
count = int(os.environ.get("GRAVO_SHOT_HOLDERS", "0"))
if count:
    family = "王李張劉陳楊黃趙吳周"
    given = ["小明", "美玲", "志強", "淑芬", "建國", "怡君", "家豪", "雅婷"]
    names = [family[i % 10] + given[i % 8] for i in range(count)]
    names[1] = "Alexandria Konstantinopoulou-Vandenberghe Smit"[:45]
    for i, name in enumerate(names, start=1):
        db.execute("insert into HolderData (HolderNo, HolderName, DepartmentNo, PunchCard, CardNo, GroupNo) values (?, ?, 'D1', 1, ?, '')",
                   (f"H{i:06d}", name, f"C{i}"))
else:
    for i, name in enumerate(["Ann Lee", "Bob Wu", "Cai Lin", "Dan Ho", "Eve Chen"], start=1):
        db.execute("insert into HolderData (HolderNo, HolderName, DepartmentNo, PunchCard, CardNo, GroupNo) values (?, ?, 'D1', 1, ?, '')",
                   (f"{i:04d}", name, f"C{i}"))
db.execute("update GroupData set AttendMonth = 1, AttendToday = 1")
db.commit()
PY
"$src/build/src/gravo-cli" provision --month "$(date +%Y-%m)" >/dev/null 2>&1
# The admin logs in with a PIN like everyone else.
printf '2468\n' | "$src/build/src/gravo-cli" pin --holder 0000 >/dev/null
python3 - <<'PY'
import sqlite3
db = sqlite3.connect("GRAVO.db")
codes = ["V", "V", "LA", "V", "X", "", "", "V", "EA", "V"]
for row in db.execute("select DataNo from AttendResult").fetchall():
    sets = ", ".join(f"Day{d+1} = ?" for d in range(len(codes)))
    db.execute(f"update AttendResult set {sets} where DataNo = ?", codes + [row[0]])
db.commit()
PY
if [ -n "${GRAVO_SHOT_LANG:-}" ]; then
  printf '[System]\nLanguage=%s\n' "$GRAVO_SHOT_LANG" >> GRAVO.ini
fi
args=""
if [ -n "${GRAVO_SHOT_DARK:-}" ]; then
  # Stands in for a dark desktop theme: the views' text and base follow it.
  printf 'QWidget { background: #2b2b2b; color: #e6e6e6; } QAbstractItemView { background: #1e1e1e; color: #e6e6e6; alternate-background-color: #262626; }\n' > dark.qss
  args="-stylesheet dark.qss"
fi
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
  '$src/build/src/gravo' $args & pid=\$!
  sleep 4
  xdotool type 2468
  xdotool key Return
  sleep 3
  import -window root '$out'
  xdotool mousemove 33 103 click 1
  sleep 1
  import -window root '${out%.png}-attend.png'
  xdotool mousemove 261 45 click 1
  sleep 3
  import -window root '${out%.png}-preview.png'
  kill \$pid
"
echo "wrote $out"
# And every statistics window with its chart, on the bench company (rendered
# without a display: the virtual one is gone by now).
QT_QPA_PLATFORM=offscreen bash "$src/scripts/screenshot-statistics.sh" "${out%.png}-statistics"
