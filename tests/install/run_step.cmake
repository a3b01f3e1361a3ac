# run(COMMAND...): runs the command and stops the script with its output when it fails; else
# LAST_OUTPUT holds its standard output, and LAST_OUTPUT_AND_ERROR that and its standard error.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}\n${err}")
  endif()
  set(LAST_OUTPUT "${out}" PARENT_SCOPE)
  set(LAST_OUTPUT_AND_ERROR "${out}${err}" PARENT_SCOPE)
endfunction()
