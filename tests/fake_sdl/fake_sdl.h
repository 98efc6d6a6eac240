// Test seam for SDL's device queries.
//
// A test program that links this object library defines SDL's joystick,
// keyboard-state and mouse-state functions itself; at link time those
// definitions win over the shared SDL library's, so the library under test
// keeps calling SDL directly while the test decides what SDL reports.
// Everything else (SDL_Init, SDL_WasInit, the event queue, SDL_PushEvent,
// the event filter, video with SDL_VIDEODRIVER=dummy) is the real SDL.
//
// deliver() gives an event the road that SDL 1.2's drivers give it: the
// device state changes, then the installed event filter runs and the event
// is queued if the filter lets it through.
//
// Interposed: SDL_NumJoysticks, SDL_JoystickName, SDL_JoystickOpen,
// SDL_JoystickClose (which closes the device at once), SDL_JoystickOpened, SDL_JoystickIndex, SDL_JoystickGetAxis,
// SDL_JoystickNumButtons, SDL_JoystickGetButton, SDL_JoystickNumHats,
// SDL_JoystickGetHat, SDL_GetKeyState, SDL_GetMouseState; and the library's
// own seams for pads that come and go (input/joystick_watch.h): the restart
// of SDL's joysticks and the device watch.
//
// Pads and devices: a pad is what the player plugs in, numbered by the test
// (0 .. kMaxJoysticks - 1); SDL's devices are the pads SDL found when its
// joysticks last started, as classic SDL 1.2 keeps them: a pad plugged in
// later is not among them until a restart, and one pulled out stays among
// them, reading what it read last.  A restart lists the pads that are
// plugged in the order they were plugged (the Linux input layer numbers a
// device that comes back after the others) and makes every earlier handle
// stale.  attach_joysticks makes pads 0 .. count - 1 plugged and SDL's
// devices 0 .. count - 1, so that until a restart pad i is device i.
#ifndef KELMOR_FAKE_SDL_H
#define KELMOR_FAKE_SDL_H

#include <SDL.h>

namespace fake_sdl {

constexpr int kMaxJoysticks = 4;
constexpr int kMaxButtons = 32;
constexpr int kMaxAxes = 4;
constexpr int kMaxHats = 2;

// No pads, every key and mouse button up, nothing opened, no restart.
void reset();

// Pads 0 .. count - 1 (at most kMaxJoysticks) plugged and SDL's devices 0 ..
// count - 1, named "fake joystick 0", ... unless set_name named them.
void attach_joysticks(int count);
// SDL_JoystickOpen returns NULL for the pad.
void make_open_fail(int pad);
// Whether SDL_JoystickOpen was called for SDL's device, and the handle that
// SDL_JoystickOpen gives for it now (NULL for no such device).
bool open_called(int device);
SDL_Joystick *handle(int device);

// The name SDL gives the pad from the next restart (or attach_joysticks) on.
void set_name(int pad, const char *name);

// The player plugs the pad in (its inputs all up) or pulls it out; the
// watch tells the library.  SDL's devices change only with a restart.
void plug(int pad, const char *name);
void unplug(int pad);
// Restarts of SDL's joysticks (kel_restart_sdl_joysticks) since reset, and
// whether the next one fails.
int restarts();
void make_restart_fail(bool fail);
// Queries of SDL made with a handle that a restart made stale: SDL 1.2 has
// freed what such a handle points to.
int stale_uses();

void set_axis(int pad, int axis, Sint16 value);
// SDL_JoystickNumButtons reports count; -1 makes it fail.
void set_button_count(int pad, int count);
void set_button(int pad, int button, bool down);
// SDL_JoystickNumHats reports count (0 after reset); -1 makes it fail.
// SDL_JoystickGetHat answers a hat at or beyond the count as SDL does: 0,
// with SDL's error text set.
void set_hat_count(int pad, int count);
// position as SDL reports it: SDL_HAT_CENTERED, SDL_HAT_UP, SDL_HAT_RIGHTUP ...
void set_hat(int pad, int hat, Uint8 position);

void set_key(SDLKey key, bool down);
// Button mask as SDL_GetMouseState returns it (SDL_BUTTON(b) per button).
void set_mouse_buttons(Uint8 mask);

// An event from a device, as SDL 1.2 handles one: the state the event
// reports is set first (key, mouse button, joystick button, axis or hat of
// the pad that is SDL's device `which`); a key event that changes no key
// state is dropped, as SDL drops it; a loss of input focus releases every
// key and keeps the mouse buttons, as SDL does.  Then, unless
// SDL_EventState set the event's type to SDL_IGNORE, the installed filter
// runs (SDL_GetEventFilter) and the event goes into SDL's queue when there is
// no filter or it returns 1.  Returns whether the event was queued.
bool deliver(const SDL_Event &event);
// A key repeat as SDL 1.2 makes one: the same key press again, with no
// state change, through the filter.
bool deliver_repeat(const SDL_Event &event);

}  // namespace fake_sdl

#endif
