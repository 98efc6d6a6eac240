// Whether a live input went down in the latest update (kel_live_pressed),
// answered here alone: outside a replay the step's counters tell it; while
// a replay stands in for the devices, the devices are read here, by the
// slot map's rules for what goes down.
#include "kelmor.h"
#include "recording.h"
#include "slots.h"

#include <cstdint>
#include <cstring>

namespace {

// Whether a live input went down in the latest replayed update.
bool live_down;
// The live devices of the previous replayed update, for the inputs that go
// down without an event.
uint8_t live_keys[KEL_KEY_SLOTS];
uint8_t live_mouse;
kel_joystick_sample live_joysticks[KEL_JOYSTICKS];

// A down event of the live devices, or an input that is down now and was
// not in the previous update (have_live: that update was one of this
// replay's too).
bool live_went_down(const kel_frame_input &live, bool have_live) {
    bool down = false;
    for (int32_t e = 0; e < live.event_count && !down; ++e) {
        int slots[4];
        down = kel_down_slots(live.events[e], slots) > 0;
    }
    const bool keys_changed =
        !have_live || std::memcmp(live.keys, live_keys, sizeof live_keys) != 0;
    if (have_live && !down) {
        if (keys_changed)
            for (int s = 1; s < KEL_KEY_SLOTS && !down; ++s)
                down = live.keys[s] != 0 && live_keys[s] == 0;
        down = down || (live.mouse & ~live_mouse & KEL_MOUSE_MASK) != 0;
        for (int j = 0; j < KEL_JOYSTICKS && !down; ++j) {
            const kel_joystick_sample &now = live.joysticks[j], &was = live_joysticks[j];
            if (now.open == 0 || was.open == 0) continue;
            for (int a = 0; a < 2; ++a) {
                if (now.axis[a] == was.axis[a]) continue;
                const int s = kel_axis_side(j, a, now.axis[a]);
                down = down || (s != 0 && s != kel_axis_side(j, a, was.axis[a]));
            }
            down = down || (kel_hats_on != 0 && (now.hat & ~was.hat) != 0);
            if (std::memcmp(now.button, was.button, sizeof now.button) != 0)
                for (int i = 0; i < now.buttons && i < was.buttons; ++i)
                    down = down || (now.button[i] != 0 && was.button[i] == 0);
        }
    }
    if (keys_changed) std::memcpy(live_keys, live.keys, sizeof live_keys);
    live_mouse = live.mouse;
    for (int j = 0; j < KEL_JOYSTICKS; ++j) live_joysticks[j] = live.joysticks[j];
    return down;
}

}  // namespace

void kel_note_live_frame(const kel_frame_input *live) {
    live_down = live_went_down(*live, kel_replayed_frame() > 1);
}

extern "C" int32_t kel_live_pressed(void) {
    if (kel_replayed_frame() != 0) return live_down ? 1 : 0;
    return kel_first_pressed() != KEL_UNUSED ? 1 : 0;
}
