# `cpack -G DEB` in a build folder: the install tree as a development
# package, libvetra-stm-dev.

set(CPACK_PACKAGE_NAME libvetra-stm-dev)
set(CPACK_PACKAGE_VENDOR "vetra-stm developers")
set(CPACK_PACKAGE_CONTACT "vetra-stm developers <vetra-stm@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Model-based randomized testing: engine, runtime and property-testing core (development files)")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE stm_deb_arch
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(stm_deb_arch)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${stm_deb_arch})
endif()
# Static libraries and headers: what a user compiles and links needs GMP's
# development files; the GoogleTest integration needs GoogleTest's, but only
# for those who link it, hence a recommendation.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgmp-dev")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgtest-dev, cmake (>= 3.25)")
set(CPACK_GENERATOR DEB)
include(CPack)
