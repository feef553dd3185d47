# Common settings for every target of the project, and the helpers that
# declare its libraries, programs and tests.
#
#   stm_library(<name> ALIAS stm::<export name> [INTERNAL] [SOURCES ...] [DEPS ...])
#   stm_executable(<name> SOURCES ... [DEPS ...])
#   stm_gtest(<name> SOURCES ... [DEPS ...])
#
# A library is installed and exported under its alias unless it is INTERNAL;
# its public headers are the tree under <folder>/include, installed below
# <prefix>/include/vetra_stm so that includes keep their in-tree spelling.

include(GNUInstallDirs)

# Where the installed headers and the CMake package go.
set(STM_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/vetra_stm)
set(STM_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/vetra_stm)
set(STM_EXPORT_SET vetra_stm_targets)

# Our own warnings: for our sources only, never in a target's usage
# requirements (a consumer keeps its own warning policy).
add_library(stm_warnings INTERFACE)
target_compile_options(stm_warnings INTERFACE -Wall -Wextra
                                              $<$<BOOL:${STM_WARNINGS_AS_ERRORS}>:-Werror>)
# g++ 12 at -O3 reports overlaps that cannot happen inside the inlined
# std::string concatenation (-Wrestrict, fixed in g++ 13): kept as a warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(stm_warnings INTERFACE -Wno-error=restrict)
endif()
# clang 14 writes DWARF 5 forms that valgrind 3.19 cannot read, which would
# stop the suite's valgrind runs on a clang build: our own objects carry
# version 4 debug information there (like the warnings, never a consumer's).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  target_compile_options(stm_warnings INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-gdwarf-4>)
endif()
add_library(stm::warnings ALIAS stm_warnings)

add_library(stm_sanitizers INTERFACE)
if(STM_SANITIZE)
  target_compile_options(stm_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(stm_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

# stm_install_target(<target> <export name>): installs a built target of ours
# into the export set, named stm::<export name> there as in the tree.
function(stm_install_target target export_name)
  if(NOT STM_INSTALL)
    return()
  endif()
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  set_property(GLOBAL APPEND PROPERTY STM_INSTALLED_TARGETS ${target})
  install(TARGETS ${target} EXPORT ${STM_EXPORT_SET}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# stm_library(<name> ALIAS <ns::name> [INTERNAL] SOURCES ... [DEPS ...])
# A library of ours: static (header-only without SOURCES), C++20, our
# warnings, the sanitizers when enabled, public headers in include/ next to
# this CMakeLists.txt.
function(stm_library name)
  cmake_parse_arguments(ARG "INTERNAL" "ALIAS" "SOURCES;DEPS" ${ARGN})
  set(include_dir ${CMAKE_CURRENT_SOURCE_DIR}/include)
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    set(scope PUBLIC)
    target_link_libraries(${name} PRIVATE $<BUILD_INTERFACE:stm_warnings>)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} $<BUILD_INTERFACE:${include_dir}>
                                              $<INSTALL_INTERFACE:${STM_INSTALL_INCLUDEDIR}>)
  target_link_libraries(${name} ${scope} ${ARG_DEPS} $<BUILD_INTERFACE:stm_sanitizers>)
  target_compile_features(${name} ${scope} cxx_std_20)
  if(ARG_ALIAS)
    add_library(${ARG_ALIAS} ALIAS ${name})
  endif()

  # Every header library, for the check that each header compiles alone.
  if(IS_DIRECTORY ${include_dir})
    set_property(GLOBAL APPEND PROPERTY STM_HEADER_LIBRARIES "${name}|${include_dir}")
  endif()

  if(NOT ARG_INTERNAL AND STM_INSTALL)
    if(NOT ARG_ALIAS MATCHES "^stm::(.+)$")
      message(FATAL_ERROR "stm_library(${name}): an installed library needs an alias stm::<name>")
    endif()
    stm_install_target(${name} ${CMAKE_MATCH_1})
    if(IS_DIRECTORY ${include_dir})
      install(DIRECTORY ${include_dir}/ DESTINATION ${STM_INSTALL_INCLUDEDIR})
    endif()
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
