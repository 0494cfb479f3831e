# Installs the build into a scratch prefix and checks what the desktop reads:
# the menu entry (desktop-file-validate) with the windows' class, the
# AppStream metadata (appstreamcli validate), neither with a placeholder
# address, and the program's icon in the hicolor theme at every size, each a
# PNG of that size; the icon tool's refusals.
#   cmake -DBUILD=build -DSCRATCH=build/desktop_test -DSOURCE=. "-DSIZES=16;32" -DAPP_ID=id
#         -DMAKE_ICONS=build/tools/make_icons -P desktop_test.cmake
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/support/script_checks.cmake)

set(prefix ${SCRATCH}/prefix)
file(REMOVE_RECURSE ${SCRATCH})
install_build(${prefix})

# The menu entry: valid, starting the installed program with its options dialog.
set(entry ${prefix}/share/applications/${APP_ID}.desktop)
if(NOT EXISTS ${entry})
  fail("no desktop entry at ${entry}")
endif()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(NOT DESKTOP_FILE_VALIDATE)
  fail("desktop-file-validate is missing: scripts/setup.sh test installs desktop-file-utils")
endif()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${entry} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  fail("desktop-file-validate ${entry} (${status}): ${out}${err}")
endif()
file(STRINGS ${entry} exec REGEX "^Exec=")
file(STRINGS ${entry} icon REGEX "^Icon=")
if(NOT exec STREQUAL "Exec=orvanel2" OR NOT EXISTS ${prefix}/bin/orvanel2)
  fail("the entry does not start the installed program with its dialog: ${exec}")
endif()
if(NOT icon STREQUAL "Icon=${APP_ID}")
  fail("the entry names another icon: ${icon}")
endif()
# The window class the desktop matches the program's windows to the entry by
# (the windows' tests hold them to this line).
file(STRINGS ${entry} wm_class REGEX "^StartupWMClass=")
if(NOT wm_class MATCHES "^StartupWMClass=[A-Za-z0-9_.-]+$")
  fail("the entry names no window class: '${wm_class}'")
endif()

# The metadata: valid (without looking up its addresses), naming the entry.
set(metadata ${prefix}/share/metainfo/${APP_ID}.metainfo.xml)
if(NOT EXISTS ${metadata})
  fail("no AppStream metadata at ${metadata}")
endif()
find_program(APPSTREAMCLI appstreamcli)
if(NOT APPSTREAMCLI)
  fail("appstreamcli is missing: scripts/setup.sh test installs appstream")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${metadata}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  fail("appstreamcli validate ${metadata} (${status}): ${out}${err}")
endif()
file(READ ${metadata} text)
foreach(part "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>" "<release version=")
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    fail("the metadata lacks ${part}")
  endif()
endforeach()
# Neither file gives an address that leads nowhere: a placeholder domain
# (example.*, *.example) is left out rather than shipped.
file(READ ${entry} entry_text)
foreach(file_text entry_text text)
  if("${${file_text}}" MATCHES "[A-Za-z0-9.@/:-]*(\\.example|example\\.(com|org|net))[A-Za-z0-9./-]*")
    fail("a placeholder address in the desktop's files: ${CMAKE_MATCH_0}")
  endif()
endforeach()

# The icons: a PNG of each size (width and height from the header's IHDR chunk).
foreach(size IN LISTS SIZES)
  set(icon_file ${prefix}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
  if(NOT EXISTS ${icon_file})
    fail("no ${size}x${size} icon at ${icon_file}")
  endif()
  file(READ ${icon_file} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 16 dimensions)
  math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" hex_size "${hex_size}")
  string(LENGTH "${hex_size}" digits)
  math(EXPR pad "8 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  string(TOLOWER "${zeros}${hex_size}" field)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dimensions STREQUAL "${field}${field}")
    fail("${icon_file} is not a ${size}x${size} PNG (header ${header})")
  endif()
endforeach()

# The icon tool refuses what it cannot draw or write, saying why.
file(MAKE_DIRECTORY ${SCRATCH}/blocked)
file(WRITE ${SCRATCH}/blocked/16x16 "a file where a folder belongs")
foreach(case "usage: make_icons OUT NAME SIZE...\n|${SCRATCH}/icons;id"
             "make_icons: size 4 is not within 8..1024\n|${SCRATCH}/icons;id;16;4"
             "make_icons: cannot write ${SCRATCH}/blocked/16x16/apps/id.png\n|${SCRATCH}/blocked;id;16")
  string(REPLACE "|" ";" parts "${case}")
  list(POP_FRONT parts message)
  execute_process(COMMAND ${MAKE_ICONS} ${parts} RESULT_VARIABLE status ERROR_VARIABLE err)
  if(status EQUAL 0 OR NOT err STREQUAL message)
    fail("make_icons ${parts}: status ${status}, '${err}', expected '${message}'")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
