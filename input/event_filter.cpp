// The event filter: sees every event as SDL queues it, before the game's own
// SDL_PollEvent loop can take it, keeps what the update needs and hands the
// event on to the game's own filter.
//
// Classic SDL 1.2's SDL_SetEventFilter throws away every pending event
// (sdl12-compat keeps them), so the filter is installed with SDL's queue
// taken out and put back.  It may run on SDL's event thread
// (SDL_INIT_EVENTTHREAD): the kept events sit behind a short spin lock.
#include "spin_lock.h"
#include "slots.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

// Events kept between two updates, double-buffered: the filter fills one
// while the update reads the other.
kel_event_record kept[2][KEL_EVENTS_PER_UPDATE];
// Written under the lock; the update reads its buffer's count without it
// to find an empty buffer, which it then leaves in place.
std::atomic<int32_t> kept_count[2];
int32_t lost_presses[2];
int32_t lost_chars[2];
int filling;  // the buffer the filter fills
std::atomic_flag lock_flag = ATOMIC_FLAG_INIT;

// The game's own filter, called after ours; null for none.
std::atomic<SDL_EventFilter> chained{nullptr};

// While the filter is being installed, events that pass it are held here
// instead of going into SDL's queue, which SDL_SetEventFilter empties.
const int kQueueSize = 128;  // SDL 1.2 keeps at most 127 events, sdl12-compat 128
std::atomic<bool> installing{false};
SDL_Event held_back[kQueueSize];
int held_back_count;
SDL_Event taken_out[kQueueSize];

struct Locked : kel_spin_lock {
    Locked() : kel_spin_lock(lock_flag) {}
};

bool is_down(const kel_event_record &r) {
    return r.type == SDL_KEYDOWN || r.type == SDL_MOUSEBUTTONDOWN || r.type == SDL_JOYBUTTONDOWN ||
           r.type == SDL_JOYAXISMOTION || r.type == SDL_JOYHATMOTION;
}

// The record of an event the update needs, false for every other event
// (motion, key and joystick-button releases, inputs without a slot, ...).
bool record_of(const SDL_Event &event, kel_event_record *r) {
    std::memset(r, 0, sizeof *r);
    r->type = event.type;
    switch (event.type) {
    case SDL_KEYDOWN:
        // A key without a slot is kept for its character alone.
        r->value = static_cast<int16_t>(kel_event_slot(event));
        r->unicode = event.key.keysym.unicode;
        return r->value != 0 || r->unicode != 0;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        r->index = event.button.button;
        return kel_event_slot(event) != 0;
    // A joystick event is kept under Kelmor's joystick, not SDL's device.
    case SDL_JOYBUTTONDOWN:
        r->which = static_cast<uint8_t>(kel_joystick_of_device(event.jbutton.which));
        r->index = event.jbutton.button;
        return kel_event_slot(event) != 0;
    case SDL_JOYAXISMOTION: {
        const int32_t j = kel_joystick_of_device(event.jaxis.which);
        r->which = static_cast<uint8_t>(j);
        r->index = event.jaxis.axis;
        r->value = event.jaxis.value;
        return kel_axis_has_slots(j, event.jaxis.axis);
    }
    case SDL_JOYHATMOTION: {
        const int32_t j = kel_joystick_of_device(event.jhat.which);
        r->which = static_cast<uint8_t>(j);
        r->index = event.jhat.hat;
        r->value = event.jhat.value;
        return kel_hat_has_slots(j, event.jhat.hat);
    }
    case SDL_ACTIVEEVENT:
        return event.active.gain == 0 && (event.active.state & SDL_APPINPUTFOCUS) != 0;
    default:
        return false;
    }
}

int sign(int v) { return (v > 0) - (v < 0); }

// Adds a record, under the lock.  An axis that moves on to the same side of
// its centre only replaces its previous record's position with the one
// furthest out, so that a stick's stream of motion takes few records and no
// threshold it passed is missed.
void keep(const kel_event_record &r) {
    kel_event_record *buffer = kept[filling];
    const int32_t count = kept_count[filling].load(std::memory_order_relaxed);
    if (r.type == SDL_JOYAXISMOTION && count > 0) {
        kel_event_record &last = buffer[count - 1];
        if (last.type == SDL_JOYAXISMOTION && last.which == r.which && last.index == r.index &&
            sign(last.value) == sign(r.value)) {
            if ((r.value > 0 && r.value > last.value) || (r.value < 0 && r.value < last.value))
                last.value = r.value;
            return;
        }
    }
    if (count < KEL_EVENTS_PER_UPDATE) {
        buffer[count] = r;
        kept_count[filling].store(count + 1, std::memory_order_release);
        return;
    }
    if (is_down(r)) ++lost_presses[filling];
    if (r.type == SDL_KEYDOWN && r.unicode != 0) ++lost_chars[filling];
}

void see(const SDL_Event &event) {
    kel_event_record r;
    if (!record_of(event, &r)) return;
    Locked locked;
    keep(r);
}

// Set while this thread runs the filter: a game's filter that calls the
// filter it found installed (this one) ends the chain there instead of
// calling itself again.  On ELF systems the flag sits in the static TLS
// block, so that every event reads it with one load instead of a call to
// the dynamic loader's __tls_get_addr (one byte; a game that loads the
// library with dlopen takes it from glibc's reserve for such libraries).
#if defined(__ELF__) && defined(__GNUC__)
#define KEL_STATIC_TLS __attribute__((tls_model("initial-exec")))
#else
#define KEL_STATIC_TLS
#endif
KEL_STATIC_TLS thread_local bool in_filter = false;

int SDLCALL kel_event_filter(const SDL_Event *event) {
    if (in_filter) return 1;
    struct Inside {
        Inside() { in_filter = true; }
        ~Inside() { in_filter = false; }
    } inside;
    see(*event);
    const SDL_EventFilter game = chained.load(std::memory_order_acquire);
    const int pass = game == nullptr || game(event) ? 1 : 0;
    if (pass && installing.load(std::memory_order_acquire)) {
        Locked locked;
        if (held_back_count < kQueueSize) {
            held_back[held_back_count++] = *event;
            return 0;
        }
    }
    return pass;
}

}  // namespace

void kel_chain_event_filter(void) {
    const SDL_EventFilter current = SDL_GetEventFilter();
    if (current == kel_event_filter) return;
    chained.store(current, std::memory_order_release);
    // Without an event queue (no video) there is nothing to take out, and
    // the filter still sees joystick events.
    int n = SDL_PeepEvents(taken_out, kQueueSize, SDL_GETEVENT, SDL_ALLEVENTS);
    if (n < 0) n = 0;
    // The events waiting now never passed this filter: they count as seen.
    for (int i = 0; i < n; ++i) see(taken_out[i]);
    {
        Locked locked;
        held_back_count = 0;
    }
    installing.store(true, std::memory_order_release);
    // Pumps, and what it pumps passes the filter into held_back.
    SDL_SetEventFilter(kel_event_filter);
    installing.store(false, std::memory_order_release);
    // SDL_PushEvent runs no filter, so nothing is seen twice.
    if (n > 0) SDL_PeepEvents(taken_out, n, SDL_ADDEVENT, 0);
    int held;
    {
        Locked locked;
        held = held_back_count;
        held_back_count = 0;
    }
    if (held > 0) SDL_PeepEvents(held_back, held, SDL_ADDEVENT, 0);
}

void kel_take_events(kel_frame_input *frame) {
    // Only the update changes `filling`.  Nothing is lost while the count is
    // 0, and an event kept after this look waits for the next update, as if
    // it had come after the swap; so an empty buffer needs no lock.
    if (kept_count[filling].load(std::memory_order_acquire) == 0) {
        frame->events = kept[filling];
        frame->event_count = 0;
        frame->lost_presses = 0;
        frame->lost_chars = 0;
        return;
    }
    Locked locked;
    const int taken = filling;
    filling = 1 - filling;
    kept_count[filling].store(0, std::memory_order_relaxed);
    lost_presses[filling] = 0;
    lost_chars[filling] = 0;
    frame->events = kept[taken];
    frame->event_count = kept_count[taken].load(std::memory_order_relaxed);
    frame->lost_presses = lost_presses[taken];
    frame->lost_chars = lost_chars[taken];
}

void kel_reset_events(void) {
    Locked locked;
    kept_count[filling].store(0, std::memory_order_relaxed);
    lost_presses[filling] = 0;
    lost_chars[filling] = 0;
}
