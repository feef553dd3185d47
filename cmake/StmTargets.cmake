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

# Where the installed headers, the CMake package and the plug-in go. The
# plug-in is loaded with dlopen, never linked: it lives in a folder of ours,
# outside the linker's search path, and two levels below the library folder,
# where the Debian package generator adds no ldconfig calls (the C library's
# trigger already runs ldconfig when a package brings libraries).
set(STM_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/vetra_stm)
set(STM_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/vetra_stm)
set(STM_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/vetra_stm/plugins)

# Three export sets, each a targets file of the package: the libraries that
# need nothing beyond the C++ library, those that link GMP (the package's
# configuration loads them only where GMP is found), and the demo subject
# with its plug-in, installed apart from the libraries (component demo).
set(STM_EXPORT_SET vetra_stm_targets)
set(STM_EXPORT_SET_GMP vetra_stm_gmp_targets)
set(STM_EXPORT_SET_DEMO vetra_stm_demo_targets)
# The install components: what a user writes tests with, and the demo.
set(STM_COMPONENT_DEV dev)
set(STM_COMPONENT_DEMO demo)

# Our own warnings: for our sources only, never in a target's usage
# requirements (a consumer keeps its own warning policy).
add_library(stm_warnings INTERFACE)
target_compile_options(stm_warnings INTERFACE -Wall -Wextra
                                              $<$<BOOL:${STM_WARNINGS_AS_ERRORS}>:-Werror>)
# g++ 12 at -O3 reports overlaps that cannot happen inside the inlined
# std::string concatenation (-Wrestrict, fixed in g++ 13), and reads of
# impossible lengths inside the inlined comparison of two byte vectors (a
# std::set of them, -Wstringop-overread): kept as warnings.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(stm_warnings INTERFACE -Wno-error=restrict -Wno-error=stringop-overread)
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

# stm_install_target(<target> <export name> [DEMO] [LIBRARY_DESTINATION <dir>]):
# installs a built target of ours, named stm::<export name> there as in the
# tree, into the demo's export set and component with DEMO, else into the
# development component and the export set of GMP's users when it links GMP.
function(stm_install_target target export_name)
  if(NOT STM_INSTALL)
    return()
  endif()
  cmake_parse_arguments(ARG "DEMO" "LIBRARY_DESTINATION" "" ${ARGN})
  if(NOT ARG_LIBRARY_DESTINATION)
    set(ARG_LIBRARY_DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
  get_target_property(needs_gmp ${target} STM_NEEDS_GMP)
  if(ARG_DEMO)
    set(export_set ${STM_EXPORT_SET_DEMO})
    set(component ${STM_COMPONENT_DEMO})
  elseif(needs_gmp)
    set(export_set ${STM_EXPORT_SET_GMP})
    set(component ${STM_COMPONENT_DEV})
    set_property(GLOBAL APPEND PROPERTY STM_GMP_EXPORTS stm::${export_name})
  else()
    set(export_set ${STM_EXPORT_SET})
    set(component ${STM_COMPONENT_DEV})
  endif()
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  set_property(GLOBAL APPEND PROPERTY STM_INSTALLED_TARGETS ${target})
  install(TARGETS ${target} EXPORT ${export_set} COMPONENT ${component}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          LIBRARY DESTINATION ${ARG_LIBRARY_DESTINATION}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# Does one of DEPS link GMP, directly (stm::gmp) or through a library of ours?
function(stm_deps_need_gmp out)
  set(result FALSE)
  foreach(dep IN LISTS ARGN)
    if(dep STREQUAL "stm::gmp")
      set(result TRUE)
    elseif(TARGET ${dep})
      get_target_property(aliased ${dep} ALIASED_TARGET)
      if(aliased)
        set(dep ${aliased})
      endif()
      get_target_property(dep_needs_gmp ${dep} STM_NEEDS_GMP)
      if(dep_needs_gmp)
        set(result TRUE)
      endif()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# stm_library(<name> ALIAS <ns::name> [INTERNAL | DEMO] SOURCES ... [DEPS ...])
# A library of ours: static (header-only without SOURCES), C++20, our
# warnings, the sanitizers when enabled, public headers in include/ next to
# this CMakeLists.txt. DEMO installs it with the demo, not the development files.
function(stm_library name)
  cmake_parse_arguments(ARG "INTERNAL;DEMO" "ALIAS" "SOURCES;DEPS" ${ARGN})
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
  stm_deps_need_gmp(needs_gmp ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES STM_NEEDS_GMP ${needs_gmp})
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
    if(ARG_DEMO)
      stm_install_target(${name} ${CMAKE_MATCH_1} DEMO)
      set(component ${STM_COMPONENT_DEMO})
    else()
      stm_install_target(${name} ${CMAKE_MATCH_1})
      set(component ${STM_COMPONENT_DEV})
    endif()
    if(IS_DIRECTORY ${include_dir})
      install(DIRECTORY ${include_dir}/ DESTINATION ${STM_INSTALL_INCLUDEDIR}
              COMPONENT ${component})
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
# With STM_UNITY_TESTS its files are compiled as one translation unit, so
# they share one anonymous namespace: a file whose helpers would clash with
# another's keeps them in a namespace named after the file inside it.
function(stm_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock
                                        stm_sanitizers stm_warnings)
  if(STM_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
