# Installs the build into a scratch prefix and runs the installed program
# from a folder without data/: it finds the installed data and draws a frame
# (headless --screenshot), and records through its installed capture module;
# told a wrong --data folder, or moved away from its data, it says where it
# looked and ends with status 1. The manual page is installed, names the
# program on its NAME line and carries every option of --help.
#   cmake -DBUILD=build -DSCRATCH=build/install_test -DSOURCE=. -P install_test.cmake
cmake_minimum_required(VERSION 3.16)

include(${CMAKE_CURRENT_LIST_DIR}/support/script_checks.cmake)

# True in out when text contains part (plain text, not a pattern).
function(contains out text part)
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

set(prefix ${SCRATCH}/prefix)
set(elsewhere ${SCRATCH}/elsewhere)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${elsewhere})

install_build(${prefix})

# Everything where it belongs: the program, every data file, the manual page.
set(program ${prefix}/bin/orvanel2)
if(NOT EXISTS ${program})
  fail("no program at ${program}")
endif()
file(GLOB data RELATIVE ${SOURCE}/data ${SOURCE}/data/*)
foreach(name IN LISTS data)
  if(NOT EXISTS ${prefix}/share/orvanel2/${name})
    fail("data file ${name} not installed under share/orvanel2")
  endif()
endforeach()
set(manpage ${prefix}/share/man/man6/orvanel2.6)
if(NOT EXISTS ${manpage})
  fail("no manual page at ${manpage}")
endif()
file(READ ${manpage} page)
if(NOT page MATCHES "^\\.TH ORVANEL2 6")
  fail("the manual page has no section 6 title line")
endif()
# The NAME line, as written and as man shows it: the name and the first
# sentence of --help ("orvanel2 - a four-minute real-time ray-tracing show").
set(name_line "orvanel2 \\- a four\\-minute real\\-time ray\\-tracing show")
string(FIND "${page}" ".SH NAME\n${name_line}\n" at)
if(at EQUAL -1)
  string(REGEX MATCH "\\.SH NAME\n[^\n]*" written "${page}")
  fail("the manual page's NAME line is not '${name_line}': ${written}")
endif()
find_program(MAN man)
if(MAN)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C MANWIDTH=80 ${MAN} -l ${manpage}
                  OUTPUT_VARIABLE shown ERROR_VARIABLE err RESULT_VARIABLE status)
  # Bold and underlined letters come as overstrikes when man formats for a terminal.
  string(ASCII 8 backspace)
  string(REGEX REPLACE ".${backspace}" "" shown "${shown}")
  string(FIND "${shown}" "NAME\n       orvanel2 - a four-minute real-time ray-tracing show\n" at)
  if(NOT status EQUAL 0 OR at EQUAL -1)
    fail("man -l shows no proper NAME line (${status}): ${shown}${err}")
  endif()
else()
  message(STATUS "man is not installed: the NAME line was read from the file only")
endif()

execute_process(COMMAND ${program} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
string(REGEX MATCHALL "\n  --[a-z-]+" options "${help}")
list(LENGTH options count)
if(NOT status EQUAL 0 OR count LESS 10)
  fail("--help printed too little (${status}): ${help}")
endif()
foreach(option IN LISTS options)
  string(STRIP "${option}" option)
  string(REPLACE "-" "\\-" roff "${option}")
  string(FIND "${page}" "\\fB${roff}\\fR" at)
  if(at EQUAL -1)
    fail("the manual page does not list ${option}")
  endif()
endforeach()

# From a folder without data/: the installed data is found.
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
execute_process(COMMAND ${program} --screenshot 60000 shot.png --resolution 320x240
                WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS ${elsewhere}/shot.png)
  fail("the installed program did not draw a frame from another folder (${status}): ${err}")
endif()
file(SIZE ${elsewhere}/shot.png size)
if(size LESS 1000)
  fail("the frame is nearly empty (${size} bytes)")
endif()

# The capture module is installed under lib*/orvanel2/ and the installed
# program finds it from its own place (when the build made it).
if(CAPTURE_MODULE)
  file(GLOB_RECURSE modules ${prefix}/*/orvanel2-ffmpeg.so)
  if(NOT modules)
    fail("the capture module is not installed under ${prefix}")
  endif()
  execute_process(COMMAND ${program} --capture shot.mkv --lossless --no-music --start 60000 --end 60100 --fps 10
                  WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT EXISTS ${elsewhere}/shot.mkv)
    fail("the installed program did not capture through its module (${status}): ${err}")
  endif()
endif()

# A chosen folder without the data is refused with its name.
execute_process(COMMAND ${program} --data ${elsewhere} --screenshot 60000 refused.png
                WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE status ERROR_VARIABLE err)
contains(named "${err}" "${elsewhere}")
if(NOT status EQUAL 1 OR NOT named OR EXISTS ${elsewhere}/refused.png)
  fail("--data without data: status ${status}, message: ${err}")
endif()

# The program alone, away from its data: it names every folder it looked in
# (unless the show is installed on this machine under the configured prefix).
file(COPY ${program} DESTINATION ${SCRATCH}/alone/bin)
execute_process(COMMAND ${SCRATCH}/alone/bin/orvanel2 --screenshot 60000 lost.png
                WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE status ERROR_VARIABLE err)
contains(nextToProgram "${err}" "${SCRATCH}/alone/bin/data")
contains(installed "${err}" "${SCRATCH}/alone/share/orvanel2")
if(status EQUAL 0)
  message(STATUS "the show's data is installed on this machine: the program alone found it")
elseif(NOT status EQUAL 1 OR NOT nextToProgram OR NOT installed)
  fail("a program without data: status ${status}, message: ${err}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
