#include "pads.h"

#include "kelmor.h"

#include <stdio.h>
#include <string.h>

/* Each player's pad as the game last told it; "" for none. */
static char shown[2][256];
/* Whether the player played with a pad at all. */
static int had_pad[2];

void pads_start(void)
{
    int32_t j;
    kel_set_joystick_hotplug(1);
    for (j = 0; j < 2; ++j) {
        const char *name = kel_joystick_name(j);
        snprintf(shown[j], sizeof shown[j], "%s", name != NULL ? name : "");
        had_pad[j] = name != NULL;
    }
}

int pads_frame(void)
{
    int32_t j;
    int paused = 0;
    for (j = 0; j < 2; ++j) {
        /* kel_joystick_name is NULL once the pad left. */
        const char *name = kel_joystick_name(j);
        if (kel_joysticks_changed() && strcmp(name != NULL ? name : "", shown[j]) != 0) {
            if (name != NULL)
                printf("player %d: pad %s\n", (int)j + 1, name);
            else
                printf("player %d: the pad left, plug it back in\n", (int)j + 1);
            snprintf(shown[j], sizeof shown[j], "%s", name != NULL ? name : "");
        }
        had_pad[j] = had_pad[j] || name != NULL;
        if (had_pad[j] && name == NULL)
            paused = 1;
    }
    return paused;
}
