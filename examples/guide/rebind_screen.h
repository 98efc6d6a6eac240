/* rebind_screen.h - the example game's screen for changing a binding. */
#ifndef GUIDE_REBIND_SCREEN_H
#define GUIDE_REBIND_SCREEN_H

#include "kelmor.h"

#ifdef __cplusplus
extern "C" {
#endif

struct rebind_screen {
    int active;       /* 1 while waiting for the new input */
    int32_t button;   /* the user button being changed */
    int32_t position; /* the binding replaced; at or past the end: added */
};

/* Opens the screen for one binding of a user button of game_button_names. */
void rebind_start(struct rebind_screen *screen, int32_t button, int32_t position);

/* One frame of the open screen, after kel_update.  1 in the frame that the
 * screen closes (a binding made, or cancelled with Escape), else 0. */
int rebind_frame(struct rebind_screen *screen);

#ifdef __cplusplus
}
#endif

#endif
