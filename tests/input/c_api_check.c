/* The public header compiled as C99: a C game includes it and calls the
 * library directly. */
#include "kelmor.h"

#include <stdio.h>

/* The signature SDL's main takes on the platforms where SDL renames main. */
int main(int argc, char *argv[]) {
    SDL_Event event;
    int failures = 0;

    (void)argc;
    (void)argv;

    kel_init_key_names();
    if (kel_code_by_name("KELK_a") != KELK_a) failures++;
    if (kel_key_names[-KELJ1_BUTTON0] == NULL) failures++;

    event.type = SDL_JOYBUTTONDOWN;
    event.jbutton.which = 1;
    event.jbutton.button = 0;
    if (kel_translate_event(&event) != KELJ2_BUTTON0) failures++;

    kel_set_threshold(0, 100, KEL_DIR_RIGHT);
    if (kel_pos_threshold[0][0] != 100) failures++;

    kel_set_hat_directions(1);
    event.type = SDL_JOYHATMOTION;
    event.jhat.which = 0;
    event.jhat.hat = 0;
    event.jhat.value = SDL_HAT_LEFT;
    if (kel_translate_event(&event) != KELJ1_LEFT || kel_input_name(KELJ1_LEFT) == NULL) failures++;

    printf("%d passed, %d failed\n", 5 - failures, failures);
    return failures == 0 ? 0 : 1;
}
