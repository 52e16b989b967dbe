#!/usr/bin/env bash
# The Windows installer, run silently under Wine (/S): it must put both programs
# under Program Files\TREVANTO with a Start-menu entry and an uninstaller registered
# among Windows' programs (with its size), and "trevanto-cli" under App Paths; the
# installed trevanto.exe must keep its settings in %APPDATA%\TREVANTO; the uninstaller
# must have the program closed first (its window asked to close; a program that stays
# in use leaves everything as it was, exit status 2), remove what was installed and
# every folder's schedule, keep the archives always, and keep the settings and the
# saved history unless asked (/RIMUOVIDATI, the tick of its second page). Its words are
# read in the same installer built uncompressed.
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
# The Task Scheduler starting with the system, as on Windows (see scripts/test).
wine reg add 'HKLM\System\CurrentControlSet\Services\Schedule' /v Start /t REG_DWORD /d 2 /f >/dev/null
wineserver -w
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
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TREVANTO'
wine reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 ||
  fail "il programma di disinstallazione non è registrato"
size=$(wine reg query "$uninstall_key" /v EstimatedSize 2>/dev/null | tr -d '\r' |
  sed -n 's/.*REG_DWORD *0x\([0-9a-f]*\).*/\1/p')
[ -n "$size" ] && [ $((16#$size)) -gt 10000 ] ||
  fail "l'elenco delle app non ha la dimensione del programma ($size)"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\trevanto-cli.exe' \
  >/dev/null 2>&1 || fail "trevanto-cli non è registrato in App Paths"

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

windows_path() { echo "Z:$(echo "$1" | tr / '\\')"; }
# The schedules of two folders and the saved history, to be kept or removed with the
# settings.
mkdir -p "$work/altri archivi"
cp "$work/demo/archivi/00" "$work/altri archivi/00"
for folder in "$work/demo/archivi" "$work/altri archivi"; do
  wine "$installed/trevanto-cli.exe" --folder "$(windows_path "$folder")" \
    schedule on >/dev/null 2>&1 || fail "schedule on non è riuscito per $folder"
done
tasks=$WINEPREFIX/drive_c/windows/system32/tasks
[ "$(ls "$tasks" | grep -c TREVANTO)" = 2 ] || fail "le attività pianificate non sono due"
localappdata=$(winepath -u "$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')")/TREVANTO
printf 'storico' >"$localappdata/storico-ufficiale"

uninstall() {
  wine "$installed/uninstall.exe" /S "$@" >/dev/null 2>&1 || fail "la disinstallazione non è riuscita"
  wineserver -w
  sleep 2
  wineserver -w
}
# A program that stays in use (trevanto-cli waiting for a results text): the silent
# uninstall removes nothing and ends with 2. It runs in place ("_?=", which takes the
# folder unquoted, last: hence a batch file) so that its exit status is its own.
mkfifo "$work/testo"
sleep 300 >"$work/testo" &
holder=$!
wine "$installed/trevanto-cli.exe" --folder "$(windows_path "$work/demo/archivi")" lotto \
  <"$work/testo" >/dev/null 2>&1 &
sleep 5
printf '@"%%ProgramW6432%%\\TREVANTO\\uninstall.exe" /S _?=%%ProgramW6432%%\\TREVANTO\r\n@exit /b %%errorlevel%%\r\n' \
  >"$work/in-uso.bat"
status=0
wine cmd /c "$(windows_path "$work/in-uso.bat")" >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "con il programma in uso la disinstallazione è finita con $status, non 2"
[ -f "$installed/trevanto.exe" ] && [ -f "$installed/trevanto-cli.exe" ] ||
  fail "con il programma in uso la disinstallazione ha tolto dei file"
wine reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 ||
  fail "con il programma in uso la disinstallazione ha tolto la voce delle app"
[ "$(ls "$tasks" | grep -c TREVANTO)" = 2 ] ||
  fail "con il programma in uso la disinstallazione ha tolto le attività pianificate"
kill "$holder"
wineserver -w

# The window open: the uninstaller asks it to close, as its close button would.
printf 'False\r\nFalse\r\nFalse\r\nFalse\r\n' >"$appdata/cau"
(cd "$work" && timeout 120 xvfb-run -a wine "$installed/trevanto.exe" >/dev/null 2>&1) &
window=$!
sleep 20
uninstall
wait "$window" || fail "la finestra non si è chiusa alla richiesta del programma di disinstallazione"
[ ! -e "$installed/trevanto.exe" ] || fail "la disinstallazione ha lasciato trevanto.exe"
[ -z "$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name 'TREVANTO*.lnk')" ] ||
  fail "la disinstallazione ha lasciato la voce nel menu Start"
[ -z "$(ls "$tasks" | grep TREVANTO)" ] || fail "la disinstallazione ha lasciato l'attività pianificata"
[ -f "$appdata/cau" ] && [ -f "$appdata/config" ] ||
  fail "la disinstallazione ha tolto le impostazioni dell'utente"
[ -f "$localappdata/storico-ufficiale" ] || fail "la disinstallazione ha tolto lo storico salvato"
[ -f "$work/demo/archivi/00" ] || fail "la disinstallazione ha tolto gli archivi"

# The same installer uncompressed: its uninstaller's words are readable in the file.
plain=$work/plain-setup.exe
version=$(sed -n 's/^project(trevanto VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
makensis -V1 -DUNCOMPRESSED -DVERSION="$version" -DSOURCE="$(dirname "$setup")/installer" \
  -DOUTFILE="$plain" "$root/packaging/windows/trevanto.nsi" || fail "makensis non è riuscito"
wine "$plain" /S >/dev/null 2>&1 || fail "la seconda installazione non è riuscita"
wineserver -w
words_of_uninstaller=$(strings -el "$installed/uninstall.exe")
says() { grep -qF "$1" <<<"$words_of_uninstaller"; }
for words in "Disinstallazione completata" "Restano gli archivi delle estrazioni" \
  "Impostazioni e storico ufficiale salvato" "Gli archivi delle estrazioni sono rimasti"; do
  says "$words" || fail "il programma di disinstallazione non dice \"$words\""
done
! says "Installazione completata" || fail "il programma di disinstallazione dice \"Installazione completata\""
! says "Disisntallazione" || fail "il programma di disinstallazione ha un errore di battitura"

uninstall /RIMUOVIDATI
[ ! -e "$appdata/cau" ] && [ ! -e "$appdata/config" ] ||
  fail "la spunta non ha tolto le impostazioni"
[ ! -e "$localappdata/storico-ufficiale" ] || fail "la spunta non ha tolto lo storico salvato"
[ -f "$work/demo/archivi/00" ] || fail "la disinstallazione ha tolto gli archivi"
echo "installer_under_wine: installato, avviato con le impostazioni in %APPDATA%, disinstallato" \
  "tenendo i dati e poi, con la spunta, togliendoli"
