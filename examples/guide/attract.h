/* The title screen's attract mode: the game's demo plays after a while
 * without input and ends on any live press.  The demo keeps the game's
 * random seed in its note, so that its play meets the same game again. */
#ifndef GUIDE_ATTRACT_H
#define GUIDE_ATTRACT_H

#ifdef __cplusplus
extern "C" {
#endif

struct attract {
    int idle;      /* frames without a press */
    int starting;  /* the demo started in this update, by the menu */
    unsigned seed; /* the random seed of the demo that plays */
};

/* Starts recording a demo of a game started with seed; call it before the
 * play's first kel_update.  0, or -1 when it cannot record. */
int attract_record(const char *demo_path, unsigned seed);

/* Starts the demo at once, for a menu's "Watch the demo": 1 when it plays,
 * with a->seed set for the game to start from, else 0.  Call it before
 * attract_frame in that update. */
int attract_start(struct attract *a, const char *demo_path);

/* Call once per frame on the title screen, after kel_update.  1 when the
 * demo starts after a while without input (the game then starts from
 * a->seed, and the next updates replay the demo), else 0. */
int attract_frame(struct attract *a, const char *demo_path);

#ifdef __cplusplus
}
#endif

#endif
