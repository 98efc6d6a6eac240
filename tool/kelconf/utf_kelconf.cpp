// The Kelmor config tool: edits the bindings and joystick thresholds of a
// configuration file (default save/key.conf, or the first argument) in a
// 480 x 480 window, in English or Japanese.
#include "main_loop.h"
#include "options.h"

#include <cstdio>

int main(int argc, char **argv) {
    // Line by line, so that a pipe or a log file gets each line when it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    const int answered = answer_option(argc, argv);
    if (answered >= 0) return answered;

    const int failed = start_tool(argc, argv);
    if (failed) return failed;
    const int loop_failed = run_main_loop();
    const int left = leave_tool();
    return loop_failed ? loop_failed : left;
}
