# The program links no FFmpeg library: encoding is the capture module's, and
# the program does without it where it may. Checks, on the built program:
# - no FFmpeg library among its dynamic dependencies (ldd);
# - without the module (ORVANEL2_MODULE_DIR names an empty folder) --capture
#   to a video file says so in one line, exits 1 and leaves nothing behind;
# - a module file that does not load is reported likewise, with the loader's reason;
# - --capture FOLDER/ writes PNG frames and the music as WAV without the module.
#   cmake -DPROGRAM=build/orvanel2 -DSCRATCH=build/module_test -DSOURCE=. -P capture_module_test.cmake
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/support/script_checks.cmake)

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/empty ${SCRATCH}/broken)
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)

execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  fail("ldd ${PROGRAM} failed (${status})")
endif()
if(libraries MATCHES "(libavcodec|libavformat|libavutil|libswscale|libswresample)[^ ]*")
  fail("the program depends on FFmpeg's ${CMAKE_MATCH_0}:\n${libraries}")
endif()

set(short --resolution 320x240 --start 60000 --end 60300 --fps 10 --data ${SOURCE}/data)
foreach(case "empty;is not installed" "broken;does not load")
  list(GET case 0 folder)
  list(GET case 1 says)
  if(folder STREQUAL "broken")
    file(WRITE ${SCRATCH}/broken/orvanel2-ffmpeg.so "not a shared object\n")
  endif()
  set(ENV{ORVANEL2_MODULE_DIR} ${SCRATCH}/${folder})
  execute_process(COMMAND ${PROGRAM} --capture ${SCRATCH}/show.mkv --lossless ${short}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(STRIP "${err}" err)
  string(FIND "${err}" "\n" newline)
  string(FIND "${err}" "${says}" found)
  if(NOT status EQUAL 1 OR NOT newline EQUAL -1 OR found EQUAL -1)
    fail("without a loadable module (${folder}): status ${status}, expected 1 and one line saying '${says}':\n${err}")
  endif()
  if(EXISTS ${SCRATCH}/show.mkv OR EXISTS ${SCRATCH}/show.mkv.part)
    fail("a capture without its module left a file behind")
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --capture ${SCRATCH}/frames/ ${short}
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS ${SCRATCH}/frames/000002.png OR EXISTS ${SCRATCH}/frames/000003.png)
  fail("--capture FOLDER/ without the module: status ${status}: ${err}")
endif()
file(SIZE ${SCRATCH}/frames/music.wav bytes)
# 0.3 s of 16-bit stereo at 44100 Hz after a 44-byte header.
if(NOT bytes EQUAL 52964)
  fail("music.wav holds ${bytes} bytes, not 44 + 0.3 s of 16-bit stereo")
endif()
file(REMOVE_RECURSE ${SCRATCH})
