// The config tool's start-up, its one loop and leaving.
#ifndef KELCONF_MAIN_LOOP_H
#define KELCONF_MAIN_LOOP_H

#include "name_lists.h"

#include <SDL.h>

// The status line (menu.status) lasts until the frame after the next input
// that the loop acts on: each frame drawn empties it, unless something since
// the frame before kept it (keep_status_line).  Set to false at start-up.
extern bool status_kept;

// Keeps the status line for one more frame: a save's outcome, calibration's
// thresholds, an input the loop does not act on, a wake-up for pads only.
void keep_status_line();

// After a frame is drawn: empties the status line unless it was kept, and
// starts the next frame with it not kept.
void end_status_frame();

// Starts SDL, SDL_ttf and the library, loads the configuration file (the
// first path, else the default) with the command line's name lists, finds
// the fonts and sets up the menu.  0 on success, else the exit status; with
// no display, "utf_kelconf: no display" on standard error and 1.
int start_tool(const CommandLine &line);

// Acts on one event, handled at ticks (SDL_GetTicks); true when the loop is
// to be left.
bool handle_event(const SDL_Event &event, Uint32 ticks);

// Draw, wait for one event, act on it; until the loop is left.  0, or 1
// when SDL could no longer wait for events.
int run_main_loop();

// Closes the font and shuts SDL down; the exit status.
int leave_tool();

#endif
