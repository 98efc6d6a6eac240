# The header's version macros must say what project() says, so that a game
# compiled against the header and the package that found it agree.
file(STRINGS ${PROJECT_SOURCE_DIR}/input/kelmor.h kelmor_version_lines
     REGEX "^#define KELMOR_VERSION(_MAJOR|_MINOR|_PATCH)? ")
set(kelmor_header_version "")
foreach(part MAJOR MINOR PATCH)
  string(REGEX MATCH "#define KELMOR_VERSION_${part} +([0-9]+)" _ "${kelmor_version_lines}")
  list(APPEND kelmor_header_version "${CMAKE_MATCH_1}")
endforeach()
list(JOIN kelmor_header_version "." kelmor_header_version)
string(REGEX MATCH "#define KELMOR_VERSION +\"([^\"]*)\"" _ "${kelmor_version_lines}")
set(kelmor_header_string "${CMAKE_MATCH_1}")
if(NOT kelmor_header_version STREQUAL PROJECT_VERSION OR NOT kelmor_header_string STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "Kelmor: input/kelmor.h says version ${kelmor_header_version} "
          "(KELMOR_VERSION \"${kelmor_header_string}\"), project() says ${PROJECT_VERSION}")
endif()
