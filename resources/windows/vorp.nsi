; The Windows installer of VORP, made by scripts/windows/installer:
;   makensis -DVERSION=2.4 -DFILES=files.nsh -DOUTFILE=VORP-2.4-setup.exe vorp.nsi
; FILES is generated from the staged program folder: macro VorpInstallFiles puts every file in
; place, VorpRemoveFiles deletes exactly those files again. Nothing else under the installation
; folder is ever deleted, and the clinic's data folder (%ProgramData%\VORP, or a folder beside the
; program when it was installed somewhere writable) is never touched: uninstalling or updating the
; program keeps the register.

; A 64-bit installer for a 64-bit program (and one that Wine's 64-bit loader runs).
Target amd64-unicode
!ifndef VERSION
  !error "give -DVERSION="
!endif
!ifndef FILES
  !error "give -DFILES="
!endif
!ifndef OUTFILE
  !error "give -DOUTFILE="
!endif

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "WinVer.nsh"
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VORP"
; The clinic's staff: the local group whose members may change the register and its backups.
!define STAFF_GROUP "VORP Staff"

Name "VORP ${VERSION}"
OutFile "${OUTFILE}"
; Always under Program Files, where only administrators can write: a folder users can change would
; let any of them replace the program's DLLs. There is no page to choose another.
InstallDir "$PROGRAMFILES64\VORP"
RequestExecutionLevel admin
; The setup and its uninstaller carry the program's icon and its version, as Explorer shows them.
!define MUI_ICON "vorp.ico"
!define MUI_UNICON "vorp.ico"
VIProductVersion "${VERSION}.0.0"
VIFileVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "VORP"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "VORP ${VERSION} setup"
VIAddVersionKey /LANG=0 "CompanyName" "VORP"
VIAddVersionKey /LANG=0 "LegalCopyright" "2024-2026 the VORP maintainers"
SetCompressor /SOLID lzma
; With a signing command (scripts/windows/installer gives one when it has a certificate), the
; uninstaller the setup writes is signed as well.
!ifdef SIGN
  !uninstfinalize '${SIGN}'
!endif
ShowInstDetails show

; The program is started as the person, not with the installer's administrator rights: through
; Explorer, which runs unelevated.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartAsUser
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Farsi"
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  SetShellVarContext all
  ; Qt 6 runs on Windows 10 1809 (build 17763) or later.
  ${IfNot} ${AtLeastBuild} 17763
    MessageBox MB_OK|MB_ICONSTOP "این برنامه به ویندوز ۱۰ نسخه‌ی ۱۸۰۹ یا جدیدتر نیاز دارد؛ نصب انجام نشد." /SD IDOK
    Abort
  ${EndIf}
FunctionEnd

; Files of a running program cannot be replaced whole: the installer and the uninstaller wait for
; VORP to end (an update started from the program gives it a few seconds to close), then ask the
; person to close it, and stop rather than leave a half-replaced program.
!macro VorpWaitUntilClosed UN
Function ${UN}WaitUntilClosed ; $0: the installation folder
  StrCpy $1 0
  loop:
    StrCpy $2 ""
    ${If} ${FileExists} "$0\vorp.exe"
      ClearErrors
      FileOpen $3 "$0\vorp.exe" a
      ${If} ${Errors}
        StrCpy $2 "open"
      ${Else}
        FileClose $3
      ${EndIf}
    ${EndIf}
    ${If} ${FileExists} "$0\vorp-cli.exe"
      ClearErrors
      FileOpen $3 "$0\vorp-cli.exe" a
      ${If} ${Errors}
        StrCpy $2 "open"
      ${Else}
        FileClose $3
      ${EndIf}
    ${EndIf}
    ${If} $2 == ""
      Return
    ${EndIf}
    IntOp $1 $1 + 1
    ${If} $1 < 20
      Sleep 500
      Goto loop
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "برنامه‌ی VORP هنوز باز است. لطفاً آن را در همه‌ی پنجره‌ها ببندید و «تلاش دوباره» را بزنید؛ تا بسته نشود، کاری انجام نمی‌شود." /SD IDCANCEL IDRETRY loop
    SetErrorLevel 3
    Quit
FunctionEnd
!macroend
!insertmacro VorpWaitUntilClosed ""
!insertmacro VorpWaitUntilClosed "un."

Function StartAsUser
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\vorp.exe"'
FunctionEnd

; Runs a command, and stops the installation with a message naming it when it fails: a data folder
; left open to every user must not pass for one closed to them.
!macro VorpMustRun COMMAND
  nsExec::ExecToLog '${COMMAND}'
  Pop $0
  ${If} $0 != 0
    MessageBox MB_OK|MB_ICONSTOP `تنظیم دسترسی پوشه‌ی داده‌ها انجام نشد ($0): ${COMMAND}` /SD IDOK
    Abort
  ${EndIf}
!macroend

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "VORP"
  ; An update first removes the files of the version before it (only those: see VorpRemoveFiles),
  ; so that nothing of an older version lingers beside the new one.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $R9 $0 ; the earlier installation's folder; empty on a first installation
  ; Whether the person kept the desktop shortcut (the earlier uninstaller removes it).
  StrCpy $R8 ""
  ${If} ${FileExists} "$DESKTOP\VORP.lnk"
    StrCpy $R8 "kept"
  ${EndIf}
  ${If} $0 != ""
    Call WaitUntilClosed
  ${EndIf}
  StrCpy $0 $R9
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
  ${EndIf}

  !insertmacro VorpInstallFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; One register for the clinic's staff: the members of the local group VORP Staff (the person
  ; installing is added) may change the data folder; administrators and the system have full
  ; control; other users nothing. The connection file that names the register's server stays
  ; where only administrators can change it (an empty one is made for the purpose: no server named).
  CreateDirectory "$APPDATA\VORP"
  nsExec::ExecToLog 'net localgroup "${STAFF_GROUP}" /add /comment:"VORP: may change the register"'
  Pop $0 ; an existing group is fine
  UserInfo::GetName
  Pop $1
  ${If} $1 != ""
    nsExec::ExecToLog 'net localgroup "${STAFF_GROUP}" "$1" /add'
    Pop $0 ; already a member is fine
  ${EndIf}
  !insertmacro VorpMustRun 'icacls "$APPDATA\VORP" /inheritance:r /grant:r *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F "${STAFF_GROUP}:(OI)(CI)M"'
  !insertmacro VorpMustRun 'icacls "$APPDATA\VORP" /remove:g *S-1-5-32-545'
  ${IfNot} ${FileExists} "$APPDATA\VORP\VORP-server.ini"
    FileOpen $2 "$APPDATA\VORP\VORP-server.ini" w
    FileClose $2
  ${EndIf}
  !insertmacro VorpMustRun 'icacls "$APPDATA\VORP\VORP-server.ini" /inheritance:r /grant:r *S-1-5-32-544:F *S-1-5-18:F "${STAFF_GROUP}:R"'

  CreateDirectory "$SMPROGRAMS\VORP"
  CreateShortcut "$SMPROGRAMS\VORP\VORP.lnk" "$INSTDIR\vorp.exe"
  CreateShortcut "$SMPROGRAMS\VORP\Uninstall VORP.lnk" "$INSTDIR\uninstall.exe"
  ; An update leaves the desktop as the person arranged it (a removed shortcut stays removed).
  ${If} $R9 == ""
  ${OrIf} $R8 == "kept"
    CreateShortcut "$DESKTOP\VORP.lnk" "$INSTDIR\vorp.exe"
  ${EndIf}

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "VORP"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "VORP"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vorp.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  StrCpy $0 $INSTDIR
  Call un.WaitUntilClosed
  !insertmacro VorpRemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: data kept beside the program stay, and so does the folder.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\VORP\VORP.lnk"
  Delete "$SMPROGRAMS\VORP\Uninstall VORP.lnk"
  RMDir "$SMPROGRAMS\VORP"
  Delete "$DESKTOP\VORP.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; The clinic's records are never removed with the program: say where they stay.
  MessageBox MB_OK|MB_ICONINFORMATION "برنامه حذف شد. پرونده‌ها و نسخه‌های پشتیبان در این پوشه باقی ماندند: $APPDATA\VORP" /SD IDOK
SectionEnd
