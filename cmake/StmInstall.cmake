# The CMake package of the install tree: one targets file per export set
# (stm::<name>, as in the tree), a version file, and the GMP module the
# configuration uses. Included at the end of the top CMakeLists.txt, once
# every library is known.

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
# The targets the configuration defines only where GMP is found, named in its
# message when it is not.
get_property(STM_GMP_EXPORTS GLOBAL PROPERTY STM_GMP_EXPORTS)
list(JOIN STM_GMP_EXPORTS ", " STM_GMP_EXPORTS)

install(EXPORT ${STM_EXPORT_SET} NAMESPACE stm:: FILE vetra_stmTargets.cmake
        DESTINATION ${STM_INSTALL_CMAKEDIR} COMPONENT ${STM_COMPONENT_DEV})
install(EXPORT ${STM_EXPORT_SET_GMP} NAMESPACE stm:: FILE vetra_stmGmpTargets.cmake
        DESTINATION ${STM_INSTALL_CMAKEDIR} COMPONENT ${STM_COMPONENT_DEV})
install(EXPORT ${STM_EXPORT_SET_DEMO} NAMESPACE stm:: FILE vetra_stmDemoTargets.cmake
        DESTINATION ${STM_INSTALL_CMAKEDIR} COMPONENT ${STM_COMPONENT_DEMO})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vetra_stmConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/vetra_stmConfig.cmake
                              INSTALL_DESTINATION ${STM_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/vetra_stmConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/vetra_stmConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/vetra_stmConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/FindGMP.cmake
        DESTINATION ${STM_INSTALL_CMAKEDIR} COMPONENT ${STM_COMPONENT_DEV})
