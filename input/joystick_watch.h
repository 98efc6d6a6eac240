// The device watch: tells kel_update, at the cost of one atomic load while
// nothing happens, that the set of joystick devices may have changed, and
// which of Kelmor's pads is gone.  One platform file each
// (joystick_watch_linux.cpp, joystick_watch_win.cpp, joystick_watch_none.cpp)
// holding these functions and nothing else, so that a test program can
// define them all itself (tests/fake_sdl) and the platform's file is then
// left out of its link.
#ifndef KEL_JOYSTICK_WATCH_H
#define KEL_JOYSTICK_WATCH_H

#include <SDL.h>

// Bits of kel_watch_news.
const int KEL_WATCH_CHANGED = 1;  // devices may have come or gone
const int KEL_WATCH_GONE = 2;     // << joystick: that pad's device is gone

// Starts watching, with the devices SDL looks at now (SDL_JOYSTICK_DEVICE
// included); again after kel_init, it adds what is new.  A watch that cannot
// be had reports nothing: pads then leave only as a rescan finds them gone.
void kel_watch_arm(void);

// Opens SDL's joystick device as the pad of Kelmor's joystick (0 or 1) and
// notes what tells that the device is gone.  NULL when SDL cannot open it.
SDL_Joystick *kel_watch_open(int joystick, int device);

// Forgets the pad of Kelmor's joystick: it was found gone, or a restart of
// SDL's joysticks closes it.
void kel_watch_forget(int joystick);

// What happened since the previous call: KEL_WATCH_CHANGED, and for each
// noted pad whose device is gone KEL_WATCH_GONE << joystick; 0 when nothing
// did.
int kel_watch_news(void);

// Hot-plug on or off: where finding devices that come costs the watch
// something (Windows asks winmm for them), it looks only while it is on.
void kel_watch_set_hotplug(int on);

// Restarts SDL's joystick subsystem, which closes every joystick and finds
// the devices afresh.  0, or -1 with SDL's error text set.  In a file of its
// own (joystick_restart.cpp) for the same reason as the watch.
int kel_restart_sdl_joysticks(void);

#endif
