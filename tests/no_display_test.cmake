# Without a display the program says so in one line and ends with status 1,
# for the show and for the dialog alike; it does not fall back to another
# video driver. A driver named in SDL_VIDEODRIVER is still used as asked.
#   cmake -DPROGRAM=build/orvanel2 -DSOURCE=. -P no_display_test.cmake
cmake_minimum_required(VERSION 3.16)

set(expected_tail "; --screenshot, --capture and --music-only work without one\n")

# Runs the program under env (a list for cmake -E env) and checks the one line.
function(expect_no_display cause)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SDL_VIDEODRIVER ${ARGN} ${PROGRAM} ${RUN_ARGS}
                  WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 20)
  set(line "orvanel2: no display found (${cause})${expected_tail}")
  if(NOT status EQUAL 1 OR NOT err STREQUAL line OR NOT out STREQUAL "")
    message(FATAL_ERROR "${RUN_ARGS} with ${ARGN}: status ${status}, stderr '${err}', stdout '${out}'\n"
                        "expected status 1 and '${line}'")
  endif()
endfunction()

foreach(args "" "--no-dialog;--windowed" "--no-dialog;--no-music")
  set(RUN_ARGS ${args})
  expect_no_display("DISPLAY is not set" --unset=DISPLAY)
  expect_no_display("DISPLAY is not set" DISPLAY=)
  # A display number no X server listens on here.
  foreach(number RANGE 90 99)
    if(NOT EXISTS /tmp/.X11-unix/X${number})
      expect_no_display("cannot open display :${number}" DISPLAY=:${number})
      break()
    endif()
  endforeach()
endforeach()

# An explicitly named driver is used even without a display: the last second
# of the show runs on SDL's dummy driver and ends normally.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
                        ${PROGRAM} --no-dialog --windowed --no-music --start 239500
                WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT err MATCHES "frames shown")
  message(FATAL_ERROR "SDL_VIDEODRIVER=dummy without a display: status ${status}, stderr '${err}'")
endif()

# The jobs that draw no window need no display at all: each writes its file.
set(shot ${SCRATCH}/no_display_shot.png)
set(music ${SCRATCH}/no_display_music.wav)
set(headless_jobs
    "--screenshot 60000 ${shot}|${shot}"
    "--music-only ${music} --start 60000 --end 60500 --fps 10|${music}")
foreach(job IN LISTS headless_jobs)
  string(REPLACE "|" ";" job "${job}")
  list(GET job 0 args)
  list(GET job 1 written)
  separate_arguments(args)
  file(REMOVE ${written})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=SDL_VIDEODRIVER ${PROGRAM} ${args}
                  WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status ERROR_VARIABLE err TIMEOUT 60)
  if(NOT status EQUAL 0 OR NOT EXISTS ${written})
    message(FATAL_ERROR "${args} without a display: status ${status}, stderr '${err}'")
  endif()
  file(REMOVE ${written})
endforeach()
