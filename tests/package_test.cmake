# Builds the Debian packages with cpack from the build and checks each:
# - orvanel2: the program, the data, the manual page, the desktop's files and
#   the docs (README.md, a machine-readable copyright file); its dependencies
#   (found by dpkg-shlibdeps) are the libraries the program links, none of
#   FFmpeg's, and it suggests orvanel2-capture;
# - orvanel2-capture (when the build made the module): the module and its
#   copyright file, depending on this very orvanel2 and on FFmpeg's libraries.
# Neither names a placeholder address. Unpacked with dpkg -x into a scratch
# root, the program draws a frame headless from another folder, reading the
# data the package put under /usr/share; with orvanel2-capture beside it, it
# records a video through the module, and without it --capture names the
# package to install.
#   cmake -DBUILD=build -DSCRATCH=build/package_test -DSOURCE=. -DAPP_ID=id [-DCAPTURE_MODULE=ON]
#         -P package_test.cmake
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/support/script_checks.cmake)

foreach(tool dpkg-deb dpkg-shlibdeps)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    fail("${tool} is missing: scripts/setup.sh test installs dpkg-dev")
  endif()
endforeach()

# True in out when text contains part (plain text, not a pattern).
function(contains out text part)
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/elsewhere)
execute_process(COMMAND cpack -G DEB -B ${SCRATCH} --config ${BUILD}/CPackConfig.cmake
                WORKING_DIRECTORY ${BUILD} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(CAPTURE_MODULE)
  set(names orvanel2 orvanel2-capture)
else()
  set(names orvanel2)
endif()
# Each package by the name in its control file.
file(GLOB packages ${SCRATCH}/*.deb)
set(made "")
foreach(package IN LISTS packages)
  execute_process(COMMAND dpkg-deb -f ${package} Package OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(package_${name} ${package})
  list(APPEND made ${name})
endforeach()
list(SORT made)
if(NOT status EQUAL 0 OR NOT made STREQUAL names)
  fail("cpack -G DEB (${status}) made '${made}', not '${names}': ${out}${err}")
endif()

# The control fields and the files of package name, in name_fields and name_files.
foreach(name IN LISTS names)
  execute_process(COMMAND dpkg-deb -f ${package_${name}} OUTPUT_VARIABLE fields RESULT_VARIABLE status)
  execute_process(COMMAND dpkg-deb -c ${package_${name}} OUTPUT_VARIABLE files RESULT_VARIABLE listed)
  if(NOT status EQUAL 0 OR NOT listed EQUAL 0)
    fail("dpkg-deb cannot read ${package_${name}} (${status}, ${listed})")
  endif()
  set(${name}_fields "${fields}")
  set(${name}_files "${files}")
  # No placeholder address, in the fields or anywhere else.
  if(fields MATCHES "[^ \n]*(\\.example|example\\.(com|org|net))[^ \n]*")
    fail("${name} names the placeholder address ${CMAKE_MATCH_0}:\n${fields}")
  endif()
  if(fields MATCHES "\nHomepage:")
    fail("${name} gives a home page, and there is none:\n${fields}")
  endif()
endforeach()

# The program's package: its files, the docs, and not the module.
file(GLOB data RELATIVE ${SOURCE}/data ${SOURCE}/data/*)
set(expected ./usr/bin/orvanel2 ./usr/share/man/man6/orvanel2.6 ./usr/share/applications/${APP_ID}.desktop
             ./usr/share/metainfo/${APP_ID}.metainfo.xml ./usr/share/icons/hicolor/48x48/apps/${APP_ID}.png
             ./usr/share/doc/orvanel2/README.md ./usr/share/doc/orvanel2/copyright)
foreach(name IN LISTS data)
  list(APPEND expected ./usr/share/orvanel2/${name})
endforeach()
foreach(file IN LISTS expected)
  contains(listed "${orvanel2_files}" " ${file}\n")
  if(NOT listed)
    fail("orvanel2 lacks ${file}:\n${orvanel2_files}")
  endif()
endforeach()
contains(module "${orvanel2_files}" "orvanel2-ffmpeg.so")
if(module)
  fail("orvanel2 carries the capture module:\n${orvanel2_files}")
endif()

# Its dependencies come from the libraries the program links: none of FFmpeg's.
string(REGEX MATCH "\nDepends: [^\n]*" depends "\n${orvanel2_fields}")
foreach(library libsdl1.2debian libfreetype6 libopenmpt0 libpng16-16 libc6 libstdc\\+\\+6)
  if(NOT depends MATCHES "[ ,]${library}([ ,(]|$)")
    fail("orvanel2 does not depend on ${library}: ${depends}")
  endif()
endforeach()
if(depends MATCHES "(libav|libsw|libpostproc)[a-z]*[0-9]*")
  fail("orvanel2 depends on FFmpeg's ${CMAKE_MATCH_0}: ${depends}")
endif()
if(CAPTURE_MODULE AND NOT orvanel2_fields MATCHES "\nSuggests: [^\n]*orvanel2-capture")
  fail("orvanel2 does not suggest orvanel2-capture:\n${orvanel2_fields}")
endif()

# The capture package: the module and its copyright file, depending on the
# program of the same version and on the FFmpeg libraries the module links.
if(CAPTURE_MODULE)
  foreach(file "./usr/lib/([^ \n]+/)?orvanel2/orvanel2-ffmpeg\\.so" "./usr/share/doc/orvanel2-capture/copyright")
    if(NOT orvanel2-capture_files MATCHES " ${file}\n")
      fail("orvanel2-capture lacks ${file}:\n${orvanel2-capture_files}")
    endif()
  endforeach()
  string(REGEX MATCH "\nDepends: [^\n]*" depends "\n${orvanel2-capture_fields}")
  execute_process(COMMAND dpkg-deb -f ${package_orvanel2} Version OUTPUT_VARIABLE version
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  contains(program "${depends}" "orvanel2 (= ${version})")
  if(NOT program)
    fail("orvanel2-capture does not depend on orvanel2 (= ${version}): ${depends}")
  endif()
  foreach(library libavformat libavcodec libswscale libswresample libavutil)
    if(NOT depends MATCHES "[ ,]${library}[0-9]+ ")
      fail("orvanel2-capture does not depend on ${library}: ${depends}")
    endif()
  endforeach()
endif()

# Each package unpacked into a root of its own, then both into one.
set(root ${SCRATCH}/root)
set(alone ${SCRATCH}/alone)
set(unpack "${package_orvanel2}|${alone}" "${package_orvanel2}|${root}")
if(CAPTURE_MODULE)
  list(APPEND unpack "${package_orvanel2-capture}|${root}")
endif()
foreach(pair IN LISTS unpack)
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 package)
  list(GET pair 1 into)
  execute_process(COMMAND dpkg -x ${package} ${into} RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    fail("dpkg -x ${package} ${into} (${status}): ${err}")
  endif()
endforeach()
if(NOT EXISTS ${root}/usr/bin/orvanel2)
  fail("no program in the unpacked orvanel2")
endif()

# The copyright file is machine-readable and says who holds the copyright.
file(READ ${root}/usr/share/doc/orvanel2/copyright copyright)
foreach(part "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
             "\nFiles: *\nCopyright: " "Orvanel II maintainers" "\nLicense: ")
  contains(found "${copyright}" "${part}")
  if(NOT found)
    fail("the copyright file lacks '${part}':\n${copyright}")
  endif()
endforeach()

# The package strips the program, so in a sanitized build the leak check
# could not tell the allocations it suppresses by name; the sanitized tests
# check leaks on the program with its symbols.
set(run ${CMAKE_COMMAND} -E env --unset=ORVANEL2_MODULE_DIR SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
        "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=0")
execute_process(COMMAND ${run} ${root}/usr/bin/orvanel2 --screenshot 60000 shot.png
                WORKING_DIRECTORY ${SCRATCH}/elsewhere RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS ${SCRATCH}/elsewhere/shot.png)
  fail("the unpacked program did not draw a frame (${status}): ${err}")
endif()
file(SIZE ${SCRATCH}/elsewhere/shot.png size)
if(size LESS 1000)
  fail("the frame is nearly empty (${size} bytes)")
endif()

# Recording a video: through the module of orvanel2-capture, and without it
# a line that names the package (unless the module is installed on this
# machine under the configured prefix).
set(capture --capture shot.mkv --lossless --no-music --start 60000 --end 60100 --fps 10)
if(CAPTURE_MODULE)
  execute_process(COMMAND ${run} ${root}/usr/bin/orvanel2 ${capture}
                  WORKING_DIRECTORY ${SCRATCH}/elsewhere RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT EXISTS ${SCRATCH}/elsewhere/shot.mkv)
    fail("the unpacked program did not capture through orvanel2-capture's module (${status}): ${err}")
  endif()
endif()
execute_process(COMMAND ${run} ${alone}/usr/bin/orvanel2 ${capture}
                WORKING_DIRECTORY ${alone} RESULT_VARIABLE status ERROR_VARIABLE err)
contains(named "${err}" "install the orvanel2-capture package")
if(status EQUAL 0)
  message(STATUS "the capture module is installed on this machine: orvanel2 alone found it")
elseif(NOT status EQUAL 1 OR NOT named)
  fail("orvanel2 without orvanel2-capture: status ${status}, message: ${err}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
