# Shared by the benchmark scripts: builds the tools and prepares a working
# directory whose GRAVO.ini reads a generated In/Out database (kind TREVIK).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmake --build "$root/build" --target gravo-cli gravo-bench-inout >/dev/null
cli="$root/build/src/gravo-cli"
gen="$root/build/bench/gravo-bench-inout"

# new_company HOLDERS: a temporary working directory with the In/Out database of a
# company of HOLDERS and an initialised attendance database; prints its path.
new_company() {
  local work
  work=$(mktemp -d)
  "$gen" --holders "$1" --month 2026-03 --out "$work/inout.db" >&2
  cat >"$work/GRAVO.ini" <<INI
[InOutData]
DBString=Provider=SQLite;Data Source=inout.db
TableName=InOut
ControllerID=ControllerID
ControllerName=ControllerName
[CardData]
TableName=Card
CardNo=CardNo
Holder=Holder
HolderNo=Staff
[DepartmentData]
TableName=Department
[System]
RemoteDatabase=TREVIK
INI
  "$cli" --dir "$work" init >/dev/null
  echo "$work"
}

# shifted_company HOLDERS: new_company with three shift types, departments, cards and
# the month's punches imported, and each holder's roster on the shift his generated
# punches fit (A, B or C by holder number); prints its path.
shifted_company() {
  local work
  work=$(new_company "$1")
  sqlite3 "$work/GRAVO.db" <<SQL
INSERT INTO ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, EndTime2, StartCheck1, EndCheck1, StartCheck2, EndCheck2)
  VALUES ('A', 'Two sections', '08:00', '12:00', '13:00', '17:00', 1, 1, 1, 1);
INSERT INTO ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartCheck1, EndCheck1) VALUES ('B', 'Day', '08:00', '17:00', 1, 1);
INSERT INTO ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartCheck1, EndCheck1) VALUES ('C', 'Late day', '09:00', '18:00', 1, 1);
SQL
  "$cli" --dir "$work" import departments >/dev/null 2>&1
  "$cli" --dir "$work" import cards --month 2026-03 >/dev/null 2>&1
  "$cli" --dir "$work" import punches --month 2026-03 >/dev/null 2>&1
  fitting_roster_sql | sqlite3 "$work/GRAVO.db"
  echo "$work"
}

# fitting_roster_sql: the statements (for either engine) that put each holder's
# roster on the shift his generated punches fit.
fitting_roster_sql() {
  echo "BEGIN;"
  for d in $(seq 1 31); do
    echo "UPDATE ArrangeData SET Day$d = 'B' WHERE Day$d = 'A' AND CAST(substr(HolderNo, 2) AS INTEGER) % 3 = 1;"
    echo "UPDATE ArrangeData SET Day$d = 'C' WHERE Day$d = 'A' AND CAST(substr(HolderNo, 2) AS INTEGER) % 3 = 2;"
  done
  echo "COMMIT;"
}
