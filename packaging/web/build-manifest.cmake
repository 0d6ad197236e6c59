# Writes the browser program's build manifest, nibnib-build.json, into the folder a web server serves:
# each program file with the SHA-256 of its contents, and a build id made from them all. The page's
# service worker (nibnib-worker.js) reads it to tell a new build and to check every file it keeps.
#
#   cmake -DSITE=<folder> -P build-manifest.cmake -- nibnib.html nibnib.js nibnib.wasm qtloader.js
#
# The files are named as they lie directly in SITE. The manifest is written beside them, replaced
# whole (a server never hands out half of it).
cmake_minimum_required(VERSION 3.16)

if(NOT SITE OR NOT IS_DIRECTORY "${SITE}")
  message(FATAL_ERROR "build-manifest.cmake: SITE is not a folder: '${SITE}'")
endif()

set(_files "")
set(_after_dashes FALSE)
math(EXPR _last "${CMAKE_ARGC} - 1")
foreach(_i RANGE 0 ${_last})
  if(_after_dashes)
    list(APPEND _files "${CMAKE_ARGV${_i}}")
  elseif("${CMAKE_ARGV${_i}}" STREQUAL "--")
    set(_after_dashes TRUE)
  endif()
endforeach()
if(NOT _files)
  message(FATAL_ERROR "build-manifest.cmake: no program files named after --")
endif()
list(SORT _files)
list(REMOVE_DUPLICATES _files)

set(_lines "")
set(_entries "")
foreach(_name IN LISTS _files)
  # A name the worker takes as a file directly in its folder, written into JSON as it is.
  if(NOT _name MATCHES "^[A-Za-z0-9][A-Za-z0-9._-]*$")
    message(FATAL_ERROR "build-manifest.cmake: not a plain file name: '${_name}'")
  endif()
  if(NOT EXISTS "${SITE}/${_name}" OR IS_DIRECTORY "${SITE}/${_name}")
    message(FATAL_ERROR "build-manifest.cmake: ${SITE}/${_name} is missing")
  endif()
  file(SHA256 "${SITE}/${_name}" _hash)
  string(APPEND _lines "${_name} ${_hash}\n")
  if(_entries)
    string(APPEND _entries ",\n")
  endif()
  string(APPEND _entries "    \"${_name}\": \"${_hash}\"")
endforeach()
string(SHA256 _build "${_lines}")

file(WRITE "${SITE}/nibnib-build.json.tmp" "{\n  \"build\": \"${_build}\",\n  \"files\": {\n${_entries}\n  }\n}\n")
file(RENAME "${SITE}/nibnib-build.json.tmp" "${SITE}/nibnib-build.json")
