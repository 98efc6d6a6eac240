/*
 * Answers SDL's joystick, keyboard and mouse queries from one global table that the tests write
 * to, without any locking. A query goes from a device number or handle through the device list to
 * a pad, and that list is rebuilt only by attach_joysticks or a restart. Each rebuild starts a new
 * generation, by which older handles are told. Events change the table first and then go to the
 * real SDL's filter and queue. Call reset before anything else.
 */
#include "fake_sdl.h"

#include "joystick_watch.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Outlives restarts, and unplugging clears only the plugged flag, so a pulled pad keeps its last
// values.
struct FakePad {
    bool plugged;
    bool open_fails;
    int order;  // when it was plugged: SDL lists pads in this order
    char name[64];
    Sint16 axes[fake_sdl::kMaxAxes];
    int button_count;
    Uint8 buttons[fake_sdl::kMaxButtons];
    int hat_count;
    Uint8 hats[fake_sdl::kMaxHats];
};

// One of SDL's devices: a pad as SDL's joystick start-up found it.
struct FakeDevice {
    int pad;
    bool open;
    bool open_called;
};

// What SDL_JoystickOpen hands out: a device of one start of SDL's
// joysticks.  Every start has handles of its own, so that a handle of an
// earlier one can be told.
struct FakeHandle {
    int device;
    int generation;
};
// Rows of handles are reused after this many starts: generation 65 writes the row that generation
// 1 used. A handle can therefore be told as stale for the 63 starts that follow its own.
constexpr int kGenerations = 64;

// reset clears this with memset, so the members have to stay plain data.
struct FakeDevices {
    FakePad pads[fake_sdl::kMaxJoysticks];
    int next_order;
    FakeDevice devices[fake_sdl::kMaxJoysticks];
    int device_count;
    int generation;
    int restarts;
    bool restart_fails;
    int stale_uses;
    FakeHandle handles[kGenerations][fake_sdl::kMaxJoysticks];
    // The watch: the pad the library opened for each of its joysticks, and
    // what it has not been told yet.
    int noted_pad[2];
    int news;
    Uint8 keys[SDLK_LAST];
    Uint8 mouse;
};

FakeDevices devices;

bool in_range(int value, int limit) { return value >= 0 && value < limit; }

FakePad *pad_of_device(int device) {
    if (!in_range(device, devices.device_count)) return nullptr;
    return &devices.pads[devices.devices[device].pad];
}

// The pad behind a handle of the current start of SDL's joysticks; NULL for
// anything else, and a stale handle is counted.
// (Found by address, as cheaply as SDL finds a joystick: the benchmarks
// count these calls.)
FakePad *from_handle(SDL_Joystick *handle) {
    const auto *first = &devices.handles[0][0];
    const auto at = reinterpret_cast<uintptr_t>(handle);
    const auto begin = reinterpret_cast<uintptr_t>(first);
    const auto end = reinterpret_cast<uintptr_t>(first + kGenerations * fake_sdl::kMaxJoysticks);
    // An address outside the table, or not at the start of an entry, is no handle of the fake and
    // is not counted as stale.
    if (at < begin || at >= end || (at - begin) % sizeof(FakeHandle) != 0) return nullptr;
    const FakeHandle *h = reinterpret_cast<const FakeHandle *>(handle);
    if (h->generation != devices.generation || !in_range(h->device, devices.device_count)) {
        ++devices.stale_uses;
        return nullptr;
    }
    return pad_of_device(h->device);
}

// Gives -1 for a handle that from_handle refuses. Closing a stale handle or asking for its index
// counts as a stale use through this call.
int device_of_handle(SDL_Joystick *handle) {
    return from_handle(handle) != nullptr ? reinterpret_cast<FakeHandle *>(handle)->device : -1;
}

// SDL's joystick start-up: the plugged pads in the order they were plugged.
void list_plugged_pads() {
    ++devices.generation;
    devices.device_count = 0;
    // No two plugged pads share an order, so each gets one device. With pads 0 and 1 attached,
    // pulling pad 0 and plugging it again gives it order 2, so the next restart lists pad 1 as
    // device 0 and pad 0 as device 1.
    for (int order = 0; order < devices.next_order; ++order)
        for (int p = 0; p < fake_sdl::kMaxJoysticks; ++p)
            if (devices.pads[p].plugged && devices.pads[p].order == order)
                devices.devices[devices.device_count++] = FakeDevice{p, false, false};
}

}  // namespace

namespace fake_sdl {

void reset() {
    std::memset(&devices, 0, sizeof devices);
    for (int p = 0; p < kMaxJoysticks; ++p)
        std::snprintf(devices.pads[p].name, 64, "fake joystick %d", p);
    // 0 is a real pad, so the zeros from memset would name pad 0 as opened by the library.
    devices.noted_pad[0] = devices.noted_pad[1] = -1;
}

void attach_joysticks(int count) {
    if (count > kMaxJoysticks) count = kMaxJoysticks;
    for (int p = 0; p < kMaxJoysticks; ++p) devices.pads[p].plugged = p < count;
    for (int p = 0; p < count; ++p) devices.pads[p].order = p;
    devices.next_order = count;
    list_plugged_pads();
}

void make_open_fail(int pad) {
    if (in_range(pad, kMaxJoysticks)) devices.pads[pad].open_fails = true;
}

bool open_called(int device) {
    return in_range(device, devices.device_count) && devices.devices[device].open_called;
}

// Fills the same entry that SDL_JoystickOpen would and so gives the same address, without marking
// the device opened.
SDL_Joystick *handle(int device) {
    if (!in_range(device, devices.device_count)) return nullptr;
    FakeHandle &h = devices.handles[devices.generation % kGenerations][device];
    h = FakeHandle{device, devices.generation};
    return reinterpret_cast<SDL_Joystick *>(&h);
}

void set_name(int pad, const char *name) {
    if (in_range(pad, kMaxJoysticks)) std::snprintf(devices.pads[pad].name, 64, "%s", name);
}

void plug(int pad, const char *name) {
    if (!in_range(pad, kMaxJoysticks)) return;
    FakePad &p = devices.pads[pad];
    // The counts may be set before the pad is plugged in, so they survive; axes, buttons, hats and
    // open_fails go back to zero.
    const int buttons = p.button_count, hats = p.hat_count;
    p = FakePad{};
    p.plugged = true;
    p.order = devices.next_order++;
    p.button_count = buttons;
    p.hat_count = hats;
    set_name(pad, name);
    devices.news |= KEL_WATCH_CHANGED;
}

void unplug(int pad) {
    if (!in_range(pad, kMaxJoysticks)) return;
    devices.pads[pad].plugged = false;
    devices.news |= KEL_WATCH_CHANGED;
    // Each of the library's two joysticks has a bit of its own: KEL_WATCH_GONE for 0, shifted by
    // one for 1. A pad noted for neither gives only KEL_WATCH_CHANGED.
    for (int j = 0; j < 2; ++j)
        if (devices.noted_pad[j] == pad) devices.news |= KEL_WATCH_GONE << j;
}

int restarts() { return devices.restarts; }

void make_restart_fail(bool fail) { devices.restart_fails = fail; }

int stale_uses() { return devices.stale_uses; }

// Like the other pad setters, ignores numbers out of range; deliver relies on that when pad_at
// gives -1.
void set_axis(int pad, int axis, Sint16 value) {
    if (in_range(pad, kMaxJoysticks) && in_range(axis, kMaxAxes))
        devices.pads[pad].axes[axis] = value;
}

void set_button_count(int pad, int count) {
    if (in_range(pad, kMaxJoysticks)) devices.pads[pad].button_count = count;
}

void set_button(int pad, int button, bool down) {
    if (in_range(pad, kMaxJoysticks) && in_range(button, kMaxButtons))
        devices.pads[pad].buttons[button] = down ? 1 : 0;
}

void set_hat_count(int pad, int count) {
    if (in_range(pad, kMaxJoysticks)) devices.pads[pad].hat_count = count;
}

void set_hat(int pad, int hat, Uint8 position) {
    if (in_range(pad, kMaxJoysticks) && in_range(hat, kMaxHats))
        devices.pads[pad].hats[hat] = position;
}

void set_key(SDLKey key, bool down) {
    if (in_range(key, SDLK_LAST)) devices.keys[key] = down ? 1 : 0;
}

void set_mouse_buttons(Uint8 mask) { devices.mouse = mask; }

bool deliver_repeat(const SDL_Event &event) {
    if (SDL_EventState(event.type, SDL_QUERY) != SDL_ENABLE) return false;
    SDL_EventFilter filter = SDL_GetEventFilter();
    // The filter takes a pointer to a changeable event, so it gets a copy, and what it changes
    // there is what is queued. SDL_PushEvent does not run the filter itself.
    SDL_Event queued = event;
    if (filter != nullptr && filter(&queued) == 0) return false;
    return SDL_PushEvent(&queued) == 0;
}

// The pad of SDL's device `which`, -1 for none.
int pad_at(int which) {
    return in_range(which, devices.device_count) ? devices.devices[which].pad : -1;
}

bool deliver(const SDL_Event &event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int key = event.key.keysym.sym;
        const Uint8 down = event.type == SDL_KEYDOWN ? 1 : 0;
        // SDL keeps no state for a key without a symbol.
        if (key != SDLK_UNKNOWN && in_range(key, SDLK_LAST)) {
            // A second press of a key already down, or a release of one already up, ends here and
            // is not queued.
            if (devices.keys[key] == down) return false;
            devices.keys[key] = down;
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        devices.mouse = static_cast<Uint8>(devices.mouse | SDL_BUTTON(event.button.button));
        break;
    case SDL_MOUSEBUTTONUP:
        devices.mouse = static_cast<Uint8>(devices.mouse & ~SDL_BUTTON(event.button.button));
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        set_button(pad_at(event.jbutton.which), event.jbutton.button,
                   event.type == SDL_JOYBUTTONDOWN);
        break;
    case SDL_JOYAXISMOTION:
        set_axis(pad_at(event.jaxis.which), event.jaxis.axis, event.jaxis.value);
        break;
    case SDL_JOYHATMOTION:
        set_hat(pad_at(event.jhat.which), event.jhat.hat, event.jhat.value);
        break;
    default:
        break;
    }
    const bool queued = deliver_repeat(event);
    // The keys are released after the filter ran, even when it dropped the event, and no SDL_KEYUP
    // events are made. Losing only mouse focus leaves the keys alone.
    if (event.type == SDL_ACTIVEEVENT && event.active.gain == 0 &&
        (event.active.state & SDL_APPINPUTFOCUS) != 0)
        std::memset(devices.keys, 0, sizeof devices.keys);
    return queued;
}

}  // namespace fake_sdl

// The library's seams for pads that come and go, as joystick_watch.h
// describes them: a restart lists the plugged pads; the watch tells of
// every plug and pull, and which of the library's pads left.
int kel_restart_sdl_joysticks(void) {
    ++devices.restarts;
    if (devices.restart_fails) {
        // A failed start still ends the old generation, so handles from before it are stale and no
        // device is left.
        ++devices.generation;
        devices.device_count = 0;
        SDL_SetError("the fake joysticks do not start");
        return -1;
    }
    list_plugged_pads();
    return 0;
}

void kel_watch_arm(void) {}

SDL_Joystick *kel_watch_open(int joystick, int device) {
    SDL_Joystick *handle = SDL_JoystickOpen(device);
    // A handle proves that device is in range, so the index is used only then. The pad is noted,
    // not the device, because device numbers change with a restart. joystick must be 0 or 1.
    devices.noted_pad[joystick] = handle != nullptr ? devices.devices[device].pad : -1;
    return handle;
}

void kel_watch_forget(int joystick) { devices.noted_pad[joystick] = -1; }

int kel_watch_news(void) {
    // Reading takes the news: pulling the pad of joystick 1 gives KEL_WATCH_CHANGED |
    // KEL_WATCH_GONE << 1 once, then 0 until something else happens.
    const int news = devices.news;
    devices.news = 0;
    return news;
}

void kel_watch_set_hotplug(int) {}

// The interposed SDL functions, with SDL 1.2's signatures.
extern "C" {

int SDL_NumJoysticks(void) { return devices.device_count; }

const char *SDL_JoystickName(int device) {
    FakePad *pad = pad_of_device(device);
    return pad != nullptr ? pad->name : nullptr;
}

SDL_Joystick *SDL_JoystickOpen(int device) {
    FakePad *pad = pad_of_device(device);
    if (pad == nullptr) return nullptr;
    // Set before the failure check, so open_called also tells of an attempt that failed.
    devices.devices[device].open_called = true;
    if (pad->open_fails) return nullptr;
    devices.devices[device].open = true;
    FakeHandle &h = devices.handles[devices.generation % kGenerations][device];
    h = FakeHandle{device, devices.generation};
    return reinterpret_cast<SDL_Joystick *>(&h);
}

// A handle the fake gave out never reaches SDL's own close.
void SDL_JoystickClose(SDL_Joystick *handle) {
    const int device = device_of_handle(handle);
    if (device >= 0) devices.devices[device].open = false;
}

int SDL_JoystickOpened(int device) {
    return in_range(device, devices.device_count) && devices.devices[device].open ? 1 : 0;
}

int SDL_JoystickIndex(SDL_Joystick *handle) { return device_of_handle(handle); }

Sint16 SDL_JoystickGetAxis(SDL_Joystick *handle, int axis) {
    FakePad *pad = from_handle(handle);
    return pad != nullptr && in_range(axis, fake_sdl::kMaxAxes) ? pad->axes[axis] : 0;
}

int SDL_JoystickNumButtons(SDL_Joystick *handle) {
    FakePad *pad = from_handle(handle);
    return pad != nullptr ? pad->button_count : -1;
}

Uint8 SDL_JoystickGetButton(SDL_Joystick *handle, int button) {
    FakePad *pad = from_handle(handle);
    return pad != nullptr && in_range(button, fake_sdl::kMaxButtons) ? pad->buttons[button] : 0;
}

int SDL_JoystickNumHats(SDL_Joystick *handle) {
    FakePad *pad = from_handle(handle);
    return pad != nullptr ? pad->hat_count : -1;
}

Uint8 SDL_JoystickGetHat(SDL_Joystick *handle, int hat) {
    FakePad *pad = from_handle(handle);
    if (pad == nullptr) return 0;
    // hat_count is what the pad claims and kMaxHats what the array holds; a test may set a count
    // above 2, so both limits are needed. A count of -1 refuses every hat.
    if (!in_range(hat, pad->hat_count) || !in_range(hat, fake_sdl::kMaxHats)) {
        SDL_SetError("Joystick only has %d hats", pad->hat_count);
        return 0;
    }
    return pad->hats[hat];
}

Uint8 *SDL_GetKeyState(int *numkeys) {
    if (numkeys != nullptr) *numkeys = SDLK_LAST;
    // This is the live array: a pointer kept by the caller sees later changes without another
    // call.
    return devices.keys;
}

Uint8 SDL_GetMouseState(int *x, int *y) {
    if (x != nullptr) *x = 0;
    if (y != nullptr) *y = 0;
    return devices.mouse;
}

}  // extern "C"
