#!/usr/bin/env bash
# Installs the build into a staging folder, as `cmake --install` would for a user, and
# checks that every file a desktop program needs is there and that the desktop entry
# is valid.
#
#   tests/install/check_install.sh BUILD_DIR
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

cmake --install "$build" --prefix "$stage/usr" >/dev/null

failures=0
expect() {
  if [ ! -s "$stage/usr/$1" ]; then
    echo "check_install: missing $1"
    failures=$((failures + 1))
  fi
}
expect bin/trevanto
expect bin/trevanto-cli
expect share/applications/trevanto.desktop
expect share/icons/hicolor/scalable/apps/trevanto.svg
for size in 16 24 32 48 64 128 256; do
  expect "share/icons/hicolor/${size}x${size}/apps/trevanto.png"
done
expect share/man/man1/trevanto-cli.1
expect share/doc/trevanto/LEGGIMI.txt

desktop-file-validate "$stage/usr/share/applications/trevanto.desktop"
grep -q '^Exec=trevanto --desktop$' "$stage/usr/share/applications/trevanto.desktop"
head -n1 "$stage/usr/share/man/man1/trevanto-cli.1" | grep -q '^\.TH TREVANTO-CLI 1 '


[ "$failures" -eq 0 ]
echo "check_install: everything in place"
