# A CPack pre-build script: strips the files staged for the packages as a
# Debian package's are. cpack's own stripping leaves static libraries alone
# and compiler notes (.comment) everywhere: the static libraries lose their
# debug information and notes here, keeping the symbols they are linked by,
# and the shared objects (the plug-in) lose what their loading does not need.
# Runs with CPACK_TEMPORARY_INSTALL_DIRECTORY, the staging folder, and
# CPACK_STM_STRIP, the build's strip program.

function(stm_strip pattern)
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${pattern}")
  foreach(file IN LISTS files)
    execute_process(COMMAND "${CPACK_STM_STRIP}" ${ARGN} "${file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${CPACK_STM_STRIP} could not strip ${file}")
    endif()
  endforeach()
endfunction()

stm_strip(*.a --strip-debug --remove-section=.comment --enable-deterministic-archives)
stm_strip(*.so --strip-unneeded --remove-section=.comment)
