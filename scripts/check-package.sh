#!/usr/bin/env bash
# Checks a built .deb without installing it into the system: unpacks it into a
# scratch root (dpkg -x), checks its files, that every library the installed
# programs need resolves (ldd), and runs gravo-cli --help, --version and init from it.
#   bash scripts/check-package.sh [package/gravo_*.deb]
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls package/gravo_*.deb | head -n1)}
root=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$root" "$work"' EXIT
fail() { echo "check-package: $*" >&2; exit 1; }

dpkg-deb --info "$deb" >/dev/null || fail "$deb is not a Debian package"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc libsodium libmdb libxlsxwriter libqt6widgets6; do
  grep -q "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done
dpkg -x "$deb" "$root"
for f in usr/bin/gravo usr/bin/gravo-cli usr/bin/gravo-desktop \
         usr/share/applications/gravo.desktop usr/share/icons/hicolor/256x256/apps/gravo.png \
         usr/share/gravo/Language/CommonENG.TXT usr/share/gravo/Language/ManagerCHT.TXT \
         usr/share/gravo/Report/AttendMonth.frf usr/share/gravo/Image/Login.jpg; do
  [ -e "$root/$f" ] || fail "missing /$f"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/gravo.desktop"
fi
for b in gravo gravo-cli; do
  if ldd "$root/usr/bin/$b" | grep -q "not found"; then
    ldd "$root/usr/bin/$b" | grep "not found" >&2
    fail "$b needs libraries that are not installed"
  fi
done

cli="$root/usr/bin/gravo-cli"
"$cli" --help | grep -q "init" || fail "gravo-cli --help shows no commands"
version=$("$cli" --version)
grep -q "$(dpkg-deb -f "$deb" Version | sed 's/-[0-9]*$//')" <<<"$version" ||
  fail "gravo-cli --version says '$version', the package $(dpkg-deb -f "$deb" Version)"
tables=$(cd "$work" && "$cli" init | wc -l)
[ "$tables" -ge 25 ] && [ -f "$work/GRAVO.db" ] || fail "gravo-cli init from the package created $tables tables"
echo "check-package: $deb ($version) installs and runs"
