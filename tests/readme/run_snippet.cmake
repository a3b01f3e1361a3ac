# Runs the program of one README snippet in a fresh folder that holds the files the README
# shows, and requires exit code 0; then the snippet's own checks, when it has them.
#
#   cmake -DID=<id> -DLINE=<README line> -DPROGRAM=<program> [-DCHECK_PROGRAM=<companion>]
#         [-DCHECKS=<checks/<id>.cmake>] -DREADME=<README.md> -DFILES_DIR=<dir> -DWORK_DIR=<dir>
#         [-DEMULATOR=<runner>] -P run_snippet.cmake
#
# The checks file is included after these runs, with the program's output in program_output
# and its folder (with the files it wrote) in program_dir, and may use what is defined here:
#   readme_run(<case> <program> [FROM <dir> | NO_FILES] [ARGS <argument>...])
#       runs the program in WORK_DIR/<case>, a fresh folder holding the README's files (or the
#       files of <dir>, or none); sets run_dir, run_result and run_output (stdout and stderr,
#       CR LF as LF, without trailing white space)
#   readme_fail(<text>...)   ends the test, naming the snippet
#   readme_says(<text>)      fails unless the README says text (runs of white space compared as
#                            one space), so that a check and the README sentence it tests agree
set(snippet "README.md snippet ${ID} (the ```cpp block at line ${LINE})")

function(readme_fail)
  set(text "")
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE ${last})
    string(APPEND text "${ARGV${i}}")  # each part whole, semicolons and all
  endforeach()
  message(FATAL_ERROR "${snippet}: ${text}")
endfunction()

function(readme_run case program)
  cmake_parse_arguments(PARSE_ARGV 2 arg "NO_FILES" "FROM" "ARGS")
  if(NOT arg_FROM)
    set(arg_FROM ${FILES_DIR})
  endif()
  set(dir ${WORK_DIR}/${case})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  if(NOT arg_NO_FILES)
    file(GLOB files ${arg_FROM}/*)
    if(files)
      file(COPY ${files} DESTINATION ${dir})
    endif()
  endif()
  execute_process(COMMAND ${EMULATOR} ${program} ${arg_ARGS} WORKING_DIRECTORY ${dir}
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
  string(REPLACE "\r\n" "\n" output "${output}")
  string(REGEX REPLACE "[ \t\r\n]+$" "" output "${output}")
  message("${case}: exit ${result}\n${output}")
  set(run_dir ${dir} PARENT_SCOPE)
  set(run_result ${result} PARENT_SCOPE)
  set(run_output "${output}" PARENT_SCOPE)
endfunction()

function(readme_says text)
  file(READ ${README} readme)
  string(REGEX REPLACE "[ \t\r\n]+" " " readme "${readme}")
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  string(FIND "${readme}" "${text}" at)
  if(at EQUAL -1)
    readme_fail("the README no longer says \"${text}\": bring tests/readme/checks/${ID}.cmake in line")
  endif()
endfunction()

readme_run(run ${PROGRAM})
if(NOT run_result EQUAL 0)
  readme_fail("the program ended with ${run_result}, not 0:\n${run_output}")
endif()
set(program_output "${run_output}")
set(program_dir ${run_dir})

if(CHECK_PROGRAM)
  readme_run(check ${CHECK_PROGRAM})
  if(NOT run_result EQUAL 0)
    readme_fail("its companion check (checks/${ID}.inc) ended with ${run_result}:\n${run_output}")
  endif()
endif()

if(CHECKS)
  include(${CHECKS})
endif()
