# Install rules of the library: the header, the kinds built (KELMOR_SHARED,
# KELMOR_STATIC), a CMake package (find_package(kelmor 1) + kelmor::kelmor,
# the shared library where installed, and kelmor::kelmor_static) and one
# pkg-config file that describes the prefix whichever kinds it holds.
include(CMakePackageConfigHelpers)

set(KELMOR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kelmor)

set(kelmor_installed_targets)
if(KELMOR_SHARED)
  list(APPEND kelmor_installed_targets kelmor_shared)
endif()
if(KELMOR_STATIC)
  list(APPEND kelmor_installed_targets kelmor_static)
endif()
# A Windows DLL goes with the library's files in lib/, not into bin/ beside
# the programs: none of them loads it (they link the static library), and a
# game that links it ships it beside its own .exe.
if(WIN32)
  set(kelmor_dll_dir ${CMAKE_INSTALL_LIBDIR})
else()
  set(kelmor_dll_dir ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS ${kelmor_installed_targets} EXPORT kelmorTargets
  RUNTIME DESTINATION ${kelmor_dll_dir}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/input/kelmor.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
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
# can be moved.  "-lkelmor" takes the shared library where there is one; a
# shared library brings its C++ runtime along, the static one leaves it and
# libm to the game's link line: in Libs.private (read with --static) beside a
# shared library, in Libs where the static library is alone, so that both
# the plain and the --static line link.
file(RELATIVE_PATH KELMOR_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
set(kelmor_static_needs "")
if(KELMOR_CXX_RUNTIME)
  set(kelmor_static_needs "-l${KELMOR_CXX_RUNTIME}")
endif()
if(NOT WIN32)
  string(APPEND kelmor_static_needs " -lm")
else()
  string(APPEND kelmor_static_needs " -lwinmm")
endif()
string(STRIP "${kelmor_static_needs}" kelmor_static_needs)
set(KELMOR_PC_LIBS "-L\${libdir} -lkelmor")
set(KELMOR_PC_LIBS_PRIVATE "")
set(KELMOR_PC_CFLAGS "-I\${includedir}")
# Beside a shared library "-lkelmor" is always the shared one, so only the
# static library alone is compiled for with KELMOR_STATIC.
if(KELMOR_STATIC AND NOT KELMOR_SHARED)
  string(APPEND KELMOR_PC_LIBS " ${kelmor_static_needs}")
  string(APPEND KELMOR_PC_CFLAGS " -DKELMOR_STATIC")
elseif(KELMOR_STATIC)
  set(KELMOR_PC_LIBS_PRIVATE "${kelmor_static_needs}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/input/kelmor.pc.in ${PROJECT_BINARY_DIR}/kelmor.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kelmor.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
