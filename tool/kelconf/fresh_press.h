// Inputs that were already down when the window gained focus.  SDL2 (under
// sdl12-compat) reports a key still held at that moment as a new press, so
// Alt+Tab back into the tool would bind Alt; such an input counts again only
// once it has been released.
#ifndef KELCONF_FRESH_PRESS_H
#define KELCONF_FRESH_PRESS_H

#include <SDL.h>

// Follows focus gains and releases; true when event is a press of an input
// that has been down since the window last gained focus, which the tool then
// ignores.
bool stale_press(const SDL_Event &event);

// Forgets every held input (start-up, tests).
void reset_fresh_press();

#endif
