# The program prints only when Parse fails: nothing for the README's settings.cfg (whose
# record checks/hand_written_tables_parsevar_1.inc has tested), and the README's message for
# the same file with width = 9000 on line 2.
if(NOT program_output STREQUAL "")
  readme_fail("with the README's settings.cfg it printed \"${program_output}\", expected nothing")
endif()
readme_says([[the record holds 640, the default 1.0, "Main view", 1 and {10, 1}.]])

readme_says([[Had the file said `width = 9000` on line 2, `Parse` would return
`Parse_Error_Too_Large` and the message would read
`Value too large for item: file 'settings.cfg', line 2`.]])
file(STRINGS ${FILES_DIR}/settings.cfg lines)
list(GET lines 1 line_2)
if(NOT line_2 STREQUAL "width = 640")
  readme_fail("line 2 of the README's settings.cfg is \"${line_2}\", not \"width = 640\"")
endif()
file(READ ${FILES_DIR}/settings.cfg text)
string(REPLACE "\nwidth = 640\n" "\nwidth = 9000\n" text "${text}")
file(WRITE ${WORK_DIR}/width-9000/settings.cfg "${text}")

readme_run(too-large ${PROGRAM} FROM ${WORK_DIR}/width-9000)
set(expected "Value too large for item: file 'settings.cfg', line 2")
if(NOT run_result EQUAL 0 OR NOT run_output STREQUAL expected)
  readme_fail("with width = 9000 it ended with ${run_result} and printed \"${run_output}\", "
              "expected 0 and \"${expected}\"")
endif()
readme_run(too-large-check ${CHECK_PROGRAM} FROM ${WORK_DIR}/width-9000 ARGS width-9000)
if(NOT run_result EQUAL 0)
  readme_fail("with width = 9000 the companion check failed:\n${run_output}")
endif()
