// The device watch where the system offers none that the library knows:
// pads are found by kel_rescan_joysticks, and leave as a rescan finds them
// gone.
#include "joystick_watch.h"

void kel_watch_arm(void) {}

SDL_Joystick *kel_watch_open(int, int device) { return SDL_JoystickOpen(device); }

void kel_watch_forget(int) {}

int kel_watch_news(void) { return 0; }

void kel_watch_set_hotplug(int) {}
