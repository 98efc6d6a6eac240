// Internals of the per-frame update: what one update gathers from SDL, kept
// apart from the step that turns it into counters, so that another source
// (a recording) can stand in for the devices.
#ifndef KEL_FRAME_H
#define KEL_FRAME_H

#include <stdint.h>

#include <SDL.h>

#include "kelmor.h"

// One SDL event as the event filter keeps it: only what the step needs.
struct kel_event_record {
    uint8_t type;   // SDL_KEYDOWN, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP,
                    // SDL_JOYBUTTONDOWN, SDL_JOYAXISMOTION, SDL_JOYHATMOTION,
                    // SDL_ACTIVEEVENT (a loss of input focus)
    uint8_t which;  // the joystick
    uint8_t index;  // mouse button, joystick button, axis or hat
    uint8_t unused;
    int16_t value;     // key symbol (0 for none), axis or hat position
    uint16_t unicode;  // the character a key press typed, 0 for none
};

// What a joystick sample stands for: no pad since start-up (its slots stay
// untouched), a pad read, or a pad that left (its slots stepped as released,
// its events ignored).
const int32_t KEL_PAD_NONE = 0;
const int32_t KEL_PAD_READ = 1;
const int32_t KEL_PAD_LEFT = 2;

// A joystick as one update polled it.
struct kel_joystick_sample {
    int32_t open;     // KEL_PAD_NONE, KEL_PAD_READ or KEL_PAD_LEFT
    int16_t axis[2];  // raw positions of axes 0 and 1
    uint8_t hat;      // hat 0 as SDL reports it (SDL_HAT_UP ...); 0 while hats are off
    int32_t buttons;  // buttons polled, 0 .. KEL_JOYSTICK_BUTTONS
    uint8_t button[KEL_JOYSTICK_BUTTONS];
};

// Everything one update reads: the polled state, and the events SDL queued
// since the previous update, in the order SDL queued them.
struct kel_frame_input {
    const uint8_t *keys;  // SDLK_LAST entries, non-zero while held
    uint8_t mouse;        // button mask (SDL_BUTTON(b))
    int32_t quit;         // an SDL_QUIT waits in SDL's queue
    kel_joystick_sample joysticks[2];
    const kel_event_record *events;
    int32_t event_count;
    int32_t lost_presses;  // down events the filter could not keep
    int32_t lost_chars;    // typed characters the filter could not keep
};

// Reads the devices and takes the events seen since the previous call.  The
// frame's events stay valid until the next call.
void kel_gather_frame(kel_frame_input *frame);

// Advances every counter from a gathered frame and fills the press and text
// queues of the update.
void kel_apply_frame(const kel_frame_input *frame);

// Resets what the step keeps between updates (stuck mouse buttons, queues)
// to empty.
void kel_reset_frames(void);

// After kel_replay_frame, in an update that a replay stands in for: notes
// whether a live input went down in it (kel_live_pressed).
void kel_note_live_frame(const kel_frame_input *live);

// The event filter: installs it in front of the game's own filter (at
// kel_init) or again after the game replaced it (checked at every update),
// taking SDL's queue out and putting it back so that nothing is lost.
void kel_chain_event_filter(void);

// Moves the events kept since the previous call into the frame.
void kel_take_events(kel_frame_input *frame);

// Resets the kept events to none (kel_init).
void kel_reset_events(void);

// The queues the step fills: the input codes whose first down event came in
// this update, in event order, and the typed characters with the input code
// of the key that typed each (KEL_UNUSED for none).  kel_reset_queues
// empties both at the start of each update and takes its counts of lost
// presses and characters.
void kel_reset_queues(int32_t lost_presses, int32_t lost_chars);
void kel_queue_press(int32_t slot);
void kel_queue_char(uint16_t character, int32_t key);
void kel_queue_wheel(int32_t notch);

#endif
