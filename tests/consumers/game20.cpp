// A small C++20 game: the header and the library used from a C++20 build.
#include <kelmor.h>

#include <algorithm>
#include <cstdio>
#include <span>
#include <string_view>

// Runs the library once from C++20: it starts SDL and the library, checks the counters and the
// name lookup, then pushes a quit request and polls one frame. The first check that fails prints
// its reason and ends the program with 1.
static_assert(__cplusplus >= 202002L, "this game is built as C++20");

static int fail(const char *what) {
    std::printf("game20: %s\n", what);
    return 1;
}

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init failed");
    if (kel_init() != 0) return fail("kel_init failed");

    std::span<const int32_t> counters(kel_slot_counters);
    if (!std::ranges::all_of(counters, [](int32_t c) { return c == 0; }))
        return fail("counters not zero after kel_init");
    // Codes are negated to index kel_key_names, so each name must come back from its own code.
    // Passing data() as a C string works because each view spans a whole literal, whose terminator
    // follows it.
    for (std::string_view name : {"KELK_a", "KELJ1_UP", "KELM_BUTTONLEFT", "KELE_QUIT"}) {
        const int32_t code = kel_code_by_name(name.data());
        if (code == KEL_UNUSED || kel_key_names[-code] != name) return fail("name lookup broken");
    }
    if (kel_code_by_name("KELK_nothing") != KEL_UNUSED) return fail("unknown name found");

    kel_set_group_wasd(1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    if (SDL_PushEvent(&quit) != 0) return fail("SDL_PushEvent failed");
    kel_update();
    // The quit request shows as held only once kel_update has run after the push.
    if (!kel_held(KELE_QUIT) || kel_group_state(1) != 0) return fail("wrong state after update");

    std::printf("game20: Kelmor %s, %s\n", KELMOR_VERSION,
                kel_direction_names[KEL_DIR_UP | KEL_DIR_LEFT]);
    SDL_Quit();
    return 0;
}
