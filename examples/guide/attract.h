/* The title screen's attract mode: the game's demo plays after a while
 * without input and ends on any live press. */
#ifndef GUIDE_ATTRACT_H
#define GUIDE_ATTRACT_H

#ifdef __cplusplus
extern "C" {
#endif

struct attract {
    int idle; /* frames without a press */
};

/* Call once per frame on the title screen, after kel_update. */
void attract_frame(struct attract *a, const char *demo_path);

#ifdef __cplusplus
}
#endif

#endif
