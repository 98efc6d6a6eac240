// Loads the path given with the default names, for the tests that need a
// load made by another user than the test's own.  Exit status: the load's
// kel_last_load_error (0 .. 4), or 10 when the library did not start.
#include "kelmor.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::printf("usage: load_helper PATH\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || kel_init() != 0) return 10;
    const int32_t result = kel_load_config_default_names(argv[1]);
    const int32_t error = kel_last_load_error();
    SDL_Quit();
    return (result == 0) == (error == KEL_LOAD_OK) ? error : 11;
}
