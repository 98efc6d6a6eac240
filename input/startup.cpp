// Library start-up: builds every table in its starting state and opens the
// joysticks.
#include "kelmor.h"
#include "buttons.h"
#include "messages.h"
#include "pads.h"
#include "recording.h"

#include <cstdio>

namespace {

const int32_t kStartButtons = 10;
const int32_t kStartGroups = 2;
const int32_t kStartThreshold = 8192;

}  // namespace

extern "C" int32_t kel_init(void) {
    // The new tables first: when they cannot be had, the library stays as
    // it was rather than losing its tables.
    if (kel_replace_tables(kStartButtons, kStartGroups) != 0) return -1;
    // A fresh start reads the devices: a recording ends with its file
    // complete, a replay ends where it is.
    kel_stop_recording();
    kel_stop_replay();
    for (int32_t &counter : kel_slot_counters) counter = 0;
    kel_reset_frames();
    kel_reset_events();
    kel_init_key_names();

    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        kel_message("Kelmor: SDL not inited yet");
        return -1;
    }
    // Events from here on are seen as SDL queues them.
    kel_chain_event_filter();
    kel_open_start_pads();
    for (int32_t j = 0; j < 2; ++j) {
        kel_set_threshold_up(j, kStartThreshold);
        kel_set_threshold_right(j, kStartThreshold);
        kel_set_threshold_down(j, kStartThreshold);
        kel_set_threshold_left(j, kStartThreshold);
    }
    return 0;
}
