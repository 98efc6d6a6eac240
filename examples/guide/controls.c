/* controls.c - the example game's controls: its own name lists, defaults,
 * loading and saving, the per-frame reading and stick calibration. */
#include "controls.h"

#include <stdio.h>

/* The positions are the indexes: "JUMP" names user button 0 (GAME_JUMP). */
const char *const game_button_names[] = {
    "JUMP",  "FIRE", "MENU",   "UP",      "RIGHT",    "DOWN", "LEFT",
    "PAUSE", "MAP",  "SHIELD", "ZOOM_IN", "ZOOM_OUT", NULL,
};
const char *const game_group_names[] = { "MOVE", "LOOK", NULL };

/* The library started with a table for every button of the game: kel_init
 * makes ten user buttons, and kel_set_binding, which the rebinding screen
 * uses, never grows the table, so the game sizes it after every kel_init. */
int controls_start(void)
{
    if (kel_init() != 0)
        return -1;
    return kel_resize_buttons(GAME_BUTTON_COUNT);
}

/* The game's own controls, under whatever a file gave: a user button the
 * file left without bindings, and a group it left unset, get the defaults;
 * on a freshly started library that is every one of them. */
void controls_defaults(void)
{
    static const struct {
        int button;
        int32_t code;
    } bindings[] = {
        { GAME_JUMP, KELK_SPACE },     { GAME_JUMP, KELJ1_BUTTON0 },
        { GAME_FIRE, KELK_LCTRL },     { GAME_FIRE, KELJ1_BUTTON1 },
        { GAME_MENU, KELK_ESCAPE },    { GAME_MENU, KELJ1_BUTTON9 },
        { GAME_UP, KELK_UP },          { GAME_UP, KELJ1_UP },
        { GAME_RIGHT, KELK_RIGHT },    { GAME_RIGHT, KELJ1_RIGHT },
        { GAME_DOWN, KELK_DOWN },      { GAME_DOWN, KELJ1_DOWN },
        { GAME_LEFT, KELK_LEFT },      { GAME_LEFT, KELJ1_LEFT },
        { GAME_PAUSE, KELK_p },        { GAME_PAUSE, KELJ1_BUTTON8 },
        { GAME_MAP, KELK_m },          { GAME_MAP, KELJ1_BUTTON3 },
        { GAME_SHIELD, KELK_LSHIFT },  { GAME_SHIELD, KELJ1_BUTTON2 },
        { GAME_ZOOM_IN, KELK_EQUALS }, { GAME_ZOOM_IN, KELJ1_BUTTON4 },
        { GAME_ZOOM_OUT, KELK_MINUS }, { GAME_ZOOM_OUT, KELJ1_BUTTON5 },
    };
    int empty[GAME_BUTTON_COUNT];
    size_t i;

    /* Asked before any default goes in, since a button gets two. */
    for (i = 0; i < GAME_BUTTON_COUNT; ++i)
        empty[i] = kel_binding_count((int32_t)i) == 0;
    for (i = 0; i < sizeof bindings / sizeof bindings[0]; ++i)
        if (empty[bindings[i].button])
            kel_add_binding(bindings[i].button, bindings[i].code);
    /* Entries of 0 and above are user buttons: MOVE follows the four
     * direction buttons, so the arrow keys and the stick both move. */
    if (!kel_group_complete(GAME_MOVE))
        kel_set_group(GAME_MOVE, GAME_UP, GAME_RIGHT, GAME_DOWN, GAME_LEFT);
    /* Negative entries are inputs: LOOK is the second joystick's stick. */
    if (!kel_group_complete(GAME_LOOK))
        kel_set_group_joystick2(GAME_LOOK);
}

/* The file over the game's defaults: the player's file is loaded into the
 * freshly started library, then the defaults fill in what it left out.  No
 * file yet, as at a first start, needs no word.  A file that cannot be read,
 * or stops at an error after some of its lines were applied, is reported
 * and the library is started again, so that the player never plays with
 * half a file. */
int controls_load(const char *path)
{
    int result = kel_load_config(path, game_button_names, game_group_names);

    if (result != 0) {
        if (kel_last_load_error() != KEL_LOAD_NO_FILE)
            printf("%s: %s, using the default controls\n", path,
                   kel_load_error_text(kel_last_load_error()));
        if (controls_start() != 0)
            return -1;
    }
    controls_defaults();
    return result == 0 ? 0 : -1;
}

int controls_save(const char *path)
{
    if (kel_save_config(path, game_button_names, game_group_names) == 0)
        return 0;
    printf("%s: cannot save\n", path);
    return -1;
}

/* Called once per frame, after kel_update. */
void controls_read(struct player_input *input)
{
    int move = kel_group_state(GAME_MOVE);
    int steps;

    /* Up with down, or left with right, is a mask that kel_direction_names
     * calls "ERR"; here the two cancel. */
    if ((move & (KEL_DIR_UP | KEL_DIR_DOWN)) == (KEL_DIR_UP | KEL_DIR_DOWN))
        move &= ~(KEL_DIR_UP | KEL_DIR_DOWN);
    if ((move & (KEL_DIR_LEFT | KEL_DIR_RIGHT)) == (KEL_DIR_LEFT | KEL_DIR_RIGHT))
        move &= ~(KEL_DIR_LEFT | KEL_DIR_RIGHT);

    input->jump = kel_pressed(GAME_JUMP);
    input->fire_frames = kel_held(GAME_FIRE) ? kel_state(GAME_FIRE) : 0;
    input->fire_let_go = kel_released(GAME_FIRE);
    input->move = move;
    input->look = kel_group_state(GAME_LOOK);
    /* One step at once, then after 20 frames one every 4th frame; each
     * wheel notch one step (up is negative for the cursor). */
    steps = kel_group_repeat(GAME_MOVE, 20, 4);
    input->cursor = ((steps & KEL_DIR_DOWN) != 0) - ((steps & KEL_DIR_UP) != 0) - kel_wheel();
    input->open_menu = kel_pressed(GAME_MENU);
    input->quit = kel_pressed(KELE_QUIT);
}

/* One line per user button: its name and the names of its bindings. */
void controls_print(void)
{
    int b, i;

    for (b = 0; b < GAME_BUTTON_COUNT && b < kel_button_count; ++b) {
        printf("%s =", game_button_names[b]);
        for (i = 0; i < KEL_MAX_BINDINGS && kel_bindings[b][i] != KEL_UNUSED; ++i) {
            const char *name = kel_input_name(kel_bindings[b][i]);
            printf(" %s", name != NULL ? name : "?");
        }
        printf("\n");
    }
}

/* Calibration: the thresholds end half way between where the stick rests
 * and the furthest it was moved on each side.  A side moved less than this
 * keeps its threshold, so that a stick left alone is not made twitchy. */
enum { MIN_TRAVEL = 4096 };

/* The library opens joysticks 0 and 1 only. */
static SDL_Joystick *open_stick(int joystick)
{
    return joystick == 0 || joystick == 1 ? kel_joysticks[joystick] : NULL;
}

void calibration_start(struct calibration *c, int joystick)
{
    SDL_Joystick *stick = open_stick(joystick);
    int axis;

    c->joystick = joystick;
    for (axis = 0; axis < 2; ++axis) {
        c->rest[axis] = stick != NULL ? SDL_JoystickGetAxis(stick, axis) : 0;
        c->min[axis] = c->rest[axis];
        c->max[axis] = c->rest[axis];
    }
}

/* Once per frame while the player moves the stick around. */
void calibration_sample(struct calibration *c)
{
    SDL_Joystick *stick = open_stick(c->joystick);
    int axis;

    if (stick == NULL)
        return;
    for (axis = 0; axis < 2; ++axis) {
        Sint16 v = SDL_JoystickGetAxis(stick, axis);
        if (v < c->min[axis])
            c->min[axis] = v;
        if (v > c->max[axis])
            c->max[axis] = v;
    }
}

void calibration_finish(const struct calibration *c)
{
    /* Axis 0 is left (negative side) and right, axis 1 up and down. */
    static const int32_t negative[2] = { KEL_DIR_LEFT, KEL_DIR_UP };
    static const int32_t positive[2] = { KEL_DIR_RIGHT, KEL_DIR_DOWN };
    int axis;

    for (axis = 0; axis < 2; ++axis) {
        int32_t rest = c->rest[axis], low = c->min[axis], high = c->max[axis];
        /* A negative-side threshold is kept as a distance: the stick
         * reads as left or up below -threshold, so the half-way point
         * (rest + low) / 2 is stored negated. */
        if (rest - low >= MIN_TRAVEL)
            kel_set_threshold(c->joystick, -(rest + low) / 2, negative[axis]);
        if (high - rest >= MIN_TRAVEL)
            kel_set_threshold(c->joystick, (rest + high) / 2, positive[axis]);
    }
}
