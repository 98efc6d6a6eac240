#include "attract.h"

#include "kelmor.h"

enum { IDLE_FRAMES = 600 }; /* ten seconds at 60 frames a second */

void attract_frame(struct attract *a, const char *demo_path)
{
    if (kel_replay_active()) {
        /* A player is back: the next frame reads the devices again. */
        if (kel_live_pressed())
            kel_replay_stop();
        return;
    }
    if (kel_live_pressed()) {
        a->idle = 0;
        return;
    }
    /* The demo ends by itself, every input released; then the wait
     * starts over. */
    if (++a->idle >= IDLE_FRAMES && kel_replay_start(demo_path) == 0)
        a->idle = 0;
}
