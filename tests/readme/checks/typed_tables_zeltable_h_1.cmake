# The record the typed table reads, as the snippet's comment shows it: the defaults of port
# and tick, the list word's index, the hex word, the bit of "verbose" and the section.
set(expected "Castle One:7777 tick 0.05 mode 0 color FF8800 options 4 at 12,-3")
if(NOT program_output STREQUAL expected)
  readme_fail("it printed \"${program_output}\", the snippet says \"${expected}\"")
endif()
readme_says("// ${expected}")
