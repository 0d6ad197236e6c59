# The browser program (the web preset): what a page needs besides the program's code, and the
# folder a web server serves (packaging/web/nibnib-site.conf, scripts/web-serve.sh):
#
#   site/nibnib.html        the page (packaging/web/nibnib.html.in): the program, and a footer
#                           naming the licences and where Qt's source is
#   site/nibnib.js, .wasm   the program; site/qtloader.js, Qt's loader
#   site/nibnib-worker.js   the page's service worker (packaging/web/nibnib-worker.js): keeps the
#                           program files in the browser, so that a start does not wait for the server
#   site/nibnib-build.json  the build manifest the worker reads: each program file with the SHA-256
#                           of its contents and a build id (packaging/web/build-manifest.cmake)
#   site/licenses/          this program's licence and copyright, the pictures' emoji licence,
#                           the font's licence, and every licence text of the Qt source
#
# A browser page has no fonts of the system, so the Japanese font goes into the program as a
# resource (:/fonts/NotoSansJP-CP932.otf, made by scripts/make-cp932-font.sh), and so does the
# help file (:/help/NIBNIBHELP.HLP, where the help command looks first in the browser build): the
# program files are the four above, and the worker keeps those.

set(_nibnib_web ${CMAKE_CURRENT_LIST_DIR})

# --- The Japanese font ---
set(NIBNIB_WEB_FONT "" CACHE FILEPATH
    "Noto Sans CJK JP cut down to CP932 (scripts/make-cp932-font.sh makes it when this is empty)")
if(NOT NIBNIB_WEB_FONT)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-cp932-font.sh
                  OUTPUT_VARIABLE _nibnib_font OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _nibnib_font_status)
  if(NOT _nibnib_font_status EQUAL 0 OR NOT EXISTS "${_nibnib_font}")
    message(FATAL_ERROR "scripts/make-cp932-font.sh did not make the browser build's font (${_nibnib_font_status})")
  endif()
  set(NIBNIB_WEB_FONT ${_nibnib_font} CACHE FILEPATH
      "Noto Sans CJK JP cut down to CP932 (scripts/make-cp932-font.sh makes it when this is empty)" FORCE)
endif()
get_filename_component(_nibnib_font_dir ${NIBNIB_WEB_FONT} DIRECTORY)
set(_nibnib_font_license ${_nibnib_font_dir}/LICENSE-NotoSansCJK.txt)
if(NOT EXISTS ${_nibnib_font_license})
  message(FATAL_ERROR "The font's licence is not beside it: ${_nibnib_font_license}")
endif()
set_source_files_properties(${NIBNIB_WEB_FONT} PROPERTIES QT_RESOURCE_ALIAS NotoSansJP-CP932.otf)
qt_add_resources(nibnib nibnib_web_font PREFIX /fonts BASE ${_nibnib_font_dir} FILES ${NIBNIB_WEB_FONT})

# --- The help file ---
qt_add_resources(nibnib nibnib_web_help PREFIX /help BASE ${PROJECT_SOURCE_DIR}/assets/help
                 FILES ${PROJECT_SOURCE_DIR}/assets/help/NIBNIBHELP.HLP)
target_compile_definitions(nibnib_widgets PRIVATE NIBNIB_HELP_INSTALL_DIR=":/help")

# --- Qt's source and licence texts ---
# The Qt for WebAssembly that scripts/build-qt-wasm.sh builds comes from Debian's source package.
set(NIBNIB_QT_SOURCE_VERSION "6.4.2+dfsg-10" CACHE STRING "The version of Debian's qt6-base source the Qt for WebAssembly was built from")
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_nibnib_cache $ENV{XDG_CACHE_HOME}/nibnib)
else()
  set(_nibnib_cache $ENV{HOME}/.cache/nibnib)
endif()
set(NIBNIB_QT_LICENSES ${_nibnib_cache}/src/qt6-base-6.4.2+dfsg/LICENSES CACHE PATH
    "The licence texts of the Qt source the Qt for WebAssembly was built from")
if(NOT EXISTS ${NIBNIB_QT_LICENSES}/GPL-3.0-only.txt)
  message(FATAL_ERROR "Qt's licence texts are not in ${NIBNIB_QT_LICENSES}: scripts/build-qt-wasm.sh fetches the source")
endif()
set(NIBNIB_WEB_SOURCE_URL "" CACHE STRING "Where the page says this program's source is (nothing when empty)")

# --- The page ---
set(NIBNIB_QT_SOURCE_URL https://sources.debian.org/src/qt6-base/${NIBNIB_QT_SOURCE_VERSION}/)
if(NIBNIB_WEB_SOURCE_URL)
  set(NIBNIB_SOURCE_LINK " <a href=\"${NIBNIB_WEB_SOURCE_URL}\">ソース</a>")
else()
  set(NIBNIB_SOURCE_LINK "")
endif()
configure_file(${_nibnib_web}/nibnib.html.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/web/nibnib.html @ONLY)

# --- The folder to serve ---
set(_site ${PROJECT_BINARY_DIR}/site)
set(_program_dir $<TARGET_FILE_DIR:nibnib>)
# The files a start of the page loads; the service worker keeps these (and nothing of licenses/).
set(_program_files nibnib.html nibnib.js nibnib.wasm qtloader.js)
list(TRANSFORM _program_files PREPEND ${_site}/ OUTPUT_VARIABLE _site_program_files)
add_custom_command(
  OUTPUT ${_site_program_files} ${_site}/nibnib-worker.js ${_site}/nibnib-build.json ${_site}/licenses/README.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_site}/licenses/Qt
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_program_dir}/nibnib.js ${_program_dir}/nibnib.wasm
          ${_program_dir}/qtloader.js ${_site}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_BINARY_DIR}/packaging/web/nibnib.html ${_site}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_nibnib_web}/nibnib-worker.js ${_site}/
  # The manifest is made last, from the files as they now lie in the site.
  COMMAND ${CMAKE_COMMAND} -DSITE=${_site} -P ${_nibnib_web}/build-manifest.cmake -- ${_program_files}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/LICENSE ${_site}/licenses/nibnib-LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/packaging/copyright ${_site}/licenses/nibnib-copyright.txt
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/assets/README.md ${_site}/licenses/pictures.md
  COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/common-licenses/Apache-2.0 ${_site}/licenses/Apache-2.0.txt
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_nibnib_font_license} ${_site}/licenses/NotoSansCJK-OFL-1.1.txt
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${NIBNIB_QT_LICENSES} ${_site}/licenses/Qt
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_nibnib_web}/licenses-README.txt ${_site}/licenses/README.txt
  DEPENDS nibnib ${CMAKE_CURRENT_BINARY_DIR}/packaging/web/nibnib.html ${_nibnib_web}/licenses-README.txt
          ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/copyright ${_nibnib_font_license}
          ${_nibnib_web}/nibnib-worker.js ${_nibnib_web}/build-manifest.cmake
  COMMENT "Gathering the page, the program and the licences into ${_site}"
  VERBATIM)
add_custom_target(nibnib_site ALL DEPENDS ${_site}/nibnib.html ${_site}/nibnib-build.json ${_site}/licenses/README.txt)
