#!/usr/bin/env bash
# Builds the Debian package of the program from the install rules:
#   bash scripts/package.sh        → package/gravo_VERSION-1_ARCH.deb
# The version is `git describe` of the sources (see packaging/Version.cmake).
# Install it with: apt install ./package/gravo_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
rm -rf package
mkdir -p package
(cd build && cpack -G DEB -B "$PWD/../package" >/dev/null)
rm -rf package/_CPack_Packages
ls package/*.deb
