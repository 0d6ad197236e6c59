# Installing and packaging にぶにぶ: the program, its help file, the desktop entry, the AppStream
# metainfo and the icons in their GNUInstallDirs places, and a Debian package made by CPack
# (`cpack -G DEB` in the build folder).

set(NIBNIB_APP_ID org.nibnib.Nibnib)
set(_nibnib_packaging ${CMAKE_CURRENT_LIST_DIR})
set(_nibnib_help ${PROJECT_SOURCE_DIR}/assets/help/NIBNIBHELP.HLP)

# --- The help file ---
# The program looks for it beside itself, then in the installed data folder, then in the data
# folder relative to itself (a package installed under another prefix).
file(RELATIVE_PATH _nibnib_help_relative ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/nibnib)
target_compile_definitions(nibnib_widgets PRIVATE
  NIBNIB_HELP_INSTALL_DIR="${CMAKE_INSTALL_FULL_DATADIR}/nibnib"
  NIBNIB_HELP_RELATIVE_DIR="${_nibnib_help_relative}")
# A build finds it beside the built program.
add_custom_target(nibnib_help
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_nibnib_help} $<TARGET_FILE_DIR:nibnib>/NIBNIBHELP.HLP
  DEPENDS ${_nibnib_help}
  COMMENT "Copying the help file beside the program"
  VERBATIM)
add_dependencies(nibnib nibnib_help)

# --- The print module ---
# Loaded when the teacher prints: beside the program (a build, Windows), then in the program's
# library folder relative to itself.
file(RELATIVE_PATH _nibnib_print_relative ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/nibnib)
target_compile_definitions(nibnib_widgets PRIVATE NIBNIB_PRINT_RELATIVE_DIR="${_nibnib_print_relative}")
# The network module likewise, loaded when a data folder on a WebDAV server is first used.
if(TARGET nibnib_network)
  target_compile_definitions(nibnib_net PRIVATE NIBNIB_NETWORK_RELATIVE_DIR="${_nibnib_print_relative}")
endif()

# The Windows program is a folder to copy: everything beside nibnib.exe (packaging/windows.cmake).
if(WIN32)
  include(${_nibnib_packaging}/windows.cmake)
  return()
endif()

install(FILES ${_nibnib_help} DESTINATION ${CMAKE_INSTALL_DATADIR}/nibnib)

# --- The Japanese font (packaging/desktopfont.cmake) ---
nibnib_font_beside(nibnib)
install(FILES ${NIBNIB_DESKTOP_FONTS} DESTINATION ${CMAKE_INSTALL_DATADIR}/nibnib)
install(FILES ${NIBNIB_DESKTOP_FONT_LICENSE} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(TARGETS nibnib_print LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/nibnib)
if(TARGET nibnib_network)
  install(TARGETS nibnib_network LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/nibnib)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${_nibnib_packaging}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- Desktop entry and AppStream metainfo ---
configure_file(${_nibnib_packaging}/${NIBNIB_APP_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/${NIBNIB_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_nibnib_packaging}/${NIBNIB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${NIBNIB_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# --- Icons: the picture renderer draws the program icon in 48, 128 and 256 pixels ---
if(TARGET nibnib_pictures AND NIBNIB_ICON_DIR)
  foreach(_size 48 128 256)
    install(FILES ${NIBNIB_ICON_DIR}/nibnib-${_size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
            RENAME ${NIBNIB_APP_ID}.png)
  endforeach()
else()
  message(STATUS "nibnib: no rendered icons (the picture renderer is missing); installing without icons")
endif()

# --- Debian package ---
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nibnib)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Nibnib")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "nutrition lessons for elementary-school home economics")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Nibnib developers <maintainers@nibnib.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "nutrition lessons for elementary-school home economics
 にぶにぶ (Nibnib) is a teaching aid for the Japanese nutrition unit of home
 economics. Pupils sign in by name, sort foods into the six nutrient groups in
 a beginner and an advanced quiz, and compose a menu of up to five dishes that
 is scored by how well it covers the groups. The records are two small files in
 a data folder that a teacher can move to a shared network folder.")
# The Qt libraries and the platform plugins it needs, and a font with the Japanese characters;
# dpkg-shlibdeps adds the exact library versions where it is available.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6widgets6 (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6network6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), qt6-qpa-plugins, fonts-noto-cjk")
# A Qt 6 Japanese input method, so a pupil can type a name in kana and kanji.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fcitx5-frontend-qt6, fcitx5-mozc")
find_program(NIBNIB_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NIBNIB_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
