/* A game's loop at 10 frames a second in a real window, for the window test
 * of taps, the press queue and typed text.
 *
 *   taps_window before|after SECONDS
 *
 * "before" drains SDL's queue with its own SDL_PollEvent loop before
 * kel_update, "after" after it.  Each frame prints every input that
 * kel_next_pressed gives ("PRESS KELK_a"), every user button that
 * kel_next_button_press gives ("BUTTON 0": 0 is bound to KELK_b, 1 to
 * KELM_BUTTONLEFT), every character typed ("CHAR 72") and, from
 * kel_next_char_and_key, the key that typed it ("TYPED 72 KELK_H"); it
 * prints "READY" once the window is up and ends after SECONDS or when the
 * window is closed. */
#include "kelmor.h"

#include <SDL.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int drain(void) {
    SDL_Event event;
    int quit = 0;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT) quit = 1;
    return quit;
}

int main(int argc, char **argv) {
    if (argc != 3 || (strcmp(argv[1], "before") != 0 && strcmp(argv[1], "after") != 0)) {
        fprintf(stderr, "usage: taps_window before|after SECONDS\n");
        return 2;
    }
    const int before = strcmp(argv[1], "before") == 0;
    const Uint32 end = (Uint32)atoi(argv[2]) * 1000u;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) {
        fprintf(stderr, "taps_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_WM_SetCaption("Kelmor taps", NULL);
    if (SDL_SetVideoMode(160, 120, 0, 0) == NULL) {
        fprintf(stderr, "taps_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    kel_init();
    kel_set_catch_taps(1);
    kel_set_text_input(1);
    kel_add_binding(0, KELK_b);
    kel_add_binding(1, KELM_BUTTONLEFT);
    printf("READY %d joysticks\n", SDL_NumJoysticks());
    fflush(stdout);
    const Uint32 start = SDL_GetTicks();
    int quit = 0;
    while (!quit && SDL_GetTicks() - start < end) {
        if (before) quit = drain();
        kel_update();
        if (!before) quit = drain();
        for (int32_t code = kel_next_pressed(); code != KEL_UNUSED; code = kel_next_pressed())
            printf("PRESS %s\n", kel_input_name(code));
        for (int32_t b = kel_next_button_press(); b != KEL_UNUSED; b = kel_next_button_press())
            printf("BUTTON %d\n", (int)b);
        for (int32_t c = kel_next_char(); c != 0; c = kel_next_char()) printf("CHAR %d\n", (int)c);
        int32_t key = KEL_UNUSED;
        for (int32_t c = kel_next_char_and_key(&key); c != 0; c = kel_next_char_and_key(&key)) {
            const char *name = kel_input_name(key);
            printf("TYPED %d %s\n", (int)c, name != NULL ? name : "none");
        }
        fflush(stdout);
        SDL_Delay(100);
    }
    SDL_Quit();
    return 0;
}
