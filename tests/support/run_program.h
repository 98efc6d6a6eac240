// Runs a program as a child process and waits for it, one implementation per
// platform (run_program_posix.cpp, run_program_win.cpp).
#ifndef KELMOR_RUN_PROGRAM_H
#define KELMOR_RUN_PROGRAM_H

#include <filesystem>
#include <string>
#include <vector>

// Runs argv[0] with the arguments argv[1..] and exactly the environment env
// ("NAME=value" entries) in the folder dir, its standard output into the
// file out (or into a stream that cannot be written when out is empty) and
// its standard error into the file err. Returns the exit status, or -1 when
// the program could not be run or did not exit normally.
int run_program(const std::vector<std::string> &argv, const std::vector<std::string> &env,
                const std::filesystem::path &dir, const std::filesystem::path &out,
                const std::filesystem::path &err);

// The environment of this process, as "NAME=value" entries.
std::vector<std::string> program_environment();

#endif
