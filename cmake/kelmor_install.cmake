# Install rules of the library: the header, the library, a CMake package
# (find_package(kelmor 1) + kelmor::kelmor) and a pkg-config file.
include(CMakePackageConfigHelpers)

set(KELMOR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kelmor)

install(TARGETS kelmor EXPORT kelmorTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT kelmorTargets NAMESPACE kelmor:: DESTINATION ${KELMOR_CMAKE_DIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kelmorConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kelmorConfig.cmake
  INSTALL_DESTINATION ${KELMOR_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kelmorConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/kelmorConfig.cmake ${PROJECT_BINARY_DIR}/kelmorConfigVersion.cmake
  DESTINATION ${KELMOR_CMAKE_DIR})

# The prefix is found from the .pc file's own place, so the installed tree
# can be moved.  A shared library brings its C++ runtime along; a static one
# leaves it to the game's link line (Libs.private, read with --static).
file(RELATIVE_PATH KELMOR_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
if(KELMOR_LIBRARY_TYPE STREQUAL "STATIC_LIBRARY")
  set(KELMOR_PC_CFLAGS_STATIC " -DKELMOR_STATIC")
  set(KELMOR_PC_LIBS_PRIVATE "")
  if(KELMOR_CXX_RUNTIME)
    set(KELMOR_PC_LIBS_PRIVATE "-l${KELMOR_CXX_RUNTIME}")
  endif()
else()
  set(KELMOR_PC_CFLAGS_STATIC "")
  set(KELMOR_PC_LIBS_PRIVATE "")
endif()
configure_file(${PROJECT_SOURCE_DIR}/input/kelmor.pc.in ${PROJECT_BINARY_DIR}/kelmor.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kelmor.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
