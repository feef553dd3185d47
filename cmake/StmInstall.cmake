# The CMake package of the install tree: the exported targets (stm::<name>,
# as in the tree), a version file, and the GMP module the configuration uses.
# Included at the end of the top CMakeLists.txt, once every library is known.

include(CMakePackageConfigHelpers)

# Does an installed library need GoogleTest where it is used?
set(STM_EXPORTS_GTEST FALSE)
get_property(stm_installed GLOBAL PROPERTY STM_INSTALLED_TARGETS)
foreach(target IN LISTS stm_installed)
  get_target_property(deps ${target} INTERFACE_LINK_LIBRARIES)
  if(deps MATCHES "GTest::")
    set(STM_EXPORTS_GTEST TRUE)
  endif()
endforeach()

install(EXPORT ${STM_EXPORT_SET} NAMESPACE stm:: FILE vetra_stmTargets.cmake
        DESTINATION ${STM_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vetra_stmConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/vetra_stmConfig.cmake
                              INSTALL_DESTINATION ${STM_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/vetra_stmConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vetra_stmConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/vetra_stmConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/FindGMP.cmake
        DESTINATION ${STM_INSTALL_CMAKEDIR})
