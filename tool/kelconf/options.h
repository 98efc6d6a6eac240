// The command-line options that answer without starting the tool.
#ifndef KELCONF_OPTIONS_H
#define KELCONF_OPTIONS_H

// Answers -h / --help (usage) and --version when it is the first argument:
// returns the exit status, 0, or 1 when standard output could not take the
// text.  -1 when the first argument is none of them: it is the path then.
int answer_option(int argc, char **argv);

#endif
