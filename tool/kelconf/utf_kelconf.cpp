// The Kelmor config tool: edits the bindings and joystick thresholds of a
// configuration file (default save/key.conf, or the first path) in a
// window, in English or Japanese, under the default names or a game's own.
#include "main_loop.h"
#include "options.h"
#include "program_args.h"

#include "kelmor.h"

#include <cstdio>

int main(int argc, char **argv) {
    utf8_command_line(&argc, &argv);
    // Line by line, so that a pipe or a log file gets each line when it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    kel_init_key_names();  // no name of a game may be an input name
    const CommandLine line = parse_command_line(argc, argv, true);
    const int answered = answer_command_line(line);
    if (answered >= 0) return answered;

    const int failed = start_tool(line);
    if (failed) return failed;
    const int loop_failed = run_main_loop();
    const int left = leave_tool();
    return loop_failed ? loop_failed : left;
}
