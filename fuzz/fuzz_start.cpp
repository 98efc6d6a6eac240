// libFuzzer's start-up for every target: SDL's video on the dummy driver (the
// readers take SDL_RWops), then the target's own start.
#include "fuzz_start.h"

#include "kelmor.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        std::abort();
    }
    fuzz_target_start();
    return 0;
}
