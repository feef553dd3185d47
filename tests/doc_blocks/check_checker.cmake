# Runs the documentation checker on the fixture files and checks its
# verdicts: a file whose marked blocks are good builds, and only those blocks
# are compiled; a broken block fails the build with an error at its Markdown
# line; a marker on a block that is not C++ and a repeated name stop configure.
# Usage: cmake -DFIXTURES=<fixture dir> -DWORK=<scratch dir> -DGENERATOR=<generator>
#              -DCXX=<compiler> -P check_checker.cmake
cmake_minimum_required(VERSION 3.25)

# case; Markdown file; the step that must fail (none, configure, build); text the output must hold
set(cases
    "good|good.md|none|doc blocks: with_main, without_main"
    "broken|broken.md|build|broken.md:11"
    "unfenced|unfenced.md|configure|unfenced.md:3: the marker"
    "duplicate|duplicate.md|configure|duplicate.md:8: the block name twice")

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 what)
  list(GET fields 1 markdown)
  list(GET fields 2 failing_step)
  list(GET fields 3 expected)
  set(build ${WORK}/${what})
  file(REMOVE_RECURSE ${build})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${FIXTURES} -B ${build} -G ${GENERATOR}
                          -DCMAKE_CXX_COMPILER=${CXX} -DMARKDOWN=${FIXTURES}/${markdown}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(step configure)
  if(status EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} RESULT_VARIABLE status
                    OUTPUT_VARIABLE build_output ERROR_VARIABLE build_output)
    string(APPEND output "${build_output}")
    set(step build)
  endif()
  if(status EQUAL 0)
    set(step none)
  endif()
  if(NOT step STREQUAL failing_step)
    string(APPEND failures "${what}: expected the step that fails to be ${failing_step}, "
                           "was ${step}\n${output}\n")
  else()
    string(FIND "${output}" "${expected}" at)
    if(at EQUAL -1)
      string(APPEND failures "${what}: the output lacks \"${expected}\"\n${output}\n")
    endif()
  endif()
endforeach()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
