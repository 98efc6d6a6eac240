// Presses that SDL may have made up for an input that was already down when
// the window gained focus.  SDL2 (under sdl12-compat) reports a key still
// held at that moment as a new press, so Alt+Tab back into the tool would
// bind Alt.  Such an input counts again only once it has been released; and
// for kMadeUpPressWindow after a focus gain, a key press counts only when
// that key has been released since the gain, since SDL2 can make up the
// press some time after the focus event, when nothing shows it held.
#ifndef KELCONF_FRESH_PRESS_H
#define KELCONF_FRESH_PRESS_H

#include <SDL.h>

// Milliseconds after a focus gain in which a key press is taken only after a
// release of that key (docs/programs.md says why this long).
const Uint32 kMadeUpPressWindow = 600;

// Follows focus gains and releases; true when event, handled at ticks
// (SDL_GetTicks), is a press that the tool then ignores: of an input that
// has been down since the window last gained focus, or of a key not released
// since a focus gain less than kMadeUpPressWindow before.
bool stale_press(const SDL_Event &event, Uint32 ticks);

// Forgets every held input and focus gain (start-up, tests).
void reset_fresh_press();

#endif
