// The queues of one update: every input that went down, in the order it came,
// the characters typed, the wheel's notches and what did not fit; and the
// first input that became active (kel_first_pressed).
#include "kelmor.h"
#include "slots.h"

#include <cstdint>

namespace {

// Slots whose first down event came in the latest update, in that order,
// and each queued slot's place in it.
int16_t presses[KEL_SLOT_COUNT];
int16_t press_place[KEL_SLOT_COUNT];
int press_count;
int press_next;
// The slot where kel_next_pressed goes on once the ordered presses are
// given: inputs that became active without an event, in slot order.
int scan_slot = KEL_LAST_INPUT_SLOT + 1;
// A slot already queued in this update carries the update's stamp.
uint32_t queued_in[KEL_SLOT_COUNT];
uint32_t stamp;

// Where kel_next_button_press goes on: the place in the press order it
// reads (from press_count on: the user buttons pressed without a queued
// binding), and the next user button to try there.
int button_place;
int32_t button_next;

uint16_t chars[KEL_EVENTS_PER_UPDATE];
int16_t char_keys[KEL_EVENTS_PER_UPDATE];  // the input code of the key that typed each
int char_count;
int char_next;
int char_and_key_next;

int32_t wheel;
int32_t dropped_presses;
int32_t dropped_chars;

// Set by kel_set_text_input: whether it turned Unicode on, and the game's
// setting from before.
bool text_input;
int game_unicode;

// An input that became active in the latest update (counter 1) and counts
// as a press: every slot of an input but the quit request's.
bool became_active(int slot) { return kel_slot_counters[slot] == 1 && slot != KEL_QUIT_SLOT; }

}  // namespace

void kel_reset_queues(int32_t lost_presses, int32_t lost_chars) {
    if (++stamp == 0) {
        // After 2^32 updates: no slot may look queued by a stamp of long ago.
        for (uint32_t &s : queued_in) s = 0;
        stamp = 1;
    }
    press_count = 0;
    press_next = 0;
    scan_slot = KEL_FIRST_INPUT_SLOT;
    button_place = 0;
    button_next = 0;
    char_count = 0;
    char_next = 0;
    char_and_key_next = 0;
    wheel = 0;
    dropped_presses = lost_presses;
    dropped_chars = lost_chars;
}

void kel_queue_press(int32_t slot) {
    if (queued_in[slot] == stamp) return;
    queued_in[slot] = stamp;
    press_place[slot] = static_cast<int16_t>(press_count);
    presses[press_count++] = static_cast<int16_t>(slot);
}

void kel_queue_char(uint16_t character, int32_t key) {
    if (char_count < KEL_EVENTS_PER_UPDATE) {
        char_keys[char_count] = static_cast<int16_t>(key);
        chars[char_count++] = character;
    } else {
        ++dropped_chars;
    }
}

void kel_queue_wheel(int32_t notch) { wheel += notch; }

extern "C" int32_t kel_next_pressed(void) {
    if (press_next < press_count) return kel_code_of_slot(presses[press_next++]);
    while (scan_slot <= KEL_LAST_INPUT_SLOT) {
        const int s = scan_slot++;
        if (became_active(s) && queued_in[s] != stamp) return kel_code_of_slot(s);
    }
    return KEL_UNUSED;
}

extern "C" int32_t kel_first_pressed(void) {
    for (int s = KEL_FIRST_INPUT_SLOT; s <= KEL_LAST_INPUT_SLOT; ++s)
        if (became_active(s)) return kel_code_of_slot(s);
    return KEL_UNUSED;
}

namespace {

// The first place in the press order among a user button's queued
// bindings, or -1 when none of them is queued.
int first_queued_binding(int32_t button) {
    int first = -1;
    const int16_t *row = kel_bindings[button];
    for (int k = 0; k < KEL_MAX_BINDINGS && row[k] != KEL_UNUSED; ++k) {
        const int slot = kel_slot_of_entry(row[k]);
        if (slot < 0 || queued_in[slot] != stamp) continue;
        if (first < 0 || press_place[slot] < first) first = press_place[slot];
    }
    return first;
}

}  // namespace

extern "C" int32_t kel_next_button_press(void) {
    // In the press order: each user button at the first of its bindings.
    while (button_place < press_count) {
        while (button_next < kel_button_count) {
            const int32_t b = button_next++;
            if (kel_button_counters[b] == 1 && first_queued_binding(b) == button_place) return b;
        }
        ++button_place;
        button_next = 0;
    }
    while (button_next < kel_button_count) {
        const int32_t b = button_next++;
        if (kel_button_counters[b] == 1 && first_queued_binding(b) < 0) return b;
    }
    return KEL_UNUSED;
}

extern "C" int32_t kel_next_char(void) { return char_next < char_count ? chars[char_next++] : 0; }

extern "C" int32_t kel_next_char_and_key(int32_t *code) {
    const bool more = char_and_key_next < char_count;
    if (code != nullptr)
        *code = more ? static_cast<int32_t>(char_keys[char_and_key_next]) : KEL_UNUSED;
    return more ? chars[char_and_key_next++] : 0;
}

extern "C" int32_t kel_wheel(void) { return wheel; }

extern "C" int32_t kel_dropped_presses(void) { return dropped_presses; }

extern "C" int32_t kel_dropped_chars(void) { return dropped_chars; }

extern "C" void kel_set_text_input(int32_t on) {
    if (on != 0 && !text_input) {
        game_unicode = SDL_EnableUNICODE(1);
        text_input = true;
    } else if (on == 0 && text_input) {
        SDL_EnableUNICODE(game_unicode);
        text_input = false;
    }
}
