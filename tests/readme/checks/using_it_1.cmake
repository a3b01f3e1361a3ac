# The program reads the README's settings.cfg to its end: nothing to report, and exit 0, though
# the object's own result is then Parse_Error_EOF (checks/using_it_1.inc tests that). A file
# with a mistake gets its message and exit 1; without the file the program says why it could
# not open it: the text of ParseObject::sErrorCode (Parse_Error_Open) and the system's reason.
if(NOT program_output STREQUAL "")
  readme_fail("with the README's settings.cfg it printed \"${program_output}\", expected nothing")
endif()

file(READ ${FILES_DIR}/settings.cfg text)
string(REPLACE "\nwidth = 640\n" "\nwidth = wide\n" bad "${text}")
if(bad STREQUAL text)
  readme_fail("the README's settings.cfg has no line \"width = 640\" to spoil")
endif()
file(WRITE ${WORK_DIR}/width-wide/settings.cfg "${bad}")
readme_run(bad-width ${PROGRAM} FROM ${WORK_DIR}/width-wide)
set(expected "Value not a valid number: file 'settings.cfg', line 2")
if(NOT run_result EQUAL 1 OR NOT run_output STREQUAL expected)
  readme_fail("with width = wide it ended with ${run_result} and printed \"${run_output}\", "
              "expected 1 and \"${expected}\"")
endif()
readme_says([[e.g. "Value not a valid number: file 'settings.cfg', line 2"]])

readme_run(no-file ${PROGRAM} NO_FILES)
set(expected "cannot open settings.cfg: could not open the file: no such file")
if(NOT run_result EQUAL 1 OR NOT run_output STREQUAL expected)
  readme_fail("without settings.cfg it ended with ${run_result} and printed \"${run_output}\", "
              "expected 1 and \"${expected}\"")
endif()
readme_says([["could not open the file: no such file"]])
