// Saves one fixed set of tables to the path given, for the tests that need
// a save made by another user than the test's own.  Exit status 0 when the
// save returned 0, 1 when it returned -1, 2 when the library did not start.
#include "kelmor.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::printf("usage: save_helper PATH\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || kel_init() != 0) return 2;
    kel_add_binding(0, KELK_q);
    const int32_t result = kel_save_config_default_names(argv[1]);
    SDL_Quit();
    return result == 0 ? 0 : 1;
}
