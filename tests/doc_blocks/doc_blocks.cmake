# Code blocks of the documentation that claim to compile.
#
# A block claims to compile when the line right before its ```cpp fence is
#
#   <!-- compiles: NAME -->
#   <!-- compiles: NAME DIR... -->
#
# NAME is unique over all files checked (letters, digits and underscores); each
# DIR, relative to the source root, is added to the block's include path (for
# the header of a module an example tests, such as examples/counter). Blocks
# without the marker are fragments and are not compiled.
#
# doc_blocks_extract(<out-names> <source-root> <output-dir> <markdown-file>...)
#   writes each marked block to <output-dir>/<NAME>.cpp, behind a #line
#   directive so that a compiler error names the Markdown file and its line,
#   and sets in the caller's scope <out-names> (the names, in order) and, for
#   each NAME, DOC_BLOCK_<NAME>_FILE (the .cpp written), DOC_BLOCK_<NAME>_INCLUDES
#   (the absolute include directories), DOC_BLOCK_<NAME>_ORIGIN (file:line of
#   the fence) and DOC_BLOCK_<NAME>_HAS_MAIN (whether the block defines main).
#   A marker not followed by a ```cpp block, a repeated name or an include
#   directory that does not exist is a fatal error naming the file and line.
#   A .cpp whose contents did not change is not rewritten, so that an edit
#   elsewhere in the Markdown recompiles nothing.

function(doc_blocks_extract out_names source_root output_dir)
  set(names "")
  file(MAKE_DIRECTORY ${output_dir})
  foreach(markdown IN LISTS ARGN)
    # Walked line by line on the string itself: a CMake list would split the
    # code at its semicolons and keep unbalanced brackets together.
    file(READ ${markdown} rest)
    file(RELATIVE_PATH shown ${source_root} ${markdown})
    set(number 0)
    set(state outside)
    while(NOT rest STREQUAL "")
      string(FIND "${rest}" "\n" end)
      if(end EQUAL -1)
        set(line "${rest}")
        set(rest "")
      else()
        string(SUBSTRING "${rest}" 0 ${end} line)
        math(EXPR end "${end} + 1")
        string(SUBSTRING "${rest}" ${end} -1 rest)
      endif()
      math(EXPR number "${number} + 1")
      if(state STREQUAL "inside")
        if(line MATCHES "^```[ \t]*$")
          _doc_blocks_write(${output_dir}/${name}.cpp "#line ${first_line} \"${shown}\"\n${body}")
          if("\n${body}" MATCHES "\nint main\\(")
            set(DOC_BLOCK_${name}_HAS_MAIN TRUE PARENT_SCOPE)
          else()
            set(DOC_BLOCK_${name}_HAS_MAIN FALSE PARENT_SCOPE)
          endif()
          set(state outside)
        else()
          string(APPEND body "${line}\n")
        endif()
      elseif(state STREQUAL "marked")
        if(NOT line MATCHES "^```cpp[ \t]*$")
          message(FATAL_ERROR "${shown}:${marker_line}: the marker \"compiles: ${name}\" is not "
                              "followed by a ```cpp block")
        endif()
        math(EXPR first_line "${number} + 1")
        set(DOC_BLOCK_${name}_ORIGIN "${shown}:${number}" PARENT_SCOPE)
        set(body "")
        set(state inside)
      elseif(line MATCHES "^<!--[ \t]*compiles:(.*)-->[ \t]*$")
        string(STRIP "${CMAKE_MATCH_1}" words)
        separate_arguments(words UNIX_COMMAND "${words}")
        list(POP_FRONT words name)
        if(NOT name MATCHES "^[A-Za-z0-9_]+$")
          message(FATAL_ERROR "${shown}:${number}: \"${name}\" is not a block name "
                              "(letters, digits and underscores)")
        endif()
        if(name IN_LIST names)
          message(FATAL_ERROR "${shown}:${number}: the block name ${name} is used twice "
                              "(first at ${marker_of_${name}})")
        endif()
        set(marker_of_${name} "${shown}:${number}")
        set(includes "")
        foreach(dir IN LISTS words)
          if(NOT IS_DIRECTORY ${source_root}/${dir})
            message(FATAL_ERROR "${shown}:${number}: the include directory ${dir} of block "
                                "${name} does not exist")
          endif()
          list(APPEND includes ${source_root}/${dir})
        endforeach()
        list(APPEND names ${name})
        set(DOC_BLOCK_${name}_INCLUDES "${includes}" PARENT_SCOPE)
        set(DOC_BLOCK_${name}_FILE ${output_dir}/${name}.cpp PARENT_SCOPE)
        set(marker_line ${number})
        set(state marked)
      endif()
    endwhile()
    if(state STREQUAL "marked")
      message(FATAL_ERROR "${shown}:${marker_line}: the marker \"compiles: ${name}\" is not "
                          "followed by a ```cpp block")
    elseif(state STREQUAL "inside")
      message(FATAL_ERROR "${shown}: the block ${name} has no closing fence")
    endif()
  endforeach()
  set(${out_names} "${names}" PARENT_SCOPE)
endfunction()

# Writes `code` to `file` unless the file already holds it, so that its
# object stays up to date.
function(_doc_blocks_write file code)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL code)
      return()
    endif()
  endif()
  file(WRITE ${file} "${code}")
endfunction()

# doc_blocks_add_targets(<names> LIBRARIES <target>... [MAIN_LIBRARIES <target>...])
#   one executable doc_block_<NAME> per extracted block, under the strict flags
#   a consumer may use: linked with LIBRARIES, and a block that defines no main
#   also with MAIN_LIBRARIES (a test framework's main), so that what it
#   declares is linked too.
function(doc_blocks_add_targets names)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LIBRARIES;MAIN_LIBRARIES")
  foreach(name IN LISTS names)
    add_executable(doc_block_${name} ${DOC_BLOCK_${name}_FILE})
    target_compile_features(doc_block_${name} PRIVATE cxx_std_20)
    target_compile_options(doc_block_${name}
                           PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror)
    target_include_directories(doc_block_${name} PRIVATE ${DOC_BLOCK_${name}_INCLUDES})
    target_link_libraries(doc_block_${name} PRIVATE ${arg_LIBRARIES})
    if(NOT DOC_BLOCK_${name}_HAS_MAIN)
      target_link_libraries(doc_block_${name} PRIVATE ${arg_MAIN_LIBRARIES})
    endif()
  endforeach()
endfunction()
