// kelconf_check: reports what the library would skip, cut or stop at in a
// configuration file, without SDL or a window.
#include "config_check.h"

#include "kelmor.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kDefaultPath[] = "save/key.conf";

void print_usage() {
    std::printf(
        "Usage: kelconf_check [PATH]\n"
        "       kelconf_check -h | --help\n"
        "\n"
        "Checks a Kelmor configuration file (default \"%s\") against the\n"
        "default user-button and group names and prints one line\n"
        "\"PATH:LINE: what\" for each thing that a load would skip, cut or stop\n"
        "at: unknown names (with the nearest known name when one is close), lines\n"
        "of more than nine words, words of 256 characters or more, threshold keys\n"
        "that name no threshold, group lines without four entries that resolve,\n"
        "bindings beyond the eighth, inputs bound twice to one user button, and a\n"
        "last line without a line end.  The file is only read.\n"
        "\n"
        "Exit status:\n"
        "  0  nothing to report\n"
        "  1  something reported\n"
        "  2  the file cannot be read\n",
        kDefaultPath);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc > 1 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        print_usage();
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    const char *path = argc > 1 ? argv[1] : kDefaultPath;
    kel_init_key_names();
    const CheckResult result = check_config_file(path);
    const std::string out = format_check(path, result);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return result.status;
}
