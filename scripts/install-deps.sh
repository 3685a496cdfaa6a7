#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test the program, then
# the browser test's one npm package (pinned in tests/web/browser/package-lock.json).
# The browser is Debian's chromium; nothing downloads a browser of its own.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-httpserver-dev qt6-websockets-dev qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc libgl-dev
  libsimpleini-dev libkainjow-mustache-dev libsodium-dev libcli11-dev mdbtools-dev
  unixodbc-dev libsqliteodbc sqlite3 libsqlite3-dev libpq-dev time
  googletest libgtest-dev
  postgresql
  poppler-utils xvfb xauth fonts-dejavu-core fonts-arphic-uming fonts-noto-cjk
  qt6-translations-l10n xdotool imagemagick
  dpkg-dev file desktop-file-utils libxlsxwriter-dev unzip ccache clang-format
  chromium curl adduser openssl
)
# Node.js may come from elsewhere with its own npm, which Debian's npm would
# fight: Debian's packages are taken only where the commands are missing.
command -v node >/dev/null || PACKAGES+=(nodejs)
command -v npm >/dev/null || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The browser test's script packages: installed again only when the lock changed.
browser=tests/web/browser
cd "$(dirname "$0")/.."
if ! cmp -s "$browser/package-lock.json" "$browser/node_modules/.gravo-lock"; then
  echo "Installing the browser test's npm packages"
  (cd "$browser" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$browser/package-lock.json" "$browser/node_modules/.gravo-lock"
fi
