// The command line of Kelmor's programs, in UTF-8 on every platform, as the
// library takes paths.  On Windows, main's argv comes in the ANSI code page,
// where a folder named outside it (a Japanese user name on a Western system)
// arrives as "?"; the wide command line has it whole.
#ifndef KELCONF_PROGRAM_ARGS_H
#define KELCONF_PROGRAM_ARGS_H

#ifdef _WIN32
// Replaces argc and argv with the process's wide command line in UTF-8; the
// strings live until the process ends.  Leaves them as they are when the
// wide command line cannot be read.
void utf8_command_line(int *argc, char ***argv);
#else
// POSIX hands a program its arguments as the bytes they were given.
inline void utf8_command_line(int *, char ***) {}
#endif

#endif
