#!/usr/bin/env bash
# trevanto-cli.exe in a real console (Wine gives one to a pseudo-terminal): the code
# page it found is the one the next program of the same console sees, after a normal
# end and after a failure.
#
#   tests/windows/console_under_wine.sh WINDOWS_BUILD
set -euo pipefail
windows_build=$(cd "$1" && pwd)
cli=$(winepath -w "$windows_build/cli/trevanto-cli.exe" 2>/dev/null)
show=$(winepath -w "$windows_build/tests/show_code_page.exe" 2>/dev/null)
status=0
for run in "--version" "--folder Z:\\nessuna\\cartella update"; do
  out=$(timeout 120 script -qc "wine cmd /c 'chcp 850 >nul & $cli $run >nul 2>&1 & $show'" \
    /dev/null | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r')
  if ! grep -q "codepage=850" <<<"$out"; then
    echo "console_under_wine: dopo \"trevanto-cli $run\" la console non ha più la sua code page:" >&2
    echo "$out" >&2
    status=1
  fi
done
[ $status -ne 0 ] || echo "console_under_wine: la code page della console è restituita"
exit $status
