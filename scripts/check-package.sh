#!/usr/bin/env bash
# Checks a built .deb without installing it into the system: unpacks it into a
# scratch root (dpkg -x), checks its files, that every library the installed
# programs need resolves (ldd), and runs gravo-cli --help, --version and init from
# it; that the service unit of gravo-web is there and left disabled (no maintainer
# script enables or starts it), and that gravo-web from the package answers a page.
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
for d in libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc libsodium libmdb libxlsxwriter libqt6widgets6 \
         libqt6httpserver6 adduser; do
  grep -q "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done
dpkg -x "$deb" "$root"
for f in usr/bin/gravo usr/bin/gravo-cli usr/bin/gravo-desktop usr/bin/gravo-web \
         usr/lib/systemd/system/gravo-web.service usr/share/gravo/Web \
         usr/share/applications/gravo.desktop usr/share/icons/hicolor/256x256/apps/gravo.png \
         usr/share/gravo/Language/CommonENG.TXT usr/share/gravo/Language/ManagerCHT.TXT \
         usr/share/gravo/Report/AttendMonth.frf usr/share/gravo/Image/Login.jpg; do
  [ -e "$root/$f" ] || fail "missing /$f"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/gravo.desktop"
fi
for b in gravo gravo-cli gravo-web; do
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

# The service: its unit as documented, disabled, and no maintainer script that
# enables or starts it.
unit="$root/usr/lib/systemd/system/gravo-web.service"
for line in "ExecStart=/usr/bin/gravo-web" "User=gravo" "WorkingDirectory=/var/lib/gravo" \
            "NoNewPrivileges=yes" "ProtectSystem=strict" "ReadWritePaths=/var/lib/gravo" \
            "WantedBy=multi-user.target"; do
  grep -qx "$line" "$unit" || fail "the unit lacks $line"
done
if find "$root" -name '*.wants' | grep -q .; then fail "the package enables units: $(find "$root" -name '*.wants')"; fi
state=$(systemctl --root="$root" is-enabled gravo-web.service 2>&1 || true)
[ "$state" = "disabled" ] || fail "gravo-web.service is '$state' after unpacking, not disabled"
control="$work/control"
dpkg-deb -e "$deb" "$control"
for s in postinst prerm postrm; do [ -x "$control/$s" ] || fail "the package has no $s script"; done
if grep -En "(systemctl|deb-systemd-helper|deb-systemd-invoke).*(enable|start|restart|unmask)" \
   "$control"/postinst "$control"/postrm; then
  fail "a maintainer script enables or starts the service"
fi
grep -q "adduser --system" "$control/postinst" || fail "postinst makes no system user"
if command -v systemd-analyze >/dev/null; then
  # systemd reads the unit as it would once installed (its program taken from
  # the scratch root): an unknown or misspelt setting is a fault.
  sed "s|^ExecStart=/usr/bin/|ExecStart=$root/usr/bin/|" "$unit" >"$work/gravo-web.service"
  said=$(systemd-analyze verify "$work/gravo-web.service" 2>&1) || fail "systemd-analyze: $said"
  [ -z "$said" ] || fail "systemd-analyze finds fault with the unit: $said"
fi

# gravo-web from the package finds its pages beside itself and answers the login.
web="$root/usr/bin/gravo-web"
(cd "$work" && exec "$web" --port 0 >web.out 2>web.err </dev/null) &
pid=$!
trap 'kill "$pid" 2>/dev/null; rm -rf "$root" "$work"' EXIT
for _ in $(seq 1 100); do grep -q "^Listening on " "$work/web.out" && break; sleep 0.1; done
url=$(sed -n 's/^Listening on \(http[^ ]*\).*/\1/p' "$work/web.out" | head -n1)
[ -n "$url" ] || fail "gravo-web from the package did not start: $(cat "$work/web.err")"
page=$(curl -fsS "${url}login") || fail "gravo-web from the package did not answer ${url}login"
grep -q 'id="login"' <<<"$page" || fail "gravo-web's login page has no login form"
kill "$pid"
echo "check-package: gravo-web answers from the package; its unit is installed and disabled"
