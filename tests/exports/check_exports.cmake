# Reads the dynamic symbol table of the shared library: the plain C names and the C++ names
# of the public interface must be there, and nothing else may be.
include(${CMAKE_CURRENT_LIST_DIR}/export_rules.cmake)
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE raw RESULT_VARIABLE r1)
execute_process(COMMAND nm -D --defined-only -C ${LIBRARY} OUTPUT_VARIABLE demangled RESULT_VARIABLE r2)
if(NOT r1 EQUAL 0 OR NOT r2 EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()

set(failures "")
foreach(name ParseClose ParseSetAbort ParseSetMeter ParseSetVerbose ParseOpenFile ParseOpenWriteFile
        _Z9ParseOpenP5ZelIO _Z13ParseOpenFilePK7ZelPath _Z18ParseOpenWriteFilePK7ZelPath
        _ZN11ParseObject10sErrorCodeE _ZN11ParseObject14sDefaultDoubleE
        _ZNK11ParseObject14GetErrorStringEPcmPKc _ZN11ParseObjectaSERKS_
        _ZN11ParseObject8ReadCharEv _ZN11ParseObject8PeekCharEv _ZN11ParseObject14SkipWhitespaceEv
        _ZN11ParseObject8GetTokenEPcm _ZN11ParseObject10ReadStringEPcmPm
        _ZN11ParseObject8ReadLineEPcm _Z11NeedsBracesPKcm _ZN11ParseObject5ParseEP8ParseVarPv
        # the writers
        _ZN11ParseObject6IndentEv _ZN11ParseObject12WriteNewLineEv _ZN11ParseObject9WriteDataEc
        _ZN11ParseObject9WriteDataEPKc _ZN11ParseObject10WriteTokenEPKc _ZN11ParseObject11WriteStringEPKc
        _ZN11ParseObject12WriteRawDataEPKvm _ZN11ParseObject12WriteVStringEPKcP13__va_list_tag
        _ZN11ParseObject13WriteStringVaEPKcz _ZN11ParseObject11WriteDataVaEPKcz
        _ZN11ParseObject12WriteTokenVaEPKcz
        _ZN11ParseObject9WriteItemEPKci _ZN11ParseObject9WriteItemEPKcj _ZN11ParseObject9WriteItemEPKcl
        _ZN11ParseObject9WriteItemEPKcm _ZN11ParseObject9WriteItemEPKcd _ZN11ParseObject9WriteItemEPKcS1_
        _ZN11ParseObject13WriteItemBoolEPKcb _ZN11ParseObject13WriteItemBoolEPKcbb
        _ZN11ParseObject16WriteItemVStringEPKcS1_P13__va_list_tag _ZN11ParseObject17WriteItemStringVaEPKcS1_z
        _ZN11ParseObject12BeginSectionEPKc _ZN11ParseObject14BeginWriteItemEPKc
        _ZN11ParseObject14BeginContainerEPKc _ZN11ParseObject10EndSectionEv _ZN11ParseObject12EndContainerEv
        _ZN11ParseObject12EndWriteItemEv _ZN11ParseObject12WriteCommentEPKc _ZN11ParseObject11WriteHeaderEPKc)
  if(NOT raw MATCHES "[ \n][A-Za-z] ${name}\n")
    list(APPEND failures "missing: ${name}")
  endif()
endforeach()

# Every other exported symbol belongs to the public classes.
string(REPLACE "\n" ";" lines "${demangled}")
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" symbol "${line}")
  if(symbol MATCHES "^__odr_asan")  # the sanitizer's own marks beside exported data
    continue()
  endif()
  if(symbol MATCHES "${ZELPARSE_PUBLIC_SYMBOL}")
    if(symbol MATCHES "${ZELPARSE_INTERNAL_SYMBOL}")
      list(APPEND failures "internal member exported: ${symbol}")
    endif()
  else()
    list(APPEND failures "unexpected export: ${symbol}")
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "export table of ${LIBRARY}:\n  ${failures}")
endif()
message(STATUS "export table of ${LIBRARY} is as it should be")
