// -h, --help, --version and usage errors: answered without SDL, so no
// window ever opens.
#include "options.h"

#include "kelmor.h"

#include <cstdio>
#include <cstring>

namespace {

// Answers the command lines that need no window, and tells the caller by one number whether to go
// on. answer_command_line goes by the action that parsing left in the CommandLine: run gives -1, a
// usage error goes to standard error with 2, and help or version print to standard output and then
// share one check that the text got out. main exits with a result of 0 or more, so -1 has to stay
// the value that starts the tool.
void print_usage() {
    // The whole text is one printf format, and its one conversion is the %s that
    // kDefaultConfigPath fills. A percent sign added to the text has to be written twice, or
    // printf would look for an argument that is not there.
    std::printf(
        "Usage: utf_kelconf [--buttons NAME,...] [--groups NAME,...] [--names FILE]\n"
        "                   [--defaults FILE] [--] [PATH]\n"
        "       utf_kelconf -h | --help | --version\n"
        "\n"
        "Edits the key bindings and joystick thresholds of a Kelmor configuration\n"
        "file in a window, in English or Japanese.  PATH is the file to edit\n"
        "(default \"%s\", relative to the working directory); it must\n"
        "exist, unless --defaults is given.  Further paths are ignored; after \"--\"\n"
        "a path may begin with \"-\".\n"
        "\n"
        "A game's own names:\n"
        "  --buttons NAME,...     its user-button names, in order; every one gets a\n"
        "                         row, bound or not (default A_BUTTON ... END_BUTTON,\n"
        "                         of which the bound ones get a row)\n"
        "  --groups NAME,...      its direction-group names (default AXIS1,AXIS2);\n"
        "                         an empty list names none\n"
        "  --names FILE           both lists from a file of lines \"buttons NAME ...\"\n"
        "                         and \"groups NAME ...\" (\"#\" begins a comment),\n"
        "                         with \"title\", \"label\" and \"context\" lines: the\n"
        "                         game's title and labels, in English and Japanese\n"
        "                         (\"title_ja\", \"label_ja\"), and which buttons are\n"
        "                         read apart, so that they may share keys\n"
        "Names are letters, digits and _, at most 255 bytes, each listed once, in\n"
        "one list only, not beginning with KELCONFIG_ and no input name.\n"
        "\n"
        "A game's own defaults:\n"
        "  --defaults FILE        a configuration file of the game's defaults, only\n"
        "                         read: a button or group that PATH leaves unset\n"
        "                         takes its entry, and its thresholds stand where\n"
        "                         PATH has none; with no PATH yet the tool starts\n"
        "                         from FILE alone\n"
        "Save writes PATH (making it if need be) with every binding, group and\n"
        "threshold, and keeps every line of PATH for other names.\n"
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
        "  1  the file cannot be loaded, there is no display, no Japanese-capable\n"
        "     TrueType font is found, or events can no longer be read\n"
        "  2  a usage error: an unknown option or a bad list of names\n",
        kDefaultConfigPath);
}

}  // namespace

// Help and version break out of the switch to reach the flush at the end; run and usage_error
// return from inside it, having put nothing on standard output.
int answer_command_line(const CommandLine &line) {
    switch (line.action) {
    case CommandLine::run:
        return -1;
    case CommandLine::usage_error:
        // The reason comes from parse_command_line and may quote an argument, so it goes through
        // %s, where a percent sign in it stays plain text.
        std::fprintf(stderr, "utf_kelconf: %s\nTry 'utf_kelconf --help'.\n", line.error.c_str());
        return 2;
    case CommandLine::help:
        print_usage();
        break;
    case CommandLine::version:
        std::printf("utf_kelconf (Kelmor) %s\n", KELMOR_VERSION);
        break;
    }
    // A usage text that never arrived is no success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // A full disk behind a redirect may show only when the buffer is flushed. ferror covers
        // the other case: a line written out and failed earlier, after which the flush may have
        // nothing left to do.
        std::fprintf(stderr, "utf_kelconf: cannot write to standard output\n");
        return 1;
    }
    return 0;
}
