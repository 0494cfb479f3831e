# The program links no FFmpeg library: encoding is the capture module's, and
# the program does without it where it may. Checks, on the built program:
# - no FFmpeg library among its dynamic dependencies (ldd);
# - without the module (ORVANEL2_MODULE_DIR names an empty folder) --capture
#   to a video file says so in one line, naming the package to install, exits
#   1 and leaves nothing behind, and --music-only to FLAC says the same;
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
# Each case: the module's folder, then what the one line says (the reason and
# the package that brings the module and FFmpeg's libraries).
foreach(case "empty;is not installed;: install the orvanel2-capture package;--capture FOLDER/ writes PNG frames"
             "broken;does not load;FFmpeg's libraries must be installed (the orvanel2-capture package")
  list(POP_FRONT case folder)
  if(folder STREQUAL "broken")
    file(WRITE ${SCRATCH}/broken/orvanel2-ffmpeg.so "not a shared object\n")
  endif()
  set(ENV{ORVANEL2_MODULE_DIR} ${SCRATCH}/${folder})
  execute_process(COMMAND ${PROGRAM} --capture ${SCRATCH}/show.mkv --lossless ${short}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(STRIP "${err}" err)
  string(FIND "${err}" "\n" newline)
  if(NOT status EQUAL 1 OR NOT newline EQUAL -1)
    fail("without a loadable module (${folder}): status ${status}, expected 1 and one line:\n${err}")
  endif()
  foreach(says IN LISTS case)
    string(FIND "${err}" "${says}" found)
    if(found EQUAL -1)
      fail("without a loadable module (${folder}) the line does not say '${says}':\n${err}")
    endif()
  endforeach()
  if(EXISTS ${SCRATCH}/show.mkv OR EXISTS ${SCRATCH}/show.mkv.part)
    fail("a capture without its module left a file behind")
  endif()
endforeach()

# The music alone as FLAC needs the module too, and names its package.
set(ENV{ORVANEL2_MODULE_DIR} ${SCRATCH}/empty)
execute_process(COMMAND ${PROGRAM} --music-only ${SCRATCH}/music.flac --start 60000 --end 60300 --data ${SOURCE}/data
                RESULT_VARIABLE status ERROR_VARIABLE err)
string(FIND "${err}" "install the orvanel2-capture package; a .wav file needs no module" found)
if(NOT status EQUAL 1 OR found EQUAL -1 OR EXISTS ${SCRATCH}/music.flac)
  fail("--music-only .flac without the module: status ${status}: ${err}")
endif()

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
