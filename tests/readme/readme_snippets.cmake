# Turns the ```cpp blocks of README.md into programs, at configure time:
#
#   include(readme_snippets.cmake)
#   zelparse_readme_snippets(${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_BINARY_DIR}/snippets)
#
# Each block gets an id from the heading it stands under and its place there ("Reading a file
# into a record" -> reading_a_file_into_a_record_1). A block with its own "int main(" is written
# out as it is; any other block is a fragment and becomes the body of a function returning int
# (it may "return 1;" on failure), after the includes the README's fragments rely on, called from
# main. #line directives point the compiler's messages at README.md itself.
#
# A plain fenced block right after a line that ends "With this `NAME`" is a file the snippets
# read: it is written to <output>/files/NAME.
#
# A snippet may have a companion check program, from checks/<id>.inc next to this file: for a
# whole program, the snippet's text before its main (its declarations) followed by the .inc
# (which brings the main); for a fragment, the fragment followed by the .inc in the same
# function body. The companion shows what the snippet's own program does not print.
#
# Results in the caller's scope:
#   ZELPARSE_README_SNIPPETS          the ids, in README order
#   ZELPARSE_README_<id>_SOURCE       the generated program
#   ZELPARSE_README_<id>_LINE         the README line of the block's first line of code
#   ZELPARSE_README_<id>_CHECK_SOURCE the generated companion, when checks/<id>.inc exists
#   ZELPARSE_README_FILES_DIR         the folder of the files the README shows
#   ZELPARSE_README_FILES             their names

set(ZELPARSE_README_SNIPPETS_DIR ${CMAKE_CURRENT_LIST_DIR})

# Writes content to path only when it differs, so that a configure run rebuilds nothing that
# the README did not change.
function(zelparse_readme_write path content)
  file(WRITE "${path}.new" "${content}")
  file(COPY_FILE "${path}.new" "${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${path}.new")
endfunction()

# The text as a C string literal's content, for #line.
function(zelparse_readme_c_string out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The number of line feeds in text.
function(zelparse_readme_count_lines out text)
  string(REGEX REPLACE "[^\n]" "" feeds "${text}")
  string(LENGTH "${feeds}" count)
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# The includes a fragment is compiled after.
string(CONCAT ZELPARSE_README_FRAGMENT_PROLOGUE "#include <zelparse.h>\n\n"
  "#include <cstddef>\n#include <cstdint>\n#include <cstdio>\n#include <cstring>\n\n")

# Writes the program (and its companion) for one block; declarations is its text before its
# main when it is a whole program (has_main).
function(zelparse_readme_emit id block has_main declarations first_line readme output_dir)
  zelparse_readme_c_string(readme_c "${readme}")
  set(header "// Generated from ${readme} (the ```cpp block at line ${first_line}) when the build is\n")
  string(APPEND header "// configured: edit README.md, not this file.\n")
  set(source ${output_dir}/${id}.cpp)
  set(check_inc ${ZELPARSE_README_SNIPPETS_DIR}/checks/${id}.inc)
  zelparse_readme_c_string(check_inc_c "${check_inc}")

  if(has_main)
    # A whole program.
    zelparse_readme_write(${source} "${header}#line ${first_line} \"${readme_c}\"\n${block}")
    if(EXISTS ${check_inc})
      set(check "${header}// The snippet's declarations, before its main; then checks/${id}.inc.\n")
      string(APPEND check "#line ${first_line} \"${readme_c}\"\n${declarations}")
      string(APPEND check "#include \"${check_inc_c}\"\n")
    endif()
  else()
    # A fragment: the body of a function that returns 0 when the fragment runs to its end.
    set(before "${header}${ZELPARSE_README_FRAGMENT_PROLOGUE}")
    string(APPEND before "// The fragment, as a function's body: it may return 1 on failure.\n")
    string(APPEND before "static int readme_snippet() {\n")
    zelparse_readme_count_lines(lines_before "${before}")
    zelparse_readme_count_lines(block_lines "${block}")
    # After the fragment, the lines name the generated file again.
    math(EXPR after_line "${lines_before} + 1 + ${block_lines} + 2")
    zelparse_readme_c_string(source_c "${source}")
    set(resume "#line ${after_line} \"${source_c}\"\n")
    set(after "    return 0;\n}\n\nint main() { return readme_snippet(); }\n")
    zelparse_readme_write(${source}
      "${before}#line ${first_line} \"${readme_c}\"\n${block}${resume}${after}")
    if(EXISTS ${check_inc})
      set(check "${before}#line ${first_line} \"${readme_c}\"\n${block}")
      string(APPEND check "    // The fragment ran to its end: checks/${id}.inc tests what it left.\n")
      string(APPEND check "#include \"${check_inc_c}\"\n${after}")
    endif()
  endif()

  set(ZELPARSE_README_${id}_SOURCE ${source} PARENT_SCOPE)
  set(ZELPARSE_README_${id}_LINE ${first_line} PARENT_SCOPE)
  if(EXISTS ${check_inc})
    zelparse_readme_write(${output_dir}/${id}_check.cpp "${check}")
    set(ZELPARSE_README_${id}_CHECK_SOURCE ${output_dir}/${id}_check.cpp PARENT_SCOPE)
  else()
    set(ZELPARSE_README_${id}_CHECK_SOURCE "" PARENT_SCOPE)
  endif()
endfunction()

function(zelparse_readme_snippets readme output_dir)
  file(READ "${readme}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  set(files_dir ${output_dir}/files)
  file(MAKE_DIRECTORY ${files_dir})

  set(ids "")
  set(files "")
  set(state outside)  # outside, cpp (a block to compile) or other (any other fenced block)
  set(section readme)
  set(last_prose "")  # the last line of text before a block, blank lines skipped
  set(line_number 0)
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      set(line "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${end} line)
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${text}" ${end} -1 text)
    endif()
    math(EXPR line_number "${line_number} + 1")

    if(state STREQUAL "outside")
      if("${line}" MATCHES "^```[ \t]*([^ \t`]*)")
        set(info "${CMAKE_MATCH_1}")
        set(block "")
        set(block_start ${line_number})
        math(EXPR code_line "${line_number} + 1")
        if(info STREQUAL "cpp")
          set(state cpp)
          set(has_main FALSE)
          set(declarations "")
          if(NOT DEFINED count_${section})
            set(count_${section} 0)
          endif()
          math(EXPR count_${section} "${count_${section}} + 1")
          set(id ${section}_${count_${section}})
        else()
          set(state other)
          set(file_name "")
          if("${last_prose}" MATCHES "With this `([^`]+)`[ \t]*$")
            set(file_name "${CMAKE_MATCH_1}")
            if(NOT file_name MATCHES "^[A-Za-z0-9_.-]+$" OR file_name IN_LIST files)
              message(FATAL_ERROR "${readme}:${line_number}: the file `${file_name}` is shown twice "
                                  "or its name is not a plain file name")
            endif()
          endif()
        endif()
      elseif("${line}" MATCHES "^#+[ \t]+(.*)$")
        string(TOLOWER "${CMAKE_MATCH_1}" section)
        string(REGEX REPLACE "[^a-z0-9]+" "_" section "${section}")
        string(REGEX REPLACE "^_+|_+$" "" section "${section}")
        set(last_prose "")
      elseif(NOT "${line}" MATCHES "^[ \t]*$")
        set(last_prose "${line}")
      endif()
    elseif("${line}" MATCHES "^```[ \t]*$")
      if(state STREQUAL "cpp")
        zelparse_readme_emit(${id} "${block}" ${has_main} "${declarations}" ${code_line} "${readme}"
                             ${output_dir})
        set(ZELPARSE_README_${id}_SOURCE ${ZELPARSE_README_${id}_SOURCE} PARENT_SCOPE)
        set(ZELPARSE_README_${id}_LINE ${ZELPARSE_README_${id}_LINE} PARENT_SCOPE)
        set(ZELPARSE_README_${id}_CHECK_SOURCE "${ZELPARSE_README_${id}_CHECK_SOURCE}" PARENT_SCOPE)
        list(APPEND ids ${id})
      elseif(NOT file_name STREQUAL "")
        zelparse_readme_write(${files_dir}/${file_name} "${block}")
        list(APPEND files ${file_name})
      endif()
      set(state outside)
      set(last_prose "")
    else()
      if(state STREQUAL "cpp" AND NOT has_main AND "${line}" MATCHES "^[ \t]*int[ \t]+main[ \t]*\\(")
        # A whole program: what stands before its main are its declarations.
        set(has_main TRUE)
        set(declarations "${block}")
      endif()
      string(APPEND block "${line}\n")
    endif()
  endwhile()
  if(NOT state STREQUAL "outside")
    message(FATAL_ERROR "${readme}:${block_start}: a fenced block that is never closed")
  endif()

  # Snippets and files the README no longer has leave no stale copies behind.
  file(GLOB generated ${output_dir}/*.cpp)
  foreach(path IN LISTS generated)
    get_filename_component(name ${path} NAME_WE)
    string(REGEX REPLACE "_check$" "" name_id "${name}")
    if(NOT name_id IN_LIST ids)
      file(REMOVE ${path})
    endif()
  endforeach()
  file(GLOB shown_files RELATIVE ${files_dir} ${files_dir}/*)
  foreach(name IN LISTS shown_files)
    if(NOT name IN_LIST files)
      file(REMOVE ${files_dir}/${name})
    endif()
  endforeach()

  set(ZELPARSE_README_SNIPPETS ${ids} PARENT_SCOPE)
  set(ZELPARSE_README_FILES_DIR ${files_dir} PARENT_SCOPE)
  set(ZELPARSE_README_FILES ${files} PARENT_SCOPE)
endfunction()
