/* Leaks one block through the library's allocator after starting SDL, so
 * that a run with the leak suppressions can show that the library's own
 * leaks are still reported. */
#include "allocation.h"
#include "kelmor.h"

#include <stdio.h>

int main(void) {
    void *volatile block;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0 || kel_init() != 0) {
        printf("leak_canary: SDL or Kelmor did not start\n");
        return 2;
    }
    block = kel_realloc(NULL, 4242);
    block = NULL;
    SDL_Quit();
    return block != NULL;
}
