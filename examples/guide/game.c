/* game.c - the example game of docs/guide.md: start-up, the frame loop and
 * a menu that rebinds the controls.
 *
 *   guide_game [configuration file [frames]]   default save/key.conf
 *
 * With a frame count the game leaves after that many frames, for runs
 * without a player. */
#include "controls.h"
#include "name_entry.h"
#include "pads.h"
#include "rebind_screen.h"

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

enum { WIDTH = 320, HEIGHT = 240, SIZE = 16, FRAME_MS = 16 };
enum mode { PLAYING, CHOOSING, REBINDING, NAMING };

static int fail(const char *what)
{
    printf("%s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

/* Leaves SDL_QUIT waiting, for kel_update to see; everything else would
 * fill SDL's queue, which then drops new events, a quit request among them. */
static void drain_events(void)
{
    SDL_Event events[64];
    while (SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_ALLEVENTS & ~SDL_QUITMASK) == 64) {
    }
}

static void draw(SDL_Surface *screen, int x, int y, int firing)
{
    SDL_Rect player;
    player.x = (Sint16)x;
    player.y = (Sint16)y;
    player.w = SIZE;
    player.h = SIZE;
    SDL_FillRect(screen, NULL, SDL_MapRGB(screen->format, 0, 0, 0));
    SDL_FillRect(screen, &player,
                 firing ? SDL_MapRGB(screen->format, 255, 64, 0)
                        : SDL_MapRGB(screen->format, 255, 255, 255));
    SDL_Flip(screen);
}

int main(int argc, char **argv)
{
    const char *path = argc > 1 ? argv[1] : "save/key.conf";
    long frames = argc > 2 ? strtol(argv[2], NULL, 10) : -1;
    SDL_Surface *screen;
    struct player_input input;
    struct rebind_screen rebind;
    struct name_entry name;
    enum mode mode = PLAYING;
    int x = WIDTH / 2, y = HEIGHT / 2, choice = 0, changed = 0, charge = 0;
    long frame;

    /* Start-up: SDL with the joystick subsystem before kel_init, which opens
     * joysticks 0 and 1 only when that subsystem is up; a window, since SDL
     * reports keys only to one; then the library, sized for the game's
     * twelve buttons, then the file over the game's defaults. */
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0)
        return fail("SDL_Init");
    screen = SDL_SetVideoMode(WIDTH, HEIGHT, 32, SDL_SWSURFACE);
    if (screen == NULL)
        return fail("SDL_SetVideoMode");
    if (controls_start() != 0)
        return fail("kel_init");
    controls_load(path);
    controls_print();

    /* A press shorter than a frame still counts: at a low frame rate a
     * quick tap of jump would otherwise fall between two updates. */
    kel_set_catch_taps(1);
    /* Pads plugged in while the game runs are found. */
    pads_start();

    for (frame = 0; frames < 0 || frame < frames; ++frame) {
        kel_update();
        drain_events();
        controls_read(&input);
        if (input.quit)
            break;
        /* A player's pad left: the game waits until it is back. */
        if (pads_frame()) {
            SDL_Delay(FRAME_MS);
            continue;
        }

        if (mode == PLAYING) {
            if (input.move & KEL_DIR_LEFT)
                x -= 2;
            if (input.move & KEL_DIR_RIGHT)
                x += 2;
            if (input.move & KEL_DIR_UP)
                y -= 2;
            if (input.move & KEL_DIR_DOWN)
                y += 2;
            if (input.jump)
                y -= SIZE;
            if (input.fire_frames > 0)
                charge = input.fire_frames;
            if (input.fire_let_go)
                printf("fired, charged for %d frames\n", charge);
            if (input.open_menu) {
                mode = CHOOSING;
                printf(
                    "Choose a control with up and down, jump to change it, fire to type your name\n");
            }
        } else if (mode == CHOOSING) {
            if (input.cursor != 0) {
                choice = (choice + input.cursor + GAME_BUTTON_COUNT) % GAME_BUTTON_COUNT;
                printf("> %s\n", game_button_names[choice]);
            }
            if (input.jump) {
                rebind_start(&rebind, choice, 0);
                mode = REBINDING;
            } else if (kel_pressed(GAME_FIRE)) {
                name_entry_start(&name);
                mode = NAMING;
            } else if (input.open_menu) {
                mode = PLAYING;
            }
        } else if (mode == NAMING) {
            if (name_entry_frame(&name))
                mode = CHOOSING;
        } else if (rebind_frame(&rebind)) {
            changed = 1;
            mode = CHOOSING;
        }

        x = x < 0 ? 0 : x > WIDTH - SIZE ? WIDTH - SIZE : x;
        y = y < 0 ? 0 : y > HEIGHT - SIZE ? HEIGHT - SIZE : y;
        draw(screen, x, y, input.fire_frames > 0);
        SDL_Delay(FRAME_MS);
    }

    if (changed)
        controls_save(path);
    SDL_Quit();
    return 0;
}
