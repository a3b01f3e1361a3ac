# Installs the built library into a fresh prefix, compiles each installed header on its own,
# and builds a consumer against it: with find_package(zelparse CONFIG), and twice with
# pkg-config (with an rpath, and run with LD_LIBRARY_PATH). Each consumer must run and succeed,
# its headers of the package's version, and the folders the pkg-config file gives must be the
# prefix's, written plainly; installed again under a DESTDIR, the pkg-config file names the
# prefix given, not the staging folder.
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)

# The folders pkg-config gives are the installed ones, written plainly: an rpath or a message
# taken from them reads as the folder itself.
function(expect_folder what got expected)
  if(NOT got STREQUAL expected)
    message(FATAL_ERROR "pkg-config's ${what} is '${got}', not '${expected}'")
  endif()
  if(got MATCHES "//|/\\.\\.?(/|$)|./$")
    message(FATAL_ERROR "pkg-config's ${what} '${got}' is not a normalised path")
  endif()
endfunction()

# Everything happens in WORK_DIR, made afresh: the consumer's sources are built from a copy
# there, so that nothing the builds do reaches the source tree.
set(prefix ${WORK_DIR}/prefix)
set(consumer ${WORK_DIR}/consumer-source)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${consumer})
file(COPY ${CONSUMER_DIR}/ DESTINATION ${consumer})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# Each installed header stands on its own, with nothing but the installed folder to include
# from, under the consumer's warnings; and none names a file of the library's sources, which a
# user does not have.
file(GLOB installed_headers ${prefix}/${INCLUDEDIR}/*.h)
list(LENGTH installed_headers header_count)
if(header_count LESS 5)
  message(FATAL_ERROR "the install has ${header_count} headers: ${installed_headers}")
endif()
separate_arguments(header_flags UNIX_COMMAND "${CXX_FLAGS}")
foreach(header IN LISTS installed_headers)
  file(STRINGS ${header} source_lines REGEX "(^|[^A-Za-z0-9_])src/")
  if(source_lines)
    message(FATAL_ERROR "${header} names the library's sources:\n${source_lines}")
  endif()
  # Included by a source of its own, as a caller includes it (a header compiled as the main
  # file would draw warnings meant for sources, such as an unused constant).
  get_filename_component(header_name ${header} NAME)
  set(header_source ${WORK_DIR}/headers/${header_name}.cpp)
  file(WRITE ${header_source} "#include <${header_name}>\n")
  run(${CXX} -std=c++17 ${header_flags} -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Werror -fsyntax-only -I${prefix}/${INCLUDEDIR} ${header_source})
endforeach()
message(STATUS "installed headers, each on its own: ${header_count}")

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
expect_folder(libdir "${pc_libdir}" "${prefix}/${LIBDIR}")
run(pkg-config --variable=includedir zelparse)
string(STRIP "${LAST_OUTPUT}" pc_includedir)
expect_folder(includedir "${pc_includedir}" "${prefix}/${INCLUDEDIR}")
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

# Installed for a package (DESTDIR, and the prefix the package puts it in): the pkg-config file
# names the prefix, not the staging folder, with every --prefix spelling of the same folder.
foreach(given_prefix /opt/zelparse /opt/zelparse/ /opt//zelparse /opt/./zelparse /opt/x/../zelparse)
  set(stage ${WORK_DIR}/stage)
  file(REMOVE_RECURSE ${stage})
  set(ENV{DESTDIR} ${stage})
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${given_prefix})
  unset(ENV{DESTDIR})
  set(ENV{PKG_CONFIG_PATH} ${stage}/opt/zelparse/${LIBDIR}/pkgconfig)
  run(pkg-config --variable=libdir zelparse)
  string(STRIP "${LAST_OUTPUT}" pc_libdir)
  expect_folder("libdir (--prefix ${given_prefix})" "${pc_libdir}" "/opt/zelparse/${LIBDIR}")
  run(pkg-config --variable=includedir zelparse)
  string(STRIP "${LAST_OUTPUT}" pc_includedir)
  expect_folder("includedir (--prefix ${given_prefix})" "${pc_includedir}" "/opt/zelparse/${INCLUDEDIR}")
  message(STATUS "pkg-config file installed with --prefix ${given_prefix}: libdir ${pc_libdir}")
endforeach()

# A relative --prefix is a folder below the one the install runs in, and the file says which.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix relative/./prefix/
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "installing to a relative prefix failed (${result})")
endif()
set(ENV{PKG_CONFIG_PATH} ${WORK_DIR}/relative/prefix/${LIBDIR}/pkgconfig)
run(pkg-config --variable=libdir zelparse)
string(STRIP "${LAST_OUTPUT}" pc_libdir)
expect_folder("libdir (--prefix relative/./prefix/)" "${pc_libdir}" "${WORK_DIR}/relative/prefix/${LIBDIR}")
