# The Linux program's Japanese font: Noto Sans CJK JP cut down to CP932, regular and bold
# (scripts/make-cp932-font.sh desktop), the same glyphs as the system's font in a file a start
# reads quickly. The program looks for it where it looks for its help file
# (src/widgets/shell/datafolders.h) and draws in the system's Noto Sans CJK JP without it.
#
#   NIBNIB_DESKTOP_FONTS          the two font files
#   NIBNIB_DESKTOP_FONT_LICENSE   their licence (SIL OFL 1.1, Debian's copyright file of fonts-noto-cjk)
#   nibnib_font_beside(TARGET)    puts the fonts beside TARGET's executable when it is built (links
#                                 to them: the package installs the files themselves)
set(NIBNIB_DESKTOP_FONT "" CACHE FILEPATH
    "Noto Sans CJK JP cut down to CP932, regular (empty: scripts/make-cp932-font.sh desktop makes it)")
set(_nibnib_font ${NIBNIB_DESKTOP_FONT})
if(NOT _nibnib_font)
  # Asked at every configure (a cached font is found at once), and again when the script changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make-cp932-font.sh)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-cp932-font.sh desktop
                  OUTPUT_VARIABLE _nibnib_font OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _nibnib_font_status)
  if(NOT _nibnib_font_status EQUAL 0 OR NOT EXISTS "${_nibnib_font}")
    message(FATAL_ERROR "scripts/make-cp932-font.sh did not make the program's font (${_nibnib_font_status})")
  endif()
endif()
get_filename_component(_nibnib_font_dir ${_nibnib_font} DIRECTORY)
set(NIBNIB_DESKTOP_FONTS ${_nibnib_font} ${_nibnib_font_dir}/NotoSansCJKjp-CP932-Bold.otf)
set(NIBNIB_DESKTOP_FONT_LICENSE ${_nibnib_font_dir}/LICENSE-NotoSansCJK.txt)
foreach(_file ${NIBNIB_DESKTOP_FONTS} ${NIBNIB_DESKTOP_FONT_LICENSE})
  if(NOT EXISTS ${_file})
    message(FATAL_ERROR "The program's font is not whole: ${_file} is missing")
  endif()
endforeach()

function(nibnib_font_beside target)
  set(_links)
  foreach(_font ${NIBNIB_DESKTOP_FONTS})
    get_filename_component(_name ${_font} NAME)
    list(APPEND _links COMMAND ${CMAKE_COMMAND} -E create_symlink ${_font} $<TARGET_FILE_DIR:${target}>/${_name})
  endforeach()
  add_custom_target(${target}_font ${_links}
    DEPENDS ${NIBNIB_DESKTOP_FONTS}
    COMMENT "Linking the Japanese font beside ${target}"
    VERBATIM)
  add_dependencies(${target} ${target}_font)
endfunction()
