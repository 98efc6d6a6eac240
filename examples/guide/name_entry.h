/* name_entry.h - the example game's entry of the player's name. */
#ifndef GUIDE_NAME_ENTRY_H
#define GUIDE_NAME_ENTRY_H

#include "kelmor.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { NAME_BYTES = 48 };

struct name_entry {
    int active;            /* 1 while the player types */
    char text[NAME_BYTES]; /* the name so far, UTF-8, NUL-terminated */
};

/* Starts typing: text input on, an empty name. */
void name_entry_start(struct name_entry *entry);

/* One frame, after kel_update: takes every character typed in it.  1 in
 * the frame that Return ends the entry (text input off again), else 0. */
int name_entry_frame(struct name_entry *entry);

#ifdef __cplusplus
}
#endif

#endif
