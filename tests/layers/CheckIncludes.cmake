# CheckIncludes.cmake - fails on an #include that runs up the layers of src/.
#
#   cmake -DSOURCE_DIR=<src folder> -P CheckIncludes.cmake
#
# The folders of src/ are layers, listed here from the bottom up; a file may
# include headers of its own folder and of folders below it. A subsystem may
# use the subsystems listed before it. Besides:
#   - a "_win.h" header is included only by "_win.cpp" and "_win.h" files;
#   - <windows.h> is included by platform/WinApi_win.h alone;
#   - project includes are spelt from src/ ("core/Format.h").
# Every breach is printed as "<file>:<line>: <what>", then the script fails.
set(layers core platform system translation forms dragdrop progress internet errors outlook app)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckIncludes.cmake: set SOURCE_DIR")
endif()

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
list(SORT sources)
set(breaches 0)

foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  list(FIND layers "${folder}" rank)
  if(rank EQUAL -1)
    message("${source}:1: folder \"${folder}\" is not a layer")
    math(EXPR breaches "${breaches} + 1")
    continue()
  endif()
  string(REGEX MATCH "_win\\.(h|cpp)$" isWin "${source}")

  file(STRINGS "${SOURCE_DIR}/${source}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(bracket "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")
    set(where "${source}:${number}:")

    if(bracket STREQUAL "<")
      string(TOLOWER "${header}" lowered)
      if(lowered STREQUAL "windows.h" AND NOT source STREQUAL "platform/WinApi_win.h")
        message("${where} <${header}> is included by platform/WinApi_win.h alone")
        math(EXPR breaches "${breaches} + 1")
      endif()
      continue()
    endif()

    string(REGEX MATCH "^[^/]+/" prefix "${header}")
    if(NOT prefix)
      message("${where} \"${header}\" is not spelt from src/")
      math(EXPR breaches "${breaches} + 1")
      continue()
    endif()
    string(REGEX REPLACE "/$" "" target "${prefix}")
    list(FIND layers "${target}" targetRank)
    if(targetRank EQUAL -1)
      message("${where} \"${header}\" is in no layer")
      math(EXPR breaches "${breaches} + 1")
    elseif(targetRank GREATER rank)
      message("${where} \"${header}\" runs up from ${folder}/ to ${target}/")
      math(EXPR breaches "${breaches} + 1")
    endif()
    if(header MATCHES "_win\\.h$" AND NOT isWin)
      message("${where} \"${header}\" is a Win32 header, included by a file without the _win suffix")
      math(EXPR breaches "${breaches} + 1")
    endif()
  endforeach()
endforeach()

if(breaches GREATER 0)
  message(FATAL_ERROR "${breaches} include(s) break the layers of ${SOURCE_DIR}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files: every include points down the layers")
