cmake_minimum_required(VERSION 3.25)
# Installs the build into a throwaway root (DESTDIR) and runs the installed game headless from
# outside the build tree, as a player's copy would run.
#   -DBUILD_DIR=  the build tree   -DWORK=  scratch folder   -DAPP_ID=  desktop id
#   -DSPOKEN=     announcer lines the build embedded
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(root ${WORK}/root)
set(ENV{DESTDIR} ${root})
# Stripped, as the package installs it: a debug build's symbols name its sources, which is
# not the binary reading the build tree.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr --strip
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}): ${err}")
endif()
unset(ENV{DESTDIR})

# The layout a desktop looks for, and nothing else.
file(GLOB_RECURSE installed RELATIVE ${root} ${root}/*)
list(SORT installed)
set(expected usr/bin/spotkick usr/share/applications/${APP_ID}.desktop
  usr/share/metainfo/${APP_ID}.metainfo.xml)
foreach(size 16 24 32 48 64 128 256 512)
  list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed files:\n  ${installed}\nexpected:\n  ${expected}")
endif()

# Each icon is a PNG of its folder's size.
foreach(size 16 48 256)
  file(READ ${root}/usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png head
    LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 magic)
  string(SUBSTRING "${head}" 32 16 dims)
  if(NOT magic STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "icon ${size} is not a PNG")
  endif()
  string(SUBSTRING "${dims}" 0 8 wh)  # the header's width, then its height
  math(EXPR width "0x${wh}")
  if(NOT width EQUAL size)
    message(FATAL_ERROR "icon in ${size}x${size} is ${width} wide")
  endif()
endforeach()

file(READ ${root}/usr/share/applications/${APP_ID}.desktop desktop)
foreach(entry "Exec=spotkick" "Icon=${APP_ID}" "Categories=Game;SportsGame;" "Type=Application")
  string(FIND "${desktop}" "${entry}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the desktop entry lacks '${entry}':\n${desktop}")
  endif()
endforeach()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net
    ${root}/usr/share/metainfo/${APP_ID}.metainfo.xml RESULT_VARIABLE rc OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "metainfo does not validate:\n${out}")
  endif()
endif()

# The installed binary names no file of the build tree. A sanitizer build keeps the names of
# the sources it compiled (a generated one among them) to report errors; those are never opened.
file(STRINGS ${root}/usr/bin/spotkick leaks REGEX "${BUILD_DIR}")
list(FILTER leaks EXCLUDE REGEX "\\.(cpp|h)$")
if(leaks)
  message(FATAL_ERROR "the installed binary refers to the build tree: ${leaks}")
endif()

# A headless run of the installed copy, started from the scratch folder with a fresh profile.
# The penalty match speaks its announcer lines, so its log says whether they were found.
execute_process(COMMAND ${root}/usr/bin/spotkick --headless --seconds 3 --seed 5 --scene "Offline 1"
  --data-dir ${WORK}/data
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out
  TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (${rc}):\n${out}")
endif()
# The menu entry's command finds the installed game on the PATH.
if(NOT desktop MATCHES "\nExec=([^\n]*)\n")
  message(FATAL_ERROR "no Exec line in the desktop entry")
endif()
separate_arguments(exec UNIX_COMMAND "${CMAKE_MATCH_1}")
set(ENV{PATH} "${root}/usr/bin:$ENV{PATH}")
execute_process(COMMAND ${exec} --headless --frames 30 --data-dir ${WORK}/menu-data
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out
  TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the menu entry's command failed (${rc}):\n${out}")
endif()

file(READ ${WORK}/data/spotkick.log log)
if(NOT log MATCHES "announcer: ${SPOKEN} of 5 lines spoken")
  message(FATAL_ERROR "the installed game did not find its announcer lines:\n${log}")
endif()
file(REMOVE_RECURSE ${WORK})
