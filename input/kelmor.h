/* SPDX-License-Identifier: Zlib */
/*
 * kelmor.h - the Kelmor input library for SDL 1.2 games.
 *
 * Every physical input the library knows is one slot of a table of 400: each
 * SDL 1.2 key, four directions and twenty buttons of each of two joysticks,
 * five mouse buttons and the window's quit request. An input is named by its
 * input code, the negated slot number, so every input code is negative; the
 * non-negative integers name user buttons wherever either may stand. KEL_UNUSED
 * (-399) means "no input" and marks every empty entry. The input codes are
 * listed in the last section of this header.
 *
 * Calling order for a game:
 *   SDL_Init(...);                 video and/or joystick subsystems
 *   kel_init();                    tables, thresholds, joysticks 0 and 1
 *   kel_resize_buttons(n);         only for more than ten user buttons
 *   kel_load_config_default_names("save/key.conf");
 *                                  then kel_last_load_error()
 *   each frame: kel_update();      then kel_pressed(), kel_held(),
 *                                  kel_group_state() ...
 *
 * One thread. Everything runs on the one thread that handles SDL's events;
 * nothing is locked but the events that the library's event filter keeps (see
 * "Events" under The frame) and, between processes, a file being saved (see
 * kel_save_config). Tables are process-global and live until exit.
 *
 * Results. Operations that can fail return 0 on success and -1 on failure;
 * lookups that find nothing return KEL_UNUSED.
 *
 * Messages go to standard output (or to the game's handler, see Messages below)
 * and begin with "Kelmor: ". Each call below names the messages it can give, as
 * the library prints them.
 *
 * The header compiles as C99 and as C++; all names have C linkage.
 *
 * Sections, in the order a game meets them:
 *   Messages                       where the library's messages go
 *   Start-up                       kel_init
 *   The frame                      kel_update, events, taps, focus
 *   Queries of the frame           states, repeat, presses, text, wheel
 *   Names and kinds of inputs      kel_input_name, kel_code_by_name ...
 *   User buttons and groups        bindings, direction groups
 *   Joystick thresholds and hats   when a stick or a hat is a direction
 *   The configuration file         load, save, the keeping save
 *   Rebinding                      kel_first_pressed, kel_translate_event
 *   Recording and replay           kel_record_start, kel_replay_start ...
 *   Pads that come and go          hot-plug, rescans, kel_joysticks
 *   Input codes                    enum kel_input_code
 *
 * The whole text of the longer rules is in the documentation:
 * docs/config-format.md (the file, what a save does at the path, the keeping
 * save), docs/recording-format.md (recordings) and docs/guide.md (a game's use
 * of the library).
 */
#ifndef KELMOR_H
#define KELMOR_H

#include <stdint.h>
#include <SDL.h>

/* Release 1.0.0; the build checks these against its own version. */
#define KELMOR_VERSION_MAJOR 1
#define KELMOR_VERSION_MINOR 0
#define KELMOR_VERSION_PATCH 0
#define KELMOR_VERSION "1.0.0"

/* Marks the library's interface; everything else stays inside the library. A
 * Windows DLL exports it while being built (KELMOR_BUILDING) and imports it in
 * games; a static library (KELMOR_STATIC, which its build target and pkg-config
 * file pass on) needs neither. */
/* clang-format off */
#if defined(_WIN32) && !defined(KELMOR_STATIC)
#  ifdef KELMOR_BUILDING
#    define KELMOR_API __declspec(dllexport)
#  else
#    define KELMOR_API __declspec(dllimport)
#  endif
#elif defined(__GNUC__)
#  define KELMOR_API __attribute__((visibility("default")))
#else
#  define KELMOR_API
#endif
/* clang-format on */

/* The slot table's layout (the input codes themselves are at the end). */
#define KEL_SLOT_COUNT 400      /* slots 0 .. 399; input code = -slot */
#define KEL_JOYSTICK_STRIDE 30  /* slots from joystick 1 to joystick 2 */
#define KEL_JOYSTICK_BUTTONS 20 /* buttons 0 .. 19 of a joystick have slots */
#define KEL_MOUSE_BUTTONS 5     /* mouse buttons 1 .. 5 (4 and 5: the wheel) */

#ifdef __cplusplus
extern "C" {
#endif

/* ======================================================================
 * Messages
 * ====================================================================== */

/* Sends every message of the library to handler instead of standard output.
 *
 * The handler gets the exact bytes the library would have printed (one call per
 * message, NUL-terminated), with data passed through. A null handler restores
 * printing to standard output, flushed after each message. The setting is the
 * process's: kel_init leaves it alone. The handler runs on the thread that made
 * the message and must not call back into the library.
 *
 * Messages without a line end, as the file format's readers have always seen
 * them: "Kelmor: SDL not inited yet", "Kelmor: Broken event filter?",
 * "Kelmor: illegal button addid %d", "Kelmor: too long line read",
 * "Kelmor: invalid KELCONFIG: %s" and "unknown axis: %d" (which has no prefix
 * either). Every other message ends with "\n". A handler sees each message
 * whole, so a game that logs with line ends adds its own to those six. A
 * message that cannot be formatted is given as
 * "Kelmor: message could not be formatted\n". */
KELMOR_API void kel_set_message_handler(void (*handler)(const char *text, void *data), void *data);

/* ======================================================================
 * Start-up
 * ====================================================================== */

/* Starts the library, or starts it again.
 *
 * Zeroes every state counter, builds 10 user buttons without bindings and 2
 * unset groups (releasing earlier tables only once the new ones are built),
 * fills the key names (kel_init_key_names), opens joysticks 0 and 1 when the
 * joystick subsystem is up (kel_joysticks) and sets every threshold to 8192. It
 * ends a running recording, its file complete and in place, and a running
 * replay. Call it after SDL_Init.
 *
 * 0, or -1 with "Kelmor: out of memory\n" and nothing changed, or -1 with
 * "Kelmor: SDL not inited yet" (no line end) when no SDL subsystem is
 * initialised: the tables are built even then, but joysticks and thresholds are
 * left alone.
 *
 * Settings that kel_init leaves alone: the message handler, taps
 * (kel_set_catch_taps), hats as directions (kel_set_hat_directions) and
 * hot-plug (kel_set_joystick_hotplug). A game with more than ten user buttons
 * calls kel_resize_buttons after each kel_init. */
KELMOR_API int32_t kel_init(void);

/* ======================================================================
 * The frame
 * ====================================================================== */

/* Reads the devices and advances every counter: call it once per frame.
 *
 * Polls keyboard, joysticks, mouse buttons 1 .. 5 and a waiting SDL_QUIT (left
 * in the queue), takes the events seen since the previous update (see Events
 * below), advances every polled slot's counter, then every user button's from
 * its bindings, and fills the press and text queues. Call it before or after
 * the game's own SDL_PollEvent loop: each event counts in exactly one update
 * either way. Allocates nothing, except in an update that rescans the joysticks
 * (see Pads that come and go). No messages but "Kelmor: Broken event filter?"
 * (no line end), when SDL answers the look for a waiting SDL_QUIT with another
 * event. */
KELMOR_API void kel_update(void);

/* ----------------------------------------------------------------------
 * Events: what the library sees of SDL's queue
 *
 * The library sees every event as SDL queues it, through SDL's event filter:
 * kel_init installs its filter in front of any filter the game set before, and
 * calls the game's filter for every event, on the thread SDL calls it on, with
 * the game's filter's verdict deciding what enters SDL's queue. An event the
 * game's filter turns away still counts. A filter that the game sets after
 * kel_init is noticed at the next kel_update and called from then on; events
 * the game takes from the queue in between count only as the polled state shows
 * them. SDL drops every filter when it starts its event loop again (video
 * started after kel_init); the next kel_update installs the library's again.
 * SDL_GetEventFilter returns the library's filter while it is installed; a
 * game's filter that calls the filter it found installed (the library's) gets
 * 1, the end of the chain, from that call.
 *
 * Classic SDL 1.2's SDL_SetEventFilter throws away every waiting event. The
 * library installs its filter with the waiting events taken out first and put
 * back in their order afterwards (with SDL_PushEvent, which runs no filter),
 * and events that SDL pumps while the filter is being set are put back behind
 * them: nothing is lost. With SDL_INIT_EVENTTHREAD an event that SDL's event
 * thread queues in the moment between taking out and setting can still be lost,
 * as SDL_SetEventFilter would lose it.
 *
 * What the filter cannot see counts only as the polled state shows it: events
 * the game adds with SDL_PushEvent or SDL_PeepEvents (SDL runs no filter for
 * them), and event types the game set to SDL_IGNORE with SDL_EventState (SDL
 * never builds those events). With SDL_INIT_EVENTTHREAD the filter runs on
 * SDL's event thread: it keeps the events behind a short lock, and the game's
 * own filter runs on that thread as it would without the library.
 *
 * Between two updates the library keeps the first KEL_EVENTS_PER_UPDATE events
 * that matter to it: key presses, mouse-button presses and releases,
 * joystick-button presses, axis and hat motion of joysticks 0 and 1 (motion of
 * one axis to the same side of its centre takes one entry), and losses of input
 * focus. Events after those are lost: their taps, their place in the press
 * order and their characters. kel_dropped_presses and kel_dropped_chars count
 * them; an input that is still held then still reads pressed and comes from
 * kel_next_pressed among the inputs without an event.
 * ---------------------------------------------------------------------- */

#define KEL_EVENTS_PER_UPDATE 256 /* events kept between two updates */

/* Taps: an input down and up again between two updates still counts.
 *
 * Off until turned on; kel_init leaves the setting alone. While on, an input
 * that went down since the previous update counts as active in this update even
 * when it is up again by then: keys, mouse buttons, joystick buttons, joystick
 * directions (an axis event beyond the threshold) and, with
 * kel_set_hat_directions on, hat directions. On the following update it reads
 * as released, unless it is still held. Two taps of one input between two
 * updates give one press; so does an input released and pressed again between
 * two updates while it was held, which reads as held throughout.
 *
 * A press after a tap is a press: an input that was active in an update only
 * through a tap (up again when that update polled) and that goes down again
 * before the next update reads pressed in that next one (counter 1 again,
 * kel_pressed 1, a kel_next_pressed entry, its group entries pressed), whether
 * it is up again by then or still held. No update shows the release between the
 * two presses, so kel_released gives nothing for it; kel_repeat and
 * kel_group_repeat start again from the new press. A double tap or a double
 * click one update apart thus gives two presses. A user button does the same:
 * it reads pressed again when the previous update had it active only through
 * taps of its bindings and none of its bindings is held from that update's poll
 * into this one. A user button held through one binding while another goes
 * down, or whose player swaps from one held binding to another between two
 * updates, stays held.
 *
 * While off, an input counts as active only when the polled state says so,
 * except the wheel (kel_wheel), and a press after a tap does not arise. on is 0
 * (off) or any other value (on). */
KELMOR_API void kel_set_catch_taps(int32_t on);

/* Focus. A mouse button held when the window loses input focus reads as
 * released from then on, until SDL reports it up; its next press counts as a
 * press. (SDL 1.2 keeps such a button held, since its release goes to another
 * window.) The library learns of the loss from SDL_ACTIVEEVENT, so not while
 * the game has set that type to SDL_IGNORE. Keys are released by SDL itself
 * when focus goes; a key still held when focus comes back reads as pressed
 * again, without an event. A game that pauses on focus loss reads
 * SDL_ACTIVEEVENT itself. */

/* ======================================================================
 * Queries of the frame
 * ====================================================================== */

/* One state counter per slot: > 0 frames active (1 = became active in the
 * latest update), 0 became inactive in the latest update or never polled, < 0
 * frames inactive. Zeroed by kel_init, advanced by kel_update. */
extern KELMOR_API int32_t kel_slot_counters[KEL_SLOT_COUNT];

/* State counter of an input code (< 0) or a user button (>= 0).
 *
 * It counts as kel_slot_counters does.
 *
 * 0 for a code outside -399 .. -1 and 0 .. kel_button_count - 1, for which the
 * predicates and kel_repeat below all give 0 as well. A slot that kel_update
 * does not poll (those of a joystick that is not open, a button beyond the
 * joystick's own count, KELJ1_AXIS, KELJ2_AXIS, KEL_UNUSED, slots without a
 * name) stays 0, so kel_released and kel_idle give 1 for it. */
KELMOR_API int32_t kel_state(int32_t code);

/* The predicates: kel_pressed 1 when it became active in the latest update,
 * kel_held 1 while active, kel_released 1 when it became inactive in the latest
 * update, kel_idle 1 while not active; else 0. */
KELMOR_API int32_t kel_pressed(int32_t code);
KELMOR_API int32_t kel_held(int32_t code);
KELMOR_API int32_t kel_released(int32_t code);
KELMOR_API int32_t kel_idle(int32_t code);

/* Menu-style key repeat of an input code or a user button.
 *
 * 1 in the update where the input became active, then again every interval
 * updates once it has been active for more than delay updates, else 0. delay
 * and interval below 1 count as 1. */
KELMOR_API int32_t kel_repeat(int32_t code, int32_t delay, int32_t interval);

/* Wheel notches of the latest update: up positive, down negative.
 *
 * Each notch counts one.
 *
 * A notch reaches SDL as a press and a release of mouse button 4 or 5 at once,
 * so the polled state never shows it: whether taps are on or off, every update
 * with a notch reads KELM_BUTTONWHEELUP or KELM_BUTTONWHEELDOWN as pressed
 * (counter 1, also in the update right after another notch), and so do the user
 * buttons bound to it; the update after the last notch reads it released.
 * Several notches in one update give one press of the binding and their count
 * here. */
KELMOR_API int32_t kel_wheel(void);

/* ----------------------------------------------------------------------
 * Presses in order, and typed text
 *
 * kel_next_pressed, kel_next_button_press, kel_next_char and
 * kel_next_char_and_key each have a place of their own in the latest update's
 * queues: none takes entries from another, so a frame can read them all. Each
 * queue starts again with every update, and what a frame does not take is gone
 * with the next one.
 * ---------------------------------------------------------------------- */

/* The inputs pressed in the latest update, one per call, in order.
 *
 * Each call gives the next input code whose counter reads 1: first in the order
 * of their first down event, then those that became active without an event the
 * filter saw (a key held across a focus change, an event the game pushed
 * itself) in slot order, then KEL_UNUSED. Every input comes at most once per
 * update; a key's repeat is no press; KELE_QUIT never comes. Three keys that
 * went down in one update give three codes, in the order they went down; with
 * taps off, an input that went down and up again between two updates never
 * reads 1 and never comes. */
KELMOR_API int32_t kel_next_pressed(void);

/* The user buttons pressed in the latest update, one per call, in order.
 *
 * Each call gives the next user button that reads pressed (its counter reads
 * 1), in the order of the first down events of its bindings as kel_next_pressed
 * gives them, then those pressed without an event of theirs, by index, then
 * KEL_UNUSED. A user button pressed through two of its inputs comes once; an
 * input bound to two user buttons gives both, by index. The bindings are read
 * as they stand at the call. */
KELMOR_API int32_t kel_next_button_press(void);

/* Text input: SDL's Unicode translation, and the characters typed.
 *
 * kel_set_text_input: on turns on SDL's Unicode translation
 * (SDL_EnableUNICODE(1)), 0 gives back the setting the game had before it was
 * turned on.
 *
 * kel_next_char gives the characters typed in the latest update, in order, as
 * the 16-bit unicode field of SDL 1.2's key-press events holds them (Backspace
 * 8, Tab 9, Return 13 included; a key's repeat types again), then 0. Characters
 * come whether the translation was turned on here or by the game; with it off,
 * SDL gives none. At most KEL_EVENTS_PER_UPDATE per update. */
KELMOR_API void kel_set_text_input(int32_t on);
KELMOR_API int32_t kel_next_char(void);

/* The characters of kel_next_char, each with the key that typed it.
 *
 * Returns what kel_next_char returns and stores in *code (unless code is NULL)
 * the input code of the key whose press carried the character (KELK_KP8 for an
 * "8" typed on the keypad), KEL_UNUSED for a character that came without a key
 * symbol and after the last character. A name entry whose command keys can be
 * rebound tells a command from a typed character with it. */
KELMOR_API int32_t kel_next_char_and_key(int32_t *code);

/* Events that the latest update lost, because more than KEL_EVENTS_PER_UPDATE
 * events came before them: down events (key, mouse-button and joystick-button
 * presses, axis and hat motion) and typed characters; 0 normally. */
KELMOR_API int32_t kel_dropped_presses(void);
KELMOR_API int32_t kel_dropped_chars(void);

/* ======================================================================
 * Names and kinds of inputs
 * ====================================================================== */

/* Symbolic name of each slot ("KELK_a", "KELJ1_UP", ...), or NULL where the
 * slot has no name. 288 entries are set after kel_init_key_names. Show an input
 * code by name with kel_key_names[-code] for -399 <= code <= 0. */
extern KELMOR_API const char *kel_key_names[KEL_SLOT_COUNT];

/* Fills kel_key_names (kel_init calls it); calling it again gives the same
 * table. */
KELMOR_API void kel_init_key_names(void);

/* Input code of an input's name.
 *
 * The slot whose name equals name exactly (case-sensitive); KEL_UNUSED when
 * none does; never returns 0. name must not be NULL. It looks names up through
 * an index of the library's own names that kel_init_key_names builds, in
 * constant time on average. */
KELMOR_API int32_t kel_code_by_name(const char *name);

/* Name of an input code ("KELK_a", "KELJ1_UP", "KEL_UNUSED").
 *
 * The checked form of kel_key_names[-code]: NULL for a code whose slot has no
 * name or that lies outside -399 .. 0. Only codes with a name can be bound to a
 * user button, since the configuration file names every binding. */
KELMOR_API const char *kel_input_name(int32_t code);

/* Kinds of input, as kel_input_kind gives them. */
enum kel_input_kinds {
    KEL_INPUT_NONE = 0,               /* not an input */
    KEL_INPUT_KEY = 1,                /* a keyboard key: KELK_... */
    KEL_INPUT_MOUSE_BUTTON = 2,       /* KELM_BUTTONLEFT, _MIDDLE, _RIGHT */
    KEL_INPUT_WHEEL = 3,              /* KELM_BUTTONWHEELUP, _WHEELDOWN */
    KEL_INPUT_JOYSTICK_BUTTON = 4,    /* KELJ1_BUTTON0 .. KELJ2_BUTTON19 */
    KEL_INPUT_JOYSTICK_DIRECTION = 5, /* KELJ1_UP .. _RIGHT, KELJ2_'s */
    KEL_INPUT_QUIT = 6                /* KELE_QUIT, the window's quit request */
};

/* The kind of input an input code names, one of enum kel_input_kinds.
 *
 * A game tells a key from a pad's button with it, without a table of its own
 * (to show a glyph, or to take only keys on a keyboard screen). KEL_INPUT_NONE
 * for KEL_UNUSED, for the axis slots KELJ1_AXIS and KELJ2_AXIS (which no input
 * sets), for codes of slots without a name, for 0 and the other user-button
 * indexes, and for codes below -399. It answers from the library's own slot
 * layout and names: neither kel_init_key_names nor a change to kel_key_names
 * alters it. No messages. */
KELMOR_API int32_t kel_input_kind(int32_t code);

/* ======================================================================
 * User buttons and direction groups
 *
 * A user button is one of the game's actions ("jump"), active while any of its
 * bindings (input codes) is. A direction group is four entries, up, right, down
 * and left, each an input or a user button, read as one direction mask.
 * ====================================================================== */

#define KEL_MAX_BINDINGS 8 /* bindings per user button */

/* User-button table, indexed 0 .. kel_button_count - 1. A binding row holds up
 * to 8 input codes at its front, followed by KEL_UNUSED; readers stop at the
 * first KEL_UNUSED. The counters follow the rule of kel_slot_counters. Resizing
 * moves the tables: keep no pointer into them across a call of
 * kel_resize_buttons, kel_add_binding or kel_init. */
extern KELMOR_API int32_t kel_button_count;
extern KELMOR_API int32_t *kel_button_counters;
extern KELMOR_API int16_t (*kel_bindings)[KEL_MAX_BINDINGS];

/* Direction-group table, indexed 0 .. kel_group_count - 1. Entries are in the
 * order up, right, down, left; each is KEL_UNUSED (unset), an input code
 * (negative) or a user-button index (0 and above). */
extern KELMOR_API int32_t kel_group_count;
extern KELMOR_API int16_t (*kel_groups)[4];

/* Null-terminated name lists; a name's position is the index it names. Buttons:
 * "A_BUTTON" .. "END_BUTTON" (10); groups: "AXIS1", "AXIS2". */
extern KELMOR_API const char *const kel_default_button_names[];
extern KELMOR_API const char *const kel_default_group_names[];

/* Sets the number of user buttons or of groups, keeping the existing ones.
 *
 * New user buttons have counter 0 and no bindings, new groups four KEL_UNUSED.
 * 0, or -1 with the table left as it was: "Kelmor: illegal table size %d\n"
 * when count is negative, "Kelmor: out of memory\n" when memory runs out. */
KELMOR_API int32_t kel_resize_buttons(int32_t count);
KELMOR_API int32_t kel_resize_groups(int32_t count);

/* Appends an input code (-399 .. -1) to a user button's bindings.
 *
 * Grows the table by doubling when the index lies beyond it. Adding KEL_UNUSED
 * succeeds and adds nothing while the row has room. 0, or -1 with the tables
 * unchanged and a message: a code of 0 or above or below -399
 * ("Kelmor: illegal button addid %d", no line end), a code whose slot has no
 * name, which the configuration file could not hold
 * ("Kelmor: input code %d has no name\n"), a negative user-button index
 * ("Kelmor: illegal user button %d\n"), a full row
 * ("Kelmor: too many buttons in user button %d\n") or no memory
 * ("Kelmor: out of memory\n"). */
KELMOR_API int32_t kel_add_binding(int32_t button, int32_t code);

/* Puts code at position 0 .. 7 of a user button's binding row.
 *
 * A position at or beyond the row's end appends instead, so the row never holds
 * a gap; KEL_UNUSED removes the entry at position and moves the later ones up
 * (at or beyond the end it changes nothing). code is an input code -398 .. -1
 * with a name, or KEL_UNUSED. Never grows the table: a game with more than ten
 * user buttons calls kel_resize_buttons after each kel_init.
 *
 * 0, or -1 with the row unchanged and a message: button not in
 * 0 .. kel_button_count - 1 ("Kelmor: illegal user button %d\n"), position not
 * in 0 .. 7 ("Kelmor: illegal binding position %d\n"), code out of range
 * ("Kelmor: illegal binding code %d\n") or without a name
 * ("Kelmor: input code %d has no name\n"). */
KELMOR_API int32_t kel_set_binding(int32_t button, int32_t position, int32_t code);

/* Number of bindings of a user button, 0 .. 8; 0 for an index outside
 * 0 .. kel_button_count - 1. A game fills in its default bindings for the
 * buttons a file left without any. */
KELMOR_API int32_t kel_binding_count(int32_t button);

/* Direction bits of a direction mask, also the direction argument of
 * kel_set_threshold. */
enum kel_direction { KEL_DIR_UP = 1, KEL_DIR_DOWN = 2, KEL_DIR_LEFT = 4, KEL_DIR_RIGHT = 8 };

/* Name of each direction mask 0 .. 15 ("NONE", "UP", "DOWNRIGHT", ...); a mask
 * that holds two opposite directions is "ERR". */
extern KELMOR_API const char *const kel_direction_names[16];

/* Stores the four entries of a direction group.
 *
 * Grows the table by doubling when the index lies beyond it
 * ("Kelmor: out of memory\n" and nothing stored when it cannot). A negative
 * group index is ignored, and so is an entry outside -399 .. 32767 (that entry
 * keeps its value). */
KELMOR_API void kel_set_group(int32_t group, int32_t up, int32_t right, int32_t down, int32_t left);

/* Presets: kel_set_group with the arrow keys, h j k l, w a s d, or the
 * directions of joystick 1 or 2. */
KELMOR_API void kel_set_group_arrows(int32_t group);
KELMOR_API void kel_set_group_hjkl(int32_t group);
KELMOR_API void kel_set_group_wasd(int32_t group);
KELMOR_API void kel_set_group_joystick1(int32_t group);
KELMOR_API void kel_set_group_joystick2(int32_t group);

/* 1 when all four entries of a group are set (not KEL_UNUSED), as a group line
 * of the file sets them; 0 otherwise and for an index outside
 * 0 .. kel_group_count - 1. */
KELMOR_API int32_t kel_group_complete(int32_t group);

/* Direction mask 0 .. 15 of a group: the directions whose entries are held.
 *
 * From the current state counters: UP if its up entry is held, DOWN, LEFT and
 * RIGHT likewise. A group index outside the table gives 0; an entry naming no
 * user button counts as not held. */
KELMOR_API int32_t kel_group_state(int32_t group);

/* Direction mask of a group's entries pressed in the latest update.
 *
 * For a game that moves one step per press: the entries that became active in
 * the latest update, KEL_DIR_UP for its up entry, and so on. kel_group_repeat
 * is kel_repeat for each entry, with the same delay and interval. A group index
 * outside the table gives 0, an entry that names no user button or input
 * contributes nothing. */
KELMOR_API int32_t kel_group_pressed(int32_t group);
KELMOR_API int32_t kel_group_repeat(int32_t group, int32_t delay, int32_t interval);

/* ======================================================================
 * Joystick thresholds and hats
 * ====================================================================== */

/* Axis thresholds by [joystick 0..1][axis 0..1]. Axis 0 reads as left when its
 * position is below -kel_neg_threshold[j][0] and as right when above
 * kel_pos_threshold[j][0]; axis 1 likewise as up and down. Both comparisons are
 * strict; no range is enforced. 0 before kel_init, 8192 after it. */
extern KELMOR_API int32_t kel_neg_threshold[2][2];
extern KELMOR_API int32_t kel_pos_threshold[2][2];

/* Set one threshold of joystick 0 or 1; another index changes nothing. */
KELMOR_API void kel_set_threshold_up(int32_t joystick, int32_t value);
KELMOR_API void kel_set_threshold_right(int32_t joystick, int32_t value);
KELMOR_API void kel_set_threshold_down(int32_t joystick, int32_t value);
KELMOR_API void kel_set_threshold_left(int32_t joystick, int32_t value);

/* Sets the threshold of one direction of joystick 0 or 1.
 *
 * Calls the setter of direction bit KEL_DIR_UP, _RIGHT, _DOWN or _LEFT. Any
 * other direction prints "unknown axis: %d" (no prefix, no line end) and
 * changes nothing. */
KELMOR_API void kel_set_threshold(int32_t joystick, int32_t value, int32_t direction);

/* Samples axis 0 or 1 of an open joystick against its thresholds.
 *
 * +1 right or down, -1 left or up, 0 centred (also when both thresholds are
 * passed). A joystick that is neither of Kelmor's (kel_joystick_of_device of
 * its device index gives -1) samples as 0. */
KELMOR_API int16_t kel_sample_axis(SDL_Joystick *joystick, int32_t axis);

/* Reads a button of an SDL joystick as SDL has it now: 1 while button index of
 * an open joystick is down, else 0. */
KELMOR_API int32_t kel_joystick_button(SDL_Joystick *joystick, int32_t button);

/* Hat switches as directions, off until turned on.
 *
 * kel_init leaves the setting alone. While on, hat 0 of joysticks 0 and 1 also
 * drives that joystick's four direction slots: kel_update counts a direction as
 * active when the axis or the hat says so, and kel_translate_event turns an
 * SDL_JOYHATMOTION of hat 0 of joystick 0 or 1 into the direction code of the
 * hat's new position (a diagonal gives the vertical direction, centred gives
 * KEL_UNUSED), so that a D-pad press can be captured as KELJ1_UP and so on.
 * While off, hats are ignored and SDL_JOYHATMOTION gives KEL_UNUSED. on is 0
 * (off) or any other value (on). */
KELMOR_API void kel_set_hat_directions(int32_t on);

/* ======================================================================
 * The configuration file
 *
 * A text file of button lines ("A_BUTTON = KELK_z KELJ1_BUTTON0"), group lines
 * ("AXIS1 = KELK_UP KELK_RIGHT KELK_DOWN KELK_LEFT") and threshold lines
 * ("KELCONFIG_JOYSTICK0_THRESHOULD_RIGHT=8192"); docs/config-format.md is its
 * reference. button_names and group_names are null-terminated name lists as
 * above. The library must be started (kel_init) first.
 *
 * What a load keeps: it resets nothing. Button lines append to the bindings a
 * user button already holds, group lines replace their group's entries and
 * threshold lines their threshold; everything a file has no line for keeps what
 * it held before the load, thresholds set between kel_init and the load
 * included. To put a file over the game's own defaults, load into a freshly
 * started library, then give every user button that kel_binding_count shows
 * empty, and every group that kel_group_complete shows unset, its default.
 *
 * Paths are in the system's bytes on Linux, and UTF-8 on Windows, as
 * SDL_RWFromFile takes them there (long paths included): a path that is not
 * UTF-8 gives -1 and "Kelmor: the path is not valid UTF-8\n" on loading and on
 * saving.
 * ====================================================================== */

/* What the latest kel_load_config, kel_load_config_default_names or
 * kel_read_config ran into, so that a game can stay quiet about a file that is
 * not there yet and still tell a player that theirs was rejected. */
enum kel_load_result {
    KEL_LOAD_OK = 0,      /* read to its end */
    KEL_LOAD_NO_FILE = 1, /* nothing at the path (a dangling link included) */
    /* something there that cannot be read as a file: a folder, a device, a
     * FIFO, no permission anywhere on the path, or a read error */
    KEL_LOAD_UNREADABLE = 2,
    /* a line stopped the load (its message says which) */
    KEL_LOAD_BAD_FORMAT = 3,
    /* the tables could not grow ("Kelmor: out of memory\n") */
    KEL_LOAD_NO_MEMORY = 4
};

/* Reads a file at path into the tables with kel_read_config.
 *
 * Only a regular file is read (links are followed). -1 without a message when
 * nothing is at the path (KEL_LOAD_NO_FILE) or it cannot be read as a file: a
 * directory, device or FIFO, or no permission (KEL_LOAD_UNREADABLE); else the
 * result of kel_read_config, a read error of the file included. */
KELMOR_API int32_t kel_load_config(const char *path, const char *const *button_names,
                                   const char *const *group_names);

/* One of enum kel_load_result for the latest load; KEL_LOAD_OK before any. */
KELMOR_API int32_t kel_last_load_error(void);

/* A short English text for a load result, to show after the path.
 *
 * For a line to the player: "loaded", "no such file", "cannot be read",
 * "a line is not in the configuration format", "out of memory";
 * "unknown load result" for a value outside enum kel_load_result. Never NULL;
 * the text is constant. */
KELMOR_API const char *kel_load_error_text(int32_t error);

/* Applies a file read from an open stream to the tables.
 *
 * Line by line, appending bindings. 0 at the end of the stream; -1 when a line
 * stops the load ("Kelmor: too long line read",
 * "Kelmor: invalid KELCONFIG: %s": KEL_LOAD_BAD_FORMAT), when a read returns a
 * negative count (KEL_LOAD_UNREADABLE; SDL 1.2's own file streams give 0 on an
 * error as at the end, so the library opens files itself) or when the tables
 * cannot grow (KEL_LOAD_NO_MEMORY, "Kelmor: out of memory\n"). Lines before the
 * stop stay applied. With name lists of up to 32 names it allocates nothing
 * unless the tables grow; longer lists are indexed first. */
KELMOR_API int32_t kel_read_config(SDL_RWops *stream, const char *const *button_names,
                                   const char *const *group_names);

/* Writes the tables to an open stream in canonical form.
 *
 * Every user button with bindings and every complete group as far as the name
 * lists and the tables reach, then the eight threshold lines. An entry written
 * straight into the tables that the file cannot name is left out with a message
 * ("Kelmor: binding %d of user button %d has no name: not saved\n", "Kelmor:
 * group %d names no input or user button in entry %d: not saved\n") and the
 * rest is written; kel_save_config writes the same text. 0, or -1 when a write
 * falls short. */
KELMOR_API int32_t kel_write_config(SDL_RWops *stream, const char *const *button_names,
                                    const char *const *group_names);

/* Writes the tables to the file that path names, whole or not at all.
 *
 * The whole text (kel_write_config's, with its messages) is made before the
 * path is touched; -1, with the file left as it was, when it cannot be put
 * there. The save does to the path what a plain open for writing would do, and
 * never less: links are followed and the system decides permission, for the
 * effective ids. A device or a FIFO is written through (a FIFO that no program
 * reads gives -1 at once); a regular file is replaced by a complete new file
 * moved over it in one step when the new file can keep all that the old one
 * had, and otherwise rewritten in place. Temporary files are named ".kel" and
 * six letters and digits; the next save into the folder removes ours once a
 * minute old. After the open no name is trusted where the system allows it, so
 * that a folder swapped for a link during the save (a game run with sudo or
 * set-group-id) leads it to no other folder's file.
 *
 * One save of a file at a time, across processes, kel_save_config and
 * kel_save_config_keeping alike: another save of the same file waits for the
 * first, at most a second, then gives -1 with "Kelmor: cannot save %s: another
 * save of it has not ended within a second\n" with the path and leaves the file
 * to the first. Loads take no lock and never wait.
 *
 * Killed or cut off by a power loss, a replacing save leaves the old file or
 * the new one; a rewrite in place may leave part of the new text over the old.
 * A failed rewrite puts the old text back; when even that fails: "Kelmor: %s
 * may hold part of a failed save: the old text could not be put back\n" with
 * the path. A path that is not UTF-8 on Windows:
 * "Kelmor: the path is not valid UTF-8\n".
 *
 * The whole rule, for each kind of file, link and folder on Linux and on
 * Windows, with the locks and what a kill leaves: docs/config-format.md,
 * "What a save does at the path". */
KELMOR_API int32_t kel_save_config(const char *path, const char *const *button_names,
                                   const char *const *group_names);

/* kel_load_config and kel_save_config with kel_default_button_names and
 * kel_default_group_names. */
KELMOR_API int32_t kel_load_config_default_names(const char *path);
KELMOR_API int32_t kel_save_config_default_names(const char *path);

/* kel_save_config, keeping other names' lines and the player's comments.
 *
 * Every line of the file as it is before the save whose first word is in
 * neither name list and does not begin with "KELCONFIG_", and every comment
 * line, follows the canonical text byte for byte, in its order; comment lines
 * before the first line that the save rewrites stand above it instead. Lines of
 * listed names and threshold lines are replaced by the canonical text; blank
 * lines are not kept. A path that names nothing is saved as kel_save_config
 * saves it. As atomic as kel_save_config, with its messages, and
 * "Kelmor: out of memory\n": -1, with the file left as it was, also when the
 * file is there but cannot be read as a regular file. The old text is read
 * under the save's lock, so a line that another save adds meanwhile is kept,
 * not lost. kept, unless NULL, receives the number of lines kept (0 on
 * failure).
 *
 * The whole rule (what counts as a first word and a comment, carriage returns,
 * bytes from 0x80 up, a last line without a line end): docs/config-format.md,
 * "The keeping save". */
KELMOR_API int32_t kel_save_config_keeping(const char *path, const char *const *button_names,
                                           const char *const *group_names, int32_t *kept);

/* ======================================================================
 * Rebinding
 *
 * A rebinding screen waits for the player's next input and binds it with
 * kel_set_binding (User buttons and groups).
 * ====================================================================== */

/* Input code of an input pressed in the latest update, for rebinding.
 *
 * An input whose counter reads 1 (it became active in the latest kel_update);
 * the one of the lowest slot when several did, so that the answer does not
 * depend on timing within a frame; KEL_UNUSED when none did. KELE_QUIT is never
 * returned. A game's rebinding screen calls it once per frame and binds the
 * first code it gets (kel_next_pressed gives them all, in the order they went
 * down). The scan happens here; kel_update pays nothing for it. */
KELMOR_API int32_t kel_first_pressed(void);

/* Input code of the pressing side of an SDL event.
 *
 * For a game that captures a binding from its own event loop: a key press, a
 * mouse or joystick button press, an axis pushed beyond its threshold, or
 * SDL_QUIT. A joystick event's device is Kelmor's joystick of
 * kel_joystick_of_device. Everything else gives KEL_UNUSED: releases, motion,
 * axes within the thresholds, devices that are neither of Kelmor's joysticks,
 * joystick buttons from KEL_JOYSTICK_BUTTONS on, mouse buttons outside
 * 1 .. KEL_MOUSE_BUTTONS, SDLK_UNKNOWN and key symbols from SDLK_LAST on, and
 * hat motion unless kel_set_hat_directions turned hats on. Keeps no state. */
KELMOR_API int32_t kel_translate_event(const SDL_Event *event);

/* ======================================================================
 * Recording and replay
 *
 * A recording keeps what each kel_update read from the devices: every key,
 * mouse button and joystick button, the raw positions of the joysticks' axes 0
 * and 1 and of hat 0, and the events the update saw (their order, typed
 * characters, wheel notches, losses of focus). A replay hands kel_update those
 * frames in place of the devices, one per update, and everything after that
 * runs as in live play: thresholds (the current ones, on the raw positions),
 * hats as directions, taps, user buttons, groups, repeat and the press and text
 * queues. So a replay gives the same answers as the play it recorded, when the
 * game replays it with the settings it recorded with (taps, hats, thresholds,
 * bindings) and calls kel_update once per frame as it did. It counts frames,
 * not time: a game with a fixed frame rate replays exactly; one whose rate
 * varies replays the same frames at its new rate, so its own timers drift from
 * them.
 *
 * The file is text, one line per frame that changed, with a line of the game's
 * own (kel_record_note) if it likes; memory stays the same however long it is.
 * docs/recording-format.md is its reference. The window's quit request is never
 * recorded. kel_init ends a running recording (its file complete and in place)
 * and a running replay. A start while one of the same kind runs gives -1 with
 * "Kelmor: a recording is already running\n" or
 * "Kelmor: a replay is already running\n"; a recording may run during a replay,
 * and records what the game reads. On Windows a path that is not UTF-8 gives
 * "Kelmor: the path is not valid UTF-8\n" before the refusal of
 * kel_record_start or kel_replay_start.
 * ====================================================================== */

/* Records every frame from the next kel_update on, to the file at path.
 *
 * The path is opened as the save opens one: links followed, UTF-8 on Windows,
 * never waited on. The recording goes to a temporary file beside path (".kel"
 * and six letters and digits), and only kel_record_stop puts it in place of the
 * file at path, whole and at once, as kel_save_config replaces a file: until
 * then the old file keeps its bytes. A recording killed before that (or left
 * running when the game ends) leaves the old file and the temporary, which a
 * later save or recording in that folder removes once it has not changed for a
 * minute (a running recording marks its temporary every 20 s of kel_update).
 * Where a save would rewrite in place, the recording goes straight to path as
 * it runs: the old contents are gone at the start, and a killed recording
 * leaves a file without its END line, which a replay refuses. A device and a
 * FIFO that a program reads are written as it runs. The whole rule:
 * docs/recording-format.md, "Where the lines go".
 *
 * 0, or -1 with "Kelmor: cannot record to %s: %s\n" (path and the system's
 * reason, or "no program reads the FIFO"), or
 * "Kelmor: cannot record: no file name\n" for a null path. A write that fails
 * later stops the recording with
 * "Kelmor: recording to %s failed: %s; the recording stopped\n": the temporary
 * is removed and the old file keeps its bytes (a recording in place is left
 * without its END line). A pad that comes to a joystick while the recording
 * goes to a FIFO or a device ends the recording, whole, with the frame before,
 * in the update where the pad comes: "Kelmor: recording to %s stopped at frame
 * %lld: a pad came to joystick %s, which a recording only holds in a file it
 * can rewrite\n" (before the line end,
 * " (and it could not be put in place: %s)" with the reason when the finished
 * file could not be put in place). kel_init stops a running recording as
 * kel_record_stop does. */
KELMOR_API int32_t kel_record_start(const char *path);

/* Keeps a line of the game's own in the recording started last.
 *
 * The text is the game's (its random seed, level, version); kel_replay_note
 * gives it back. Call it after kel_record_start and before the first kel_update
 * that records a frame; a second call before then replaces the first note. The
 * text is printable ASCII, spaces and tabs, at most 1000 bytes, written as it
 * is. 0, or -1 with the note left as it was:
 * "Kelmor: cannot note: no recording is running\n",
 * "Kelmor: cannot note: the note goes before the first frame recorded\n",
 * "Kelmor: cannot note: no text\n" for a null text,
 * "Kelmor: cannot note: byte 0x%02x is not text\n" or
 * "Kelmor: cannot note: the text is longer than 1000 bytes\n". */
KELMOR_API int32_t kel_record_note(const char *text);

/* Ends the recording and puts its file in place.
 *
 * Writes the END line with the count of frames recorded, closes the file and
 * puts it in place of the file at the recording's path. 0, or -1 when no
 * recording runs, when a write failed earlier, when the recording ended where a
 * pad came (see kel_record_start), or with
 * "Kelmor: recording to %s failed: %s; the recording stopped\n" when the last
 * writes or the replacing fail (the old file then keeps its bytes). */
KELMOR_API int32_t kel_record_stop(void);

/* Checks the whole recording at path, then replays it.
 *
 * The file is read once from start to end first; from the next kel_update on,
 * each update's frame comes from it. -1 and nothing replayed when the file
 * cannot be read ("Kelmor: cannot replay %s: not a file that can be read\n";
 * only a regular file is read; "Kelmor: cannot replay: no file name\n" for a
 * null path; "Kelmor: cannot replay %s: cannot read it again from its start\n")
 * or is not a whole, well-formed recording: "Kelmor: %s:%lld: %s\n" gives the
 * path, the line and what is wrong with it (an unknown input name, a frame
 * number that does not rise, a value out of range, a line over 32768 bytes, a
 * byte that is not text, a file without its END line, ...).
 *
 * While it runs, the devices are ignored, except the window's quit request,
 * which still reaches KELE_QUIT: a player can always leave. The joysticks the
 * recording names drive their slots whatever is attached. The update after the
 * recording's last frame (its END count) releases every input it had held (they
 * read 0, released) and ends the replay: kel_replay_active then reads 0 and the
 * next update reads the devices. When the file cannot be read on during the
 * replay (it changed), that update releases everything as well, the replay
 * ends, and "Kelmor: replay of %s stopped at frame %lld: the file could not be
 * read on; every input released\n" follows the line's message. */
KELMOR_API int32_t kel_replay_start(const char *path);

/* The note of the recording being replayed (kel_record_note).
 *
 * The note of the recording that kel_replay_start accepted, or NULL when it has
 * none. A kel_replay_start that refuses its file leaves NULL; one refused
 * because a replay runs changes nothing. The text stays valid until the next
 * kel_replay_start or kel_init, also after the replay ends. */
KELMOR_API const char *kel_replay_note(void);

/* Ends the replay at once; the next update reads the devices. 0, or -1 when no
 * replay runs. */
KELMOR_API int32_t kel_replay_stop(void);

/* 1 while a replay runs, else 0. */
KELMOR_API int32_t kel_replay_active(void);

/* 1 when a live input went down in the latest update, else 0.
 *
 * So that an attract mode can end on any key. During a replay: any key, mouse
 * button, joystick button, joystick direction beyond its threshold or (with
 * hats on) hat direction of the real devices. Outside one: whether any input
 * became active (kel_first_pressed gives an input). The quit request is not an
 * input here. */
KELMOR_API int32_t kel_live_pressed(void);

/* ======================================================================
 * Pads that come and go
 *
 * SDL 1.2 finds joysticks only when its joystick subsystem starts, and keeps a
 * pad that was pulled out as it was last read, a held button or stick side
 * included. The library watches the devices itself, from kel_init on.
 *
 * A pad that leaves is released: in the update where its device is found gone,
 * every input of its joystick reads released (counter 0), and from then on
 * idle, never held, until a pad is there again. Its joystick's bindings,
 * thresholds and hat setting stay as they are. This holds with hot-plug on or
 * off. Off, nothing else happens: SDL is not restarted and kel_joysticks is
 * left as it is (its handle still names the pad that left; the library no
 * longer reads it).
 *
 * A rescan (kel_rescan_joysticks, or hot-plug) restarts SDL's joystick
 * subsystem, which closes every joystick, the ones the game opened itself
 * included, and opens the pads again. Each player keeps their pad: a pad that
 * was there keeps its joystick, a pad that left and comes back with the same
 * name (and, among pads of one name, the same place in SDL's list) gets its old
 * joystick back, and a new pad takes the first joystick without a pad. An input
 * of a pad that stays, held across a rescan, reads held throughout when SDL
 * reports it held after the reopen: SDL2 (under sdl12-compat) and the Linux
 * joystick driver's js devices do; classic SDL 1.2 reads a pad through its
 * event device where the system has one, and a FIFO pad through the FIFO, which
 * report nothing on an open, so such an input reads released until it moves.
 * After a rescan SDL's device indexes no longer follow kel_joysticks' order:
 * kel_joystick_of_device turns an event's device into Kelmor's joystick, and
 * kel_translate_event, kel_sample_axis and the update do so themselves. Events
 * that were in SDL's queue before a rescan name the devices as they were. An
 * update that rescans may allocate (SDL does, to start again).
 *
 * How a pad's leaving is found: on Linux, the removal or replacement of the
 * device file that SDL opened for it (inotify on /dev/input, /dev, the folders
 * of SDL_JOYSTICK_DEVICE's entries and the pads' own folders, read by a thread
 * of the library's own that sleeps until something changes there, so that
 * kel_update only reads a flag). On Windows, a failed read of the pad's winmm
 * joystick, asked four times a second by that thread. Under sdl12-compat, SDL2
 * releases a pad that leaves itself (its inputs read released), and
 * sdl12-compat lists it until the next rescan: the library learns of the
 * leaving from the pad's device file where it has one, else at that rescan, and
 * its name stays until then. A recording records a pad's coming and leaving so
 * that a replay gives the same frames (docs/recording-format.md). During a
 * replay kel_joysticks_changed, kel_joystick_name and kel_joysticks speak of
 * the live pads.
 * ====================================================================== */

/* Handles of the pads of Kelmor's joysticks 0 (KELJ1_...) and 1 (KELJ2_...),
 * NULL where none is open. kel_init opens SDL's devices 0 and 1 here; until a
 * rescan entry j stays SDL's device j, and the library never closes them. A
 * rescan changes the entries: read them again whenever kel_joysticks_changed()
 * is 1. */
extern KELMOR_API SDL_Joystick *kel_joysticks[2];

/* Hot-plug: rescans the pads whenever devices come or go, off until turned on.
 *
 * kel_init leaves the setting alone. While on, kel_update notices at its start,
 * for the price of reading a flag, when joystick devices may have come or gone,
 * and then rescans as kel_rescan_joysticks does. Off by default because a
 * rescan closes every SDL joystick, also those the game opened itself: a game
 * turns it on when it reads its pads through the library (or reads
 * kel_joysticks again when kel_joysticks_changed says so). A pad plugged in
 * before it is turned on is found at the next change or rescan.
 *
 * What rescans: on Linux, a js node coming, going or becoming readable, or an
 * event node coming or going (a mouse's too), in /dev/input or /dev, and a
 * listed SDL_JOYSTICK_DEVICE entry coming, going or changing; on Windows, a
 * change in the number of joysticks winmm answers for, looked at once a second.
 * A FIFO listed in SDL_JOYSTICK_DEVICE without a writer makes classic SDL's
 * joystick start, and so a rescan, wait until one comes. on is 0 (off) or any
 * other value (on). */
KELMOR_API void kel_set_joystick_hotplug(int32_t on);

/* Rescans now: gives each of Kelmor's joysticks its pad.
 *
 * Restarts SDL's joystick subsystem and gives each joystick its pad, as
 * described above, at once. A game without hot-plug calls it from a menu
 * ("press a button on your pad"), for example. The next update reads the pads
 * as they are now and kel_joysticks_changed gives 1 there. 0, or -1 with
 * "Kelmor: cannot rescan the joysticks: SDL's joystick subsystem is not
 * running\n" (nothing changed) or
 * "Kelmor: cannot restart SDL's joysticks: %s\n" with SDL's reason (no pad is
 * open then, and every joystick that had one reads released). */
KELMOR_API int32_t kel_rescan_joysticks(void);

/* 1 in the update in which the pads changed: a rescan ran (since the previous
 * update or in this one) or a pad was found gone; else 0. Read kel_joysticks
 * and kel_joystick_name again then. */
KELMOR_API int32_t kel_joysticks_changed(void);

/* SDL's name of the pad of Kelmor's joystick 0 (KELJ1_...) or 1 (KELJ2_...).
 *
 * NULL when that joystick has no pad (never had one, or its pad left) and for
 * any other index. Classic SDL 1.2 on Linux names a device by what its driver
 * reports and a FIFO by its path. The text stays valid until the next rescan or
 * kel_init. */
KELMOR_API const char *kel_joystick_name(int32_t joystick);

/* Kelmor's joystick (0 or 1) of an SDL joystick device, or -1.
 *
 * The joystick whose pad is SDL's joystick device `device` (the `which` of a
 * joystick event), or -1 when none is. Until a rescan it is the device itself
 * for 0 and 1, whether or not a pad is open there; after one, the joystick
 * whose pad it is. */
KELMOR_API int32_t kel_joystick_of_device(int32_t device);

/* ======================================================================
 * Input codes
 *
 * Every input code names one slot: the code is the negated slot number, from
 * KELK_BACKSPACE (-8) to KEL_UNUSED (-399). docs/input-names.md lists each with
 * what it is.
 * ====================================================================== */

/* Input codes. Keyboard codes are the negated SDL 1.2 key symbols, spelled as
 * SDL spells them after "SDLK_" (lower-case letters included). */
/* clang-format off */
enum kel_input_code {
    KELK_BACKSPACE        = -8,
    KELK_TAB              = -9,
    KELK_CLEAR            = -12,
    KELK_RETURN           = -13,
    KELK_PAUSE            = -19,
    KELK_ESCAPE           = -27,
    KELK_SPACE            = -32,
    KELK_EXCLAIM          = -33,
    KELK_QUOTEDBL         = -34,
    KELK_HASH             = -35,
    KELK_DOLLAR           = -36,
    KELK_AMPERSAND        = -38,
    KELK_QUOTE            = -39,
    KELK_LEFTPAREN        = -40,
    KELK_RIGHTPAREN       = -41,
    KELK_ASTERISK         = -42,
    KELK_PLUS             = -43,
    KELK_COMMA            = -44,
    KELK_MINUS            = -45,
    KELK_PERIOD           = -46,
    KELK_SLASH            = -47,
    KELK_0                = -48,
    KELK_1                = -49,
    KELK_2                = -50,
    KELK_3                = -51,
    KELK_4                = -52,
    KELK_5                = -53,
    KELK_6                = -54,
    KELK_7                = -55,
    KELK_8                = -56,
    KELK_9                = -57,
    KELK_COLON            = -58,
    KELK_SEMICOLON        = -59,
    KELK_LESS             = -60,
    KELK_EQUALS           = -61,
    KELK_GREATER          = -62,
    KELK_QUESTION         = -63,
    KELK_AT               = -64,
    KELK_LEFTBRACKET      = -91,
    KELK_BACKSLASH        = -92,
    KELK_RIGHTBRACKET     = -93,
    KELK_CARET            = -94,
    KELK_UNDERSCORE       = -95,
    KELK_BACKQUOTE        = -96,
    KELK_a                = -97,
    KELK_b                = -98,
    KELK_c                = -99,
    KELK_d                = -100,
    KELK_e                = -101,
    KELK_f                = -102,
    KELK_g                = -103,
    KELK_h                = -104,
    KELK_i                = -105,
    KELK_j                = -106,
    KELK_k                = -107,
    KELK_l                = -108,
    KELK_m                = -109,
    KELK_n                = -110,
    KELK_o                = -111,
    KELK_p                = -112,
    KELK_q                = -113,
    KELK_r                = -114,
    KELK_s                = -115,
    KELK_t                = -116,
    KELK_u                = -117,
    KELK_v                = -118,
    KELK_w                = -119,
    KELK_x                = -120,
    KELK_y                = -121,
    KELK_z                = -122,
    KELK_DELETE           = -127,
    KELK_WORLD_0          = -160,
    KELK_WORLD_1          = -161,
    KELK_WORLD_2          = -162,
    KELK_WORLD_3          = -163,
    KELK_WORLD_4          = -164,
    KELK_WORLD_5          = -165,
    KELK_WORLD_6          = -166,
    KELK_WORLD_7          = -167,
    KELK_WORLD_8          = -168,
    KELK_WORLD_9          = -169,
    KELK_WORLD_10         = -170,
    KELK_WORLD_11         = -171,
    KELK_WORLD_12         = -172,
    KELK_WORLD_13         = -173,
    KELK_WORLD_14         = -174,
    KELK_WORLD_15         = -175,
    KELK_WORLD_16         = -176,
    KELK_WORLD_17         = -177,
    KELK_WORLD_18         = -178,
    KELK_WORLD_19         = -179,
    KELK_WORLD_20         = -180,
    KELK_WORLD_21         = -181,
    KELK_WORLD_22         = -182,
    KELK_WORLD_23         = -183,
    KELK_WORLD_24         = -184,
    KELK_WORLD_25         = -185,
    KELK_WORLD_26         = -186,
    KELK_WORLD_27         = -187,
    KELK_WORLD_28         = -188,
    KELK_WORLD_29         = -189,
    KELK_WORLD_30         = -190,
    KELK_WORLD_31         = -191,
    KELK_WORLD_32         = -192,
    KELK_WORLD_33         = -193,
    KELK_WORLD_34         = -194,
    KELK_WORLD_35         = -195,
    KELK_WORLD_36         = -196,
    KELK_WORLD_37         = -197,
    KELK_WORLD_38         = -198,
    KELK_WORLD_39         = -199,
    KELK_WORLD_40         = -200,
    KELK_WORLD_41         = -201,
    KELK_WORLD_42         = -202,
    KELK_WORLD_43         = -203,
    KELK_WORLD_44         = -204,
    KELK_WORLD_45         = -205,
    KELK_WORLD_46         = -206,
    KELK_WORLD_47         = -207,
    KELK_WORLD_48         = -208,
    KELK_WORLD_49         = -209,
    KELK_WORLD_50         = -210,
    KELK_WORLD_51         = -211,
    KELK_WORLD_52         = -212,
    KELK_WORLD_53         = -213,
    KELK_WORLD_54         = -214,
    KELK_WORLD_55         = -215,
    KELK_WORLD_56         = -216,
    KELK_WORLD_57         = -217,
    KELK_WORLD_58         = -218,
    KELK_WORLD_59         = -219,
    KELK_WORLD_60         = -220,
    KELK_WORLD_61         = -221,
    KELK_WORLD_62         = -222,
    KELK_WORLD_63         = -223,
    KELK_WORLD_64         = -224,
    KELK_WORLD_65         = -225,
    KELK_WORLD_66         = -226,
    KELK_WORLD_67         = -227,
    KELK_WORLD_68         = -228,
    KELK_WORLD_69         = -229,
    KELK_WORLD_70         = -230,
    KELK_WORLD_71         = -231,
    KELK_WORLD_72         = -232,
    KELK_WORLD_73         = -233,
    KELK_WORLD_74         = -234,
    KELK_WORLD_75         = -235,
    KELK_WORLD_76         = -236,
    KELK_WORLD_77         = -237,
    KELK_WORLD_78         = -238,
    KELK_WORLD_79         = -239,
    KELK_WORLD_80         = -240,
    KELK_WORLD_81         = -241,
    KELK_WORLD_82         = -242,
    KELK_WORLD_83         = -243,
    KELK_WORLD_84         = -244,
    KELK_WORLD_85         = -245,
    KELK_WORLD_86         = -246,
    KELK_WORLD_87         = -247,
    KELK_WORLD_88         = -248,
    KELK_WORLD_89         = -249,
    KELK_WORLD_90         = -250,
    KELK_WORLD_91         = -251,
    KELK_WORLD_92         = -252,
    KELK_WORLD_93         = -253,
    KELK_WORLD_94         = -254,
    KELK_WORLD_95         = -255,
    KELK_KP0              = -256,
    KELK_KP1              = -257,
    KELK_KP2              = -258,
    KELK_KP3              = -259,
    KELK_KP4              = -260,
    KELK_KP5              = -261,
    KELK_KP6              = -262,
    KELK_KP7              = -263,
    KELK_KP8              = -264,
    KELK_KP9              = -265,
    KELK_KP_PERIOD        = -266,
    KELK_KP_DIVIDE        = -267,
    KELK_KP_MULTIPLY      = -268,
    KELK_KP_MINUS         = -269,
    KELK_KP_PLUS          = -270,
    KELK_KP_ENTER         = -271,
    KELK_KP_EQUALS        = -272,
    KELK_UP               = -273,
    KELK_DOWN             = -274,
    KELK_RIGHT            = -275,
    KELK_LEFT             = -276,
    KELK_INSERT           = -277,
    KELK_HOME             = -278,
    KELK_END              = -279,
    KELK_PAGEUP           = -280,
    KELK_PAGEDOWN         = -281,
    KELK_F1               = -282,
    KELK_F2               = -283,
    KELK_F3               = -284,
    KELK_F4               = -285,
    KELK_F5               = -286,
    KELK_F6               = -287,
    KELK_F7               = -288,
    KELK_F8               = -289,
    KELK_F9               = -290,
    KELK_F10              = -291,
    KELK_F11              = -292,
    KELK_F12              = -293,
    KELK_F13              = -294,
    KELK_F14              = -295,
    KELK_F15              = -296,
    KELK_NUMLOCK          = -300,
    KELK_CAPSLOCK         = -301,
    KELK_SCROLLOCK        = -302,
    KELK_RSHIFT           = -303,
    KELK_LSHIFT           = -304,
    KELK_RCTRL            = -305,
    KELK_LCTRL            = -306,
    KELK_RALT             = -307,
    KELK_LALT             = -308,
    KELK_RMETA            = -309,
    KELK_LMETA            = -310,
    KELK_LSUPER           = -311,
    KELK_RSUPER           = -312,
    KELK_MODE             = -313,
    KELK_COMPOSE          = -314,
    KELK_HELP             = -315,
    KELK_PRINT            = -316,
    KELK_SYSREQ           = -317,
    KELK_BREAK            = -318,
    KELK_MENU             = -319,
    KELK_POWER            = -320,
    KELK_EURO             = -321,
    KELK_UNDO             = -322,

    /* Joysticks: a direction is the axis slot's code plus its direction bit;
     * button n of joystick j (0 or 1) is -360 - 30 * j + n. */
    KELJ1_RIGHT   = -332,
    KELJ1_LEFT    = -336,
    KELJ1_DOWN    = -338,
    KELJ1_UP      = -339,
    KELJ1_AXIS    = -340,  /* no input ever sets this slot */
    KELJ1_BUTTON0  = -360,
    KELJ1_BUTTON1  = -359,
    KELJ1_BUTTON2  = -358,
    KELJ1_BUTTON3  = -357,
    KELJ1_BUTTON4  = -356,
    KELJ1_BUTTON5  = -355,
    KELJ1_BUTTON6  = -354,
    KELJ1_BUTTON7  = -353,
    KELJ1_BUTTON8  = -352,
    KELJ1_BUTTON9  = -351,
    KELJ1_BUTTON10 = -350,
    KELJ1_BUTTON11 = -349,
    KELJ1_BUTTON12 = -348,
    KELJ1_BUTTON13 = -347,
    KELJ1_BUTTON14 = -346,
    KELJ1_BUTTON15 = -345,
    KELJ1_BUTTON16 = -344,
    KELJ1_BUTTON17 = -343,
    KELJ1_BUTTON18 = -342,
    KELJ1_BUTTON19 = -341,
    KELJ2_RIGHT   = -362,
    KELJ2_LEFT    = -366,
    KELJ2_DOWN    = -368,
    KELJ2_UP      = -369,
    KELJ2_AXIS    = -370,  /* no input ever sets this slot */
    KELJ2_BUTTON0  = -390,
    KELJ2_BUTTON1  = -389,
    KELJ2_BUTTON2  = -388,
    KELJ2_BUTTON3  = -387,
    KELJ2_BUTTON4  = -386,
    KELJ2_BUTTON5  = -385,
    KELJ2_BUTTON6  = -384,
    KELJ2_BUTTON7  = -383,
    KELJ2_BUTTON8  = -382,
    KELJ2_BUTTON9  = -381,
    KELJ2_BUTTON10 = -380,
    KELJ2_BUTTON11 = -379,
    KELJ2_BUTTON12 = -378,
    KELJ2_BUTTON13 = -377,
    KELJ2_BUTTON14 = -376,
    KELJ2_BUTTON15 = -375,
    KELJ2_BUTTON16 = -374,
    KELJ2_BUTTON17 = -373,
    KELJ2_BUTTON18 = -372,
    KELJ2_BUTTON19 = -371,

    /* Mouse buttons 1 .. 5 in SDL 1.2 numbering. */
    KELM_BUTTONLEFT      = -391,
    KELM_BUTTONMIDDLE    = -392,
    KELM_BUTTONRIGHT     = -393,
    KELM_BUTTONWHEELUP   = -394,
    KELM_BUTTONWHEELDOWN = -395,

    KELE_QUIT            = -396, /* the window's quit request */
    KEL_UNUSED           = -399  /* no input; the empty marker */
};
/* clang-format on */

#ifdef __cplusplus
}
#endif

#endif /* KELMOR_H */
