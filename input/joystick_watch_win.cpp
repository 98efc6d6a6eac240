// The device watch on Windows.  SDL 1.2 reads each pad through winmm
// (joyGetPosEx on the pad's joystick id) and, when a read fails, keeps the
// state it had, held inputs included.  A thread of the watch's own asks
// winmm about each pad's id every kCheckMs and raises a flag when a read
// fails; kel_update reads nothing but the flag.  With hot-plug on it also
// counts the ids that answer, every kCountMs, and raises the flag when the
// count changes.
//
// A pad's id is found as SDL 1.2's driver finds it: SDL's device i is the
// i-th id, from JOYSTICKID1 up, whose position and capabilities winmm gives.
#include "joystick_watch.h"

#include <windows.h>
#include <mmsystem.h>

#include <atomic>

namespace {

const Uint32 kCheckMs = 250;
const Uint32 kCountMs = 1000;

std::atomic<bool> news{false};
std::atomic<bool> hotplug{false};
bool thread_started;
// Each pad's winmm id, -1 for none; written on the game's thread, read by
// the watch's.
std::atomic<int> pad_id[2] = {{-1}, {-1}};
// Ids that answered when the pads were last opened.
std::atomic<int> answering{0};

bool answers(UINT id) {
    JOYINFOEX info = {};
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    return joyGetPosEx(id, &info) == JOYERR_NOERROR;
}

bool listed_by_sdl(UINT id) {
    JOYCAPS caps;
    return answers(id) && joyGetDevCaps(id, &caps, sizeof caps) == JOYERR_NOERROR;
}

int count_answering() {
    const UINT ids = joyGetNumDevs();
    int count = 0;
    for (UINT id = JOYSTICKID1; id < ids; ++id)
        if (listed_by_sdl(id)) ++count;
    return count;
}

int id_of_device(int device) {
    const UINT ids = joyGetNumDevs();
    int seen = 0;
    for (UINT id = JOYSTICKID1; id < ids; ++id)
        if (listed_by_sdl(id) && seen++ == device) return static_cast<int>(id);
    return -1;
}

int SDLCALL watch_thread(void *) {
    for (Uint32 waited = 0;; waited += kCheckMs) {
        SDL_Delay(kCheckMs);
        for (const std::atomic<int> &id : pad_id) {
            const int pad = id.load(std::memory_order_acquire);
            if (pad >= 0 && !answers(static_cast<UINT>(pad)))
                news.store(true, std::memory_order_release);
        }
        if (hotplug.load(std::memory_order_acquire) && waited >= kCountMs) {
            waited = 0;
            if (count_answering() != answering.load(std::memory_order_acquire))
                news.store(true, std::memory_order_release);
        }
    }
}

}  // namespace

void kel_watch_arm(void) {
    answering.store(count_answering(), std::memory_order_release);
    if (!thread_started) thread_started = SDL_CreateThread(watch_thread, nullptr) != nullptr;
}

SDL_Joystick *kel_watch_open(int joystick, int device) {
    SDL_Joystick *handle = SDL_JoystickOpen(device);
    pad_id[joystick].store(handle != nullptr ? id_of_device(device) : -1,
                           std::memory_order_release);
    return handle;
}

void kel_watch_forget(int joystick) { pad_id[joystick].store(-1, std::memory_order_release); }

int kel_watch_news(void) {
    if (!news.load(std::memory_order_relaxed) || !news.exchange(false, std::memory_order_acquire))
        return 0;
    int result = KEL_WATCH_CHANGED;
    for (int j = 0; j < 2; ++j) {
        const int id = pad_id[j].load(std::memory_order_acquire);
        if (id >= 0 && !answers(static_cast<UINT>(id))) result |= KEL_WATCH_GONE << j;
    }
    // A count that changed is told once.
    answering.store(count_answering(), std::memory_order_release);
    return result;
}

void kel_watch_set_hotplug(int on) { hotplug.store(on != 0, std::memory_order_release); }
