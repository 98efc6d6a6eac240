/* A small C99 game's own CI test: it replays a recording of a short play
 * with SDL_VIDEODRIVER=dummy and checks where the play left the game.
 *   replay_check RECORDING      e.g. examples/guide/walk.rec */
#include <stdio.h>
#include <string.h>

#include <SDL.h>

#include "kelmor.h"

enum { JUMP = 0 };

struct game {
    int x, y, jumps;
    char name[16];
};

/* Steps come from presses, not held states: a direction kept down moves the game by one, and left
   with right in one frame cancels out. */
static void game_frame(struct game *g)
{
    int32_t steps = kel_group_pressed(0);
    int32_t c;
    if (steps & KEL_DIR_LEFT)
        --g->x;
    if (steps & KEL_DIR_RIGHT)
        ++g->x;
    if (steps & KEL_DIR_UP)
        --g->y;
    if (steps & KEL_DIR_DOWN)
        ++g->y;
    if (kel_pressed(JUMP))
        ++g->jumps;
    while ((c = kel_next_char()) != 0) {
        size_t n = strlen(g->name);
        /* No terminator is written here: main zeroes the struct, and n + 1 < 16 stops at 15
           letters, so the last byte stays 0. Other characters are taken and dropped. */
        if (c >= 'A' && c <= 'Z' && n + 1 < sizeof g->name)
            g->name[n] = (char)c;
    }
}

int main(int argc, char **argv)
{
    struct game g = { 0, 0, 0, { 0 } };
    int frames = 0;
    if (argc != 2) {
        fprintf(stderr, "usage: replay_check RECORDING\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_SetVideoMode(64, 64, 32, SDL_SWSURFACE) == NULL) {
        fprintf(stderr, "replay_check: %s\n", SDL_GetError());
        return 1;
    }
    if (kel_init() != 0)
        return 1;
    kel_set_catch_taps(1);
    kel_set_group_arrows(0);
    kel_add_binding(JUMP, KELK_z);
    if (kel_replay_start(argv[1]) != 0)
        return 1;
    /* The cap ends a replay that does not finish by itself; 1000 frames then fail the comparison
       with 41. */
    while (kel_replay_active() && frames < 1000) {
        SDL_Event e;
        kel_update();
        while (SDL_PollEvent(&e)) {
        }
        game_frame(&g);
        ++frames;
    }
    SDL_Quit();
    printf("x %d y %d jumps %d name %s frames %d\n", g.x, g.y, g.jumps, g.name, frames);
    /* Net results: x 3 is three more steps right than left, y -1 one more up than down. */
    if (g.x != 3 || g.y != -1 || g.jumps != 2 || strcmp(g.name, "KEL") != 0 || frames != 41) {
        fprintf(stderr, "replay_check: the game did not end where the play left it\n");
        return 1;
    }
    return 0;
}
