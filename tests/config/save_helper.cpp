// Saves one fixed set of tables to the path given, for the tests that need
// a save made by another user, in another mount namespace or under a tracer
// that kills it at a chosen system call.  With --named the save uses a named
// temporary file even where unnamed ones exist.  Exit status 0 when the save
// returned 0, 1 when it returned -1, 2 when the library did not start.
#include "kel_internal.h"
#include "kelmor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// In a sanitized build: the helper runs under a tracer, without /proc and
// with changed ids, where the leak checker cannot work (and where it cannot
// read ASAN_OPTIONS either).  The library's own tests check for leaks.  A
// run whose ASAN_OPTIONS names other flags keeps these defaults, so a
// library preloaded before the runtime (the sdl12-compat runs) does not stop
// the helper at its start either.
extern "C" const char *__asan_default_options() { return "detect_leaks=0:verify_asan_link_order=0"; }

int main(int argc, char **argv) {
    const bool named = argc == 3 && std::strcmp(argv[1], "--named") == 0;
    if (argc != 2 && !named) {
        std::fprintf(stderr, "usage: save_helper [--named] PATH\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || kel_init() != 0) return 2;
    kel_save_unnamed_temporary = !named;
    kel_add_binding(0, KELK_q);
    const int32_t result = kel_save_config_default_names(argv[argc - 1]);
    SDL_Quit();
    return result == 0 ? 0 : 1;
}
