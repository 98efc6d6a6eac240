// The slot map: where each input sits among the slots, which slot an SDL
// event names, and which slots a kept event puts down.  Every module that
// turns a device, an event or an input code into a slot asks here: the event
// filter, kel_translate_event, the key names, the step, the recorder, the
// replay and the config tool.
//
// Slot 0 is no input (code 0 names user button 0): the slot of an input
// below is 0 when there is none.  Codes are looked up in tables where slot
// 0 is an entry, so those lookups give -1 for none.  The lookups that read
// nothing but their arguments are the ones the config tool may use: it links
// the library shared, and so sees none of its internal tables.
#ifndef KEL_SLOTS_H
#define KEL_SLOTS_H

#include <stdint.h>
#include <string.h>

#include <SDL.h>

#include "kelmor.h"
#include "kel_frame.h"
#include "axis_side.h"
#include "hats.h"

// ---- Code and slot --------------------------------------------------------

// The input code of a slot (its negation); KEL_UNUSED for slot 0.
constexpr int32_t kel_code_of_slot(int slot) { return slot != 0 ? -slot : KEL_UNUSED; }

// The slot of a binding or group entry, by the rule of the user-button step:
// codes -398 .. 0 are slots 398 .. 0 (code 0, written straight into a row,
// reads slot 0); -1 for KEL_UNUSED, user-button indexes and codes below it.
constexpr int kel_slot_of_entry(int32_t code) {
    return code <= 0 && code > KEL_UNUSED ? -code : -1;
}

// The slot of a code in the tables indexed by slot (kel_key_names, the
// counters): -399 .. 0 are slots 399 .. 0; -1 for any other value.
constexpr int kel_slot_of_code(int32_t code) {
    return code <= 0 && code >= KEL_UNUSED ? -code : -1;
}

// Slots that an input can make active, as the scans of the press queue and
// kel_first_pressed walk them (slot 399 is KEL_UNUSED); the quit request is
// among them but never counts as a press.
const int KEL_FIRST_INPUT_SLOT = 1;
const int KEL_LAST_INPUT_SLOT = -KEL_UNUSED - 1;
const int KEL_QUIT_SLOT = -KELE_QUIT;

// ---- The slot of each kind of input ---------------------------------------

// Keys: key symbol s is slot s, for 1 .. KEL_KEY_SLOTS - 1 (SDLK_UNKNOWN is
// no key).  The keyboard's state array has KEL_KEY_SLOTS entries, and the
// step also steps slot 0 from its entry 0.
const int KEL_KEY_SLOTS = SDLK_LAST;

constexpr int kel_key_slot(int64_t symbol) {
    return symbol >= 1 && symbol < KEL_KEY_SLOTS ? static_cast<int>(symbol) : 0;
}

// Mouse buttons 1 .. KEL_MOUSE_BUTTONS as SDL 1.2 numbers them; button b is
// slot KEL_MOUSE_BASE_SLOT + b.  Their bits of SDL's mouse mask
// (SDL_BUTTON(b)) are KEL_MOUSE_MASK.
const int KEL_MOUSE_BASE_SLOT = -KELM_BUTTONLEFT - 1;
const uint8_t KEL_MOUSE_MASK = (1u << KEL_MOUSE_BUTTONS) - 1;

constexpr int kel_mouse_slot(int64_t button) {
    return button >= 1 && button <= KEL_MOUSE_BUTTONS
               ? KEL_MOUSE_BASE_SLOT + static_cast<int>(button)
               : 0;
}

// Buttons 4 and 5 are the wheel's notches: SDL reports each notch as a press
// and a release at once, so they count by their events, never by the mask.
constexpr bool kel_is_wheel(int64_t button) {
    return button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN;
}

// Joysticks 0 and 1 have slots: buttons 0 .. KEL_JOYSTICK_BUTTONS - 1 and
// four directions each, joystick 1's KEL_JOYSTICK_STRIDE slots after
// joystick 0's.  Axes 0 and 1 drive the directions (axis 0 left and right,
// axis 1 up and down), and so does hat 0 while hats are on.
const int KEL_JOYSTICKS = 2;

constexpr int kel_joystick_button_slot(int64_t joystick, int64_t button) {
    return joystick >= 0 && joystick < KEL_JOYSTICKS && button >= 0 && button < KEL_JOYSTICK_BUTTONS
               ? -KELJ1_BUTTON0 + KEL_JOYSTICK_STRIDE * static_cast<int>(joystick) -
                     static_cast<int>(button)
               : 0;
}

// Direction bit KEL_DIR_UP, _DOWN, _LEFT or _RIGHT of a joystick: its axis
// slot (KELJ1_AXIS, which no input sets) minus the bit.
constexpr int kel_direction_slot(int64_t joystick, int32_t direction) {
    const bool one = direction == KEL_DIR_UP || direction == KEL_DIR_DOWN ||
                     direction == KEL_DIR_LEFT || direction == KEL_DIR_RIGHT;
    return one && joystick >= 0 && joystick < KEL_JOYSTICKS
               ? -KELJ1_AXIS + KEL_JOYSTICK_STRIDE * static_cast<int>(joystick) - direction
               : 0;
}

// The direction bit of axis 0 or 1 on a side (-1, +1; 0 for none).
constexpr int32_t kel_axis_direction(int axis, int side) {
    if (side == 0) return 0;
    if (axis == 0) return side > 0 ? KEL_DIR_RIGHT : KEL_DIR_LEFT;
    return side > 0 ? KEL_DIR_DOWN : KEL_DIR_UP;
}

constexpr bool kel_axis_has_slots(int64_t joystick, int64_t axis) {
    return joystick >= 0 && joystick < KEL_JOYSTICKS && (axis == 0 || axis == 1);
}

constexpr bool kel_hat_has_slots(int64_t joystick, int64_t hat) {
    return joystick >= 0 && joystick < KEL_JOYSTICKS && hat == 0;
}

// A hat position as SDL reports it (up 1, right 2, down 4, left 8) in the
// library's direction bits (KEL_DIR_UP 1, KEL_DIR_DOWN 2, KEL_DIR_LEFT 4,
// KEL_DIR_RIGHT 8).
constexpr int32_t kel_hat_to_directions(Uint8 position) {
    return ((position & SDL_HAT_UP) != 0 ? KEL_DIR_UP : 0) |
           ((position & SDL_HAT_DOWN) != 0 ? KEL_DIR_DOWN : 0) |
           ((position & SDL_HAT_LEFT) != 0 ? KEL_DIR_LEFT : 0) |
           ((position & SDL_HAT_RIGHT) != 0 ? KEL_DIR_RIGHT : 0);
}

// The order in which a hat position's directions go down: a diagonal goes
// down vertically first, which is also the one direction that
// kel_translate_event gives for it, as a menu wants it.
const int32_t KEL_HAT_ORDER[4] = {KEL_DIR_UP, KEL_DIR_DOWN, KEL_DIR_LEFT, KEL_DIR_RIGHT};

// What sits in a slot: the kind of kel_input_kind (keys without a name
// included), the joystick (0 for the others) and the key symbol, mouse
// button, joystick button or direction bit.
struct kel_slot_input {
    int32_t kind;
    int joystick;
    int index;
};

constexpr kel_slot_input kel_input_of_slot(int slot) {
    if (kel_key_slot(slot) != 0) return {KEL_INPUT_KEY, 0, slot};
    const int b = slot - KEL_MOUSE_BASE_SLOT;
    if (kel_mouse_slot(b) != 0)
        return {kel_is_wheel(b) ? KEL_INPUT_WHEEL : KEL_INPUT_MOUSE_BUTTON, 0, b};
    for (int j = 0; j < KEL_JOYSTICKS; ++j) {
        const int button = -KELJ1_BUTTON0 + KEL_JOYSTICK_STRIDE * j - slot;
        if (kel_joystick_button_slot(j, button) != 0) return {KEL_INPUT_JOYSTICK_BUTTON, j, button};
        const int32_t direction = -KELJ1_AXIS + KEL_JOYSTICK_STRIDE * j - slot;
        if (kel_direction_slot(j, direction) != 0)
            return {KEL_INPUT_JOYSTICK_DIRECTION, j, direction};
    }
    if (slot == KEL_QUIT_SLOT) return {KEL_INPUT_QUIT, 0, 0};
    return {KEL_INPUT_NONE, 0, 0};
}

// ---- From an SDL event to its slot ----------------------------------------

// The key symbol of a key event, read as the unsigned integer it is: a C
// caller may store any value, and one beyond the enum's range must not be
// loaded as an SDLKey.
inline uint32_t kel_event_key_symbol(const SDL_Event &event) {
    static_assert(sizeof(SDLKey) == sizeof(uint32_t), "SDLKey is a 32-bit integer");
    uint32_t symbol;
    memcpy(&symbol, &event.key.keysym.sym, sizeof symbol);
    return symbol;
}

// The slot of the key, mouse button or joystick button that a press or a
// release names; 0 for one without a slot and for every other event.  A
// joystick event names SDL's device, which kel_joystick_of_device turns
// into Kelmor's joystick (the same number until a rescan).
inline int kel_event_slot(const SDL_Event &event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return kel_key_slot(kel_event_key_symbol(event));
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return kel_mouse_slot(event.button.button);
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        return kel_joystick_button_slot(kel_joystick_of_device(event.jbutton.which),
                                        event.jbutton.button);
    default:
        return 0;
    }
}

// ---- From a kept event to the slots it puts down --------------------------
// (reads the thresholds and the hat setting: the library's own state)

// The slots that a kept event puts down, in order, into slots (a hat
// position names up to four directions, in KEL_HAT_ORDER); their count, 0
// for an event that puts nothing down.  An axis reads as the poll reads it
// (beyond a threshold; neither side when both are passed), a hat only while
// hats are on.  Whether the update reads the event's joystick at all is the
// caller's to know.
inline int kel_down_slots(const kel_event_record &r, int slots[4]) {
    switch (r.type) {
    case SDL_KEYDOWN:
        slots[0] = kel_key_slot(r.value);
        break;
    case SDL_MOUSEBUTTONDOWN:
        slots[0] = kel_mouse_slot(r.index);
        break;
    case SDL_JOYBUTTONDOWN:
        slots[0] = kel_joystick_button_slot(r.which, r.index);
        break;
    case SDL_JOYAXISMOTION: {
        if (!kel_axis_has_slots(r.which, r.index)) return 0;
        const int side = kel_axis_side(r.which, r.index, r.value);
        slots[0] = kel_direction_slot(r.which, kel_axis_direction(r.index, side));
        break;
    }
    case SDL_JOYHATMOTION: {
        if (kel_hats_on == 0 || !kel_hat_has_slots(r.which, r.index)) return 0;
        const int32_t directions = kel_hat_to_directions(static_cast<Uint8>(r.value));
        int n = 0;
        for (int32_t d : KEL_HAT_ORDER)
            if ((directions & d) != 0) slots[n++] = kel_direction_slot(r.which, d);
        return n;
    }
    default:
        return 0;
    }
    return slots[0] != 0 ? 1 : 0;
}

#endif
