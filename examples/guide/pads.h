/* Pads that come and go: the game says which pad each player has, when one
 * comes or leaves, and pauses while a player's pad is gone. */
#ifndef GUIDE_PADS_H
#define GUIDE_PADS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Turns hot-plug on: the game opens no joystick itself, so a rescan takes
 * nothing from it.  After kel_init. */
void pads_start(void);

/* After kel_update: when the pads changed, prints a line per player whose
 * pad came or left.  1 while a player who had a pad has none (the game
 * pauses), else 0. */
int pads_frame(void);

#ifdef __cplusplus
}
#endif

#endif
