#!/usr/bin/env bash
# The Windows installer, run silently under Wine (/S): it must put both programs
# under Program Files\TREVANTO with a Start-menu entry and an uninstaller registered
# among Windows' programs; the installed trevanto.exe must keep its settings in
# %APPDATA%\TREVANTO; the uninstaller must remove what was installed and keep the
# user's settings.
#
#   tests/windows/installer_under_wine.sh SETUP.exe LINUX_BUILD
# Runs in a Wine prefix of its own, removed at the end.
set -euo pipefail
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
linux_build=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEPREFIX=$work/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
export HOME=$work
wineboot -i >/dev/null 2>&1
fail() {
  echo "installer_under_wine: $*" >&2
  exit 1
}

wine "$setup" /S >/dev/null 2>&1 || fail "l'installazione non è riuscita"
wineserver -w
program_files=$(winepath -u "$(wine cmd /c 'echo %ProgramW6432%' 2>/dev/null | tr -d '\r')")
installed=$program_files/TREVANTO
for file in trevanto.exe trevanto-cli.exe LEGGIMI.txt uninstall.exe; do
  [ -f "$installed/$file" ] || fail "manca $installed/$file"
done
start_menu=$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'TREVANTO ESTRAZIONI 32.lnk' | head -1)
[ -n "$start_menu" ] || fail "manca la voce nel menu Start"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TREVANTO' \
  /v UninstallString >/dev/null 2>&1 || fail "il programma di disinstallazione non è registrato"

# The installed program keeps "cau" and "config" in %APPDATA%\TREVANTO: settings
# placed there make it import the demo's update file at start and close.
appdata=$(winepath -u "$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')")/TREVANTO
mkdir -p "$appdata"
"$linux_build/demo/trevanto-make-demo" "$work/demo" "$root/tests/data/real" >/dev/null
printf 'False\r\nFalse\r\nTrue\r\nTrue\r\n' >"$appdata/cau"
printf '\r\nZ:%s\r\n' "$(echo "$work/demo/archivi" | tr / '\\')" >"$appdata/config"
before=$(wc -c <"$work/demo/archivi/00")
(cd "$work" && timeout 180 xvfb-run -a wine "$installed/trevanto.exe" >/dev/null 2>&1) ||
  fail "il programma installato non si è chiuso da sé"
wineserver -w
[ "$(wc -c <"$work/demo/archivi/00")" -gt "$before" ] ||
  fail "il programma installato non ha trovato le impostazioni in %APPDATA%\\TREVANTO"
[ ! -e "$installed/cau" ] || fail "il programma installato ha scritto le impostazioni accanto a sé"

wine "$installed/uninstall.exe" /S >/dev/null 2>&1 || fail "la disinstallazione non è riuscita"
wineserver -w
sleep 2
wineserver -w
[ ! -e "$installed/trevanto.exe" ] || fail "la disinstallazione ha lasciato trevanto.exe"
[ -z "$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'TREVANTO*.lnk')" ] ||
  fail "la disinstallazione ha lasciato la voce nel menu Start"
[ -f "$appdata/cau" ] && [ -f "$appdata/config" ] ||
  fail "la disinstallazione ha tolto le impostazioni dell'utente"
[ -f "$work/demo/archivi/00" ] || fail "la disinstallazione ha tolto gli archivi"
echo "installer_under_wine: installato, avviato con le impostazioni in %APPDATA%, disinstallato"
