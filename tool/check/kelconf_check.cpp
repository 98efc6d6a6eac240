// kelconf_check: reports what the library would skip, cut or stop at in
// configuration files, without SDL or a window.
#include "config_check.h"
#include "program_args.h"

#include "kelmor.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Shared by two outputs: the head of the full help on standard output, and the lines after the
// message of a usage error on standard error.
const char kSynopsis[] =
    "Usage: kelconf_check [--buttons NAME,...] [--groups NAME,...] [--names FILE] [--] [PATH...]\n"
    "       kelconf_check -h | --help | --version\n";

// The format takes two strings in order, the synopsis and then the default path; a literal percent
// sign added to this text would have to be doubled.
void print_usage() {
    std::printf(
        "%s"
        "\n"
        "Checks Kelmor configuration files (default \"%s\"), each in turn,\n"
        "against the user-button and group names and prints one line\n"
        "\"PATH:LINE: what\" for each thing that a load would skip, cut or stop\n"
        "at: unknown names (with the nearest known name when one is close), lines\n"
        "of more than nine words, words of 256 characters or more, threshold keys\n"
        "that name no threshold, group lines without four entries that resolve,\n"
        "bindings beyond the eighth, inputs bound twice to one user button, and a\n"
        "last line without a line end.  It also notes each input bound to more\n"
        "than one user button (of one context, when a names file gives\n"
        "contexts).  The files are only read, at most 16 MB each.\n"
        "\n"
        "A game's own names, as utf_kelconf takes them:\n"
        "  --buttons NAME,...     the user-button names (default A_BUTTON ... END_BUTTON)\n"
        "  --groups NAME,...      the direction-group names (default AXIS1,AXIS2)\n"
        "  --names FILE           both from a file of \"buttons NAME ...\" and\n"
        "                         \"groups NAME ...\" lines, with its contexts\n"
        "                         (\"context CONTEXT NAME ...\")\n"
        "\n"
        "Exit status, the worst over all files:\n"
        "  0  nothing to report (inputs on several user buttons are only noted)\n"
        "  1  something reported\n"
        "  2  a file cannot be read, or a usage error\n",
        kSynopsis, kDefaultConfigPath);
}

// 0, or 1 when standard output could not take the text.
int answered() {
    // The flush pushes out what is still buffered, so a full disk shows up here; ferror also
    // catches a write that failed earlier, which a later flush need not report.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "kelconf_check: cannot write to standard output\n");
    return 1;
}

}  // namespace

int main(int argc, char **argv) {
    // Takes both by address and so may replace them, which is why it runs before anything reads
    // the arguments.
    utf8_command_line(&argc, &argv);
    // The check below needs this table filled as well, since it looks up every input name there.
    kel_init_key_names();  // no name of a game may be an input name
    const CommandLine line = parse_command_line(argc, argv);
    // Every case but run returns, so below here the command line is known to be valid.
    switch (line.action) {
    case CommandLine::usage_error:
        std::fprintf(stderr, "kelconf_check: %s\n%s", line.error.c_str(), kSynopsis);
        return 2;
    case CommandLine::help:
        print_usage();
        return answered();
    case CommandLine::version:
        std::printf("kelconf_check (Kelmor) %s\n", KELMOR_VERSION);
        return answered();
    case CommandLine::run:
        break;
    }
    std::vector<std::string> paths = line.paths;
    if (paths.empty()) paths.emplace_back(kDefaultConfigPath);
    int worst = 0;
    for (const std::string &path : paths) {
        // Since a sink is given, result.notes stays empty and each note is printed once, as it is
        // found.
        const NoteSink print = [&path](const CheckNote &note) {
            const std::string out = format_note(path, note);
            std::fwrite(out.data(), 1, out.size(), stdout);
        };
        const CheckResult result =
            check_config_file(path.c_str(), line.names.button_names(), line.names.group_names(),
                              line.names.button_contexts(), print);
        // Notes may already be out by now, as when the file changes between the two passes; the
        // remaining paths are still checked.
        if (result.status == 2) {
            // Notes and the end of a read go to their own streams, in order.
            const std::string out = format_check(path, result);
            std::fflush(stdout);
            std::fwrite(out.data(), 1, out.size(), stderr);
        }
        // Statuses rank by severity, so files giving 1, 2 and 0 exit with 2.
        if (result.status > worst) worst = result.status;
    }
    // A failed flush gives 2 even if every file came to 0, because buffered notes were lost.
    return std::fflush(stdout) == 0 ? worst : 2;
}
