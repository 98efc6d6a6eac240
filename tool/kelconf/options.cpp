// -h, --help and --version: printed without SDL, so no window ever opens.
#include "options.h"

#include "kelmor.h"
#include "main_loop.h"

#include <cstdio>
#include <cstring>


namespace {

void print_usage() {
    std::printf(
        "Usage: utf_kelconf [PATH]\n"
        "       utf_kelconf -h | --help | --version\n"
        "\n"
        "Edits the key bindings and joystick thresholds of a Kelmor configuration\n"
        "file in a 480 x 480 window, in English or Japanese.  PATH is the file to\n"
        "edit (default \"%s\", relative to the working directory); it must\n"
        "exist.  A path may begin with \"-\"; further arguments are ignored.\n"
        "\n"
        "Menu:\n"
        "  Up, Down               move the cursor (also the first joystick's stick)\n"
        "  Left, Right            change the language, the font or the binding column\n"
        "                         (also the first joystick's stick)\n"
        "  Return, Space, z       activate (also the first joystick's button 0):\n"
        "                         on a binding, take the next key, joystick direction\n"
        "                         or button, or mouse button as the new binding; on\n"
        "                         Threshold1/2, move the stick to its extremes, then\n"
        "                         activate again; on Save, write the file; on Quit,\n"
        "                         leave\n"
        "  s                      jump to Save\n"
        "  q, Escape              jump to Quit\n"
        "Closing the window leaves at once; nothing is saved but through Save.\n"
        "\n"
        "Exit status:\n"
        "  0  after Quit or closing the window\n"
        "  1  the file cannot be loaded, no window can be opened, no Japanese-capable\n"
        "     TrueType font is found, or events can no longer be read\n",
        kDefaultConfigPath);
}

}  // namespace

int answer_option(int argc, char **argv) {
    if (argc < 2 || argv[1] == nullptr) return -1;
    const char *option = argv[1];
    if (std::strcmp(option, "-h") == 0 || std::strcmp(option, "--help") == 0)
        print_usage();
    else if (std::strcmp(option, "--version") == 0)
        std::printf("utf_kelconf (Kelmor) %s\n", KELMOR_VERSION);
    else
        return -1;
    // A usage text that never arrived is no success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "utf_kelconf: cannot write to standard output\n");
        return 1;
    }
    return 0;
}
