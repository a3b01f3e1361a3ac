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
if(NOT output MATCHES "Value too large for item: file '[^']*scene_broken.cfg', line 7")
  message(FATAL_ERROR "no message naming the broken file and its line")
endif()
if(NOT EXISTS ${WORK}/scene-written.cfg)
  message(FATAL_ERROR "no ${WORK}/scene-written.cfg")
endif()
