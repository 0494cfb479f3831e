# The layers test fails where it should: on a copy of the sources with faults
# planted (an include back up inside tracer/ and inside geometry/, the old
# circle between the music and the script, a reach into the renderer from
# show/, an include of a higher layer, an include between the program and
# the web entry, a file without a place in its
# folder's order), it fails and names every one of them.
# Run as: cmake -DSOURCE=<top> -DSCRATCH=<folder> -P layers_faults_test.cmake
set(FOLDERS core surface geometry tracer platform display scenes show output app web)
file(REMOVE_RECURSE ${SCRATCH})
foreach(folder ${FOLDERS})
  file(COPY ${SOURCE}/${folder} DESTINATION ${SCRATCH})
endforeach()
file(COPY ${SOURCE}/tests/layers_test.cmake DESTINATION ${SCRATCH}/tests)

# The clean copy passes.
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SCRATCH} -P ${SCRATCH}/tests/layers_test.cmake
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The clean copy does not pass:\n${out}")
endif()

# Each plant: a file, a line appended to it, and what the test must say.
set(plants
  "tracer/scene.cpp|#include \"tracer/renderer.h\"|tracer/scene.cpp includes tracer/renderer, which stands above it"
  "geometry/csgbase.h|#include \"geometry/csgqueries.h\"|geometry/csgbase.h includes geometry/csgqueries, which stands above it"
  "show/music.cpp|#include \"show/timeline.h\"|show/music.cpp includes show/timeline, which stands above it"
  "show/show.cpp|auto& planted = renderer->samples|show/show.cpp names a member the renderer keeps to itself"
  "tracer/light.h|#include \"show/demo.h\"|tracer/light.h includes show/ (above or beside its layer)"
  "web/main.cpp|#include \"app/options.h\"|web/main.cpp includes app/ (above or beside its layer)"
  "show/show.cpp|#include \"web/web_platform.h\"|show/show.cpp includes web/ (above or beside its layer)"
  "tracer/newthing.cpp|// a file nobody placed|tracer/newthing.cpp has no place in tracer/'s order")
foreach(plant ${plants})
  string(REPLACE "|" ";" parts "${plant}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  file(APPEND ${SCRATCH}/${file} "${line}\n")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SCRATCH} -P ${SCRATCH}/tests/layers_test.cmake
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status EQUAL 0)
  message(FATAL_ERROR "The planted faults pass the layers test:\n${out}")
endif()
set(missed "")
foreach(plant ${plants})
  string(REPLACE "|" ";" parts "${plant}")
  list(GET parts 2 expected)
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND missed "${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
if(missed)
  list(JOIN missed "\n  " text)
  message(FATAL_ERROR "The layers test did not name:\n  ${text}\nIt said:\n${out}")
endif()
message(STATUS "The layers test names every planted fault")
