; The Windows installer of TREVANTO ESTRAZIONI 32, in Italian:
;   makensis -DVERSION=1.0.0 -DSOURCE=<folder with the two .exe> -DOUTFILE=<setup.exe> trevanto.nsi
; It installs trevanto.exe and trevanto-cli.exe under Program Files\TREVANTO, a
; Start-menu entry, an optional desktop shortcut and an uninstaller registered among
; Windows' programs. The uninstaller first has the program closed (it asks the window
; to close, and the user to close it or wait for an automatic update to end), then
; removes what was installed and the user's schedules of automatic updates; a file
; still in use goes at the next restart, and the uninstaller says so. The user's
; archives always stay, and the settings (%APPDATA%\TREVANTO) and the saved official
; history (%LOCALAPPDATA%\TREVANTO) stay unless the user ticks their removal
; (silently: uninstall.exe /S /RIMUOVIDATI). A silent uninstall ends with 2 when the
; program stayed in use (nothing removed), 3010 when a restart finishes it.
Target amd64-unicode
!include "MUI2.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"

!define PRODUCT "TREVANTO ESTRAZIONI 32"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TREVANTO"
!define APP_PATHS "Software\Microsoft\Windows\CurrentVersion\App Paths"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\TREVANTO"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
; -DUNCOMPRESSED leaves the texts readable in the files, for the test that reads the
; uninstaller's own words.
!ifdef UNCOMPRESSED
  SetCompress off
!else
  SetCompressor /SOLID lzma
!endif
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1040 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1040 "FileDescription" "Installazione di ${PRODUCT}"
VIAddVersionKey /LANG=1040 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1040 "CompanyName" "TREVANTO Software"
VIAddVersionKey /LANG=1040 "LegalCopyright" "TREVANTO Software"

!define MUI_ICON "${SOURCE}/trevanto.ico"
!define MUI_UNICON "${SOURCE}/trevanto.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\trevanto.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Avvia ${PRODUCT}"

; The description under the list, so the list has the page's width for the names.
!define MUI_COMPONENTSPAGE_SMALLDESC
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

; Three lines is all the page has room for: the folders are named in the next page's
; descriptions and in LEGGIMI.txt.
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Saranno tolti il programma, i suoi collegamenti e \
  l'aggiornamento automatico pianificato. Restano gli archivi delle estrazioni; restano \
  anche le impostazioni e lo storico ufficiale salvato, a meno di spuntarli nella pagina \
  seguente."
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_COMPONENTSPAGE_TEXT_TOP "Gli archivi delle estrazioni restano comunque. \
  Spuntare la seconda voce per togliere anche le impostazioni e lo storico salvato."
; The last page before anything is removed: the program must be closed by then.
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE un.ComponentsLeave
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Disinstallazione completata"
!define MUI_FINISHPAGE_TEXT "${PRODUCT} è stato tolto dal computer.$\r$\n$\r$\n\
  Gli archivi delle estrazioni sono rimasti nella loro cartella."
!define MUI_FINISHPAGE_TEXT_REBOOT "Alcuni file di ${PRODUCT} erano ancora in uso: \
  saranno tolti al prossimo riavvio del computer.$\r$\n$\r$\n\
  Gli archivi delle estrazioni sono rimasti nella loro cartella."
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "Italian"

; NSIS's Italian says "Installazione completata" at the end of either program, and
; misspells the uninstaller's: one word for both, and the right one.
LangString ^Completed ${LANG_ITALIAN} "Completato"
LangString ^UnCompletedSubCaption ${LANG_ITALIAN} ": Disinstallazione completata"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${PRODUCT} richiede Windows a 64 bit."
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Section "Programma ${PRODUCT}" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${SOURCE}/trevanto.exe"
  File "${SOURCE}/trevanto-cli.exe"
  File "${SOURCE}/LEGGIMI.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Shortcuts for every user; the program keeps its settings in each user's
  ; %APPDATA%\TREVANTO, since it cannot write here.
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\trevanto.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Disinstalla ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "TREVANTO Software"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\trevanto.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size the Apps list shows, in KiB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
  ; "trevanto" and "trevanto-cli" found by Esegui (Win+R) and by "start" at the prompt.
  WriteRegStr HKLM "${APP_PATHS}\trevanto.exe" "" "$INSTDIR\trevanto.exe"
  WriteRegStr HKLM "${APP_PATHS}\trevanto-cli.exe" "" "$INSTDIR\trevanto-cli.exe"
SectionEnd

Section /o "Collegamento sul desktop" SecDesktop
  SetShellVarContext all
  CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\trevanto.exe"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecProgram} "Il programma e trevanto-cli per il prompt dei comandi."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "Un collegamento al programma sul desktop."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; $0: "" when neither program is running, else the name of one that is (a running
; program's file cannot be opened for writing).
Function un.ProgramInUse
  StrCpy $0 ""
  ${ForEach} $2 1 2 + 1
    ${If} $2 = 1
      StrCpy $3 "trevanto.exe"
    ${Else}
      StrCpy $3 "trevanto-cli.exe"
    ${EndIf}
    ${If} ${FileExists} "$INSTDIR\$3"
      ClearErrors
      FileOpen $1 "$INSTDIR\$3" a
      ${If} ${Errors}
        StrCpy $0 $3
      ${Else}
        FileClose $1
      ${EndIf}
    ${EndIf}
  ${Next}
FunctionEnd

; Has the program closed before anything is removed: the window is asked to close, as
; its own close button would; an automatic update is given a few seconds to end; then
; the user is asked. $0: "" when it is closed, "annullato" when the user gave up.
Function un.CloseProgram
  FindWindow $1 "" "${PRODUCT}"
  ${If} $1 <> 0
    SendMessage $1 ${WM_CLOSE} 0 0 /TIMEOUT=5000
  ${EndIf}
  ${Do}
    ${For} $4 1 20
      Call un.ProgramInUse
      ${If} $0 == ""
        Return
      ${EndIf}
      Sleep 500
    ${Next}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} è ancora in uso ($0): \
      chiudere la sua finestra, o attendere la fine dell'aggiornamento automatico, poi \
      premere Riprova.$\r$\n$\r$\nAnnulla lascia il programma com'è." /SD IDCANCEL IDRETRY retry
    StrCpy $0 "annullato"
    Return
    retry:
  ${Loop}
FunctionEnd

Function un.ComponentsLeave
  Call un.CloseProgram
  ${If} $0 != ""
    Abort
  ${EndIf}
FunctionEnd

Section "un.Programma ${PRODUCT}" SecUnProgram
  SectionIn RO
  ; Closed already when the pages were shown; a silent uninstall shows none, and the
  ; program may have been started again meanwhile: nothing is removed while it runs.
  Call un.CloseProgram
  ${If} $0 != ""
    SetErrorLevel 2
    Abort "${PRODUCT} è in uso: nulla è stato tolto."
  ${EndIf}
  ; Every folder's schedule goes while the program that runs it is still here.
  SetShellVarContext current
  nsExec::Exec '"$INSTDIR\trevanto-cli.exe" schedule off --all'
  Pop $0
  SetShellVarContext all
  ; A file still in use (the program started again meanwhile) goes at the next restart,
  ; and the last page says so instead of "tolto".
  Delete /REBOOTOK "$INSTDIR\trevanto.exe"
  Delete /REBOOTOK "$INSTDIR\trevanto-cli.exe"
  Delete /REBOOTOK "$INSTDIR\LEGGIMI.txt"
  Delete /REBOOTOK "$INSTDIR\uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Disinstalla ${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${APP_PATHS}\trevanto.exe"
  DeleteRegKey HKLM "${APP_PATHS}\trevanto-cli.exe"
SectionEnd

; Only the program's own files: a folder the user also keeps archives in stays with
; them.
Section /o "un.Impostazioni e storico ufficiale salvato" SecUserData
  SetShellVarContext current
  Delete "$APPDATA\TREVANTO\cau"
  Delete "$APPDATA\TREVANTO\config"
  Delete "$APPDATA\TREVANTO\storico.indirizzo"
  RMDir "$APPDATA\TREVANTO"
  Delete "$LOCALAPPDATA\TREVANTO\storico-ufficiale"
  Delete "$LOCALAPPDATA\TREVANTO\storico-ufficiale.info"
  Delete "$LOCALAPPDATA\TREVANTO\auto-*.stato*"
  Delete "$LOCALAPPDATA\TREVANTO\auto.log"
  Delete "$LOCALAPPDATA\TREVANTO\pianificazione"
  Delete "$LOCALAPPDATA\TREVANTO\pianificazione-*"
  Delete "$LOCALAPPDATA\TREVANTO\trevanto.testi"
  Delete "$LOCALAPPDATA\TREVANTO\*.tmp"
  RMDir "$LOCALAPPDATA\TREVANTO"
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnProgram} "Il programma, i collegamenti e \
    l'aggiornamento automatico pianificato."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUserData} "Impostazioni e storico salvato \
    (cartelle TREVANTO in AppData). Gli archivi restano."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END

Function un.onInit
  SetRegView 64
  ; /RIMUOVIDATI ticks the removal of the settings and the saved history (for a silent
  ; uninstall, which shows no page).
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/RIMUOVIDATI" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecUserData} ${SF_SELECTED}
  ${EndIf}
  ; What each part takes on the disk, for the page that lists them.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  SectionSetSize ${SecUnProgram} $0
  SetShellVarContext current
  ${GetSize} "$APPDATA\TREVANTO" "/S=0K" $0 $1 $2
  ${GetSize} "$LOCALAPPDATA\TREVANTO" "/S=0K" $3 $1 $2
  IntOp $0 $0 + $3
  SectionSetSize ${SecUserData} $0
  SetShellVarContext all
FunctionEnd

Function un.onUninstSuccess
  ${If} ${Silent}
  ${AndIf} ${RebootFlag}
    SetErrorLevel 3010
  ${EndIf}
FunctionEnd
