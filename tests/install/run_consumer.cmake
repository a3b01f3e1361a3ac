# Installs the built library into a fresh prefix and builds a consumer against it: with
# find_package(zelparse CONFIG), and twice with pkg-config (with an rpath, and run with
# LD_LIBRARY_PATH). Each consumer must run and succeed, its headers of the package's version.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}\n${err}")
  endif()
  set(LAST_OUTPUT "${out}" PARENT_SCOPE)
endfunction()

# Everything happens in WORK_DIR, made afresh: the consumer's sources are built from a copy
# there, so that nothing the builds do reaches the source tree.
set(prefix ${WORK_DIR}/prefix)
set(consumer ${WORK_DIR}/consumer-source)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${consumer})
file(COPY ${CONSUMER_DIR}/ DESTINATION ${consumer})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# Neither consumer may find the library through the environment unless the README says so.
unset(ENV{LD_LIBRARY_PATH})

# A program CMake builds has the installed library's folder as its rpath.
run(${CMAKE_COMMAND} -S ${consumer} -B ${WORK_DIR}/cmake-consumer -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-consumer)
run(${WORK_DIR}/cmake-consumer/consumer)
message(STATUS "find_package consumer: ${LAST_OUTPUT}")

file(GLOB_RECURSE pc_files ${prefix}/*/zelparse.pc)
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir ${pc_file} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
run(pkg-config --cflags --libs zelparse)
string(STRIP "${LAST_OUTPUT}" pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
run(pkg-config --variable=libdir zelparse)
string(STRIP "${LAST_OUTPUT}" pc_libdir)
run(pkg-config --modversion zelparse)
string(STRIP "${LAST_OUTPUT}" pc_version)
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
set(version_define "-DZELPARSE_EXPECTED_VERSION=\"${pc_version}\"")

# As the README says: a program linked through pkg-config finds the library at run time
# through an rpath to pkg-config's libdir, or through LD_LIBRARY_PATH.
run(${CXX} -std=c++17 ${cxx_flags} ${version_define} ${consumer}/main.cpp ${pc_flags}
    -Wl,-rpath,${pc_libdir} -o ${WORK_DIR}/pc-consumer-rpath)
run(${WORK_DIR}/pc-consumer-rpath)
message(STATUS "pkg-config consumer with an rpath: ${LAST_OUTPUT}")

run(${CXX} -std=c++17 ${cxx_flags} ${version_define} ${consumer}/main.cpp ${pc_flags}
    -o ${WORK_DIR}/pc-consumer)
set(ENV{LD_LIBRARY_PATH} ${pc_libdir})
run(${WORK_DIR}/pc-consumer)
message(STATUS "pkg-config consumer with LD_LIBRARY_PATH: ${LAST_OUTPUT}")
