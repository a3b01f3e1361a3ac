# The program opens the README's settings.cfg and closes it: nothing to report. Without the
# file it says why it could not open it, through ParseObject::sErrorCode (Parse_Error_Open, 2).
if(NOT program_output STREQUAL "")
  readme_fail("with the README's settings.cfg it printed \"${program_output}\", expected nothing")
endif()

readme_run(no-file ${PROGRAM} NO_FILES)
if(NOT run_result EQUAL 1 OR NOT run_output STREQUAL "cannot open: 2")
  readme_fail("without settings.cfg it ended with ${run_result} and printed \"${run_output}\", "
              "expected 1 and \"cannot open: 2\"")
endif()
