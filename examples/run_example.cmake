# Runs the example and checks both its exit code and the message it prints for the broken
# file:  cmake -DPROGRAM=... -DSOURCE=... -DWRITTEN=... [-DEMULATOR=...] -P run_example.cmake
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${SOURCE}/scene.cfg ${SOURCE}/scene_broken.cfg ${WRITTEN}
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
