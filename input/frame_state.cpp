// Per-frame input state: the update and its queries.
#include "kelmor.h"
#include "kel_internal.h"

#include <cstdint>
#include <cstdio>

namespace {

// Scratch for the quit peek of kel_update; filled each update, never read
// afterwards.  Static so that the update allocates nothing.
const int kQuitPeekSize = 128;
SDL_Event kel_quit_peek[kQuitPeekSize];

const int kKeyboardSlots = SDLK_LAST;  // key symbols 0 .. 322 are slots 0 .. 322
const int kPolledJoystickButtons = 20;
const int kMouseButtons = 5;           // SDL 1.2 numbers them 1 .. 5
const int kMouseBase = 390;            // mouse button b is slot 390 + b
const int kQuitSlot = -KELE_QUIT;

// Slots of joystick 0; joystick j adds KEL_JOYSTICK_STRIDE * j.
const int kRightSlot = -KELJ1_RIGHT;
const int kLeftSlot = -KELJ1_LEFT;
const int kDownSlot = -KELJ1_DOWN;
const int kUpSlot = -KELJ1_UP;
const int kButton0Slot = -KELJ1_BUTTON0;  // button i is this minus i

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

// Steps a run of counters from a run of state bytes.  The two never overlap
// and the count is a multiple of 16, which lets the compiler step 16 at once.
template <int Count>
void step_run(int32_t *__restrict counters, const Uint8 *__restrict active) {
    for (int s = 0; s < Count; ++s) counters[s] = step(counters[s], active[s] != 0);
}

void poll_keyboard() {
    static const Uint8 kNoKeys[kKeyboardSlots] = {};
    const Uint8 *keys = SDL_GetKeyState(nullptr);
    // SDL hands out its own static array; a null one reads as all keys up.
    if (keys == nullptr) keys = kNoKeys;
    const int bulk = kKeyboardSlots / 16 * 16;
    step_run<bulk>(kel_slot_counters, keys);
    for (int s = bulk; s < kKeyboardSlots; ++s) step_slot(s, keys[s] != 0);
}

void poll_joystick(int j) {
    SDL_Joystick *joystick = kel_joysticks[j];
    if (joystick == nullptr) return;
    const int offset = KEL_JOYSTICK_STRIDE * j;
    // Both axes are sampled before any of the joystick's counters moves.
    const int16_t x = kel_sample_axis(joystick, 0);
    const int16_t y = kel_sample_axis(joystick, 1);
    // The hat is asked only while hats are on, so that an update without
    // them costs what it did.
    const int32_t hat = kel_hats_on != 0 ? kel_hat_directions(joystick) : 0;
    step_slot(kRightSlot + offset, x > 0 || (hat & KEL_DIR_RIGHT) != 0);
    step_slot(kLeftSlot + offset, x < 0 || (hat & KEL_DIR_LEFT) != 0);
    step_slot(kDownSlot + offset, y > 0 || (hat & KEL_DIR_DOWN) != 0);
    step_slot(kUpSlot + offset, y < 0 || (hat & KEL_DIR_UP) != 0);
    int n = SDL_JoystickNumButtons(joystick);
    if (n > kPolledJoystickButtons) n = kPolledJoystickButtons;
    for (int i = 0; i < n; ++i) step_slot(kButton0Slot + offset - i, kel_joystick_button(joystick, i) != 0);
}

void poll_mouse() {
    const Uint8 mask = SDL_GetMouseState(nullptr, nullptr);
    for (int b = 1; b <= kMouseButtons; ++b) step_slot(kMouseBase + b, (mask & SDL_BUTTON(b)) != 0);
}

// The quit request is only peeked: it stays in SDL's queue for the game.
void poll_quit() {
    const int n = SDL_PeepEvents(kel_quit_peek, kQuitPeekSize, SDL_PEEKEVENT, SDL_QUITMASK);
    bool pending = false;
    for (int i = 0; i < n; ++i) {
        if (kel_quit_peek[i].type == SDL_QUIT)
            pending = true;
        else
            kel_message("Kelmor: Broken event filter?");
    }
    step_slot(kQuitSlot, pending);
}

// A binding row is active when one of its inputs is held.  Entries that name
// no slot (positive values, or values below KEL_UNUSED, written straight into
// the table) count as not held.
bool binding_row_active(const int16_t *row) {
    for (int k = 0; k < KEL_MAX_BINDINGS; ++k) {
        const int32_t code = row[k];
        if (code == KEL_UNUSED) break;
        if (code <= 0 && code > KEL_UNUSED && kel_slot_counters[-code] > 0) return true;
    }
    return false;
}

void step_user_buttons() {
    for (int32_t i = 0; i < kel_button_count; ++i)
        kel_button_counters[i] = step(kel_button_counters[i], binding_row_active(kel_bindings[i]));
}

}  // namespace

extern "C" void kel_update(void) {
    SDL_PumpEvents();
    poll_keyboard();
    poll_joystick(0);
    poll_joystick(1);
    poll_mouse();
    poll_quit();
    // Last, so that a user button reads the counters advanced just above.
    step_user_buttons();
}

extern "C" int32_t kel_state(int32_t code) { return kel_counter(code); }

// A code that names nothing is neither pressed, held, released nor idle: its
// 0 must not read as a release in every frame.
extern "C" int32_t kel_pressed(int32_t code) { return kel_valid_code(code) && kel_state(code) == 1 ? 1 : 0; }

extern "C" int32_t kel_held(int32_t code) { return kel_valid_code(code) && kel_state(code) > 0 ? 1 : 0; }

extern "C" int32_t kel_released(int32_t code) { return kel_valid_code(code) && kel_state(code) == 0 ? 1 : 0; }

extern "C" int32_t kel_idle(int32_t code) { return kel_valid_code(code) && kel_state(code) <= 0 ? 1 : 0; }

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
