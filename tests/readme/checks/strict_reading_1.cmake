# The detail the program prints for the README's screen.cfg (an item kept for another program,
# then a misspelt name), for the other mistake the README names (a number with a unit after
# it), and nothing for the file without a mistake: the launcher item dropped, in every form.
set(expected "screen.cfg:3:1: unknown item 'widht'; did you mean 'width'?")
if(NOT program_output STREQUAL expected)
  readme_fail("it printed \"${program_output}\", the README says \"${expected}\"")
endif()
readme_says("it prints `${expected}`")

file(WRITE ${WORK_DIR}/unit-file/screen.cfg "launcher = {-dedicated -nosound}\nwidth = 640\nheight = 480px\n")
readme_run(unit ${PROGRAM} FROM ${WORK_DIR}/unit-file)
set(expected "screen.cfg:3:10: 'height' = 480px is not a whole number")
if(NOT run_output STREQUAL expected)
  readme_fail("with height = 480px it printed \"${run_output}\", expected \"${expected}\"")
endif()
readme_says("with `height = 480px`\ninstead, `${expected}`")

file(WRITE ${WORK_DIR}/clean-file/screen.cfg
  "launcher = {-dedicated -nosound}\nwidth = 640\nheight = 480\n"
  "launcher = {\n\tmode = { widht = 24x }\n}\nlauncher = -windowed\n")
readme_run(clean ${PROGRAM} FROM ${WORK_DIR}/clean-file)
if(NOT run_result EQUAL 0 OR NOT run_output STREQUAL "")
  readme_fail("with height = 480 (and launcher items of every form) it printed \"${run_output}\", expected nothing")
endif()
readme_says("with `height = 480` it\nprints nothing")
