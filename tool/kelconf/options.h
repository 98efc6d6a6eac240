// The command-line options that answer without starting the tool.
#ifndef KELCONF_OPTIONS_H
#define KELCONF_OPTIONS_H

#include "name_lists.h"

// Answers -h / --help (usage) and --version on standard output, and a usage
// error on standard error: returns the exit status, 0 (1 when standard
// output could not take the text) or 2.  -1 when the tool is to run.
int answer_command_line(const CommandLine &line);

#endif
