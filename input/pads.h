// Internals of Kelmor's two joysticks: which pad is which joystick, what the
// update reads of each, and the check at the start of every update.
#ifndef KEL_PADS_H
#define KEL_PADS_H

#include <SDL.h>

// Start-up: joysticks 0 and 1 become SDL's devices 0 and 1 where SDL can
// open them (when its joystick subsystem runs), and the watch is armed.
void kel_open_start_pads(void);

// At the start of kel_update: takes the watch's news, releases the pads
// found gone and, with hot-plug on, rescans; sets kel_joysticks_changed for
// this update.  One atomic load while nothing happened.
void kel_check_pads(void);

// What kel_update reads of Kelmor's joystick j.
struct kel_pad_reading {
    SDL_Joystick *handle;  // the pad to read; NULL when none is there
    bool stepped;          // its slots are stepped: a pad is there, or one was and left
    int buttons;           // without a pad: the buttons of the pad that left
};
void kel_read_pad(int j, kel_pad_reading *reading);

#endif
