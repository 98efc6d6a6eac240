# The Windows zip for players and game developers, made in the build folder
# by `cpack -G ZIP` (or the package target): kelmor-<version>-win64.zip with
# the three programs, the DLLs they need beside them, what the library's
# install gives (header, libraries, CMake and pkg-config files), LICENSE and
# README.txt.
if(NOT (WIN32 AND KELMOR_INSTALL AND TARGET utf_kelconf AND TARGET kelconf_check AND TARGET kelmor_tester))
  return()
endif()

# The dependencies' DLLs, from the prefixes pkg-config found them in.
set(kelmor_dlls ${SDL_PREFIX}/bin/SDL.dll ${SDL_TTF_PREFIX}/bin/SDL_ttf.dll
                ${FREETYPE_PREFIX}/bin/libfreetype-6.dll)
foreach(dll IN LISTS kelmor_dlls)
  if(NOT EXISTS ${dll})
    message(WARNING "No Windows zip: ${dll} is missing")
    return()
  endif()
endforeach()
install(FILES ${kelmor_dlls} DESTINATION ${CMAKE_INSTALL_BINDIR})

# FreeType's release, from its header (its pkg-config version is libtool's).
set(KELMOR_FREETYPE_RELEASE "(release unknown)")
foreach(dir IN LISTS FREETYPE_INCLUDE_DIRS)
  if(EXISTS ${dir}/freetype/freetype.h)
    file(STRINGS ${dir}/freetype/freetype.h ft_lines REGEX "#define FREETYPE_(MAJOR|MINOR|PATCH) +[0-9]+")
    string(REGEX REPLACE "#define FREETYPE_[A-Z]+ +" "" ft_numbers "${ft_lines}")
    string(REPLACE ";" "." KELMOR_FREETYPE_RELEASE "${ft_numbers}")
    break()
  endif()
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/cmake/README-win.txt.in ${PROJECT_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION . RENAME LICENSE)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kelmor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kelmor-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
