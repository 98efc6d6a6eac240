// The checker as a program: exit status and output, run through the shell
// from a working folder, on files of every kind (FIFOs and links included).
#include "kel_test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct CheckRun {
    int status = -1;
    std::string out;
};

// Runs the program in dir with the given arguments (plain words).
CheckRun run_check(const fs::path &dir, const std::string &args) {
    const std::string command = "cd '" + dir.string() + "' && '" KELCONF_CHECK "' " + args + " 2>&1";
    CheckRun run;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

TEST(ConfigCheckProgram, ExitStatusAndOutput) {
    const fs::path dir = make_temp_dir("kelconf-check-");
    ASSERT_FALSE(dir.empty());
    fs::create_directories(dir / "sub/save");
    std::ofstream(dir / "sub/save/key.conf") << "A_BUTTON = KELK_Z\n";
    std::ofstream(dir / "good.conf") << "A_BUTTON = KELK_z\n";
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("good.conf", dir / "link");
    const struct {
        const char *where, *args;
        int status;
        const char *out;
    } cases[] = {
        {"sub", "", 1, "save/key.conf:1: unknown input name KELK_Z, it adds nothing; did you mean KELK_z?\n"},
        {"", "good.conf", 0, ""},
        {"", "link", 0, ""},
        {"", "", 2, "Kelmor: cannot read save/key.conf: no such file\n"},
        {"", "missing.conf", 2, "Kelmor: cannot read missing.conf: no such file\n"},
        {"", "sub", 2, "Kelmor: cannot read sub: not a regular file\n"},
        {"", "fifo", 2, "Kelmor: cannot read fifo: not a regular file\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.where) + " " + c.args);
        const CheckRun run = run_check(dir / c.where, c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
    }
    for (const char *option : {"-h", "--help"}) {
        SCOPED_TRACE(option);
        const CheckRun run = run_check(dir, option);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("Usage: kelconf_check [PATH]\n", 0), 0u) << run.out;
    }
    fs::remove_all(dir);
}

}  // namespace
