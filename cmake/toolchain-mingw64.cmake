# Cross-building for 64-bit Windows with mingw-w64 (posix thread model, which
# has std::mutex and std::thread), against the dependencies that
# scripts/build-windows-deps.sh builds, with programs run through Wine.
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake
# KELMOR_WINDOWS_PREFIX overrides the dependency prefix (environment or cache).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KELMOR_MINGW_HOST x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KELMOR_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELMOR_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${KELMOR_MINGW_HOST}-windres)

get_filename_component(_kel_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(NOT KELMOR_WINDOWS_PREFIX)
  if(DEFINED ENV{KELMOR_WINDOWS_PREFIX})
    set(KELMOR_WINDOWS_PREFIX "$ENV{KELMOR_WINDOWS_PREFIX}")
  else()
    set(KELMOR_WINDOWS_PREFIX "${_kel_root}/build/windows-deps/prefix")
  endif()
endif()
# try_compile projects read this file again and need the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELMOR_WINDOWS_PREFIX)

# Prefixes given in CMAKE_PREFIX_PATH (-D or the environment) are searched
# after the dependency prefix, by find_library and pkg-config alike: a
# Windows SDL_ttf (or any dependency) built elsewhere can be added that way.
set(_kel_prefixes ${KELMOR_WINDOWS_PREFIX} ${CMAKE_PREFIX_PATH})
if(DEFINED ENV{CMAKE_PREFIX_PATH})
  string(REPLACE ":" ";" _kel_env_prefixes "$ENV{CMAKE_PREFIX_PATH}")
  list(APPEND _kel_prefixes ${_kel_env_prefixes})
endif()
list(REMOVE_DUPLICATES _kel_prefixes)
set(CMAKE_FIND_ROOT_PATH ${_kel_prefixes} /usr/${KELMOR_MINGW_HOST})
set(CMAKE_PREFIX_PATH ${_kel_prefixes})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the Windows prefixes, never the machine's own .pc files.
set(PKG_CONFIG_EXECUTABLE pkg-config CACHE FILEPATH "pkg-config for the Windows prefix")
set(_kel_pc_dirs "")
foreach(_kel_prefix IN LISTS _kel_prefixes)
  list(APPEND _kel_pc_dirs "${_kel_prefix}/lib/pkgconfig")
endforeach()
string(REPLACE ";" ":" _kel_pc_dirs "${_kel_pc_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_kel_pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "")

# The folders of the mingw runtime DLLs (libstdc++-6.dll, libgcc_s_seh-1.dll,
# libwinpthread-1.dll), as the packages installed them, for Wine's search path.
set(_kel_dll_dirs "${KELMOR_WINDOWS_PREFIX}/bin")
execute_process(
  COMMAND dpkg -L gcc-mingw-w64-x86-64-posix-runtime mingw-w64-x86-64-dev
  OUTPUT_VARIABLE _kel_files ERROR_QUIET)
string(REPLACE "\n" ";" _kel_files "${_kel_files}")
foreach(_kel_file IN LISTS _kel_files)
  if(_kel_file MATCHES "/(libstdc\\+\\+-6|libgcc_s_seh-1|libwinpthread-1)\\.dll$")
    get_filename_component(_kel_dir "${_kel_file}" DIRECTORY)
    list(APPEND _kel_dll_dirs "${_kel_dir}")
  endif()
endforeach()
list(REMOVE_DUPLICATES _kel_dll_dirs)
string(REPLACE ";" ":" _kel_dll_dirs "${_kel_dll_dirs}")

# Test programs run through Wine, in a Wine prefix of the project's own.
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh;${_kel_root}/build/wine;${_kel_dll_dirs}")
