# Writes and installs zelparse.pc when the library is installed, run by the install step
# (install(CODE) in the top-level CMakeLists.txt), so that the file names the prefix the tree
# is installed to: CMAKE_INSTALL_PREFIX there is the one `cmake --install --prefix` gives, and
# file(INSTALL) puts the file under any DESTDIR while the file names the prefix itself, as a
# package wants. Every folder in the file is written normalised (no "//", "." or ".."), so that
# an rpath taken from `pkg-config --variable=libdir` reads as the folder.
#
# Set by the caller: ZELPARSE_PC_TEMPLATE (cmake/zelparse.pc.in), ZELPARSE_PC_OUTPUT (where the
# file is written before it is installed), ZELPARSE_PC_LIBDIR and ZELPARSE_PC_INCLUDEDIR (the
# GNUInstallDirs folders, relative to the prefix or absolute), PROJECT_VERSION and
# PROJECT_DESCRIPTION.

# The path normalised, without a separator at its end (but "/" stays "/").
function(zelparse_pc_normal out path)
  cmake_path(SET path NORMALIZE "${path}")
  if(path MATCHES "^(.*[^/])/+$")
    set(path "${CMAKE_MATCH_1}")
  endif()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# A relative --prefix is a folder below the one the install runs in.
set(prefix "${CMAKE_INSTALL_PREFIX}")
cmake_path(ABSOLUTE_PATH prefix)
zelparse_pc_normal(prefix "${prefix}")

# How the file writes an installed folder: below the prefix as ${prefix}/DIR, so that a
# pkg-config run with --define-prefix can move it; elsewhere (an absolute folder given to
# GNUInstallDirs) as the folder itself. full_out is the folder as a path.
function(zelparse_pc_folder out full_out dir)
  if(IS_ABSOLUTE "${dir}")
    zelparse_pc_normal(full "${dir}")
  elseif(prefix STREQUAL "/")
    zelparse_pc_normal(full "/${dir}")
  else()
    zelparse_pc_normal(full "${prefix}/${dir}")
  endif()
  string(LENGTH "${prefix}/" prefix_length)
  string(SUBSTRING "${full}/" 0 ${prefix_length} head)
  if(NOT prefix STREQUAL "/" AND head STREQUAL "${prefix}/" AND NOT full STREQUAL prefix)
    string(SUBSTRING "${full}" ${prefix_length} -1 below)
    set(${out} "\${prefix}/${below}" PARENT_SCOPE)
  else()
    set(${out} "${full}" PARENT_SCOPE)
  endif()
  set(${full_out} "${full}" PARENT_SCOPE)
endfunction()

zelparse_pc_folder(ZELPARSE_PC_LIBDIR_TEXT libdir_full "${ZELPARSE_PC_LIBDIR}")
zelparse_pc_folder(ZELPARSE_PC_INCLUDEDIR_TEXT includedir_full "${ZELPARSE_PC_INCLUDEDIR}")
set(ZELPARSE_PC_PREFIX_TEXT "${prefix}")

configure_file("${ZELPARSE_PC_TEMPLATE}" "${ZELPARSE_PC_OUTPUT}" @ONLY)
file(INSTALL DESTINATION "${libdir_full}/pkgconfig" TYPE FILE FILES "${ZELPARSE_PC_OUTPUT}")
