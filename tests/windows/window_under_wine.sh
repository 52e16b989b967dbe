#!/usr/bin/env bash
# The real trevanto.exe under Wine with a display (Xvfb): started in a working folder
# whose settings say "import at start" and "close afterwards", it must import the
# update file of the demo archive folder and close by itself, leaving "00", "SE",
# "14" and the delay files byte for byte as the Linux trevanto-cli leaves them.
#
#   tests/windows/window_under_wine.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
linux_build=$(cd "$1" && pwd)
windows_build=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$linux_build/demo/trevanto-make-demo" "$work/linux" "$root/tests/data/real" >/dev/null
cp -r "$work/linux" "$work/windows"
"$linux_build/cli/trevanto-cli" --folder "$work/linux/archivi" update >/dev/null

# ELIMINA no, AVVIA no, autoacq yes, chkchiudi yes; no companion program.
printf 'False\r\nFalse\r\nTrue\r\nTrue\r\n' >"$work/windows/cau"
printf '\r\nZ:%s\r\n' "$(echo "$work/windows/archivi" | tr / '\\')" >"$work/windows/config"
started=$(date +%s)
if ! (cd "$work/windows" &&
  timeout 180 xvfb-run -a -s '-screen 0 1024x768x24' wine "$windows_build/app/trevanto.exe" \
    >"$work/wine.log" 2>&1); then
  echo "window_under_wine: trevanto.exe non si è chiuso da sé:" >&2
  tail -20 "$work/wine.log" >&2
  exit 1
fi
wineserver -w

status=0
for name in 00 SE 14 0 1 2 3 4 5 6 7 8 9 10; do
  if ! cmp -s "$work/linux/archivi/$name" "$work/windows/archivi/$name"; then
    echo "window_under_wine: \"$name\" diverso da quello di Linux" >&2
    status=1
  fi
done
# The window saved its settings on closing, in the folder it was started in.
grep -q "True" "$work/windows/cau" || { echo "window_under_wine: cau non salvato" >&2; status=1; }
echo "window_under_wine: trevanto.exe ha importato e si è chiuso in $(($(date +%s) - started)) s"

# The schedule's run: trevanto.exe --auto opens no window and ends by itself, the reason
# of a download that could not be made in its log (nothing listens on port 9). The
# first draws of 1939 have nothing overdue whatever the day.
mkdir -p "$work/auto"
head -c $((119 * 40)) "$root/tests/data/real/00" >"$work/auto/00"
log=$(winepath -u "$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')")/TREVANTO/auto.log
rm -f "$log"
# No server is a failure the next run may not have: exit status 75.
ended=0
(cd "$work" && timeout 120 xvfb-run -a wine "$windows_build/app/trevanto.exe" --auto \
  --folder "Z:$(echo "$work/auto" | tr / '\\')" --url http://127.0.0.1:9/storico.zip \
  >>"$work/wine.log" 2>&1) || ended=$?
if [ "$ended" != 75 ]; then
  echo "window_under_wine: trevanto.exe --auto non è finito da sé con 75 ($ended)" >&2
  status=1
fi
wineserver -w
if ! grep -q "scaricamento non riuscito" "$log" 2>/dev/null; then
  echo "window_under_wine: trevanto.exe --auto non ha scritto il registro ($log)" >&2
  status=1
fi
exit $status
