# Checks that the README's engine example is the marked region of
# examples/counter/counter_test.cpp, character for character: the first
# ```cpp block after the section heading must equal the code between the
# "// README begin" and "// README end" lines.
# Usage: cmake -DREADME=<README.md> -DSOURCE=<counter_test.cpp> -P readme_code.cmake
file(READ ${README} readme)
file(READ ${SOURCE} source)

set(heading "## Testing your own module with the engine\n")
string(FIND "${readme}" "${heading}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "README.md has no section \"${heading}\"")
endif()
string(SUBSTRING "${readme}" ${at} -1 section)
string(FIND "${section}" "```cpp\n" open)
if(open EQUAL -1)
  message(FATAL_ERROR "the README's section has no cpp code block")
endif()
math(EXPR open "${open} + 7")
string(SUBSTRING "${section}" ${open} -1 section)
string(FIND "${section}" "```\n" close)
string(SUBSTRING "${section}" 0 ${close} readme_code)

string(FIND "${source}" "// README begin\n" begin)
string(FIND "${source}" "// README end" end)
if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
  message(FATAL_ERROR "${SOURCE} has no region between \"// README begin\" and \"// README end\"")
endif()
math(EXPR begin "${begin} + 16")
math(EXPR length "${end} - ${begin}")
string(SUBSTRING "${source}" ${begin} ${length} source_code)

if(NOT readme_code STREQUAL source_code)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/readme_code.txt "${readme_code}")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/source_code.txt "${source_code}")
  message(FATAL_ERROR "the README's example differs from the marked region of ${SOURCE}; "
                      "compare ${CMAKE_CURRENT_BINARY_DIR}/readme_code.txt with "
                      "${CMAKE_CURRENT_BINARY_DIR}/source_code.txt")
endif()
