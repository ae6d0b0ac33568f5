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
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VORP"

Name "VORP ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\VORP"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails show

!define MUI_FINISHPAGE_RUN "$INSTDIR\vorp.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Farsi"
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "VORP"
  ; An update first removes the files of the version before it (only those: see VorpRemoveFiles),
  ; so that nothing of an older version lingers beside the new one.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
  ${EndIf}

  !insertmacro VorpInstallFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; One register for every user of the computer: the data folder is made here and its users may
  ; change it (a folder a user makes under ProgramData is otherwise only theirs to write).
  CreateDirectory "$APPDATA\VORP"
  nsExec::Exec 'icacls "$APPDATA\VORP" /grant *S-1-5-32-545:(OI)(CI)M'
  Pop $0

  CreateDirectory "$SMPROGRAMS\VORP"
  CreateShortcut "$SMPROGRAMS\VORP\VORP.lnk" "$INSTDIR\vorp.exe"
  CreateShortcut "$SMPROGRAMS\VORP\Uninstall VORP.lnk" "$INSTDIR\uninstall.exe"
  CreateShortcut "$DESKTOP\VORP.lnk" "$INSTDIR\vorp.exe"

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
  !insertmacro VorpRemoveFiles
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: data kept beside the program stay, and so does the folder.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\VORP\VORP.lnk"
  Delete "$SMPROGRAMS\VORP\Uninstall VORP.lnk"
  RMDir "$SMPROGRAMS\VORP"
  Delete "$DESKTOP\VORP.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
