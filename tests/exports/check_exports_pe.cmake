# Reads the export table of the Windows DLL: the plain C names and the C++ names of the public
# interface must be there, and nothing else may be.
#
#   cmake -DLIBRARY=zelparse.dll -DOBJDUMP=x86_64-w64-mingw32-objdump
#         -DCXXFILT=x86_64-w64-mingw32-c++filt -P check_exports_pe.cmake
include(${CMAKE_CURRENT_LIST_DIR}/export_rules.cmake)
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
string(REPLACE "\n" ";" names "${table}")
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "no names read from the export table of ${LIBRARY}")
endif()

set(failures "")
# C linkage, plain names: no leading underscore, no decoration, no C++ name beside them.
# uint64_t is unsigned long long (y) on Windows, where long has 32 bits.
foreach(name ParseClose ParseSetAbort ParseSetMeter ParseSetVerbose ParseOpenFile ParseOpenWriteFile
        _Z9ParseOpenP5ZelIO _Z13ParseOpenFilePK7ZelPath _Z18ParseOpenWriteFilePK7ZelPath
        _ZN11ParseObject10sErrorCodeE _ZN11ParseObject14sDefaultDoubleE
        _ZNK11ParseObject9GetResultEv _ZN11ParseObject9SetResultE11ParseResult
        _ZN11ParseObject9SetResultEPS_11ParseResult _ZNK11ParseObject13GetLineNumberEv
        _ZNK11ParseObject14GetErrorStringEPcyPKc _ZN11ParseObjectaSERKS_ _ZN11ParseObjectD1Ev
        _ZN11ParseObject24Set_Parse_Error_RequiredEPKc _ZN11ParseObject24Set_Parse_Error_MultipleEPKc
        _ZN11ParseObject23Set_Parse_Error_GenericEPKc _ZN11ParseObject10SetVerboseEb
        _ZN11ParseObject15SetWriteNewLineEb _ZN11ParseObject16SetSlashCommentsEb
        _ZTV5ZelIO _ZTI5ZelIO _ZN9ZelFileIO4OpenEPKci _ZN8ZelBufIO4OpenEP5ZelIOxi
        _ZN8ZelMemIOC1EPKvy _ZN7ZelPathC1EPKc
        _ZN11ParseObject8ReadCharEv _ZN11ParseObject8PeekCharEv _ZN11ParseObject14SkipWhitespaceEv
        _ZN11ParseObject8GetTokenEPcy _ZN11ParseObject10ReadStringEPcyPy _ZN11ParseObject8ReadLineEPcy
        _ZN11ParseObject5ParseEP8ParseVarPv _Z11NeedsBracesPKcy
        _ZN11ParseObject9WriteItemEPKci _ZN11ParseObject9WriteItemEPKcd _ZN11ParseObject9WriteItemEPKcS1_
        _ZN11ParseObject13WriteItemBoolEPKcb _ZN11ParseObject12BeginSectionEPKc _ZN11ParseObject10EndSectionEv
        _ZN11ParseObject12WriteCommentEPKc _ZN11ParseObject11WriteHeaderEPKc _ZN11ParseObject10WriteTokenEPKc)
  list(FIND names "${name}" at)
  if(at LESS 0)
    list(APPEND failures "missing: ${name}")
  endif()
endforeach()

# Every other exported name belongs to the public classes and functions.
execute_process(COMMAND ${CXXFILT} ${names} OUTPUT_VARIABLE demangled RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${CXXFILT} failed")
endif()
string(REPLACE "\n" ";" symbols "${demangled}")
foreach(symbol IN LISTS symbols)
  if(symbol STREQUAL "")
    continue()
  endif()
  if(symbol MATCHES "${ZELPARSE_PUBLIC_SYMBOL}")
    if(symbol MATCHES "${ZELPARSE_INTERNAL_SYMBOL}")
      list(APPEND failures "internal member exported: ${symbol}")
    elseif(symbol MATCHES "^Parse(Close|SetAbort|SetMeter|SetVerbose)\\(|^Parse(Open|OpenWrite)File\\(char const\\*\\)")
      list(APPEND failures "C function exported with a C++ name: ${symbol}")
    endif()
  else()
    list(APPEND failures "unexpected export: ${symbol}")
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "export table of ${LIBRARY}:\n  ${failures}")
endif()
message(STATUS "export table of ${LIBRARY} is as it should be (${count} names)")
