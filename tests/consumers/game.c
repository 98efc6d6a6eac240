/* A small C99 game: starts Kelmor under SDL, binds a key, saves, restarts,
 * reloads and polls one frame, the way a game does. */
#include <kelmor.h>

#include <stdio.h>
#include <string.h>

static int fail(const char *what) {
    printf("game: %s\n", what);
    return 1;
}

int main(int argc, char **argv) {
    const char *path = argc > 1 ? argv[1] : "key.conf";
    SDL_Event quit;

#ifdef GAME_EXPECTED_VERSION
    /* The header found must be the one of the package found. */
    if (strcmp(KELMOR_VERSION, GAME_EXPECTED_VERSION) != 0)
        return fail("header of another version");
#endif
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init failed");
    if (!SDL_SetVideoMode(64, 64, 32, 0)) return fail("SDL_SetVideoMode failed");
    if (kel_init() != 0) return fail("kel_init failed");
    if (kel_code_by_name("KELK_z") != KELK_z) return fail("KELK_z not found by name");
    if (kel_add_binding(0, KELK_z) != 0) return fail("kel_add_binding failed");
    kel_set_group_arrows(0);
    if (kel_save_config_default_names(path) != 0) return fail("save failed");

    kel_init();
    if (kel_bindings[0][0] != KEL_UNUSED) return fail("kel_init kept a binding");
    if (kel_load_config_default_names(path) != 0) return fail("load failed");
    if (kel_bindings[0][0] != KELK_z) return fail("binding not read back");
    if (kel_groups[0][0] != KELK_UP) return fail("group not read back");

    memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    if (SDL_PushEvent(&quit) != 0) return fail("SDL_PushEvent failed");
    kel_update();
    if (!kel_pressed(KELE_QUIT)) return fail("quit request not seen");
    if (kel_held(0) || kel_group_state(0) != 0) return fail("input seen that nobody gave");

    printf("game: Kelmor %s, A_BUTTON = %s\n", KELMOR_VERSION, kel_key_names[-kel_bindings[0][0]]);
    SDL_Quit();
    return 0;
}
