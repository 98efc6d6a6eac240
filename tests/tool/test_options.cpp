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

// Runs the tool in dir with SDL_VIDEODRIVER=driver and no DISPLAY; standard
// output goes to stdout_path when one is given, nowhere writable when it is
// "unwritable".
ToolRun run_tool(const std::vector<std::string> &args, const char *driver, const fs::path &dir,
             const char *stdout_path = nullptr) {
    std::vector<std::string> env;
    for (const std::string &e : program_environment())
        if (e.compare(0, 8, "DISPLAY=") != 0 && e.compare(0, 16, "SDL_VIDEODRIVER=") != 0) env.push_back(e);
    env.push_back(std::string("SDL_VIDEODRIVER=") + driver);
    std::vector<std::string> argv{KELCONF_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());

    const bool unwritable = stdout_path != nullptr && std::string(stdout_path) == "unwritable";
    const fs::path out = unwritable ? fs::path() : stdout_path != nullptr ? fs::path(stdout_path) : dir / "stdout";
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
    "Usage: utf_kelconf [PATH]\n       utf_kelconf -h | --help | --version\n",
    "(default \"save/key.conf\", relative to the working directory)",
    "further arguments are ignored",
    "Up, Down", "Left, Right", "Return, Space, z", "first joystick's button 0", "jump to Save",
    "q, Escape", "jump to Quit",
    "Exit status:\n  0  after Quit or closing the window\n  1  the file cannot be loaded",
};

TEST_F(ToolOptions, AnswersOrTakesThePath) {
    const std::string version = std::string("utf_kelconf (Kelmor) ") + KELCONF_VERSION + "\n";
    const struct {
        std::vector<std::string> args;
        const char *driver;
        int status;
        bool usage;       // standard output is the usage text
        std::string out;  // else standard output exactly
    } cases[] = {
        {{"-h"}, "x11", 0, true, ""},
        {{"--help"}, "x11", 0, true, ""},
        {{"--help", "key.conf", "more"}, "x11", 0, true, ""},
        {{"--version"}, "x11", 0, false, version},
        {{"--version", "--help"}, "x11", 0, false, version},
        // Everything else is a path, beginning with "-" or not.
        {{}, "dummy", 1, false, "0 joysticks detected\nsave/key.conf: cannot load\n"},
        {{"-x"}, "dummy", 1, false, "0 joysticks detected\n-x: cannot load\n"},
        {{"--"}, "dummy", 1, false, "0 joysticks detected\n--: cannot load\n"},
        {{"-help"}, "dummy", 1, false, "0 joysticks detected\n-help: cannot load\n"},
        {{"--HELP"}, "dummy", 1, false, "0 joysticks detected\n--HELP: cannot load\n"},
        {{"--version=1"}, "dummy", 1, false, "0 joysticks detected\n--version=1: cannot load\n"},
        {{"missing.conf", "--help"}, "dummy", 1, false, "0 joysticks detected\nmissing.conf: cannot load\n"},
    };
    std::string usage;
    for (const auto &c : cases) {
        std::string what;
        for (const std::string &a : c.args) what += a + " ";
        SCOPED_TRACE("utf_kelconf " + what);
        const ToolRun run = run_tool(c.args, c.driver, dir_);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, "");
        if (!c.usage) {
            EXPECT_EQ(run.out, c.out);
            continue;
        }
        for (const char *part : kUsageParts) EXPECT_NE(run.out.find(part), std::string::npos) << part;
        const std::string last = "events can no longer be read\n";  // nothing follows the text
        EXPECT_EQ(run.out.rfind(last), run.out.size() - last.size());
        if (usage.empty()) usage = run.out;
        EXPECT_EQ(run.out, usage);  // the same text for every spelling
    }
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
