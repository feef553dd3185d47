# `cpack -G DEB` in a build folder: one Debian package per install component.
#   libvetra-stm-dev     the libraries, their headers and the CMake package
#   vetra-stm-path-demo  the demo subject Path and its plug-in path_vetra
# Make them from a Release build (optimised; the packages are stripped in any
# case); their dependencies on shared libraries come from dpkg-shlibdeps
# (dpkg-dev).
# Each carries the project's copyright file and its changelog, from
# packaging/debian/; the changelog's latest entry is this project's version.

set(stm_debian_dir ${PROJECT_SOURCE_DIR}/packaging/debian)
set(stm_dev_package libvetra-stm-dev)
set(stm_demo_package vetra-stm-path-demo)

# A Debian version bump starts with its changelog entry.
file(STRINGS ${stm_debian_dir}/changelog stm_changelog_head LIMIT_COUNT 1)
if(NOT stm_changelog_head MATCHES "^vetra-stm \\(([^)]+)\\)"
   OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/debian/changelog: its latest entry must be version "
                      "${PROJECT_VERSION}, the project's; it starts with: ${stm_changelog_head}")
endif()
# Compressed once, as the packages ship it: at the highest level, without the
# file's name or time, so that the same changelog makes the same bytes.
set(stm_changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
execute_process(COMMAND gzip -9 -n -c ${stm_debian_dir}/changelog OUTPUT_FILE ${stm_changelog_gz}
                RESULT_VARIABLE stm_gzip_status)
if(NOT stm_gzip_status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress packaging/debian/changelog")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${stm_debian_dir}/changelog)
set(stm_components ${STM_COMPONENT_DEV} ${STM_COMPONENT_DEMO})
set(stm_packages ${stm_dev_package} ${stm_demo_package})
foreach(component package IN ZIP_LISTS stm_components stm_packages)
  install(FILES ${stm_debian_dir}/copyright ${stm_changelog_gz}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()

set(CPACK_PACKAGE_NAME vetra-stm)
set(CPACK_PACKAGE_VENDOR "Vetra STM developers")
# A project address on a name that never resolves (.invalid): there is no
# mailing list to name, and a made-up host would be someone else's.
set(CPACK_PACKAGE_CONTACT "Vetra STM developers <vetra-stm@users.noreply.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Stripped: by cpack, and by our script as a Debian package is (see there).
set(CPACK_STRIP_FILES ON)
set(CPACK_STM_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StmStripPackaged.cmake)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${stm_components})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE stm_deb_arch
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(stm_deb_arch)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${stm_deb_arch})
endif()

# The development package: static libraries and headers, so no shared
# library to depend on. GMP's development files serve the libraries that
# link it and GoogleTest's the integration with it: recommended, as a
# project that links neither does not need them.
set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${stm_dev_package})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_RECOMMENDS "libgmp-dev, libgtest-dev, cmake (>= 3.25)")
set(CPACK_COMPONENT_DEV_DESCRIPTION [[model-based randomized testing for C++ (development files)
Vetra STM tests a module against a model of its state: it draws random
sequences of commands, runs each on a fresh instance of the module and on
the model in lock-step, judges every result against the model, and shrinks
a failing sequence to a short counter-example printed as a program that
replays it. Sequences can also run from two threads at once, to find races.
.
This package holds the static libraries, their headers and the CMake
package vetra_stm: the engine (stm::STM), the property-testing core
(stm::qcheck) and its console runner, the integration with GoogleTest, and
the runtime of specification reports. Only the runtime's unbounded integers
(stm::vetra_runtime_z) and the libraries built on them need GMP.]])

# The demo: a header-only library and a plug-in that links the C++ library.
set(CPACK_DEBIAN_DEMO_PACKAGE_NAME ${stm_demo_package})
set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_DEMO_DEPENDS ${STM_COMPONENT_DEV})
set(CPACK_COMPONENT_DEMO_DESCRIPTION [[demo subject of Vetra STM: the Path graph and its plug-in
Path, a small directed graph with a path search, is the module that the test
program of Vetra STM checks against its specification.
.
This package holds Path as a header-only C++ library (stm::path in the CMake
package vetra_stm) and path_vetra, the same graph for integer vertices as a
plug-in with a C interface, loaded with dlopen (stm::path_vetra). Neither is
needed to test modules of your own.]])

include(CPack)
