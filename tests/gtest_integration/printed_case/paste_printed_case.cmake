# Runs PROGRAM's test FILTER (a sequential test that fails), takes the
# regression test its failure prints and pastes it, as printed, into SOURCE
# after the includes it names; writes the failure's message to MESSAGE.
execute_process(COMMAND ${CMAKE_COMMAND} -E env STM_GTEST_SEED=7 --unset=STM_GTEST_REGRESSION
                        ${PROGRAM} --gtest_filter=${FILTER} --gtest_color=no
                OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(status EQUAL 0)
  message(FATAL_ERROR "${FILTER} passed; it must fail to print a regression test:\n${out}")
endif()

set(case_start "A GoogleTest case that reruns the failure of test ${TEST_NAME}:\n\n")
string(FIND "${out}" "${case_start}" at)
string(FIND "${out}" "\nreplay with: " end)
if(at EQUAL -1 OR end EQUAL -1)
  message(FATAL_ERROR "no regression test in the output of ${FILTER}:\n${out}")
endif()
string(LENGTH "${case_start}" skip)
math(EXPR from "${at} + ${skip}")
math(EXPR length "${end} - ${from}")
string(SUBSTRING "${out}" ${from} ${length} printed)

set(messages_start "Messages for test ${TEST_NAME}:\n\n")
string(FIND "${out}" "${messages_start}" at)
string(FIND "${out}" "\n\n+++ Regression test" end)
string(LENGTH "${messages_start}" skip)
math(EXPR from "${at} + ${skip}")
math(EXPR length "${end} - ${from}")
string(SUBSTRING "${out}" ${from} ${length} failure_message)

file(WRITE ${SOURCE}
     "// Made by the build: the regression test that ${FILTER} printed, as printed.\n"
     "#include \"gtest_integration/agrees.h\"\n"
     "#include \"written_counter.h\"\n\n"
     "${printed}")
file(WRITE ${MESSAGE} "${failure_message}")
