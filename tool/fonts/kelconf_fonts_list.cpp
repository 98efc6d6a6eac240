// Runs font discovery and prints what it prints: over this system's fonts
// directories, or over the directories named on the command line. Used to
// measure discovery before the tool's first frame.
#include "font_discovery.h"

// SDL's entry point wraps main where SDL asks for it (SDL_main on Windows),
// and the listing links SDL through SDL_ttf.
#include <SDL.h>

int main(int argc, char **argv) {
    if (argc > 1)
        find_fonts_in(std::vector<std::string>(argv + 1, argv + argc));
    else
        find_fonts();
    return 0;
}
