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
// Interposed: SDL_NumJoysticks, SDL_JoystickOpen, SDL_JoystickOpened,
// SDL_JoystickIndex, SDL_JoystickGetAxis, SDL_JoystickNumButtons,
// SDL_JoystickGetButton, SDL_JoystickNumHats, SDL_JoystickGetHat,
// SDL_GetKeyState, SDL_GetMouseState.
#ifndef KELMOR_FAKE_SDL_H
#define KELMOR_FAKE_SDL_H

#include <SDL.h>

namespace fake_sdl {

constexpr int kMaxJoysticks = 4;
constexpr int kMaxButtons = 32;
constexpr int kMaxAxes = 4;
constexpr int kMaxHats = 2;

// No joysticks attached, every key and mouse button up, nothing opened.
void reset();

// SDL_NumJoysticks reports count (at most kMaxJoysticks).
void attach_joysticks(int count);
// SDL_JoystickOpen(index) returns NULL.
void make_open_fail(int index);
// Whether SDL_JoystickOpen was called for the device, and with what result.
bool open_called(int index);
SDL_Joystick *handle(int index);

void set_axis(int index, int axis, Sint16 value);
// SDL_JoystickNumButtons reports count; -1 makes it fail.
void set_button_count(int index, int count);
void set_button(int index, int button, bool down);
// SDL_JoystickNumHats reports count (0 after reset); -1 makes it fail.
// SDL_JoystickGetHat answers a hat at or beyond the count as SDL does: 0,
// with SDL's error text set.
void set_hat_count(int index, int count);
// position as SDL reports it: SDL_HAT_CENTERED, SDL_HAT_UP, SDL_HAT_RIGHTUP ...
void set_hat(int index, int hat, Uint8 position);

void set_key(SDLKey key, bool down);
// Button mask as SDL_GetMouseState returns it (SDL_BUTTON(b) per button).
void set_mouse_buttons(Uint8 mask);

// An event from a device, as SDL 1.2 handles one: the state the event
// reports is set first (key, mouse button, joystick button, axis or hat);
// a key event that changes no key state is dropped, as SDL drops it; a
// loss of input focus releases every key and keeps the mouse buttons, as
// SDL does.  Then, unless SDL_EventState set the event's type to
// SDL_IGNORE, the installed filter runs (SDL_GetEventFilter) and the event
// goes into SDL's queue when there is no filter or it returns 1.  Returns
// whether the event was queued.
bool deliver(const SDL_Event &event);
// A key repeat as SDL 1.2 makes one: the same key press again, with no
// state change, through the filter.
bool deliver_repeat(const SDL_Event &event);

}  // namespace fake_sdl

#endif
