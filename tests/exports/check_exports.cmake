# Reads the dynamic symbol table of the shared library: it must export exactly the names of
# linux.exports, with the C functions under their plain names.
#
#   cmake -DLIBRARY=libzelparse.so [-DCXXFILT=c++filt] [-DSANITIZE=ON] -P check_exports.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/export_list.cmake)
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE table RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm -D failed on ${LIBRARY}")
endif()

# One symbol a line, "0000000000004520 T _ZN5ZelIOD1Ev": the name is the last field.
string(REPLACE "\n" ";" lines "${table}")
set(exported "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ ]+)$")
    list(APPEND exported "${CMAKE_MATCH_1}")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "unexpected line from nm: '${line}'")
  endif()
endforeach()

zelparse_read_export_list(${CMAKE_CURRENT_LIST_DIR}/linux.exports expected)
# A sanitizer build (-DSANITIZE=ON, for ZELPARSE_SANITIZE) exports names of the tools beside
# ours, and only those are left out:
# - AddressSanitizer's mark beside every exported variable, for its one-definition check:
#   __odr_asan.<name> from GCC, __odr_asan_gen_<name> from Clang, for names of the list only;
# - the typeinfo of function types (_ZTIF...E) and its name (_ZTSF...E) that Clang's
#   -fsanitize=function emits to check the type of indirect calls; the library throws
#   nothing, so no typeinfo of a function type is its own.
set(compared "")
foreach(name IN LISTS exported)
  if(SANITIZE)
    if(name MATCHES "^__odr_asan(\\.|_gen_)(.+)$" AND CMAKE_MATCH_2 IN_LIST expected)
      continue()
    endif()
    if(name MATCHES "^_ZT[IS]F.+E$")
      continue()
    endif()
  endif()
  list(APPEND compared "${name}")
endforeach()

zelparse_check_c_linkage("${compared}" failures)
zelparse_compare_exports(${LIBRARY} ${CMAKE_CURRENT_LIST_DIR}/linux.exports "${compared}" "${failures}")
