/* controls.h - the example game's controls on top of the Kelmor library. */
#ifndef GUIDE_CONTROLS_H
#define GUIDE_CONTROLS_H

#include "kelmor.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The game's user buttons and direction groups; each value is the position
 * of its name in game_button_names or game_group_names.  Twelve buttons, more
 * than the ten that kel_init makes: controls_start sizes the table. */
enum game_button {
    GAME_JUMP,
    GAME_FIRE,
    GAME_MENU,
    GAME_UP,
    GAME_RIGHT,
    GAME_DOWN,
    GAME_LEFT,
    GAME_PAUSE,
    GAME_MAP,
    GAME_SHIELD,
    GAME_ZOOM_IN,
    GAME_ZOOM_OUT,
    GAME_BUTTON_COUNT
};
enum game_group { GAME_MOVE, GAME_LOOK, GAME_GROUP_COUNT };

extern const char *const game_button_names[];
extern const char *const game_group_names[];

/* What the game reads from its controls in one frame. */
struct player_input {
    int jump;        /* 1 in the frame the jump button went down */
    int fire_frames; /* frames the fire button has been held, 0 while up */
    int fire_let_go; /* 1 in the frame the fire button came up */
    int move;        /* direction mask of MOVE, opposite directions cancelled */
    int look;        /* direction mask of LOOK */
    int cursor;      /* menu cursor step with key repeat: -1 up, 1 down, 0 */
    int open_menu;   /* 1 in the frame the menu button went down */
    int quit;        /* 1 in the frame the window was asked to close */
};

int controls_start(void);
void controls_defaults(void);
int controls_load(const char *path);
int controls_save(const char *path);
void controls_read(struct player_input *input);
void controls_print(void);

/* Calibration of one joystick from the extremes its stick is moved to. */
struct calibration {
    int joystick;
    Sint16 rest[2];
    Sint16 min[2];
    Sint16 max[2];
};

void calibration_start(struct calibration *c, int joystick);
void calibration_sample(struct calibration *c);
void calibration_finish(const struct calibration *c);

#ifdef __cplusplus
}
#endif

#endif
