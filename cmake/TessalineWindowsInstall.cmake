# The Windows installer (NSIS) and a plain zip of the three deliverables, made by CPack from the
# Windows build (bash scripts/package-windows.sh). The installer puts the program under Program
# Files with a Start-menu entry, and the plug-ins where Windows hosts look for them:
# Common Files\CLAP\Tessaline.clap and Common Files\VST3\Tessaline.vst3.

set(tessalineArtefacts "${PROJECT_BINARY_DIR}/targets/Tessaline_artefacts/$<CONFIG>")

install(TARGETS Tessaline_Standalone RUNTIME DESTINATION .)
install(FILES "$<TARGET_FILE:TessalineClap>" DESTINATION plugins/CLAP)
install(DIRECTORY "${tessalineArtefacts}/VST3/${PROJECT_NAME}.vst3" DESTINATION plugins/VST3 USE_SOURCE_PERMISSIONS)

# The name, version and vendor are the build's (targets/CMakeLists.txt).
get_target_property(tessalineVendor Tessaline JUCE_COMPANY_NAME)

set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VENDOR "${tessalineVendor}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Stereo analog-style ladder filter: standalone program, CLAP and VST3 plug-ins")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${PROJECT_NAME}")
set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-windows-x64")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
# The program's file name and its Start-menu entry.
set(CPACK_PACKAGE_EXECUTABLES "${PROJECT_NAME};${PROJECT_NAME}")
set(CPACK_STRIP_FILES ON)

# A 64-bit installer, which a 64-bit Wine runs as it is.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_NSIS_DISPLAY_NAME "${PROJECT_NAME}")
set(CPACK_NSIS_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The plug-ins move from the installed tree to the folders hosts scan, and go again with the
# uninstaller.
# (CPack writes these texts into its configuration unescaped: single quotes, doubled backslashes;
# only @PROJECT_NAME@ is replaced.)
string(CONFIGURE [[
  CreateDirectory '$COMMONFILES64\\CLAP'
  CreateDirectory '$COMMONFILES64\\VST3'
  CopyFiles /SILENT '$INSTDIR\\plugins\\CLAP\\@PROJECT_NAME@.clap' '$COMMONFILES64\\CLAP'
  CopyFiles /SILENT '$INSTDIR\\plugins\\VST3\\@PROJECT_NAME@.vst3' '$COMMONFILES64\\VST3'
  RMDir /r '$INSTDIR\\plugins'
]] CPACK_NSIS_EXTRA_INSTALL_COMMANDS @ONLY)
string(CONFIGURE [[
  Delete '$COMMONFILES64\\CLAP\\@PROJECT_NAME@.clap'
  RMDir /r '$COMMONFILES64\\VST3\\@PROJECT_NAME@.vst3'
]] CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS @ONLY)

include(CPack)
