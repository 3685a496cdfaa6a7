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
