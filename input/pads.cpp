// Kelmor's two joysticks and the pads behind them: opened at start-up as
// SDL's devices 0 and 1, then, after a rescan, each following its pad by
// name; a pad that leaves is released and frees its joystick.
//
// SDL 1.2 finds joysticks only when its joystick subsystem starts, so a
// rescan restarts it (closing every joystick) and opens the pads again.
// Which pad left is told by the device watch (joystick_watch.h); SDL 1.2
// itself keeps a pad that left as it was, held inputs included.
#include "pads.h"

#include "joystick_watch.h"
#include "messages.h"
#include "kelmor.h"
#include "slots.h"

#include <cstdio>
#include <cstring>

// Handles of the pads of Kelmor's joysticks 0 and 1, NULL where none is
// open; set by kel_init and by rescans, read by kel_update and the game.
SDL_Joystick *kel_joysticks[2];

namespace {

// SDL 1.2 lists at most 32 joysticks; names are kept to this many bytes.
const int kMaxDevices = 32;
const int kNameSize = 256;

// What each of Kelmor's joysticks knows of its pad.  Set at start-up and by
// rescans and by the watch's news; read by kel_update through kel_read_pad.
struct Pad {
    bool there;            // a pad is there (with hot-plug off, one that left keeps
                           // its handle in kel_joysticks, but is not read)
    bool stepped;          // it had a pad since start-up: its slots are stepped,
                           // released while no pad is there
    int device;            // SDL's device index of the pad; -1 for none
    int buttons;           // the pad's buttons as polled (0 .. KEL_JOYSTICK_BUTTONS)
    int position;          // its place among the devices of its name, from 0
    char name[kNameSize];  // SDL's name of the latest pad; "" before any
};
Pad pads[KEL_JOYSTICKS];

// kel_set_joystick_hotplug; kel_init leaves it alone.
bool hotplug;
// A rescan happened since start-up: device indexes then follow the pads,
// not kel_joysticks' order.
bool rescanned;
// kel_joysticks_changed: of the latest update, and for the next one (a
// rescan between two updates).
bool changed;
bool change_pending;

// The devices of a rescan, by SDL's index.
char device_names[kMaxDevices][kNameSize];
bool device_taken[kMaxDevices];
int device_count;

void copy_name(char *to, const char *name) {
    std::snprintf(to, kNameSize, "%s", name != nullptr ? name : "");
}

int button_count(SDL_Joystick *handle) {
    const int n = SDL_JoystickNumButtons(handle);
    return n < 0 ? 0 : n > KEL_JOYSTICK_BUTTONS ? KEL_JOYSTICK_BUTTONS : n;
}

// The place of device d among the devices before it with its name.
int position_of(int d) {
    int position = 0;
    for (int e = 0; e < d; ++e)
        if (std::strcmp(device_names[e], device_names[d]) == 0) ++position;
    return position;
}

// Opens device d as joystick j's pad; false when SDL cannot open it.
bool open_pad(int j, int d) {
    Pad &pad = pads[j];
    kel_joysticks[j] = kel_watch_open(j, d);
    if (kel_joysticks[j] == nullptr) return false;
    pad.there = true;
    pad.stepped = true;
    pad.device = d;
    pad.buttons = button_count(kel_joysticks[j]);
    pad.position = position_of(d);
    std::memcpy(pad.name, device_names[d], sizeof pad.name);
    return true;
}

// A pad that is no longer read: its inputs read released from the next
// frame on, and stay so.
void lose_pad(int j) {
    pads[j].there = false;
    pads[j].device = -1;
    kel_watch_forget(j);
}

// The device of that name for joystick j: the one at its position among
// the devices of the name, else the first of them left; -1 when none is.
int device_named(const Pad &pad) {
    int first = -1;
    for (int d = 0; d < device_count; ++d) {
        if (device_taken[d] || std::strcmp(device_names[d], pad.name) != 0) continue;
        if (position_of(d) == pad.position) return d;
        if (first < 0) first = d;
    }
    return first;
}

// Which device becomes whose pad: first the pads that were there keep
// theirs, then pads that left get theirs back, by name (and place among
// pads of that name), then new devices take the free joysticks in order.
void assign_devices(int chosen[KEL_JOYSTICKS], const bool was_there[KEL_JOYSTICKS]) {
    for (bool &taken : device_taken) taken = false;
    for (int pass = 0; pass < 2; ++pass) {
        for (int j = 0; j < KEL_JOYSTICKS; ++j) {
            // A joystick without a name never had a pad.
            if (chosen[j] >= 0 || was_there[j] != (pass == 0) || pads[j].name[0] == '\0') continue;
            chosen[j] = device_named(pads[j]);
            if (chosen[j] >= 0) device_taken[chosen[j]] = true;
        }
    }
    int next = 0;
    for (int j = 0; j < KEL_JOYSTICKS; ++j) {
        if (chosen[j] >= 0) continue;
        while (next < device_count && device_taken[next]) ++next;
        if (next == device_count) break;
        chosen[j] = next;
        device_taken[next] = true;
    }
}

int rescan() {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) {
        kel_message(
            "Kelmor: cannot rescan the joysticks: SDL's joystick subsystem is not running\n");
        return -1;
    }
    bool was_there[KEL_JOYSTICKS];
    for (int j = 0; j < KEL_JOYSTICKS; ++j) {
        was_there[j] = pads[j].there;
        kel_watch_forget(j);
        kel_joysticks[j] = nullptr;
    }
    rescanned = true;
    change_pending = true;
    // Closes every joystick: the handles above are gone with it.
    const int restarted = kel_restart_sdl_joysticks();
    kel_watch_arm();
    device_count = 0;
    if (restarted == 0) {
        const int n = SDL_NumJoysticks();
        device_count = n < 0 ? 0 : n > kMaxDevices ? kMaxDevices : n;
    }
    for (int d = 0; d < device_count; ++d) copy_name(device_names[d], SDL_JoystickName(d));
    int chosen[KEL_JOYSTICKS] = {-1, -1};
    assign_devices(chosen, was_there);
    for (int j = 0; j < KEL_JOYSTICKS; ++j) {
        pads[j].there = false;
        if (chosen[j] < 0 || !open_pad(j, chosen[j])) lose_pad(j);
    }
    if (restarted != 0) {
        kel_message("Kelmor: cannot restart SDL's joysticks: %s\n", SDL_GetError());
        return -1;
    }
    return 0;
}

}  // namespace

void kel_open_start_pads(void) {
    rescanned = false;
    changed = false;
    change_pending = false;
    for (int j = 0; j < KEL_JOYSTICKS; ++j) {
        kel_watch_forget(j);
        kel_joysticks[j] = nullptr;
        pads[j] = Pad{};
        pads[j].device = -1;
    }
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return;
    kel_watch_arm();
    // Asked again before every open, as devices may come and go.
    for (int i = 0; i < KEL_JOYSTICKS && i < SDL_NumJoysticks(); ++i) {
        copy_name(device_names[i], SDL_JoystickName(i));
        open_pad(i, i);
    }
}

void kel_check_pads(void) {
    changed = change_pending;
    change_pending = false;
    const int news = kel_watch_news();
    if (news == 0) return;
    for (int j = 0; j < KEL_JOYSTICKS; ++j) {
        if ((news & (KEL_WATCH_GONE << j)) == 0 || !pads[j].there) continue;
        lose_pad(j);
        changed = true;
    }
    // (A game that stopped SDL's joysticks gets no rescan, nor a message in
    // every update that has news.)
    if (hotplug && SDL_WasInit(SDL_INIT_JOYSTICK) != 0) {
        rescan();
        changed = true;
        change_pending = false;
    }
}

void kel_read_pad(int j, kel_pad_reading *reading) {
    const Pad &pad = pads[j];
    reading->handle = pad.there ? kel_joysticks[j] : nullptr;
    reading->stepped = pad.stepped;
    reading->buttons = pad.buttons;
}

extern "C" void kel_set_joystick_hotplug(int32_t on) {
    hotplug = on != 0;
    kel_watch_set_hotplug(hotplug ? 1 : 0);
}

extern "C" int32_t kel_rescan_joysticks(void) { return rescan(); }

extern "C" int32_t kel_joysticks_changed(void) { return changed ? 1 : 0; }

extern "C" const char *kel_joystick_name(int32_t joystick) {
    if (joystick < 0 || joystick >= KEL_JOYSTICKS || !pads[joystick].there) return nullptr;
    return pads[joystick].name;
}

extern "C" int32_t kel_joystick_of_device(int32_t device) {
    if (!rescanned) return device >= 0 && device < KEL_JOYSTICKS ? device : -1;
    for (int j = 0; j < KEL_JOYSTICKS; ++j)
        if (pads[j].there && pads[j].device == device) return j;
    return -1;
}
