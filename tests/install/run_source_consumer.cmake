# Builds a caller's project that takes the library from its sources with README.md's lines for
# the way (its ```cmake block), and runs its program:
#
#   MODE=subdirectory  subdirectory/: add_subdirectory(zelparse), the source tree linked in as
#                      the project's zelparse/ folder
#   MODE=fetchcontent  fetchcontent/: FetchContent from a git repository made here of the source
#                      tree as it is, uncommitted changes too (as .gitignore leaves it)
#
# The project is configured with no build type, and with the searches for packages, libraries
# and headers (for add_subdirectory, programs too) looking in an empty folder only: taken from
# its sources, the library needs no package of any kind. Its program must run and succeed, its
# headers of the sources' version (VERSION).
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)

# Everything happens in WORK_DIR, made afresh; nothing is written to the source tree.
set(project ${WORK_DIR}/project)
set(build ${WORK_DIR}/build)
set(nothing ${WORK_DIR}/nothing-to-find)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${project} ${nothing})
file(COPY ${INSTALL_TESTS_DIR}/${MODE}/ ${INSTALL_TESTS_DIR}/consumer/main.cpp
  ${INSTALL_TESTS_DIR}/parent_state.cmake DESTINATION ${project})

set(hidden -DCMAKE_FIND_ROOT_PATH=${nothing} -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY)
if(MODE STREQUAL "subdirectory")
  file(CREATE_LINK ${SOURCE_DIR} ${project}/zelparse SYMBOLIC)
  list(APPEND hidden -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=ONLY)
elseif(MODE STREQUAL "fetchcontent")
  # A repository of the tree as it is, with a branch main: its own git folder here, the source
  # tree its work tree, read and never written. A build folder inside the source tree that
  # .gitignore does not leave out is left out here.
  set(repository ${WORK_DIR}/zelparse.git)
  set(git ${GIT} -C ${SOURCE_DIR} --git-dir=${repository} --work-tree=${SOURCE_DIR} -c user.name=zelparse-test
    -c user.email=zelparse-test@localhost -c commit.gpgsign=false -c core.autocrlf=false)
  run(${git} init -q -b main)
  set(exclude "")
  file(RELATIVE_PATH binary_in_source ${SOURCE_DIR} ${BINARY_DIR})
  if(NOT binary_in_source MATCHES "^\\.\\.(/|$)" AND NOT IS_ABSOLUTE "${binary_in_source}")
    execute_process(COMMAND ${git} check-ignore -q ${binary_in_source} RESULT_VARIABLE ignored)
    if(NOT ignored EQUAL 0)
      set(exclude ":(exclude)${binary_in_source}")
    endif()
  endif()
  run(${git} add -A -- . ${exclude})
  run(${git} commit -q --no-verify -m "the tree under test")
else()
  message(FATAL_ERROR "MODE is subdirectory or fetchcontent, not '${MODE}'")
endif()

# The project's lines for the library are README.md's: the ```cmake block that holds the
# marker, with the repository it names replaced by the one made here.
if(MODE STREQUAL "subdirectory")
  set(marker "add_subdirectory(zelparse)")
else()
  set(marker "FetchContent_Declare(zelparse")
endif()
file(READ ${README} readme)
string(REPLACE ";" "<semicolon>" readme "${readme}")
string(REGEX MATCHALL "```cmake\n[^`]*```" blocks "${readme}")
set(found "")
foreach(block IN LISTS blocks)
  string(FIND "${block}" "${marker}" at)
  if(at GREATER -1)
    list(APPEND found "${block}")
  endif()
endforeach()
list(LENGTH found count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "README.md has ${count} ```cmake blocks with ${marker}, not one")
endif()
string(REGEX REPLACE "^```cmake\n|```$" "" block "${found}")
string(REPLACE "<semicolon>" ";" block "${block}")
if(MODE STREQUAL "fetchcontent")
  string(REGEX REPLACE "GIT_REPOSITORY[ ]+[^ \n]+" "GIT_REPOSITORY file://${repository}" block "${block}")
endif()
file(WRITE ${project}/readme_block.cmake "${block}")

run(${CMAKE_COMMAND} -S ${project} -B ${build} -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
  -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_AR=${AR} -DCMAKE_RANLIB=${RANLIB} ${hidden}
  -DZELPARSE_EXPECTED_VERSION=${VERSION})
run(${CMAKE_COMMAND} --build ${build} --parallel ${JOBS})
run(${build}/app)
message(STATUS "${MODE} consumer: ${LAST_OUTPUT}")

if(MODE STREQUAL "fetchcontent")
  # The command it asked for, built from the same sources.
  file(READ ${build}/tool-path.txt tool)
  run(${tool} --version)
  string(STRIP "${LAST_OUTPUT}" tool_version)
  if(NOT tool_version STREQUAL "zelparse ${VERSION}")
    message(FATAL_ERROR "zelparse --version gives '${tool_version}', not version ${VERSION}")
  endif()
endif()
