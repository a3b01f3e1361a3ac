# For a caller's project that builds the library from its sources: that adding it left the
# caller's build as it was, and added to the build only what the caller asked for.
#
#   zelparse_parent_state(before)                    # before add_subdirectory or FetchContent
#   add_subdirectory(zelparse)
#   zelparse_parent_check(before zelparse)           # the library alone
#   zelparse_parent_check(before ${zelparse_SOURCE_DIR} SUBDIRECTORIES tools/zelparse)

# What a library added to a build could change for its parent: the cache (a build type or flags
# forced), the parent directory's own properties, and global settings a parent may leave unset.
set(ZELPARSE_PARENT_CACHE CMAKE_BUILD_TYPE CMAKE_CONFIGURATION_TYPES CMAKE_CXX_FLAGS
  CMAKE_CXX_FLAGS_RELEASE CMAKE_CXX_FLAGS_DEBUG CMAKE_EXE_LINKER_FLAGS CMAKE_SHARED_LINKER_FLAGS
  BUILD_SHARED_LIBS BUILD_TESTING)
set(ZELPARSE_PARENT_VARIABLES CMAKE_BUILD_TYPE CMAKE_CXX_FLAGS CMAKE_CXX_STANDARD
  CMAKE_CXX_EXTENSIONS CMAKE_CXX_VISIBILITY_PRESET CMAKE_POSITION_INDEPENDENT_CODE
  CMAKE_RUNTIME_OUTPUT_DIRECTORY CMAKE_LIBRARY_OUTPUT_DIRECTORY CMAKE_ARCHIVE_OUTPUT_DIRECTORY)
set(ZELPARSE_PARENT_PROPERTIES COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES
  LINK_OPTIONS LINK_DIRECTORIES)

function(zelparse_parent_state name)
  # One element for each thing looked at, a list value's ';' written as ','.
  set(state "")
  foreach(entry IN LISTS ZELPARSE_PARENT_CACHE)
    string(REPLACE ";" "," value "$CACHE{${entry}}")
    list(APPEND state "cache entry ${entry} '${value}'")
  endforeach()
  foreach(variable IN LISTS ZELPARSE_PARENT_VARIABLES)
    string(REPLACE ";" "," value "${${variable}}")
    list(APPEND state "variable ${variable} '${value}'")
  endforeach()
  foreach(property IN LISTS ZELPARSE_PARENT_PROPERTIES)
    get_directory_property(value ${property})
    string(REPLACE ";" "," value "${value}")
    list(APPEND state "directory property ${property} '${value}'")
  endforeach()
  set(${name} "${state}" PARENT_SCOPE)
endfunction()

# Fails the configure when the parent's state differs from the one recorded, or when the
# library's folder brought targets other than the library or folders other than those named.
function(zelparse_parent_check recorded_name library_dir)
  cmake_parse_arguments(PARSE_ARGV 2 CHECK "" "" "SUBDIRECTORIES")
  set(recorded "${${recorded_name}}")
  zelparse_parent_state(after)
  foreach(entry IN ZIP_LISTS recorded after)
    if(NOT entry_0 STREQUAL entry_1)
      message(FATAL_ERROR "adding zelparse changed the caller's ${entry_0}: now ${entry_1}")
    endif()
  endforeach()

  get_filename_component(library_dir "${library_dir}" ABSOLUTE)
  get_directory_property(targets DIRECTORY ${library_dir} BUILDSYSTEM_TARGETS)
  if(NOT targets STREQUAL "zelparse")
    message(FATAL_ERROR "zelparse's folder added the targets '${targets}', not the library alone")
  endif()
  get_directory_property(tests DIRECTORY ${library_dir} TESTS)
  if(tests)
    message(FATAL_ERROR "zelparse's folder added the tests '${tests}'")
  endif()
  get_directory_property(folders DIRECTORY ${library_dir} SUBDIRECTORIES)
  set(expected "")
  foreach(folder IN LISTS CHECK_SUBDIRECTORIES)
    list(APPEND expected ${library_dir}/${folder})
  endforeach()
  if(NOT folders STREQUAL expected)
    message(FATAL_ERROR "zelparse's folder added the folders '${folders}', not '${expected}'")
  endif()
endfunction()
