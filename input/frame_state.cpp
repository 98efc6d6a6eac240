// Per-frame input state: the step that turns a gathered frame into counters,
// the update and its queries.
#include "kelmor.h"
#include "buttons.h"
#include "pads.h"
#include "recording.h"
#include "slots.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Set by kel_set_catch_taps.
bool catch_taps;

// Mouse buttons held when the window lost input focus: they read as
// released until SDL reports them up or down again.
uint8_t stuck_mouse;
// The mouse mask of the previous update, where the events of this one start.
uint8_t previous_mouse;

// Slots that went down since the previous update, for this update's step
// (kTapped); the step marks those that were up again when it polled
// (kTappedOnly).  Every slot marked is also in `downs`, which clears the
// marks again.
const uint8_t kTapped = 1;
const uint8_t kTappedOnly = 2;
uint8_t tapped[KEL_SLOT_COUNT];
// Slots that the latest update had active only through a tap; a down event
// before the next update is a new press of such a slot.  Set from the marks
// above at the end of each update, and listed so that the next clears them.
uint8_t tap_only[KEL_SLOT_COUNT];
int16_t tap_only_slots[KEL_SLOT_COUNT];
int tap_only_count;
// The slot counters as the latest update left them, copied at the start of
// an update that follows one with taps, for the user buttons.
int32_t counters_before[KEL_SLOT_COUNT];
// Slots in the order of their down events (a hat's position names up to
// four directions: a recording may hold any of them).
int16_t downs[4 * KEL_EVENTS_PER_UPDATE];
int down_count;

// The counter step: frames held count up from 1, frames released down from
// 0; both stop at the 32-bit limits rather than wrap.  Both results are
// computed and one is selected, so no branch depends on what is held.
inline int32_t step(int32_t counter, bool active) {
    const int32_t held = counter > 0 ? counter + (counter < INT32_MAX) : 1;
    const int32_t released = counter > 0 ? 0 : counter - (counter > INT32_MIN);
    return active ? held : released;
}

inline void step_slot(int slot, bool active) {
    kel_slot_counters[slot] = step(kel_slot_counters[slot], active);
}

// The counter step with the update's down events: an input counts as active
// when it is held or went down since the previous update, and one that goes
// down again after an update that had it active only through a tap (again)
// is pressed once more rather than held on.  Marks a tap that the poll no
// longer saw held.
inline int32_t step_tapped(int32_t counter, bool polled, uint8_t *tap, uint8_t again) {
    const uint8_t t = *tap;
    if (t != 0 && !polled) *tap = kTappedOnly;
    return (t != 0 && again != 0) ? 1 : step(counter, polled || t != 0);
}

inline void step_slot_tapped(int slot, bool polled, uint8_t again) {
    kel_slot_counters[slot] = step_tapped(kel_slot_counters[slot], polled, &tapped[slot], again);
}

// Steps a run of counters from a run of state bytes.  The two never overlap
// and the count is a multiple of 16, which lets the compiler step 16 at once.
template <int Count>
void step_run(int32_t *__restrict counters, const Uint8 *__restrict active) {
    for (int s = 0; s < Count; ++s) counters[s] = step(counters[s], active[s] != 0);
}

// The same with the taps of this update.
template <int Count>
void step_run_tapped(int32_t *__restrict counters, const Uint8 *__restrict active,
                     const Uint8 *__restrict taps) {
    for (int s = 0; s < Count; ++s) counters[s] = step(counters[s], (active[s] | taps[s]) != 0);
}

// The keyboard is stepped in bulk as above; then each tapped key takes the
// rest of step_tapped, so that the bulk stays one that steps 16 at once.
void step_keyboard(const Uint8 *keys, bool taps) {
    const int bulk = KEL_KEY_SLOTS / 16 * 16;
    if (taps)
        step_run_tapped<bulk>(kel_slot_counters, keys, tapped);
    else
        step_run<bulk>(kel_slot_counters, keys);
    for (int s = bulk; s < KEL_KEY_SLOTS; ++s)
        step_slot(s, keys[s] != 0 || (taps && tapped[s] != 0));
    if (!taps) return;
    for (int d = 0; d < down_count; ++d) {
        const int s = downs[d];
        if (s >= KEL_KEY_SLOTS || tapped[s] != kTapped) continue;
        if (tap_only[s] != 0) kel_slot_counters[s] = 1;
        if (keys[s] == 0) tapped[s] = kTappedOnly;
    }
}

// A joystick's buttons, four at a time where the compiler has vectors (the
// same step as above, lane by lane).  Button i sits i slots below button 0,
// so each group of four counters takes its buttons' bytes in reverse; lanes
// of buttons at or beyond the count polled keep their counters.
#if defined(__GNUC__)
#define KEL_STEP_FOUR 1
typedef int32_t Four __attribute__((vector_size(16)));

inline Four blend(Four mask, Four a, Four b) { return (mask & a) | (~mask & b); }

inline Four step_four(Four counter, Four active) {
    const Four zero = {0, 0, 0, 0};
    const Four one = {1, 1, 1, 1};
    const Four max = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
    const Four min = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    // A comparison gives -1 in each lane where it holds.
    const Four held_before = counter > zero;
    const Four held = blend(held_before, counter - (counter != max), one);
    const Four released = blend(held_before, zero, counter + (counter != min));
    return blend(active, held, released);
}

static_assert(KEL_JOYSTICK_BUTTONS % 4 == 0, "a joystick's buttons step in groups of four");

void step_buttons_four(int32_t *button0, const uint8_t *button, int count) {
    const Four polled = {count, count, count, count};
    const Four zero = {0, 0, 0, 0};
    // Lane l of a group takes byte 3 - l of the group's four bytes.
    const Four byte = {static_cast<int32_t>(0xff000000u), 0xff0000, 0xff00, 0xff};
#pragma GCC unroll 8
    for (int g = 0; g < KEL_JOYSTICK_BUTTONS / 4; ++g) {
        const uint8_t *b = button + 4 * g;
        const int32_t bytes =
            static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
        const Four all = {bytes, bytes, bytes, bytes};
        const Four index = {4 * g + 3, 4 * g + 2, 4 * g + 1, 4 * g};
        int32_t *at = button0 - 4 * g - 3;
        Four counter;
        std::memcpy(&counter, at, sizeof counter);
        counter = blend(index < polled, step_four(counter, (all & byte) != zero), counter);
        std::memcpy(at, &counter, sizeof counter);
    }
}
#else
#define KEL_STEP_FOUR 0
#endif

// Taps tells whether a joystick's or the mouse's slot is marked in this
// update; without marks the step reads no mark, and costs what polling alone
// costs.
template <bool Taps>
void step_joystick(int j, const kel_joystick_sample &sample) {
    if (sample.open == 0) return;
    // Both axes are sampled before any of the joystick's counters moves.
    const int32_t polled = kel_axis_direction(0, kel_axis_side(j, 0, sample.axis[0])) |
                           kel_axis_direction(1, kel_axis_side(j, 1, sample.axis[1])) |
                           kel_hat_to_directions(sample.hat);
    const auto step_input = [](int slot, bool polled) {
        if (Taps)
            step_slot_tapped(slot, polled, tap_only[slot]);
        else
            step_slot(slot, polled);
    };
    step_input(kel_direction_slot(j, KEL_DIR_RIGHT), (polled & KEL_DIR_RIGHT) != 0);
    step_input(kel_direction_slot(j, KEL_DIR_LEFT), (polled & KEL_DIR_LEFT) != 0);
    step_input(kel_direction_slot(j, KEL_DIR_DOWN), (polled & KEL_DIR_DOWN) != 0);
    step_input(kel_direction_slot(j, KEL_DIR_UP), (polled & KEL_DIR_UP) != 0);
    // The gather polls at most KEL_JOYSTICK_BUTTONS; saying so here lets the
    // compiler drop the slot map's range check from the loop.
    const int buttons =
        sample.buttons < KEL_JOYSTICK_BUTTONS ? sample.buttons : KEL_JOYSTICK_BUTTONS;
#if KEL_STEP_FOUR
    if (!Taps) {
        step_buttons_four(&kel_slot_counters[kel_joystick_button_slot(j, 0)], sample.button,
                          buttons);
        return;
    }
#endif
    for (int i = 0; i < buttons; ++i)
        step_input(kel_joystick_button_slot(j, i), sample.button[i] != 0);
}

template <bool Taps>
void step_mouse(uint8_t mask) {
    // SDL reporting a button up ends its stuck state too.
    stuck_mouse &= mask;
    const uint8_t held = static_cast<uint8_t>(mask & ~stuck_mouse);
    int first = 1;
#if KEL_STEP_FOUR
    if (!Taps) {
        // Buttons 1 .. 4 (SDL_BUTTON(b) is bit b - 1) as one group.
        static_assert(KEL_MOUSE_BUTTONS >= 4, "the mouse has a group of four buttons");
        const Four zero = {0, 0, 0, 0};
        const Four bit = {1, 2, 4, 8};
        const Four all = {held, held, held, held};
        int32_t *at = &kel_slot_counters[kel_mouse_slot(1)];
        Four counter;
        std::memcpy(&counter, at, sizeof counter);
        counter = step_four(counter, (all & bit) != zero);
        std::memcpy(at, &counter, sizeof counter);
        first = 5;
    }
#endif
    for (int b = first; b <= KEL_MOUSE_BUTTONS; ++b) {
        const int slot = kel_mouse_slot(b);
        const bool polled = (held & SDL_BUTTON(b)) != 0;
        // Every update with a notch is a press of the wheel.
        if (Taps)
            step_slot_tapped(slot, polled, kel_is_wheel(b) ? 1 : tap_only[slot]);
        else
            step_slot(slot, polled);
    }
}

// A binding row is active when one of its inputs is held.  Entries that name
// no slot (positive values, or values below KEL_UNUSED, written straight into
// the table) count as not held.
bool binding_row_active(const int16_t *row) {
    for (int k = 0; k < KEL_MAX_BINDINGS; ++k) {
        const int32_t code = row[k];
        if (code == KEL_UNUSED) break;
        const int slot = kel_slot_of_entry(code);
        if (slot >= 0 && kel_slot_counters[slot] > 0) return true;
    }
    return false;
}

// The same rule, read from the rows as the step last found them: for each of
// the first kReadRows user buttons a copy of its row and the counters of the
// entries that name a slot, up to the row's first KEL_UNUSED, then kIdle.  A
// game may write the table straight, so every update compares each row with
// its copy (16 bytes) and reads it again where they differ; the step then
// reads eight counters with no test of the codes in front of them.
const int kReadRows = 128;
const int32_t kIdle = 0;
struct ReadRow {
    bool known;  // the copy is of a row read
    int16_t row[KEL_MAX_BINDINGS];
    const int32_t *counter[KEL_MAX_BINDINGS];
};
ReadRow read_rows[kReadRows];

void read_row(ReadRow *r, const int16_t *row) {
    std::memcpy(r->row, row, sizeof r->row);
    r->known = true;
    int n = 0;
    for (int k = 0; k < KEL_MAX_BINDINGS; ++k) {
        const int32_t code = row[k];
        if (code == KEL_UNUSED) break;
        const int slot = kel_slot_of_entry(code);
        if (slot >= 0) r->counter[n++] = &kel_slot_counters[slot];
    }
    while (n < KEL_MAX_BINDINGS) r->counter[n++] = &kIdle;
}

bool user_button_active(int32_t button) {
    const int16_t *row = kel_bindings[button];
    if (button >= kReadRows) return binding_row_active(row);
    ReadRow &r = read_rows[button];
    if (!r.known || std::memcmp(r.row, row, sizeof r.row) != 0) read_row(&r, row);
#pragma GCC unroll 8
    for (int k = 0; k < KEL_MAX_BINDINGS; ++k)
        if (*r.counter[k] > 0) return true;
    return false;
}

// Whether a binding keeps its user button held from the latest update into
// this one: it was held when that update polled, or it is held still without
// a new press.
bool holds_through(int slot) {
    return counters_before[slot] > 0 && (tap_only[slot] == 0 || kel_slot_counters[slot] > 1);
}

// A user button that the latest update had active only through taps of its
// bindings, none of which holds it through into this one, and that is
// active again, is pressed again.
bool pressed_again(const int16_t *row) {
    bool tap = false;
    for (int k = 0; k < KEL_MAX_BINDINGS; ++k) {
        const int32_t code = row[k];
        if (code == KEL_UNUSED) break;
        const int slot = kel_slot_of_entry(code);
        if (slot < 0) continue;
        if (holds_through(slot)) return false;
        tap = tap || tap_only[slot] != 0;
    }
    return tap;
}

// after_taps: the latest update had inputs active only through taps, so a
// user button may be pressed again.
void step_user_buttons(bool after_taps) {
    for (int32_t i = 0; i < kel_button_count; ++i) {
        const bool active = user_button_active(i);
        int32_t &counter = kel_button_counters[i];
        if (after_taps && active && counter > 0 && pressed_again(kel_bindings[i]))
            counter = 1;
        else
            counter = step(counter, active);
    }
}

// Slots after the keys' (the joysticks' and the mouse's) marked in `tapped`
// in this update, counted with repeats.  Without them, the joysticks and the
// mouse step as in an update without taps: an input with no mark steps by
// its poll alone.
int device_taps;

// A down event of slot: its place in the press order, and with taps on (for
// the wheel always) a mark that makes it count as down in this update.
void went_down(int slot, bool tap) {
    downs[down_count++] = static_cast<int16_t>(slot);
    if (tap) {
        tapped[slot] = kTapped;
        device_taps += slot >= KEL_KEY_SLOTS ? 1 : 0;
    }
}

// Whether the update reads the joystick that an event comes from (not one
// whose pad left), and a button's within the count it polls; events of other
// kinds pass.
bool reads_joystick_of(const kel_frame_input &frame, const kel_event_record &r) {
    if (r.type != SDL_JOYBUTTONDOWN && r.type != SDL_JOYAXISMOTION && r.type != SDL_JOYHATMOTION)
        return true;
    if (r.which >= KEL_JOYSTICKS) return false;
    const kel_joystick_sample &sample = frame.joysticks[r.which];
    return sample.open == KEL_PAD_READ && (r.type != SDL_JOYBUTTONDOWN || r.index < sample.buttons);
}

// Walks the update's events in order.  Returns whether a key was tapped.
bool read_events(const kel_frame_input &frame) {
    bool key_taps = false;
    uint8_t mouse = previous_mouse;  // the buttons down as the events went by
    for (int32_t e = 0; e < frame.event_count; ++e) {
        const kel_event_record &r = frame.events[e];
        if (!reads_joystick_of(frame, r)) continue;
        int slots[4];
        const int n = kel_down_slots(r, slots);
        // The wheel's notches are always taps: the poll never sees them.
        const bool wheel = r.type == SDL_MOUSEBUTTONDOWN && kel_is_wheel(r.index);
        for (int k = 0; k < n; ++k) went_down(slots[k], catch_taps || wheel);
        switch (r.type) {
        case SDL_KEYDOWN:
            key_taps = key_taps || (n > 0 && catch_taps);
            if (r.unicode != 0)
                kel_queue_char(r.unicode, n > 0 ? kel_code_of_slot(slots[0]) : KEL_UNUSED);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (n == 0) break;
            if (wheel) kel_queue_wheel(r.index == SDL_BUTTON_WHEELUP ? 1 : -1);
            mouse = static_cast<uint8_t>(mouse | SDL_BUTTON(r.index));
            stuck_mouse = static_cast<uint8_t>(stuck_mouse & ~SDL_BUTTON(r.index));
            break;
        case SDL_MOUSEBUTTONUP:
            if (kel_mouse_slot(r.index) == 0) break;
            mouse = static_cast<uint8_t>(mouse & ~SDL_BUTTON(r.index));
            stuck_mouse = static_cast<uint8_t>(stuck_mouse & ~SDL_BUTTON(r.index));
            break;
        case SDL_ACTIVEEVENT:
            // Held buttons whose release goes to another window: SDL would
            // keep them held.
            stuck_mouse = static_cast<uint8_t>(stuck_mouse | (mouse & KEL_MOUSE_MASK));
            break;
        default:
            break;
        }
    }
    return key_taps;
}

void clear_tap_only() {
    for (int i = 0; i < tap_only_count; ++i) tap_only[tap_only_slots[i]] = 0;
    tap_only_count = 0;
}

// Ends what the latest update's taps left for this one, and keeps this
// update's for the next.
void keep_tap_only() {
    clear_tap_only();
    for (int d = 0; d < down_count; ++d) {
        const int slot = downs[d];
        if (tapped[slot] == kTappedOnly) {
            tap_only[slot] = 1;
            tap_only_slots[tap_only_count++] = static_cast<int16_t>(slot);
        }
        tapped[slot] = 0;
    }
}

}  // namespace

void kel_apply_frame(const kel_frame_input *frame) {
    kel_reset_queues(frame->lost_presses, frame->lost_chars);
    const bool after_taps = tap_only_count > 0;
    if (after_taps) std::memcpy(counters_before, kel_slot_counters, sizeof counters_before);
    down_count = 0;
    device_taps = 0;
    const bool key_taps = read_events(*frame);
    step_keyboard(frame->keys, key_taps);
    if (device_taps > 0) {
        step_joystick<true>(0, frame->joysticks[0]);
        step_joystick<true>(1, frame->joysticks[1]);
        step_mouse<true>(frame->mouse);
    } else {
        step_joystick<false>(0, frame->joysticks[0]);
        step_joystick<false>(1, frame->joysticks[1]);
        step_mouse<false>(frame->mouse);
    }
    step_slot(KEL_QUIT_SLOT, frame->quit != 0);
    previous_mouse = frame->mouse;
    // Last, so that a user button reads the counters advanced just above.
    step_user_buttons(after_taps);
    for (int d = 0; d < down_count; ++d)
        if (kel_slot_counters[downs[d]] == 1) kel_queue_press(downs[d]);
    keep_tap_only();
}

void kel_reset_frames(void) {
    stuck_mouse = 0;
    previous_mouse = 0;
    clear_tap_only();
    kel_reset_queues(0, 0);
}

extern "C" void kel_update(void) {
    // Pads that came or went first, so that this update reads them as they
    // are now.
    kel_check_pads();
    // A filter the game set since the previous update is chained behind
    // the library's, before this update's events are pumped.
    kel_chain_event_filter();
    SDL_PumpEvents();
    static kel_frame_input frame;
    kel_gather_frame(&frame);
    // The one source of the frame: the devices, or a recording in their
    // place.  What follows is the same for both.
    const kel_frame_input *source = kel_replay_frame(&frame);
    if (source != &frame) kel_note_live_frame(&frame);
    kel_record_frame(source);
    kel_apply_frame(source);
}

extern "C" void kel_set_catch_taps(int32_t on) { catch_taps = on != 0; }

extern "C" int32_t kel_state(int32_t code) { return kel_counter(code); }

// A code that names nothing is neither pressed, held, released nor idle: its
// 0 must not read as a release in every frame.
extern "C" int32_t kel_pressed(int32_t code) {
    return kel_valid_code(code) && kel_state(code) == 1 ? 1 : 0;
}

extern "C" int32_t kel_held(int32_t code) {
    return kel_valid_code(code) && kel_state(code) > 0 ? 1 : 0;
}

extern "C" int32_t kel_released(int32_t code) {
    return kel_valid_code(code) && kel_state(code) == 0 ? 1 : 0;
}

extern "C" int32_t kel_idle(int32_t code) {
    return kel_valid_code(code) && kel_state(code) <= 0 ? 1 : 0;
}

extern "C" int32_t kel_repeat(int32_t code, int32_t delay, int32_t interval) {
    if (!kel_valid_code(code)) return 0;
    if (delay < 1) delay = 1;
    if (interval < 1) interval = 1;
    const int32_t s = kel_state(code);
    if (s == 1) return 1;
    // s > delay >= 1 keeps s - delay - 1 within range.
    return s > delay && (s - delay - 1) % interval == 0 ? 1 : 0;
}

extern "C" int32_t kel_joystick_button(SDL_Joystick *joystick, int32_t button) {
    return static_cast<Uint8>(SDL_JoystickGetButton(joystick, button));
}

namespace {

// Direction mask of a group's entries (up, right, down, left) for which
// `fires` holds; 0 for a group outside the table.
template <class Fires>
int32_t group_mask(int32_t group, Fires fires) {
    if (group < 0 || group >= kel_group_count) return 0;
    const int16_t *row = kel_groups[group];
    return (fires(row[0]) ? KEL_DIR_UP : 0) | (fires(row[2]) ? KEL_DIR_DOWN : 0) |
           (fires(row[3]) ? KEL_DIR_LEFT : 0) | (fires(row[1]) ? KEL_DIR_RIGHT : 0);
}

}  // namespace

extern "C" int32_t kel_group_pressed(int32_t group) {
    return group_mask(group, [](int32_t entry) { return kel_pressed(entry) != 0; });
}

extern "C" int32_t kel_group_repeat(int32_t group, int32_t delay, int32_t interval) {
    return group_mask(group,
                      [=](int32_t entry) { return kel_repeat(entry, delay, interval) != 0; });
}
