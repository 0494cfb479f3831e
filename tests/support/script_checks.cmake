# What the test scripts run with cmake -P share: ending with a message, and
# installing the build into a scratch prefix.

# Ends the script with text as its error.
function(fail text)
  message(FATAL_ERROR "${text}")
endfunction()

# cmake --install of the build folder BUILD into prefix; the script fails
# with the installer's output when that fails.
function(install_build prefix)
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    fail("cmake --install failed (${status}): ${out}${err}")
  endif()
endfunction()
