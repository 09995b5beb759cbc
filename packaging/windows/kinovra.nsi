; The Windows installer of Kinovra, for every user of the machine: the programs go to
; Program Files\Kinovra, a Start-menu entry opens Kinovra through its launcher, and an entry in
; Apps and Features (Add/Remove Programs) leads to the uninstaller, which takes away every file,
; shortcut and registry key the installer made. /S installs or uninstalls without a question.
;
; Built by the kinovra-installer target (packaging/windows/CMakeLists.txt), which defines
; VERSION, DESCRIPTION, the files KINOVRA, LAUNCHER, CATALOGUE, COPYRIGHT and ICON, and OUTFILE.

Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestSupportedOS Win10

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kinovra"
!define PUBLISHER "Kinovra developers"

Name "Kinovra"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Kinovra"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the default, for a system in another language; Windows in English gets English.
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "Kinovra"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${DESCRIPTION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "Copyright 2026 the Kinovra developers"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "OriginalFilename" "kinovra-${VERSION}-win64-setup.exe"

; Per machine: the Start menu of every user, and the 64-bit registry.
!macro PerMachine
    SetShellVarContext all
    SetRegView 64
!macroend

Function .onInit
    !insertmacro PerMachine
FunctionEnd

Function un.onInit
    !insertmacro PerMachine
FunctionEnd

Section "Kinovra"
    SetOutPath "$INSTDIR"
    File "/oname=kinovra.exe" "${KINOVRA}"
    File "/oname=kinovra-launcher.exe" "${LAUNCHER}"
    File "/oname=kinovra-sample-site.exe" "${CATALOGUE}"
    File "/oname=copyright.txt" "${COPYRIGHT}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateShortCut "$SMPROGRAMS\Kinovra.lnk" "$INSTDIR\kinovra-launcher.exe" "" \
        "$INSTDIR\kinovra-launcher.exe" 0 SW_SHOWNORMAL "" "${DESCRIPTION}"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kinovra"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Comments" "${DESCRIPTION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kinovra-launcher.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as Apps and Features reads it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; A file still in use (a Kinovra or a catalogue still running) goes at the next restart.
Section "Uninstall"
    Delete "$SMPROGRAMS\Kinovra.lnk"
    Delete /REBOOTOK "$INSTDIR\kinovra.exe"
    Delete /REBOOTOK "$INSTDIR\kinovra-launcher.exe"
    Delete /REBOOTOK "$INSTDIR\kinovra-sample-site.exe"
    Delete "$INSTDIR\copyright.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir /REBOOTOK "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
