# Runs the example and checks both its exit code and the message it prints for the broken
# file:  cmake -DPROGRAM=... -DSOURCE=... -DWORK=... [-DEMULATOR=...] -P run_example.cmake
#
# The program reads copies of SOURCE's two files, made afresh in the folder WORK for each run,
# writes there and runs there: whatever it does, it cannot reach the files in SOURCE.
foreach(name PROGRAM SOURCE WORK)
  if(NOT ${name})
    message(FATAL_ERROR "run_example.cmake needs -D${name}=...")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SOURCE}/scene.cfg ${SOURCE}/scene_broken.cfg DESTINATION ${WORK})

execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${WORK}/scene.cfg ${WORK}/scene_broken.cfg ${WORK}/scene-written.cfg
  WORKING_DIRECTORY ${WORK}
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the example ended with ${result}")
endif()
if(NOT output MATCHES "the record read back is the one written")
  message(FATAL_ERROR "the record did not read back")
endif()
# The detailed message: the file, its line and column, the item by its path and the limit.
if(NOT output MATCHES "scene_broken\\.cfg:7:10: 'window\\.width' = 99999 is above its maximum of 16384")
  message(FATAL_ERROR "no message pointing at the broken file's line, column, item and limit")
endif()
if(NOT EXISTS ${WORK}/scene-written.cfg)
  message(FATAL_ERROR "no ${WORK}/scene-written.cfg")
endif()
# Written by the tables with WriteRecord: the hex colour as 0x and its digits, the two bits of
# one member as words, through the example's own function the points and a container for each
# layer, and through zelparse::WriteTyped a section for each label, the one the example adds
# among them, in table order.
file(READ ${WORK}/scene-written.cfg written)
string(REGEX REPLACE "\r\n" "\n" written "${written}")
set(items "title = {Harbour at night}\nscale = 2.5\nmode = auto\nvisible = True\ncolour = 0xFF8800\n")
string(APPEND items "grid = True\nsnap = True\nwindow = {")
foreach(item "${items}" "points = {\n\t10 20\n\t30 40\n\t55 60\n}"
        "label = {\n\ttext = {Harbour master}\n\tx = 120\n\ty = 40\n}"
        "label = {\n\ttext = Lighthouse\n\tx = 610\n\ty = 85\n}"
        "label = {\n\ttext = {Night watch}\n\tx = 400\n\ty = 300\n}"
        "CONTAINER water = {\n\topacity = 35\n\tlocked = False\n}"
        "CONTAINER boats = {\n\topacity = 100\n\tlocked = True\n}")
  string(FIND "${written}" "${item}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${WORK}/scene-written.cfg has no\n${item}")
  endif()
  if(DEFINED previous AND at LESS previous)
    message(FATAL_ERROR "in ${WORK}/scene-written.cfg\n${item}\ncomes before what its table lists first")
  endif()
  set(previous ${at})
endforeach()
