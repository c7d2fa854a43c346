# Installs libquillet.so, its headers (platform/ and quillet/ under
# include/quillet), a CMake package config and a pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS quillet EXPORT quilletTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quillet)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/quillet
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quillet
  FILES_MATCHING PATTERN "*.h")
install(EXPORT quilletTargets NAMESPACE quillet::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/quillet)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/quilletConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/quilletConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/quillet)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/quilletConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quilletConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/quilletConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/quillet)

configure_file(${PROJECT_SOURCE_DIR}/cmake/quillet.pc.in ${CMAKE_CURRENT_BINARY_DIR}/quillet.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quillet.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
