# How Kelmor's own Windows binaries link (mingw-w64), for its targets only.
# The gcc and C++ runtimes go into each program and DLL, so that only SDL,
# SDL_ttf and FreeType ship as DLLs and nothing clashes with the runtime
# copies a game brings. Programs are marked Terminal-Server-aware, so that
# on a Remote Desktop server the system answers with its real folders, the
# fonts folder among them, not a per-user copy.
if(NOT MINGW)
  return()
endif()
# -static makes the compiler driver take its own libraries (libgcc, libstdc++
# and the winpthread that libstdc++ needs) as archives; SDL, SDL_ttf and
# FreeType come by the full paths of their import libraries, so they stay DLLs.
add_link_options(-static $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-Wl,--tsaware>)
