#include "attract.h"

#include <stdio.h>

#include "kelmor.h"

enum { IDLE_FRAMES = 600 }; /* ten seconds at 60 frames a second */

int attract_record(const char *demo_path, unsigned seed)
{
    char note[32];
    if (kel_record_start(demo_path) != 0)
        return -1;
    /* Before the first frame: the note goes in at the top of the file. */
    sprintf(note, "seed %u", seed);
    return kel_record_note(note);
}

static int play_demo(struct attract *a, const char *demo_path)
{
    const char *note;
    if (kel_replay_start(demo_path) != 0)
        return 0;
    note = kel_replay_note();
    /* A demo without its seed would play another game than it shows. */
    if (note == NULL || sscanf(note, "seed %u", &a->seed) != 1) {
        kel_replay_stop();
        return 0;
    }
    return 1;
}

int attract_start(struct attract *a, const char *demo_path)
{
    a->idle = 0;
    a->starting = play_demo(a, demo_path);
    return a->starting;
}

int attract_frame(struct attract *a, const char *demo_path)
{
    if (kel_replay_active()) {
        /* The key that chose the demo is this update's live press: it
         * does not end the demo. */
        if (a->starting)
            a->starting = 0;
        else if (kel_live_pressed())
            kel_replay_stop(); /* a player is back */
        return 0;
    }
    if (kel_live_pressed()) {
        a->idle = 0;
        return 0;
    }
    /* The demo ends by itself, every input released; then the wait
     * starts over. */
    if (++a->idle < IDLE_FRAMES)
        return 0;
    a->idle = 0;
    return play_demo(a, demo_path);
}
