#!/usr/bin/env bash
# Every program shipped for Windows must start on a bare Windows: it may import only
# the system's own DLLs. Wine has more (zlib1.dll, for one), so the Wine suite cannot
# see a missing DLL; the import tables can.
#   check_imports.sh PROGRAM.exe...
set -euo pipefail

# DLLs that every Windows from 10 on (Qt 6's oldest) has in its system folder, and
# the API sets its loader resolves ("api-ms-win-core-…").
allowed=$(echo " advapi32.dll authz.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll
 d3d11.dll d3d9.dll dwmapi.dll dwrite.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll
 msvcrt.dll mpr.dll netapi32.dll ntdll.dll ole32.dll oleaut32.dll opengl32.dll
 secur32.dll setupapi.dll shcore.dll shell32.dll shlwapi.dll user32.dll userenv.dll
 uxtheme.dll version.dll winhttp.dll winmm.dll winspool.drv ws2_32.dll wtsapi32.dll " | tr '\n' ' ')

status=0
for program in "$@"; do
  imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')
  if [ -z "$imports" ]; then
    echo "check_imports: $program: nessuna tabella delle importazioni letta" >&2
    status=1
    continue
  fi
  for dll in $imports; do
    lower=$(echo "$dll" | tr 'A-Z' 'a-z')
    case "$allowed" in
      *" $lower "*) ;;
      *)
        case "$lower" in
          api-ms-win-core-*) ;;
          *)
            echo "check_imports: $program importa $dll, che Windows non ha" >&2
            status=1
            ;;
        esac
        ;;
    esac
  done
done
exit $status
