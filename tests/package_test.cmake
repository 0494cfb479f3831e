# Builds the Debian package with cpack from the build, lists its files and
# its dependencies (found by dpkg-shlibdeps), unpacks it into a scratch root
# with dpkg -x and runs the program found there: it draws a frame headless
# from another folder, reading the data the package put under /usr/share.
#   cmake -DBUILD=build -DSCRATCH=build/package_test -DSOURCE=. -DAPP_ID=id -P package_test.cmake
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/support/script_checks.cmake)

foreach(tool dpkg-deb dpkg-shlibdeps)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    fail("${tool} is missing: scripts/setup.sh test installs dpkg-dev")
  endif()
endforeach()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/elsewhere)
execute_process(COMMAND cpack -G DEB -B ${SCRATCH} --config ${BUILD}/CPackConfig.cmake
                WORKING_DIRECTORY ${BUILD} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB packages ${SCRATCH}/*.deb)
list(LENGTH packages count)
if(NOT status EQUAL 0 OR NOT count EQUAL 1)
  fail("cpack -G DEB (${status}) made ${count} packages: ${out}${err}")
endif()
list(GET packages 0 package)

# Its files: the program, the data, the manual page and the desktop's files.
execute_process(COMMAND dpkg-deb -c ${package} RESULT_VARIABLE status OUTPUT_VARIABLE listing)
file(GLOB data RELATIVE ${SOURCE}/data ${SOURCE}/data/*)
set(expected ./usr/bin/orvanel2 ./usr/share/man/man6/orvanel2.6 ./usr/share/applications/${APP_ID}.desktop
             ./usr/share/metainfo/${APP_ID}.metainfo.xml ./usr/share/icons/hicolor/48x48/apps/${APP_ID}.png)
foreach(name IN LISTS data)
  list(APPEND expected ./usr/share/orvanel2/${name})
endforeach()
foreach(file IN LISTS expected)
  string(FIND "${listing}" " ${file}\n" at)
  if(at EQUAL -1)
    fail("the package lacks ${file}:\n${listing}")
  endif()
endforeach()

# Its dependencies come from the libraries the program links.
execute_process(COMMAND dpkg-deb -f ${package} Package Depends OUTPUT_VARIABLE fields)
foreach(library libsdl1.2debian libfreetype6 libopenmpt0 libpng16-16 libc6 libstdc\\+\\+6)
  if(NOT fields MATCHES "Depends:.*${library}")
    fail("the package does not depend on ${library}: ${fields}")
  endif()
endforeach()

# Unpacked into a scratch root, the program runs and finds its data there.
set(root ${SCRATCH}/root)
execute_process(COMMAND dpkg -x ${package} ${root} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS ${root}/usr/bin/orvanel2)
  fail("dpkg -x ${package} (${status}): ${err}")
endif()
# The package strips the program, so in a sanitized build the leak check
# could not tell the allocations it suppresses by name; the sanitized tests
# check leaks on the program with its symbols.
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
                        "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:detect_leaks=0"
                        ${root}/usr/bin/orvanel2 --screenshot 60000 shot.png
                WORKING_DIRECTORY ${SCRATCH}/elsewhere RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS ${SCRATCH}/elsewhere/shot.png)
  fail("the unpacked program did not draw a frame (${status}): ${err}")
endif()
file(SIZE ${SCRATCH}/elsewhere/shot.png size)
if(size LESS 1000)
  fail("the frame is nearly empty (${size} bytes)")
endif()
file(REMOVE_RECURSE ${SCRATCH})
