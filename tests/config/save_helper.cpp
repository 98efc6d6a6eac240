// Saves one set of tables to the path given, for the tests that need a save
// made by another user, in another mount namespace, under a tracer that
// kills it at a chosen system call, paused at a chosen step, or beside
// another save.
//   save_helper [--named] [--keep] [--buttons NAME,...] [--bindings N]
//               [--times N] [--pause STEP MARK] PATH
// --named: a named temporary file even where unnamed ones exist.  --keep:
// kel_save_config_keeping instead of kel_save_config.  --buttons: the
// button-name list (default the library's).  --bindings: how many inputs
// the first button is bound to (default 1, KELK_q).  --times: saves that
// many times.  --pause: at the save's step STEP, makes the file MARK and
// waits until it is removed (at most a minute); only the first time.
// Exit status 0 when every save returned 0, 1 when one returned -1, 2 when
// the library did not start or the arguments are wrong.
#include "config_save.h"
#include "replace_file.h"
#include "kelmor.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// In a sanitized build: the helper runs under a tracer, without /proc and
// with changed ids, where the leak checker cannot work (and where it cannot
// read ASAN_OPTIONS either).  The library's own tests check for leaks.  A
// run whose ASAN_OPTIONS names other flags keeps these defaults, so a
// library preloaded before the runtime (the sdl12-compat runs) does not stop
// the helper at its start either.
extern "C" const char *__asan_default_options() {
    return "detect_leaks=0:verify_asan_link_order=0";
}

namespace {

const char *pause_step = nullptr;
const char *pause_mark = nullptr;

// Once: a save that starts over passes its steps again.
void pause_at(const char *step) {
    if (pause_step == nullptr || std::strcmp(step, pause_step) != 0) return;
    pause_step = nullptr;
    if (FILE *mark = std::fopen(pause_mark, "w")) std::fclose(mark);
    const timespec five_ms = {0, 5 * 1000 * 1000};
    for (int i = 0; i < 12000 && access(pause_mark, F_OK) == 0; ++i) nanosleep(&five_ms, nullptr);
}

std::vector<std::string> split(const char *list) {
    std::vector<std::string> names;
    for (const char *p = list;;) {
        const char *comma = std::strchr(p, ',');
        names.emplace_back(p, comma == nullptr ? std::strlen(p) : static_cast<size_t>(comma - p));
        if (comma == nullptr) return names;
        p = comma + 1;
    }
}

}  // namespace

int main(int argc, char **argv) {
    bool named = false, keep = false;
    int bindings = 1, times = 1;
    std::vector<std::string> buttons;
    int i = 1;
    for (; i < argc - 1 && argv[i][0] == '-'; ++i) {
        const std::string option = argv[i];
        if (option == "--named") {
            named = true;
        } else if (option == "--keep") {
            keep = true;
        } else if (option == "--buttons" && i + 2 < argc) {
            buttons = split(argv[++i]);
        } else if (option == "--bindings" && i + 2 < argc) {
            bindings = std::atoi(argv[++i]);
        } else if (option == "--times" && i + 2 < argc) {
            times = std::atoi(argv[++i]);
        } else if (option == "--pause" && i + 3 < argc) {
            pause_step = argv[++i];
            pause_mark = argv[++i];
            kel_save_pause = pause_at;
        } else {
            break;
        }
    }
    if (i != argc - 1 || bindings < 1 || bindings > KEL_MAX_BINDINGS) {
        std::fprintf(
            stderr,
            "usage: save_helper [--named] [--keep] [--buttons NAME,...] [--bindings N] [--times N]"
            " [--pause STEP MARK] PATH\n");
        return 2;
    }
    const char *path = argv[i];
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || kel_init() != 0) return 2;
    kel_save_unnamed_temporary = !named;
    const int32_t inputs[KEL_MAX_BINDINGS] = {KELK_q, KELK_w, KELK_e, KELK_r,
                                              KELK_t, KELK_y, KELK_u, KELK_i};
    for (int b = 0; b < bindings; ++b) kel_add_binding(0, inputs[b]);
    std::vector<const char *> names;
    for (const std::string &name : buttons) names.push_back(name.c_str());
    names.push_back(nullptr);
    const char *const *button_names = buttons.empty() ? kel_default_button_names : names.data();
    int failed = 0;
    for (int t = 0; t < times; ++t) {
        const int32_t result =
            keep ? kel_save_config_keeping(path, button_names, kel_default_group_names, nullptr)
                 : kel_save_config(path, button_names, kel_default_group_names);
        if (result != 0) ++failed;
    }
    SDL_Quit();
    return failed == 0 ? 0 : 1;
}
