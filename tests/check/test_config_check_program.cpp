// The checker as a program: options, exit status and what goes to which
// stream, run through the shell from a working folder, on files of every
// kind (FIFOs and links included) and with a game's names.
#include "kel_test_support.h"

#include "file_text.h"
#include "kelmor.h"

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
    std::string out, err;
};

// Runs the program in dir with the given arguments (shell words), after the
// shell command before (a limit, say).
CheckRun run_check(const fs::path &dir, const std::string &args, const std::string &before = "") {
    const fs::path err = dir / ".stderr";
    const std::string command = "cd '" + dir.string() + "' && " + before + "'" KELCONF_CHECK "' " +
                                args + " 2>'" + err.string() + "'";
    CheckRun run;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = pclose(pipe);
    if (status != -1 && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.err = read_file(err);
    fs::remove(err);
    return run;
}

const char kSynopsis[] =
    "Usage: kelconf_check [--buttons NAME,...] [--groups NAME,...] [--names FILE] [--] [PATH...]\n"
    "       kelconf_check -h | --help | --version\n";

TEST(ConfigCheckProgram, ExitStatusAndOutput) {
    const fs::path dir = make_temp_dir("kelconf-check-");
    ASSERT_FALSE(dir.empty());
    fs::create_directories(dir / "sub/save");
    std::ofstream(dir / "sub/save/key.conf") << "A_BUTTON = KELK_Z\n";
    std::ofstream(dir / "good.conf") << "A_BUTTON = KELK_z\n";
    std::ofstream(dir / "-dash.conf") << "A_BUTTON = KELK_z\n";
    std::ofstream(dir / "double.conf")
        << "A_BUTTON = KELK_z KELK_z\nB_BUTTON = KELK_x\nC_BUTTON = KELK_x KELK_z\n";
    std::ofstream(dir / "conflict.conf")
        << "A_BUTTON = KELK_z KELJ1_BUTTON0\nE_BUTTON = KELJ1_BUTTON0\n";
    std::ofstream(dir / "unused.conf") << "AXIS1 = KEL_UNUSED KELK_a KEL_UNUSED KELK_b\n";
    std::ofstream(dir / "game.conf")
        << "THROW = KELK_t\nGRAB = KELK_g\nMOVE = KELK_w KELK_d KELK_s KELK_a\n";
    std::ofstream(dir / "game.names") << "buttons THROW GRAB\ngroups MOVE\n";
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // 16 MB, the most a file checked may hold, and a byte more, of zero
    // bytes (which separate words): the files hold no block on the disk.
    std::ofstream(dir / "limit.conf").close();
    fs::resize_file(dir / "limit.conf", 16 << 20);
    std::ofstream(dir / "past.conf").close();
    fs::resize_file(dir / "past.conf", (16 << 20) + 1);
    fs::create_symlink("good.conf", dir / "link");
    const std::string version = std::string("kelconf_check (Kelmor) ") + KELMOR_VERSION + "\n";
    const struct {
        const char *where, *args;
        int status;
        std::string out, err;
    } cases[] = {
        {"sub", "", 1,
         "save/key.conf:1: unknown input name KELK_Z, it adds nothing; did you mean KELK_z?\n", ""},
        {"", "good.conf", 0, "", ""},
        {"", "link", 0, "", ""},
        {"", "", 2, "", "Kelmor: cannot read save/key.conf: no such file\n"},
        {"", "missing.conf", 2, "", "Kelmor: cannot read missing.conf: no such file\n"},
        {"", "sub", 2, "", "Kelmor: cannot read sub: not a regular file\n"},
        {"", "fifo", 2, "", "Kelmor: cannot read fifo: not a regular file\n"},
        {"", "/dev/zero", 2, "", "Kelmor: cannot read /dev/zero: not a regular file\n"},
        {"", "limit.conf", 0, "", ""},
        {"", "past.conf", 2, "",
         "Kelmor: cannot read past.conf: larger than 16 MB, more than a configuration file checked here may hold\n"},
        // Each path in turn; the status is the worst.
        {"", "good.conf sub/save/key.conf missing.conf good.conf", 2,
         "sub/save/key.conf:1: unknown input name KELK_Z, it adds nothing; did you mean KELK_z?\n",
         "Kelmor: cannot read missing.conf: no such file\n"},
        {"", "sub/save/key.conf good.conf", 1,
         "sub/save/key.conf:1: unknown input name KELK_Z, it adds nothing; did you mean KELK_z?\n",
         ""},
        {"", "-- -dash.conf", 0, "", ""},
        // One note per fault.
        {"", "unused.conf", 1,
         "unused.conf:1: KEL_UNUSED names no input, the group line is ignored\n", ""},
        // An input on two user buttons is noted, not a fault; twice on one is
        // the note of its own.
        {"", "double.conf", 1,
         "double.conf:1: A_BUTTON is bound to KELK_z twice (first on line 1)\n"
         "double.conf:3: KELK_x is bound to more than one user button: B_BUTTON (line 2), C_BUTTON (line 3)\n"
         "double.conf:3: KELK_z is bound to more than one user button: A_BUTTON (line 1), C_BUTTON (line 3)\n",
         ""},
        {"", "conflict.conf", 0,
         "conflict.conf:2: KELJ1_BUTTON0 is bound to more than one user button: A_BUTTON (line 1), "
         "E_BUTTON (line 2)\n",
         ""},
        // A game's names.
        {"", "game.conf", 1,
         "game.conf:1: unknown user-button or group name THROW, the line is ignored\n"
         "game.conf:2: unknown user-button or group name GRAB, the line is ignored\n"
         "game.conf:3: unknown user-button or group name MOVE, the line is ignored\n",
         ""},
        {"", "--buttons THROW,GRAB --groups MOVE game.conf", 0, "", ""},
        {"", "--names game.names game.conf", 0, "", ""},
        {"", "--buttons=THROW game.conf", 1,
         "game.conf:2: unknown user-button or group name GRAB, the line is ignored\n"
         "game.conf:3: unknown user-button or group name MOVE, the line is ignored\n",
         ""},
        // Options.
        {"", "--version", 0, version, ""},
        {"", "-x good.conf", 2, "", std::string("kelconf_check: unknown option -x\n") + kSynopsis},
        {"", "good.conf --bogus", 2, "",
         std::string("kelconf_check: unknown option --bogus\n") + kSynopsis},
        // The config tool's option: the checker reads no defaults.
        {"", "--defaults good.conf", 2, "",
         std::string("kelconf_check: unknown option --defaults\n") + kSynopsis},
        {"", "--buttons KELK_a good.conf", 2, "",
         std::string("kelconf_check: button names: KELK_a is an input name\n") + kSynopsis},
        {"", "--groups A_BUTTON good.conf", 2, "",
         std::string("kelconf_check: A_BUTTON is both a button name and a group name\n") +
             kSynopsis},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.where) + " " + c.args);
        const CheckRun run = run_check(dir / c.where, c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
    for (const char *option : {"-h", "--help", "good.conf --help"}) {
        SCOPED_TRACE(option);
        const CheckRun run = run_check(dir, option);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind(kSynopsis, 0), 0u) << run.out;
        EXPECT_NE(run.out.find("--names FILE"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
    // The maze game's menu and play buttons share the arrows, Return, Space
    // and Escape: no conflict in two contexts; seven with them merged, and
    // as many without contexts.
    const fs::path data = KEL_DATA "/check";
    const std::string clashes = read_file(data / "maze_one_context.out");
    ASSERT_NE(clashes, "");
    const struct {
        const char *args;
        std::string out;
    } maze[] = {
        {"--names maze.names maze.conf", ""},
        {"--names maze_one_context.names maze.conf", clashes},
        {"--names maze.names --groups=P1_MOVE,P2_MOVE --buttons=MENU_UP,MENU_DOWN,MENU_LEFT,MENU_RIGHT,MENU_OK,"
         "MENU_BACK,P1_UP,P1_DOWN,P1_LEFT,P1_RIGHT,P1_DIG,P2_UP,P2_DOWN,P2_LEFT,P2_RIGHT,P2_DIG,PAUSE maze.conf",
         ""},
        {"--groups=P1_MOVE,P2_MOVE --buttons=MENU_UP,MENU_DOWN,MENU_LEFT,MENU_RIGHT,MENU_OK,MENU_BACK,P1_UP,"
         "P1_DOWN,P1_LEFT,P1_RIGHT,P1_DIG,P2_UP,P2_DOWN,P2_LEFT,P2_RIGHT,P2_DIG,PAUSE maze.conf",
         clashes},
    };
    for (const auto &c : maze) {
        SCOPED_TRACE(c.args);
        const CheckRun run = run_check(data, c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
    const CheckRun full = run_check(dir, "--help >/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "kelconf_check: cannot write to standard output\n");
    fs::remove_all(dir);
}

// A file far past the limit, with far less memory than the file's size: a
// clear message, not an abort.  The sanitizers' shadow memory needs more
// address space than the limit leaves.
TEST(ConfigCheckProgram, AGigabyteFileInLittleMemoryIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "skipped: an address space limit leaves AddressSanitizer no room";
#endif
    const fs::path dir = make_temp_dir("kelconf-check-big-");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "big.conf") << "A_BUTTON = KELK_Z\n";
    fs::resize_file(dir / "big.conf", uintmax_t{1} << 30);
    const CheckRun run = run_check(dir, "big.conf", "ulimit -v 300000 && ");
    fs::remove_all(dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(
        run.err,
        "Kelmor: cannot read big.conf: larger than 16 MB, more than a configuration file checked "
        "here may hold\n");
}

}  // namespace
