# The Windows program as a folder a teacher copies to a PC or a network drive and starts from there:
#
#   nibnib.exe, NIBNIBHELP.HLP, nibnib_print.dll                   (the print dialog, loaded to print)
#   Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, Qt6PrintSupport.dll   (Qt as DLLs: they can be replaced
#   platforms/qwindows.dll, styles/qwindowsvistastyle.dll           by another build of the same Qt)
#   libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll        (the MinGW-w64 runtime)
#   licenses/                                                       (this program's, Qt's, the pictures')
#
# `cmake --install build/windows --prefix FOLDER` fills the folder (scripts/windows.sh does, and
# zips it). Japanese fonts come with Windows; the program asks for them by name.

# The program and its help beside it (the help viewer looks there first).
install(FILES ${_nibnib_help} DESTINATION .)
install(TARGETS nibnib_print LIBRARY DESTINATION . RUNTIME DESTINATION .)

# Qt's DLLs and the two plugins the program loads.
foreach(_module Core Gui Widgets PrintSupport)
  install(FILES $<TARGET_FILE:Qt6::${_module}> DESTINATION .)
endforeach()
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)

# The compiler's runtime DLLs, as the compiler finds them.
foreach(_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_dll}
                  OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${_path}" OR NOT EXISTS "${_path}")
    message(FATAL_ERROR "The compiler ${CMAKE_CXX_COMPILER} does not find its runtime DLL ${_dll}")
  endif()
  install(FILES ${_path} DESTINATION .)
endforeach()

# Licences: this program's (GPL-3.0-or-later), the notice and Apache License of the emoji artwork in
# its pictures, and Qt's licence texts (LGPL-3.0 and the others of the Qt source, which the Qt build
# copied into its prefix), with where Qt's source is.
get_filename_component(_nibnib_qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
set(_nibnib_qt_licenses ${_nibnib_qt_prefix}/LICENSES)
if(NOT EXISTS ${_nibnib_qt_licenses}/LGPL-3.0-only.txt)
  message(FATAL_ERROR "Qt's licence texts are not in ${_nibnib_qt_licenses}: build Qt with scripts/build-qt-windows.sh")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licenses RENAME nibnib-LICENSE.txt)
install(FILES ${_nibnib_packaging}/copyright DESTINATION licenses RENAME nibnib-copyright.txt)
install(FILES ${PROJECT_SOURCE_DIR}/assets/README.md DESTINATION licenses RENAME pictures.md)
install(FILES /usr/share/common-licenses/Apache-2.0 DESTINATION licenses RENAME Apache-2.0.txt)
install(DIRECTORY ${_nibnib_qt_licenses}/ DESTINATION licenses/Qt)
configure_file(${_nibnib_packaging}/windows-licenses.txt.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/README-licenses.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/README-licenses.txt DESTINATION licenses)
