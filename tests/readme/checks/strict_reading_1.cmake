# The detail the program prints for the README's screen.cfg (a misspelt name), and for the
# other mistake the README names: a number with a unit after it.
set(expected "screen.cfg:2:1: unknown item 'widht'; did you mean 'width'?")
if(NOT program_output STREQUAL expected)
  readme_fail("it printed \"${program_output}\", the README says \"${expected}\"")
endif()
readme_says("it prints `${expected}`")

file(WRITE ${WORK_DIR}/unit-file/screen.cfg "width = 640\nheight = 480px\n")
readme_run(unit ${PROGRAM} FROM ${WORK_DIR}/unit-file)
set(expected "screen.cfg:2:10: 'height' = 480px is not a whole number")
if(NOT run_output STREQUAL expected)
  readme_fail("with height = 480px it printed \"${run_output}\", expected \"${expected}\"")
endif()
readme_says("with `height = 480px` instead, `${expected}`")
