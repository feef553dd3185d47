# Common settings for every target of the project.

add_library(stm_warnings INTERFACE)
target_compile_options(stm_warnings INTERFACE -Wall -Wextra -Werror)
add_library(stm::warnings ALIAS stm_warnings)

add_library(stm_sanitizers INTERFACE)
if(STM_SANITIZE)
  target_compile_options(stm_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(stm_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

# stm_library(<name> ALIAS <ns::name> SOURCES ... [DEPS ...])
# A static library of ours: C++20, warnings as errors, the sanitizers when
# enabled, public headers found from the folder that holds the sources.
function(stm_library name)
  cmake_parse_arguments(ARG "" "ALIAS" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} stm_sanitizers PRIVATE stm_warnings)
    target_compile_features(${name} PUBLIC cxx_std_20)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} stm_sanitizers)
    target_compile_features(${name} INTERFACE cxx_std_20)
  endif()
  if(ARG_ALIAS)
    add_library(${ARG_ALIAS} ALIAS ${name})
  endif()
endfunction()

# stm_executable(<name> SOURCES ... [DEPS ...])
function(stm_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} stm_sanitizers stm_warnings)
endfunction()

# stm_gtest(<name> SOURCES ... [DEPS ...]): a GoogleTest program registered with ctest.
function(stm_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock
                                        stm_sanitizers stm_warnings)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
