# Reads the export table of the Windows DLL: it must export exactly the names of
# windows.exports, with the C functions under their plain names.
#
#   cmake -DLIBRARY=zelparse.dll -DOBJDUMP=x86_64-w64-mingw32-objdump
#         [-DCXXFILT=x86_64-w64-mingw32-c++filt] -P check_exports_pe.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/export_list.cmake)
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p failed on ${LIBRARY}")
endif()
if(NOT headers MATCHES "file format pei-x86-64")
  message(FATAL_ERROR "${LIBRARY} is not a 64-bit Windows image")
endif()

# The names of the export table, one a line: "\t[   3] ParseSetAbort".
string(FIND "${headers}" "[Ordinal/Name Pointer] Table" start)
if(start LESS 0)
  message(FATAL_ERROR "${LIBRARY} has no export table")
endif()
string(SUBSTRING "${headers}" ${start} -1 table)
string(REGEX MATCH "Table\n([ \t]+\\[ *[0-9]+\\] [^\n]+\n)+" table "${table}")
# Brackets would upset CMake's lists: the ordinals go before the names are split.
string(REGEX REPLACE "^Table\n" "" table "${table}")
string(REGEX REPLACE "[ \t]+\\[ *[0-9]+\\] " "" table "${table}")
string(STRIP "${table}" table)
string(REPLACE "\n" ";" exported "${table}")
list(LENGTH exported count)
if(count EQUAL 0)
  message(FATAL_ERROR "no names read from the export table of ${LIBRARY}")
endif()

zelparse_check_c_linkage("${exported}" failures)
zelparse_compare_exports(${LIBRARY} ${CMAKE_CURRENT_LIST_DIR}/windows.exports "${exported}" "${failures}")
