// Records a fixed play to the path given, for the tests that need a
// recording made by another user or killed at a chosen point: frame f holds
// KELK_a down when f is odd, so that every frame writes a line, and the note
// is "helper".
//   record_helper PATH FRAMES [KILL_AFTER]
// With KILL_AFTER the helper kills itself with SIGKILL after that many
// frames (0: right after kel_record_start) instead of stopping.  Exit status
// 0 when the recording was whole, 1 when kel_record_start or kel_record_stop
// gave -1 (the messages go to standard output), 2 on a usage error or when
// the library did not start.
#include "fake_sdl.h"
#include "kelmor.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// In a sanitized build: the helper runs under a tracer and with changed ids,
// where the leak checker cannot work (see tests/config/save_helper.cpp).
extern "C" const char *__asan_default_options() {
    return "detect_leaks=0:verify_asan_link_order=0";
}

int main(int argc, char **argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: record_helper PATH FRAMES [KILL_AFTER]\n");
        return 2;
    }
    const int frames = std::atoi(argv[2]);
    const int kill_after = argc == 4 ? std::atoi(argv[3]) : -1;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    fake_sdl::reset();
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || kel_init() != 0) return 2;
    if (kel_record_start(argv[1]) != 0 || kel_record_note("helper") != 0) return 1;
    for (int f = 1; f <= frames; ++f) {
        if (f - 1 == kill_after) raise(SIGKILL);
        fake_sdl::set_key(SDLK_a, f % 2 == 1);
        kel_update();
    }
    if (frames == kill_after) raise(SIGKILL);
    const int32_t stopped = kel_record_stop();
    SDL_Quit();
    return stopped == 0 ? 0 : 1;
}
