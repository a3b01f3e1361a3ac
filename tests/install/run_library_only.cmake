# The library alone, as "Using it" in README.md builds it: the source tree configured with the
# tests off and nothing else given, built and installed, on a machine where nothing but the
# toolchain (compiler, archiver, generator) can be found: every search for a package, library,
# header or program looks in an empty folder only. Then:
#   - the build type, none given, is Release, and the installed library has no debug sections;
#   - the installed tree has the library, its headers with zelparse_version.h, the CMake package
#     and the pkg-config file;
#   - the benchmarks asked for where Google Benchmark cannot be found are left out with one
#     message, and the configure succeeds;
#   - with a multi-configuration generator no build type is set.
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)

# Everything happens in WORK_DIR, made afresh; nothing is written to the source tree.
set(build ${WORK_DIR}/build)
set(stage ${WORK_DIR}/stage)
set(nothing ${WORK_DIR}/nothing-to-find)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${nothing})
set(toolchain -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_AR=${AR}
  -DCMAKE_RANLIB=${RANLIB} -DCMAKE_FIND_ROOT_PATH=${nothing} -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
  -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=ONLY)

function(cache_value out build_dir name)
  file(STRINGS ${build_dir}/CMakeCache.txt line REGEX "^${name}:[A-Z]+=")
  string(REGEX REPLACE "^[^=]*=" "" line "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR} -DZELPARSE_BUILD_TESTS=OFF ${toolchain})
cache_value(build_type ${build} CMAKE_BUILD_TYPE)
if(NOT build_type STREQUAL "Release")
  message(FATAL_ERROR "given no build type, the build type is '${build_type}', not Release")
endif()
run(${CMAKE_COMMAND} --build ${build} --parallel ${JOBS})
set(ENV{DESTDIR} ${stage})
run(${CMAKE_COMMAND} --install ${build} --prefix /opt/zelparse)
unset(ENV{DESTDIR})

set(installed ${stage}/opt/zelparse)
foreach(file ${LIBDIR}/libzelparse.so ${INCLUDEDIR}/zelparse.h ${INCLUDEDIR}/zelparse_version.h
    ${INCLUDEDIR}/zeltable.h ${LIBDIR}/cmake/zelparse/zelparseConfig.cmake ${LIBDIR}/pkgconfig/zelparse.pc)
  if(NOT EXISTS ${installed}/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
if(READELF)
  run(${READELF} -S -W ${installed}/${LIBDIR}/libzelparse.so)
  if(LAST_OUTPUT_AND_ERROR MATCHES "\\.debug_info")
    message(FATAL_ERROR "the Release library has debug sections:\n${LAST_OUTPUT_AND_ERROR}")
  endif()
endif()
file(SIZE ${installed}/${LIBDIR}/libzelparse.so library_size)
message(STATUS "library alone: built Release, installed libzelparse.so of ${library_size} bytes")

# Asked for, the benchmarks are left out when Google Benchmark cannot be found, with one message.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -DZELPARSE_BUILD_BENCH=ON)
string(REGEX MATCHALL "[^\n]*benchmarks left out[^\n]*" said "${LAST_OUTPUT_AND_ERROR}")
list(LENGTH said times)
if(NOT times EQUAL 1)
  message(FATAL_ERROR "the benchmarks' absence is told ${times} times, not once:\n${LAST_OUTPUT_AND_ERROR}")
endif()
message(STATUS "benchmarks asked for: ${said}")

# A multi-configuration generator chooses the configuration when it builds: no build type is set.
if(NOT GENERATOR STREQUAL "Ninja")
  return()
endif()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/multi -G "Ninja Multi-Config" -DZELPARSE_BUILD_TESTS=OFF
  ${toolchain})
cache_value(build_type ${WORK_DIR}/multi CMAKE_BUILD_TYPE)
if(NOT build_type STREQUAL "")
  message(FATAL_ERROR "a multi-configuration build was given the build type '${build_type}'")
endif()
