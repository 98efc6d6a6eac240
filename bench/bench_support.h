// What the benchmarks that read files share: one temporary folder per run,
// removed at exit, and the library started once on the dummy video driver.
#ifndef KEL_BENCH_SUPPORT_H
#define KEL_BENCH_SUPPORT_H

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <stdlib.h>

#include "kelmor.h"

// The run's folder under /tmp; program names the benchmark in messages.
inline std::string bench_folder(const char *program) {
    static std::string dir;
    static const char *owner;
    if (dir.empty()) {
        owner = program;
        std::string name = std::string("/tmp/") + program + "-XXXXXX";
        if (mkdtemp(&name[0]) == nullptr) {
            std::printf("%s: cannot make a temporary folder\n", program);
            std::exit(1);
        }
        dir = name;
        std::atexit([] {
            std::string command = "rm -rf '" + dir + "'";
            if (std::system(command.c_str()) != 0)
                std::printf("%s: %s left behind\n", owner, dir.c_str());
        });
    }
    return dir;
}

inline void bench_start_once(const char *program) {
    static bool started = false;
    if (started) return;
    started = true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || kel_init() != 0) {
        std::printf("%s: cannot start: %s\n", program, SDL_GetError());
        std::exit(1);
    }
}

#endif
