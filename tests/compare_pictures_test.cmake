# compare_pictures' exit status: 0 when every pair passes, 1 when one fails
# the picture rule, 2 on bad input. The pictures are the program's icons
# (two sizes) and a difference picture the tool writes, which lies far from
# the icon it was made from.
#   cmake -DTOOL=build/tools/compare_pictures -DICONS=build/icons -DAPP_ID=... -DSCRATCH=dir -P compare_pictures_test.cmake
cmake_minimum_required(VERSION 3.16)
include(${CMAKE_CURRENT_LIST_DIR}/support/script_checks.cmake)

set(small ${ICONS}/16x16/apps/${APP_ID}.png)
set(large ${ICONS}/22x22/apps/${APP_ID}.png)
foreach(icon ${small} ${large})
  if(NOT EXISTS ${icon})
    fail("no icon ${icon}: build the target orvanel_icons")
  endif()
endforeach()
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/old ${SCRATCH}/new ${SCRATCH}/lonely)
file(WRITE ${SCRATCH}/damaged.png "not a picture\n")
configure_file(${small} ${SCRATCH}/old/a.png COPYONLY)
configure_file(${small} ${SCRATCH}/new/a.png COPYONLY)
configure_file(${small} ${SCRATCH}/lonely/a.png COPYONLY)
configure_file(${small} ${SCRATCH}/lonely/b.png COPYONLY)

# Runs the tool with args (a list) and checks its status and that its output matches pattern.
function(expect_status expected pattern)
  execute_process(COMMAND ${TOOL} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT status STREQUAL expected OR NOT "${out}${err}" MATCHES "${pattern}")
    fail("compare_pictures ${ARGN}: status ${status}, expected ${expected}; output '${out}${err}' "
         "should match '${pattern}'")
  endif()
endfunction()

expect_status(0 "passes" ${small} ${small} ${SCRATCH}/diff.png)
if(NOT EXISTS ${SCRATCH}/diff.png)
  fail("compare_pictures wrote no difference picture")
endif()
expect_status(1 "fails" ${small} ${SCRATCH}/diff.png)
expect_status(2 "sizes differ" ${small} ${large})
expect_status(2 "file not found" ${small} ${SCRATCH}/missing.png)
expect_status(2 "not a PNG file" ${SCRATCH}/damaged.png ${small})
expect_status(2 "usage" ${small})
# Folders pair their files by name: one without its pair is bad input.
expect_status(0 "pairs: 1, passing: 1," ${SCRATCH}/old ${SCRATCH}/new ${SCRATCH}/diffs)
if(NOT EXISTS ${SCRATCH}/diffs/a.png)
  fail("compare_pictures wrote no difference picture into the folder")
endif()
expect_status(2 "b.png: only in" ${SCRATCH}/lonely ${SCRATCH}/new)
file(REMOVE_RECURSE ${SCRATCH})
