// The tool's command line, run as a program: the options that answer and
// leave, and every other first argument taken as the path.  The answering
// cases run with the X11 driver and no display, where any attempt to open a
// window would show in the output.
#include "kel_test_support.h"
#include "run_program.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Read as text, so that Windows' line ends compare as "\n".
std::string file_text(const fs::path &path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the tool in dir with SDL_VIDEODRIVER=driver (unset for nullptr) and
// no DISPLAY; standard output goes to stdout_path when one is given, nowhere
// writable when it is "unwritable".
ToolRun run_tool(const std::vector<std::string> &args, const char *driver, const fs::path &dir,
                 const char *stdout_path = nullptr) {
    std::vector<std::string> env;
    for (const std::string &e : program_environment())
        if (e.compare(0, 8, "DISPLAY=") != 0 && e.compare(0, 16, "SDL_VIDEODRIVER=") != 0)
            env.push_back(e);
    if (driver != nullptr) env.push_back(std::string("SDL_VIDEODRIVER=") + driver);
    std::vector<std::string> argv{KELCONF_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());

    const bool unwritable = stdout_path != nullptr && std::string(stdout_path) == "unwritable";
    const fs::path out = unwritable               ? fs::path()
                         : stdout_path != nullptr ? fs::path(stdout_path)
                                                  : dir / "stdout";
    const fs::path err = dir / "stderr";
    ToolRun run;
    run.status = run_program(argv, env, dir, out, err);
    if (stdout_path == nullptr) run.out = file_text(out);
    run.err = file_text(err);
    return run;
}

class ToolOptions : public testing::Test {
protected:
    void SetUp() override {
        dir_ = make_temp_dir("kelconf-options-");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    fs::path dir_;
};

const char *const kUsageParts[] = {
    "Usage: utf_kelconf [--buttons NAME,...] [--groups NAME,...] [--names FILE]\n"
    "                   [--defaults FILE] [--] [PATH]\n"
    "       utf_kelconf -h | --help | --version\n",
    "(default \"save/key.conf\", relative to the working directory)",
    "Further paths are ignored",
    "--buttons NAME,...",
    "--groups NAME,...",
    "--names FILE",
    "--defaults FILE",
    "Save writes PATH",
    "Up, Down",
    "Left, Right",
    "Return, Space, z",
    "first joystick's button 0",
    "jump to Save",
    "q, Escape",
    "jump to Quit",
    "Exit status:\n  0  after Quit or closing the window\n  1  the file cannot be loaded",
    "  2  a usage error",
};

const char kTry[] = "\nTry 'utf_kelconf --help'.\n";

TEST_F(ToolOptions, AnswersOrTakesThePath) {
    const std::string version = std::string("utf_kelconf (Kelmor) ") + KELCONF_VERSION + "\n";
    const struct {
        std::vector<std::string> args;
        const char *driver;
        int status;
        bool usage;       // standard output is the usage text
        std::string out;  // else standard output exactly
        std::string err;
    } cases[] = {
        {{"-h"}, "x11", 0, true, "", ""},
        {{"--help"}, "x11", 0, true, "", ""},
        {{"--help", "key.conf", "more"}, "x11", 0, true, "", ""},
        {{"missing.conf", "--help"}, "x11", 0, true, "", ""},
        {{"--version"}, "x11", 0, false, version, ""},
        {{"--version", "--help"}, "x11", 0, false, version, ""},
        // A usage error is answered before SDL starts: the X11 driver without
        // a display would say "no display" otherwise.
        {{"-x"}, "x11", 2, false, "", std::string("utf_kelconf: unknown option -x") + kTry},
        {{"-help"}, "x11", 2, false, "", std::string("utf_kelconf: unknown option -help") + kTry},
        {{"--HELP"}, "x11", 2, false, "", std::string("utf_kelconf: unknown option --HELP") + kTry},
        {{"--version=1"},
         "x11",
         2,
         false,
         "",
         std::string("utf_kelconf: unknown option --version=1") + kTry},
        {{"key.conf", "-x", "--help"},
         "x11",
         2,
         false,
         "",
         std::string("utf_kelconf: unknown option -x") + kTry},
        {{"--buttons"},
         "x11",
         2,
         false,
         "",
         std::string("utf_kelconf: --buttons needs a list of names") + kTry},
        {{"--buttons", "JUMP,JUMP"},
         "x11",
         2,
         false,
         "",
         std::string("utf_kelconf: button names: JUMP is listed twice") + kTry},
        {{"--names", "missing.names"},
         "x11",
         2,
         false,
         "",
         std::string("utf_kelconf: cannot read missing.names: no such file") + kTry},
        {{"--defaults"},
         "x11",
         2,
         false,
         "",
         std::string("utf_kelconf: --defaults needs a file") + kTry},
        {{"--defaults=", "key.conf"},
         "x11",
         2,
         false,
         "",
         std::string("utf_kelconf: --defaults needs a file") + kTry},
        // The game's defaults must load; a player's file that is there but
        // cannot be loaded still stops the tool.
        {{"--defaults", "missing.defaults", "key.conf"},
         "dummy",
         1,
         false,
         "0 joysticks detected\nmissing.defaults: cannot load\n",
         ""},
        {{"--defaults=good.defaults", "folder.conf"},
         "dummy",
         1,
         false,
         "0 joysticks detected\nfolder.conf: cannot load\n",
         ""},
        // Paths: the first counts; after "--" one may begin with "-".
        {{}, "dummy", 1, false, "0 joysticks detected\nsave/key.conf: cannot load\n", ""},
        {{"--"}, "dummy", 1, false, "0 joysticks detected\nsave/key.conf: cannot load\n", ""},
        {{"--", "-x"}, "dummy", 1, false, "0 joysticks detected\n-x: cannot load\n", ""},
        {{"--", "--help"}, "dummy", 1, false, "0 joysticks detected\n--help: cannot load\n", ""},
        {{"-"}, "dummy", 1, false, "0 joysticks detected\n-: cannot load\n", ""},
        {{"first.conf", "second.conf"},
         "dummy",
         1,
         false,
         "0 joysticks detected\nfirst.conf: cannot load\n",
         ""},
        {{"--buttons=JUMP,RUN", "--groups", "", "game.conf"},
         "dummy",
         1,
         false,
         "0 joysticks detected\ngame.conf: cannot load\n",
         ""},
        // No display: the X11 driver asked for without one.
        {{"key.conf"}, "x11", 1, false, "", "utf_kelconf: no display\n"},
    };
    std::ofstream(dir_ / "good.defaults") << "A_BUTTON = KELK_z\n";
    fs::create_directory(dir_ / "folder.conf");
    std::string usage;
    for (const auto &c : cases) {
        std::string what;
        for (const std::string &a : c.args) what += a + " ";
        SCOPED_TRACE("utf_kelconf " + what);
        const ToolRun run = run_tool(c.args, c.driver, dir_);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        if (!c.usage) {
            EXPECT_EQ(run.out, c.out);
            continue;
        }
        for (const char *part : kUsageParts)
            EXPECT_NE(run.out.find(part), std::string::npos) << part;
        const std::string last = "a bad list of names\n";  // nothing follows the text
        EXPECT_EQ(run.out.rfind(last), run.out.size() - last.size());
        if (usage.empty()) usage = run.out;
        EXPECT_EQ(run.out, usage);  // the same text for every spelling
    }
}

// Without SDL_VIDEODRIVER and without a display SDL falls back to a driver
// that shows nothing (a text-mode one, or one that draws into memory), or to
// none: the tool says so rather than run unseen.
TEST_F(ToolOptions, NoDisplayWhenSdlPicksADriverThatShowsNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "skipped: SDL for Windows has only drivers that show a window";
#endif
    std::ofstream(dir_ / "key.conf") << "A_BUTTON = KELK_z\n";
    const ToolRun run = run_tool({"key.conf"}, nullptr, dir_);
    EXPECT_EQ(run.status, 1);
    // SDL's own complaints may come first.
    const std::string line = "utf_kelconf: no display\n";
    ASSERT_GE(run.err.size(), line.size()) << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - line.size()), line);
    EXPECT_EQ(run.out.find("joysticks detected"), std::string::npos);
}

TEST_F(ToolOptions, TextThatCannotBeWrittenIsAFailure) {
    for (const char *option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        const ToolRun run = run_tool({option}, "x11", dir_, "unwritable");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "utf_kelconf: cannot write to standard output\n");
    }
}

}  // namespace
