# Checks that a documentation block is the marked region of an example
# program, line for line, apart from the engine headers each includes
# (`#include "STM/..."` lines), which may differ: a block includes
# STM/STM.h, an example only what it uses.
# The block is read from the Markdown file as it is now, not from the build.
# Usage: cmake -DROOT=<source root> -DMARKDOWN=<file.md> -DNAME=<block name>
#              -DSOURCE=<example .cpp> -P same_code.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/doc_blocks.cmake)
doc_blocks_extract(names ${ROOT} ${CMAKE_CURRENT_BINARY_DIR}/same_code ${MARKDOWN})
if(NOT NAME IN_LIST names)
  message(FATAL_ERROR "${MARKDOWN} has no block marked \"compiles: ${NAME}\"")
endif()
file(READ ${DOC_BLOCK_${NAME}_FILE} block)
file(READ ${SOURCE} source)

# The extracted block starts with its #line directive.
string(REGEX REPLACE "^#line [^\n]*\n" "" block "${block}")

string(FIND "${source}" "// README begin\n" begin)
string(FIND "${source}" "// README end" end)
if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
  message(FATAL_ERROR "${SOURCE} has no region between \"// README begin\" and \"// README end\"")
endif()
math(EXPR begin "${begin} + 16")
math(EXPR length "${end} - ${begin}")
string(SUBSTRING "${source}" ${begin} ${length} source)

foreach(code block source)
  string(REGEX REPLACE "\n#include \"STM/[^\n]*" "" ${code} "\n${${code}}")
endforeach()

if(NOT block STREQUAL source)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/block_code.txt "${block}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/source_code.txt "${source}")
  message(FATAL_ERROR "the block ${BLOCK} differs from the marked region of ${SOURCE}; "
                      "compare ${CMAKE_CURRENT_BINARY_DIR}/block_code.txt with "
                      "${CMAKE_CURRENT_BINARY_DIR}/source_code.txt")
endif()
