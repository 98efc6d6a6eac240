// The queues of one update: every input that went down, in the order it came,
// the characters typed, the wheel's notches and what did not fit.
#include "kelmor.h"
#include "kel_frame.h"
#include "kel_internal.h"

#include <cstdint>

namespace {

const int kQuitSlot = -KELE_QUIT;
const int kLastInputSlot = -KEL_UNUSED - 1;

// Slots whose first down event came in the latest update, in that order.
int16_t presses[KEL_SLOT_COUNT];
int press_count;
int press_next;
// The slot where kel_next_pressed goes on once the ordered presses are
// given: inputs that became active without an event, in slot order.
int scan_slot = kLastInputSlot + 1;
// A slot already queued in this update carries the update's stamp.
uint32_t queued_in[KEL_SLOT_COUNT];
uint32_t stamp;

uint16_t chars[KEL_EVENTS_PER_UPDATE];
int char_count;
int char_next;

int32_t wheel;
int32_t dropped_presses;
int32_t dropped_chars;

// Set by kel_set_text_input: whether it turned Unicode on, and the game's
// setting from before.
bool text_input;
int game_unicode;

}  // namespace

void kel_start_queues(int32_t lost_presses, int32_t lost_chars) {
    if (++stamp == 0) {
        // After 2^32 updates: no slot may look queued by a stamp of long ago.
        for (uint32_t &s : queued_in) s = 0;
        stamp = 1;
    }
    press_count = 0;
    press_next = 0;
    scan_slot = 1;
    char_count = 0;
    char_next = 0;
    wheel = 0;
    dropped_presses = lost_presses;
    dropped_chars = lost_chars;
}

void kel_queue_press(int32_t slot) {
    if (queued_in[slot] == stamp) return;
    queued_in[slot] = stamp;
    presses[press_count++] = static_cast<int16_t>(slot);
}

void kel_queue_char(uint16_t character) {
    if (char_count < KEL_EVENTS_PER_UPDATE)
        chars[char_count++] = character;
    else
        ++dropped_chars;
}

void kel_queue_wheel(int32_t notch) { wheel += notch; }

extern "C" int32_t kel_next_pressed(void) {
    if (press_next < press_count) return -presses[press_next++];
    while (scan_slot <= kLastInputSlot) {
        const int s = scan_slot++;
        if (kel_slot_counters[s] == 1 && s != kQuitSlot && queued_in[s] != stamp) return -s;
    }
    return KEL_UNUSED;
}

extern "C" int32_t kel_next_char(void) { return char_next < char_count ? chars[char_next++] : 0; }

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
