# Compiles tests/table/mistakes.cpp for one mistake and requires the compile to fail with the
# static_assert message given for it; with no mistake, requires it to compile.
#
#   cmake -DCXX=<compiler> -DFLAGS=<flag|flag|...> -DSOURCE=<mistakes.cpp> [-DMISTAKE=<name>
#         -DEXPECT=<text of the message>] -P compile_mistake.cmake
#
# FLAGS are the compiler's arguments joined with '|' (a list would be split by add_test).
string(REPLACE "|" ";" flags "${FLAGS}")
set(define "")
if(MISTAKE)
  set(define -DZELPARSE_MISTAKE_${MISTAKE})
endif()
execute_process(COMMAND ${CXX} ${flags} ${define} -fsyntax-only ${SOURCE}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

if(NOT MISTAKE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${SOURCE} without a mistake does not compile:\n${output}")
  endif()
  return()
endif()

if(result EQUAL 0)
  message(FATAL_ERROR "the mistake ${MISTAKE} compiles: it must fail with \"${EXPECT}\"")
endif()
# GCC says "static assertion failed: <message>", Clang "static assertion failed ...: <message>"
# or "static_assert failed ... \"<message>\"".
if(NOT output MATCHES "static[ _]assert(ion)? failed")
  message(FATAL_ERROR "the mistake ${MISTAKE} fails, but not by a static_assert:\n${output}")
endif()
string(FIND "${output}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the mistake ${MISTAKE} fails without the message \"${EXPECT}\":\n${output}")
endif()
