// The configuration file: the reader's lexical rules and kinds of line, the
// canonical writer, failing streams, and load and save on real files.
#include "kel_internal.h"
#include "kel_test_support.h"
#include "kelmor.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// An SDL_RWops over a string: reads take bytes from the front of `text`,
// writes append to it.  Writes succeed until `budget` bytes have gone in; the
// write that would pass it stores what fits and reports a short count, or -1
// when report_error is set.
struct StreamState {
    std::string text;
    size_t read_pos = 0;
    bool single_byte_reads = true;
    size_t budget = SIZE_MAX;
    bool report_error = false;
    bool failed = false;
    int writes_after_failure = 0;
};

StreamState &state_of(SDL_RWops *rw) { return *static_cast<StreamState *>(rw->hidden.unknown.data1); }

int SDLCALL stream_seek(SDL_RWops *, int, int) { return -1; }
int SDLCALL stream_close(SDL_RWops *) { return 0; }  // the owner frees it

int SDLCALL stream_read(SDL_RWops *rw, void *ptr, int size, int num) {
    StreamState &s = state_of(rw);
    if (size != 1 || num != 1) s.single_byte_reads = false;
    if (size <= 0 || num <= 0) return 0;
    const size_t n = std::min(static_cast<size_t>(size) * num, s.text.size() - s.read_pos) / size * size;
    std::memcpy(ptr, s.text.data() + s.read_pos, n);
    s.read_pos += n;
    return static_cast<int>(n / size);
}

int SDLCALL stream_write(SDL_RWops *rw, const void *ptr, int size, int num) {
    StreamState &s = state_of(rw);
    if (s.failed) ++s.writes_after_failure;
    const size_t bytes = static_cast<size_t>(size) * num;
    if (bytes <= s.budget) {
        s.text.append(static_cast<const char *>(ptr), bytes);
        s.budget -= bytes;
        return num;
    }
    s.text.append(static_cast<const char *>(ptr), s.budget);
    const int stored = static_cast<int>(s.budget / size);
    s.budget = 0;
    s.failed = true;
    return s.report_error ? -1 : stored;
}

class TestStream {
public:
    explicit TestStream(std::string text = "") : rw_(SDL_AllocRW()) {
        state.text = std::move(text);
        rw_->seek = stream_seek;
        rw_->read = stream_read;
        rw_->write = stream_write;
        rw_->close = stream_close;
        rw_->hidden.unknown.data1 = &state;
    }
    ~TestStream() { SDL_FreeRW(rw_); }
    TestStream(const TestStream &) = delete;
    TestStream &operator=(const TestStream &) = delete;
    SDL_RWops *rw() { return rw_; }
    StreamState state;

private:
    SDL_RWops *rw_;
};

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const fs::path &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Every file under dir with its contents, directories as "<dir>".
std::map<std::string, std::string> snapshot(const fs::path &dir) {
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(dir))
        files[fs::relative(entry.path(), dir).string()] =
            entry.is_directory() ? "<dir>" : read_file(entry.path());
    return files;
}

class TempDir {
public:
    TempDir() {
        std::string name = (fs::temp_directory_path() / "kelmor-config-XXXXXX").string();
        if (mkdtemp(&name[0]) != nullptr) path_ = name;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

std::string name_of(int32_t code) {
    const char *name = code <= 0 && code >= KEL_UNUSED ? kel_key_names[-code] : nullptr;
    return name != nullptr ? name : std::to_string(code);
}

// What differs from a freshly started library, one item per change:
// "b0=KELK_z,KELK_x" (bindings of user button 0), "g1=KELK_w,6,KELK_s,8"
// (entries of group 1, user buttons by index), "j0L=3000" (a threshold),
// "buttons=20" / "groups=4" (table sizes).  Empty for the start-up state.
std::string changes() {
    std::vector<std::string> items;
    if (kel_button_count != 10) items.push_back("buttons=" + std::to_string(kel_button_count));
    if (kel_group_count != 2) items.push_back("groups=" + std::to_string(kel_group_count));
    for (int32_t b = 0; b < kel_button_count; ++b) {
        std::string item = "b" + std::to_string(b) + "=";
        for (int k = 0; k < KEL_MAX_BINDINGS && kel_bindings[b][k] != KEL_UNUSED; ++k)
            item += (k > 0 ? "," : "") + name_of(kel_bindings[b][k]);
        if (kel_bindings[b][0] != KEL_UNUSED) items.push_back(item);
    }
    for (int32_t g = 0; g < kel_group_count; ++g) {
        const int16_t *e = kel_groups[g];
        if (std::all_of(e, e + 4, [](int16_t v) { return v == KEL_UNUSED; })) continue;
        std::string item = "g" + std::to_string(g) + "=";
        for (int k = 0; k < 4; ++k) item += (k > 0 ? "," : "") + (e[k] < 0 ? name_of(e[k]) : std::to_string(e[k]));
        items.push_back(item);
    }
    for (int j = 0; j < 2; ++j) {
        const std::pair<const char *, int32_t> thresholds[] = {
            {"R", kel_pos_threshold[j][0]},
            {"L", kel_neg_threshold[j][0]},
            {"U", kel_neg_threshold[j][1]},
            {"D", kel_pos_threshold[j][1]},
        };
        for (const auto &t : thresholds)
            if (t.second != 8192) items.push_back("j" + std::to_string(j) + t.first + "=" + std::to_string(t.second));
    }
    std::string joined;
    for (const std::string &item : items) joined += (joined.empty() ? "" : " ") + item;
    return joined;
}

const std::string kStartThresholds =
    "KELCONFIG_JOYSTICK0_THRESHOULD_RIGHT=8192\n"
    "KELCONFIG_JOYSTICK0_THRESHOULD_LEFT=8192\n"
    "KELCONFIG_JOYSTICK0_THRESHOULD_UP=8192\n"
    "KELCONFIG_JOYSTICK0_THRESHOULD_DOWN=8192\n"
    "KELCONFIG_JOYSTICK1_THRESHOULD_RIGHT=8192\n"
    "KELCONFIG_JOYSTICK1_THRESHOULD_LEFT=8192\n"
    "KELCONFIG_JOYSTICK1_THRESHOULD_UP=8192\n"
    "KELCONFIG_JOYSTICK1_THRESHOULD_DOWN=8192\n";

const fs::path kData = KEL_CONFIG_DATA;

// The tables of the written example file.
void set_example_tables() {
    kel_add_binding(0, KELK_z);
    kel_add_binding(0, KELJ1_BUTTON0);
    kel_add_binding(1, KELK_x);
    kel_add_binding(5, KELK_UP);
    kel_add_binding(5, KELJ1_UP);
    kel_set_group_arrows(0);
    kel_set_group(1, 5, 6, 7, 8);
}

std::string written(const char *const *buttons = kel_default_button_names,
                    const char *const *groups = kel_default_group_names) {
    TestStream out;
    EXPECT_EQ(kel_write_config(out.rw(), buttons, groups), 0);
    return out.state.text;
}

class ConfigFile : public testing::Test {
protected:
    void SetUp() override {
        sdl_ = std::make_unique<SdlSession>(SDL_INIT_VIDEO);
        ASSERT_TRUE(sdl_->ok()) << SDL_GetError();
        ASSERT_EQ(kel_init(), 0);
        ASSERT_FALSE(dir_.path().empty());
    }
    std::unique_ptr<SdlSession> sdl_;
    TempDir dir_;
};

const char *const kTwelveButtons[] = {"B0", "B1", "B2", "B3", "B4",  "B5",
                                      "B6", "B7", "B8", "B9", "B10", "B11", nullptr};
const char *const kThreeGroups[] = {"AXIS1", "AXIS2", "AXIS3", nullptr};
const char *const kSharedButtons[] = {"SAME", "TWICE", "TWICE", nullptr};
const char *const kSharedGroups[] = {"SAME", nullptr};

const std::string kArrows = "AXIS1 = KELK_UP KELK_RIGHT KELK_DOWN KELK_LEFT\n";
const std::string kArrowsSet = "g0=KELK_UP,KELK_RIGHT,KELK_DOWN,KELK_LEFT";
const std::string kAtoH = " KELK_a KELK_b KELK_c KELK_d KELK_e KELK_f KELK_g KELK_h";
const std::string kAtoHSet = "b0=KELK_a,KELK_b,KELK_c,KELK_d,KELK_e,KELK_f,KELK_g,KELK_h";
const std::string kFull = "Kelmor: too many buttons in user button 0\n";

TEST_F(ConfigFile, ReaderRules) {
    const std::string j0 = "KELCONFIG_JOYSTICK0_THRESHOULD_";
    const std::string j1 = "KELCONFIG_JOYSTICK1_THRESHOULD_";
    const struct {
        const char *name;
        std::string text;
        int32_t result;
        std::string printed;
        std::string changes;
        const char *const *buttons = kel_default_button_names;
        const char *const *groups = kel_default_group_names;
    } cases[] = {
        // Lexical rules.
        {"canonical spacing", "A_BUTTON = KELK_z KELK_x\n", 0, "", "b0=KELK_z,KELK_x"},
        {"equals without blanks", "A_BUTTON=KELK_z=KELK_x\n", 0, "", "b0=KELK_z,KELK_x"},
        {"blanks without equals", "A_BUTTON KELK_z\tKELK_x\n", 0, "", "b0=KELK_z,KELK_x"},
        {"several equals and blanks", "  A_BUTTON == = KELK_z  =-  KELK_x  \n", 0, "", "b0=KELK_z,KELK_x"},
        {"CR LF line ends", "A_BUTTON = KELK_z\r\nB_BUTTON = KELK_x\r\n", 0, "", "b0=KELK_z b1=KELK_x"},
        {"punctuation, control and high bytes separate words",
         "A_BUTTON,KELK_z;\x01KELK_x\xc3\xa9" "KELK_c\x7f\xff" "KELK_d.\n", 0, "",
         "b0=KELK_z,KELK_x,KELK_c,KELK_d"},
        {"a last line without line end is not applied", "A_BUTTON = KELK_z\nB_BUTTON = KELK_x", 0, "",
         "b0=KELK_z"},
        {"# after a word ends the word and the line", "A_BUTTON = KELK_z#KELK_x\nB_BUTTON = KELK_c\n", 0, "",
         "b0=KELK_z b1=KELK_c"},
        {"# ends a last line", "A_BUTTON = KELK_z # KELK_x", 0, "", "b0=KELK_z"},
        {"a line beginning with # is skipped whole", "# A_BUTTON = KELK_z\n#\nB_BUTTON = KELK_x\n", 0, "",
         "b1=KELK_x"},
        {"long text in a comment is not collected",
         "A_BUTTON = KELK_z #" + std::string(300, 'q') + "\nB_BUTTON = KELK_x\n", 0, "", "b0=KELK_z b1=KELK_x"},
        {"a word of 255 characters", "A_BUTTON = " + std::string(255, 'a') + " KELK_z\n", 0, "", "b0=KELK_z"},
        {"a word of 256 characters stops the load",
         "A_BUTTON = KELK_z\nB_BUTTON = " + std::string(256, 'a') + "\nC_BUTTON = KELK_c\n", -1,
         "Kelmor: too long line read", "b0=KELK_z"},
        {"a word of 256 characters in an unended last line", "A_BUTTON = " + std::string(256, 'a'), -1,
         "Kelmor: too long line read", ""},
        {"only the first nine words of a line count, however long the rest",
         "A_BUTTON" + kAtoH + " KELK_i " + std::string(300, 'x') + " KELK_j\nB_BUTTON = KELK_x\n", 0, "",
         kAtoHSet + " b1=KELK_x"},
        {"lines of fewer than two words",
         "A_BUTTON\nA_BUTTON =\n=\n\n" + j0 + "UP\nKELCONFIG_JOYSTICK2_THRESHOULD_UP\nKELCONFIG_\n", 0, "", ""},
        {"an empty file", "", 0, "", ""},
        {"names compare with case", "a_button = KELK_z\nA_BUTTON = kelk_z KELK_X\naxis1 = KELK_w KELK_d KELK_s KELK_a\n",
         0, "", ""},
        {"a first word in neither list", "F_BUTTON = KELK_f\nKELK_z = KELK_x\nAXIS = KELK_w KELK_d KELK_s KELK_a\n",
         0, "", ""},

        // Threshold lines.
        {"the eight threshold keys",
         j0 + "RIGHT=1\n" + j0 + "LEFT=2\n" + j0 + "UP=3\n" + j0 + "DOWN=4\n" + j1 + "RIGHT=5\n" + j1 + "LEFT=6\n" +
             j1 + "UP=7\n" + j1 + "DOWN=8\n",
         0, "", "j0R=1 j0L=2 j0U=3 j0D=4 j1R=5 j1L=6 j1U=7 j1D=8"},
        {"a blank instead of =", j1 + "DOWN 200\n", 0, "", "j1D=200"},
        {"a minus sign is dropped", j0 + "LEFT=-3000\n", 0, "", "j0L=3000"},
        {"letters after the direction and after the digits", j1 + "UPWARDS=12abc\n", 0, "", "j1U=12"},
        {"a value beginning with a letter or _ is 0", j0 + "UP=abc\n" + j0 + "DOWN=_7\n", 0, "", "j0U=0 j0D=0"},
        {"words after the value are ignored", j0 + "UP = 5 6 KELK_a\n", 0, "", "j0U=5"},
        {"values beyond 32 bits clamp to 2147483647",
         j0 + "RIGHT=2147483647\n" + j0 + "LEFT=2147483648\n" + j0 + "UP=-2147483648\n" + j0 +
             "DOWN=99999999999999999999999999\n" + j1 + "LEFT=4294967301\n" + j1 + "RIGHT=00000000000000000000042\n",
         0, "", "j0R=2147483647 j0L=2147483647 j0U=2147483647 j0D=2147483647 j1R=42 j1L=2147483647"},
        {"joystick 2 stops the load",
         "A_BUTTON = KELK_z\nKELCONFIG_JOYSTICK2_THRESHOULD_UP=5\n" + j0 + "UP=5\nB_BUTTON = KELK_x\n", -1,
         "Kelmor: invalid KELCONFIG: KELCONFIG_JOYSTICK2_THRESHOULD_UP", "b0=KELK_z"},
        {"the prefix alone with a value", "KELCONFIG_ = 5\n", -1, "Kelmor: invalid KELCONFIG: KELCONFIG_", ""},
        {"a direction in lower case", j0 + "up=5\n", -1, "Kelmor: invalid KELCONFIG: KELCONFIG_JOYSTICK0_THRESHOULD_up",
         ""},
        {"THRESHOLD spelled the usual way", "KELCONFIG_JOYSTICK0_THRESHOLD_UP=5\n", -1,
         "Kelmor: invalid KELCONFIG: KELCONFIG_JOYSTICK0_THRESHOLD_UP", ""},

        // Group lines.
        {"key names and button names mixed", "AXIS2 = KELK_w RIGHT_BUTTON KELJ1_DOWN LEFT_BUTTON\n", 0, "",
         "g1=KELK_w,6,KELJ1_DOWN,8"},
        {"a later group line replaces the entries", "AXIS1 = KELK_w KELK_d KELK_s KELK_a\n" + kArrows, 0, "", kArrowsSet},
        {"three further words", kArrows + "AXIS1 = KELK_w KELK_d KELK_s\n", 0, "", kArrowsSet},
        {"five further words", kArrows + "AXIS1 = KELK_w KELK_d KELK_s KELK_a KELK_b\n", 0, "", kArrowsSet},
        {"an unknown name among the four", kArrows + "AXIS1 = KELK_w NOSUCH KELK_s KELK_a\n", 0, "", kArrowsSet},
        {"KEL_UNUSED among the four", kArrows + "AXIS1 = KELK_w KELK_d KEL_UNUSED KELK_a\n", 0, "", kArrowsSet},
        {"a button name in the wrong case", kArrows + "AXIS1 = KELK_w up_button KELK_s KELK_a\n", 0, "", kArrowsSet},

        // Button lines.
        {"unknown names add nothing, known ones are added", "C_BUTTON = NOSUCHKEY KELK_c kelk_d KEL_UNUSED KELK_e\n", 0,
         "", "b2=KELK_c,KELK_e"},
        {"every kind of input name",
         "END_BUTTON = KELK_WORLD_95 KELJ2_BUTTON19 KELJ1_LEFT KELM_BUTTONWHEELDOWN KELE_QUIT KELK_UNDO\n", 0, "",
         "b9=KELK_WORLD_95,KELJ2_BUTTON19,KELJ1_LEFT,KELM_BUTTONWHEELDOWN,KELE_QUIT,KELK_UNDO"},
        {"bindings append across lines up to eight",
         "A_BUTTON = KELK_a KELK_b KELK_c KELK_d KELK_e\nA_BUTTON = KELK_f KELK_g KELK_h KELK_i NOSUCH\n", 0,
         kFull + kFull, kAtoHSet},
        {"a longer button list grows the user-button table", "B11 = KELK_l\n", 0, "", "buttons=20 b11=KELK_l",
         kTwelveButtons},
        {"a longer group list grows the group table", "AXIS3 = KELK_k KELK_l KELK_j KELK_h\n", 0, "",
         "groups=4 g2=KELK_k,KELK_l,KELK_j,KELK_h", kel_default_button_names, kThreeGroups},
        {"a group name wins over a button name; the first of equal names counts",
         "SAME = KELK_a KELK_b KELK_c KELK_d\nTWICE = KELK_z\nAXIS1 = TWICE KELK_b KELK_c KELK_d\n", 0, "",
         "b1=KELK_z g0=KELK_a,KELK_b,KELK_c,KELK_d", kSharedButtons, kSharedGroups},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(kel_init(), 0);
        TestStream in(c.text);
        int32_t result = 0;
        EXPECT_EQ(printed_by([&] { result = kel_read_config(in.rw(), c.buttons, c.groups); }), c.printed);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(changes(), c.changes);
        EXPECT_TRUE(in.state.single_byte_reads);
        if (c.result == 0) {
            EXPECT_EQ(in.state.read_pos, c.text.size());
        }
    }
}

// Each example: the file, its canonical form and the tables it gives.
TEST_F(ConfigFile, ExampleFilesRoundTrip) {
    const struct {
        const char *input, *canonical;
        std::string changes;
    } cases[] = {
        {"written.conf", "written.conf",
         "b0=KELK_z,KELJ1_BUTTON0 b1=KELK_x b5=KELK_UP,KELJ1_UP g0=KELK_UP,KELK_RIGHT,KELK_DOWN,KELK_LEFT "
         "g1=5,6,7,8"},
        {"hand_written.conf", "hand_written.expected.conf", "b0=KELK_z,KELK_x b1=KELK_LCTRL b2=KELK_c g0=5,6,7,8 j0L=3000 j1U=12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        ASSERT_EQ(kel_init(), 0);
        const std::string canonical = read_file(kData / c.canonical);
        ASSERT_FALSE(canonical.empty());
        const std::string input = (kData / c.input).string();
        EXPECT_EQ(printed_by([&] { EXPECT_EQ(kel_load_config_default_names(input.c_str()), 0); }), "");
        EXPECT_EQ(changes(), c.changes);

        const fs::path saved = dir_.path() / "key.conf";
        EXPECT_EQ(printed_by([&] { EXPECT_EQ(kel_save_config_default_names(saved.c_str()), 0); }), "");
        EXPECT_EQ(read_file(saved), canonical);
        EXPECT_EQ(written(), canonical);

        // The canonical form reads back to the same tables.
        ASSERT_EQ(kel_init(), 0);
        EXPECT_EQ(kel_load_config(saved.c_str(), kel_default_button_names, kel_default_group_names), 0);
        EXPECT_EQ(changes(), c.changes);
    }
}

TEST_F(ConfigFile, WriterGivesTheExampleFile) {
    set_example_tables();
    EXPECT_EQ(written(), read_file(kData / "written.conf"));
}

TEST_F(ConfigFile, WriterCanonicalForm) {
    const std::string long_button(2000, 'L');
    const std::string long_group(1500, 'G');
    const char *const long_buttons[] = {long_button.c_str(), nullptr};
    const char *const long_groups[] = {long_group.c_str(), nullptr};
    std::vector<std::string> group_names;
    for (int g = 0; g < 12; ++g) group_names.push_back("G" + std::to_string(g));
    std::vector<const char *> twelve_groups;
    for (const std::string &name : group_names) twelve_groups.push_back(name.c_str());
    twelve_groups.push_back(nullptr);

    const struct {
        const char *name;
        void (*setup)();
        std::string text;
        const char *const *buttons = kel_default_button_names;
        const char *const *groups = kel_default_group_names;
    } cases[] = {
        {"a fresh library writes the eight threshold lines", [] {}, kStartThresholds},
        {"eight bindings in order",
         [] {
             for (int32_t code : {KELK_h, KELK_g, KELK_f, KELK_e, KELK_d, KELK_c, KELK_b, KELK_a})
                 kel_add_binding(9, code);
         },
         "END_BUTTON = KELK_h KELK_g KELK_f KELK_e KELK_d KELK_c KELK_b KELK_a\n" + kStartThresholds},
        {"bindings without a key name are left out",
         [] {
             kel_bindings[0][0] = 0;  // a key without symbol, as the tool captures it
             kel_add_binding(0, -1);
             kel_add_binding(0, KELK_a);
             kel_add_binding(1, -1);
         },
         "A_BUTTON = KELK_a\nB_BUTTON =\n" + kStartThresholds},
        {"user buttons beyond the name list are not written",
         [] {
             kel_add_binding(1, KELK_b);
             kel_add_binding(15, KELK_p);
         },
         "B1 = KELK_b\n" + kStartThresholds, kTwelveButtons},
        {"a group entry beyond the named user buttons ends its line",
         [] {
             kel_set_group(0, KELK_a, 12, KELK_b, KELK_c);
             kel_set_group(1, 9, KELK_UP, KELK_DOWN, 10);
         },
         "AXIS1 = KELK_a\nAXIS2 = END_BUTTON KELK_UP KELK_DOWN\n" + kStartThresholds},
        {"the button names counted stop at the table's end",
         [] { kel_set_group(0, 9, 10, KELK_a, KELK_b); },  // 12 names but 10 user buttons
         "AXIS1 = B9\n" + kStartThresholds, kTwelveButtons},
        {"a group entry without a key name ends its line", [] { kel_set_group(1, KELK_a, -1, KELK_b, KELK_c); },
         "AXIS2 = KELK_a\n" + kStartThresholds},
        {"incomplete groups are left out and at most nine are written",
         [] {
             for (int32_t g = 0; g < 12; ++g) kel_set_group(g, KELK_0 - g, KELK_a, KELK_b, KELK_c);
             kel_set_group(4, KEL_UNUSED, KELK_a, KELK_b, KELK_c);
         },
         "G0 = KELK_0 KELK_a KELK_b KELK_c\nG1 = KELK_1 KELK_a KELK_b KELK_c\nG2 = KELK_2 KELK_a KELK_b KELK_c\n"
         "G3 = KELK_3 KELK_a KELK_b KELK_c\nG5 = KELK_5 KELK_a KELK_b KELK_c\nG6 = KELK_6 KELK_a KELK_b KELK_c\n"
         "G7 = KELK_7 KELK_a KELK_b KELK_c\nG8 = KELK_8 KELK_a KELK_b KELK_c\n" +
             kStartThresholds,
         kel_default_button_names, twelve_groups.data()},
        {"thresholds in decimal with their sign",
         [] {
             kel_set_threshold(0, -5, KEL_DIR_RIGHT);
             kel_set_threshold(0, INT32_MIN, KEL_DIR_LEFT);
             kel_set_threshold(1, INT32_MAX, KEL_DIR_UP);
             kel_set_threshold(1, 0, KEL_DIR_DOWN);
         },
         "KELCONFIG_JOYSTICK0_THRESHOULD_RIGHT=-5\nKELCONFIG_JOYSTICK0_THRESHOULD_LEFT=-2147483648\n"
         "KELCONFIG_JOYSTICK0_THRESHOULD_UP=8192\nKELCONFIG_JOYSTICK0_THRESHOULD_DOWN=8192\n"
         "KELCONFIG_JOYSTICK1_THRESHOULD_RIGHT=8192\nKELCONFIG_JOYSTICK1_THRESHOULD_LEFT=8192\n"
         "KELCONFIG_JOYSTICK1_THRESHOULD_UP=2147483647\nKELCONFIG_JOYSTICK1_THRESHOULD_DOWN=0\n"},
        {"long names are never cut",
         [] {
             kel_add_binding(0, KELK_a);
             kel_set_group(0, 0, 0, 0, KELK_z);
         },
         long_button + " = KELK_a\n" + long_group + " = " + long_button + " " + long_button + " " + long_button +
             " KELK_z\n" + kStartThresholds,
         long_buttons, long_groups},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(kel_init(), 0);
        c.setup();
        EXPECT_EQ(printed_by([&] { EXPECT_EQ(written(c.buttons, c.groups), c.text); }), "");
    }
}

TEST_F(ConfigFile, WriterReportsAShortWrite) {
    set_example_tables();
    const std::string full = written();
    const size_t thresholds_start = full.find("KELCONFIG_");
    const struct {
        const char *name;
        size_t budget;
        bool report_error;
    } cases[] = {
        {"the first write", 0, false},
        {"inside a button line", 10, false},
        {"a write that reports -1", 10, true},
        {"inside the threshold lines", thresholds_start + 5, false},
        {"one byte short at the end", full.size() - 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestStream out;
        out.state.budget = c.budget;
        out.state.report_error = c.report_error;
        EXPECT_EQ(kel_write_config(out.rw(), kel_default_button_names, kel_default_group_names), -1);
        // It stops there: what went in is a true beginning of the file.
        EXPECT_EQ(out.state.writes_after_failure, 0);
        EXPECT_EQ(out.state.text, full.substr(0, c.budget));
    }
    TestStream exact;
    exact.state.budget = full.size();
    EXPECT_EQ(kel_write_config(exact.rw(), kel_default_button_names, kel_default_group_names), 0);
    EXPECT_EQ(exact.state.text, full);
}

TEST_F(ConfigFile, SaveReplacesTheFileWhole) {
    const fs::path path = dir_.path() / "key.conf";
    set_example_tables();
    EXPECT_EQ(kel_save_config_default_names(path.c_str()), 0);  // a new file
    EXPECT_EQ(read_file(path), read_file(kData / "written.conf"));

    write_file(path, std::string(5000, '#') + "\nold text\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(kel_init(), 0);
    kel_add_binding(0, KELK_q);
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(kel_save_config_default_names(path.c_str()), 0); }), "");
    EXPECT_EQ(read_file(path), "A_BUTTON = KELK_q\n" + kStartThresholds);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(snapshot(dir_.path()).size(), 1u);  // nothing left beside it
}

// Limits the size of files this process writes, for the tests run as root,
// whom permissions do not stop.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        old_handler_ = signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
    bool ok_ = false;
};

TEST_F(ConfigFile, FailedSaveLeavesEverythingAsItWas) {
    const std::string old_text = "A_BUTTON = KELK_q\n# kept byte for byte\n";
    set_example_tables();
    const std::string full = written();
    const struct {
        const char *name;
        const char *path;     // relative to the test directory
        long long size_limit; // -1: none
    } cases[] = {
        {"the directory does not exist", "missing/key.conf", -1},
        {"the path is a directory", "sub", -1},
        {"no byte can be written", "key.conf", 0},
        {"all but the last byte fit", "key.conf", static_cast<long long>(full.size()) - 1},
        {"a hard-linked file, rewritten in place, takes all but the last byte", "linked.conf",
         static_cast<long long>(full.size()) - 1},
        {"a hard-linked file takes no byte", "linked.conf", 0},
    };
    write_file(dir_.path() / "key.conf", old_text);
    write_file(dir_.path() / "linked.conf", old_text);
    fs::create_hard_link(dir_.path() / "linked.conf", dir_.path() / "linked-too.conf");
    fs::create_directory(dir_.path() / "sub");
    write_file(dir_.path() / "sub" / "inside", "x");
    const auto before = snapshot(dir_.path());

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir_.path() / c.path).string();
        int32_t result = 0;
        const std::string printed = printed_by([&] {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.size_limit >= 0) limit = std::make_unique<FileSizeLimit>(static_cast<rlim_t>(c.size_limit));
            if (limit == nullptr || limit->ok()) result = kel_save_config_default_names(path.c_str());
        });
        EXPECT_EQ(result, -1);
        EXPECT_EQ(printed, "");
        EXPECT_EQ(snapshot(dir_.path()), before);
    }
    // The same save goes through once nothing stands in its way.
    EXPECT_EQ(kel_save_config_default_names((dir_.path() / "key.conf").c_str()), 0);
    EXPECT_EQ(read_file(dir_.path() / "key.conf"), full);
}

TEST_F(ConfigFile, LoadFailuresAndRepeatedLoads) {
    const fs::path path = dir_.path() / "key.conf";
    int32_t result = 0;
    EXPECT_EQ(printed_by([&] { result = kel_load_config_default_names(path.c_str()); }), "");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(changes(), "");

    // Loading adds to the tables: twice gives each binding twice, up to eight.
    write_file(path, "A_BUTTON = KELK_a KELK_b KELK_c KELK_d KELK_e\nAXIS1 = KELK_w KELK_d KELK_s KELK_a\n"
                     "KELCONFIG_JOYSTICK0_THRESHOULD_UP=100\n");
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(kel_load_config_default_names(path.c_str()), 0); }), "");
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(kel_load_config_default_names(path.c_str()), 0); }), kFull + kFull);
    EXPECT_EQ(changes(), "b0=KELK_a,KELK_b,KELK_c,KELK_d,KELK_e,KELK_a,KELK_b,KELK_c g0=KELK_w,KELK_d,KELK_s,KELK_a j0U=100");

    // A load that stops on an error still returns -1 through the file.
    write_file(path, "B_BUTTON = KELK_x\nKELCONFIG_JOY=1\nC_BUTTON = KELK_c\n");
    EXPECT_EQ(printed_by([&] { result = kel_load_config_default_names(path.c_str()); }),
              "Kelmor: invalid KELCONFIG: KELCONFIG_JOY");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(kel_bindings[1][0], KELK_x);
    EXPECT_EQ(kel_bindings[2][0], KEL_UNUSED);
}


TEST_F(ConfigFile, ManyNamesAreEachFoundAndTheFirstOfEqualNamesWins) {
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) names.push_back("N" + std::to_string(i));
    names.push_back("N17");  // a second N17 never gets a line
    std::vector<const char *> list;
    for (const std::string &name : names) list.push_back(name.c_str());
    list.push_back(nullptr);
    TestStream in("N4999 = KELK_a\nN17 = KELK_b\nN0 = KELK_c\nN5000 = KELK_d\n");
    EXPECT_EQ(kel_read_config(in.rw(), list.data(), kel_default_group_names), 0);
    ASSERT_EQ(kel_button_count, 5120);
    EXPECT_EQ(kel_bindings[4999][0], KELK_a);
    EXPECT_EQ(kel_bindings[17][0], KELK_b);
    EXPECT_EQ(kel_bindings[0][0], KELK_c);
    EXPECT_EQ(kel_bindings[5000][0], KEL_UNUSED);
}

// The word splitter on its own: every ended line as "<line>:<words>" with
// "+" when words beyond the ninth were dropped, then "!<line>" for a word
// too long, or "~<finished words>" for an unended last line.
std::string split(const std::string &text) {
    kel_line_splitter s;
    kel_start_lines(&s);
    std::string out;
    auto words = [&s] {
        std::string joined;
        for (int k = 0; k < s.count; ++k) joined += (k > 0 ? " " : "") + std::string(s.words[k], s.lengths[k]);
        return joined;
    };
    for (unsigned char c : text) {
        const int r = kel_split_byte(&s, c);
        if (r < 0) return out + "!" + std::to_string(s.line);
        if (r > 0) out += std::to_string(s.line) + ":" + words() + (s.dropped ? "+" : "") + "|";
    }
    if (!s.ended && (s.count > 0 || s.length > 0)) out += "~" + words();
    return out;
}

TEST(LineSplitter, LinesWordsAndLineNumbers) {
    const struct {
        const char *text;
        const char *lines;
    } cases[] = {
        {"A = b\r\n\nC,d", "1:A b|2:|~C"},
        {"A b # c d\n# whole line\nE f\n", "1:A b|2:|3:E f|"},
        {"a#b\nc", "1:a|~"},
        {"1 2 3 4 5 6 7 8 9 10 11\nx\n", "1:1 2 3 4 5 6 7 8 9+|2:x|"},
        {"1 2 3 4 5 6 7 8 9 ==\n", "1:1 2 3 4 5 6 7 8 9|"},
        {"\xc3\xa9t\xc3\xa9 \x01_x-y\n", "1:t _x y|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split(c.text), c.lines);
    }
    EXPECT_EQ(split("ok\n\n" + std::string(255, 'w') + "\n"), "1:ok|2:|3:" + std::string(255, 'w') + "|");
    EXPECT_EQ(split("ok\n\n" + std::string(256, 'w') + "\n"), "1:ok|2:|!3");
}

// What is at each name under dir: "file:<contents>", "link:<target>",
// "dir", "fifo" or "other".  Reads nothing but regular files.
std::map<std::string, std::string> listing(const fs::path &dir) {
    std::map<std::string, std::string> entries;
    for (const auto &entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().lexically_relative(dir).string();
        const fs::file_status status = entry.symlink_status();
        entries[name] = fs::is_symlink(status)     ? "link:" + fs::read_symlink(entry.path()).string()
                        : fs::is_regular_file(status) ? "file:" + read_file(entry.path())
                        : fs::is_directory(status)    ? "dir"
                        : fs::is_fifo(status)         ? "fifo"
                                                      : "other";
    }
    return entries;
}

TEST_F(ConfigFile, LoadTakesOnlyRegularFiles) {
    const fs::path d = dir_.path();
    write_file(d / "key.conf", "A_BUTTON = KELK_z\n");
    fs::create_directory(d / "sub");
    ASSERT_EQ(mkfifo((d / "fifo").c_str(), 0600), 0);
    fs::create_symlink("key.conf", d / "link");
    fs::create_symlink("link", d / "link-to-link");
    fs::create_symlink("sub", d / "link-to-dir");
    fs::create_symlink("missing.conf", d / "dangling");
    const struct {
        const char *name;
        std::string path;
        int32_t result;
        const char *changes;
    } cases[] = {
        {"a regular file", (d / "key.conf").string(), 0, "b0=KELK_z"},
        {"a link to a link to a regular file", (d / "link-to-link").string(), 0, "b0=KELK_z"},
        {"a directory", (d / "sub").string(), -1, ""},
        {"a link to a directory", (d / "link-to-dir").string(), -1, ""},
        {"a dangling link", (d / "dangling").string(), -1, ""},
        {"a FIFO without a writer", (d / "fifo").string(), -1, ""},
        {"an endless device", "/dev/zero", -1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(kel_init(), 0);
        int32_t result = 0;
        EXPECT_EQ(printed_by([&] { result = kel_load_config_default_names(c.path.c_str()); }), "");
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(changes(), c.changes);
    }
}

// Saving through a link updates the file it names and leaves the link; the
// temporary file lives beside the target, so nothing is left in either folder.
TEST_F(ConfigFile, SaveFollowsLinksToTheFileTheyName) {
    const std::string old_text = "B_BUTTON = KELK_x\n";
    kel_add_binding(0, KELK_q);
    const std::string text = written();
    const struct {
        const char *name;
        std::vector<std::pair<std::string, std::string>> links;  // name under links/, target
        const char *target;                                      // under real/
    } cases[] = {
        {"a relative link", {{"key.conf", "../real/key.conf"}}, "key.conf"},
        {"an absolute link", {{"key.conf", "@/real/key.conf"}}, "key.conf"},
        {"a chain of links", {{"key.conf", "step"}, {"step", "../real/key.conf"}}, "key.conf"},
        {"a dangling link creates its target", {{"key.conf", "../real/new.conf"}}, "new.conf"},
    };
    for (bool unnamed : {true, false}) {
        kel_save_unnamed_temporary = unnamed;
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (unnamed ? ", unnamed temporary" : ", named temporary"));
            const fs::path d = dir_.path() / "case";
            fs::remove_all(d);
            fs::create_directories(d / "real");
            fs::create_directories(d / "links");
            write_file(d / "real" / "key.conf", old_text);
            for (const auto &link : c.links) {
                const std::string target = link.second[0] == '@' ? d.string() + link.second.substr(1) : link.second;
                fs::create_symlink(target, d / "links" / link.first);
            }
            std::map<std::string, std::string> expected = listing(d);
            expected[std::string("real/") + c.target] = "file:" + text;

            EXPECT_EQ(kel_save_config_default_names((d / "links" / "key.conf").c_str()), 0);
            EXPECT_EQ(listing(d), expected);
        }
    }
    kel_save_unnamed_temporary = true;
}

struct stat status_of(const fs::path &path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return st;
}

TEST_F(ConfigFile, SaveKeepsWhatIsAtThePath) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    const passwd *nobody = getpwnam("nobody");
    const group *nogroup = getgrnam("nogroup");
    if (nobody == nullptr || nogroup == nullptr) GTEST_SKIP() << "no user nobody or group nogroup";
    kel_add_binding(0, KELK_q);
    const std::string text = written();
    const fs::path d = dir_.path();

    // Another user's file keeps its owner, group and mode when root saves it.
    write_file(d / "theirs.conf", "old\n");
    ASSERT_EQ(chown((d / "theirs.conf").c_str(), nobody->pw_uid, nogroup->gr_gid), 0);
    ASSERT_EQ(chmod((d / "theirs.conf").c_str(), 0640), 0);
    EXPECT_EQ(kel_save_config_default_names((d / "theirs.conf").c_str()), 0);
    struct stat st = status_of(d / "theirs.conf");
    EXPECT_EQ(st.st_uid, nobody->pw_uid);
    EXPECT_EQ(st.st_gid, nogroup->gr_gid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(read_file(d / "theirs.conf"), text);

    // Hard links stay one file: the save goes through its inode.
    write_file(d / "linked.conf", "old\n");
    fs::create_hard_link(d / "linked.conf", d / "other-name.conf");
    const ino_t inode = status_of(d / "linked.conf").st_ino;
    EXPECT_EQ(kel_save_config_default_names((d / "linked.conf").c_str()), 0);
    EXPECT_EQ(status_of(d / "linked.conf").st_ino, inode);
    EXPECT_EQ(status_of(d / "linked.conf").st_nlink, 2u);
    EXPECT_EQ(read_file(d / "other-name.conf"), text);

    // A FIFO is written into, not replaced; without a reader it fails at once.
    ASSERT_EQ(mkfifo((d / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(kel_save_config_default_names((d / "fifo").c_str()), -1);
    const int reader = open((d / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(kel_save_config_default_names((d / "fifo").c_str()), 0);
    std::string received(text.size() + 1, '\0');
    EXPECT_EQ(read(reader, &received[0], received.size()), static_cast<ssize_t>(text.size()));
    received.resize(text.size());
    EXPECT_EQ(received, text);
    close(reader);
    EXPECT_TRUE(fs::is_fifo(d / "fifo"));

    // A device node (here a second null device) stays a device.
    if (mknod((d / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        EXPECT_EQ(kel_save_config_default_names((d / "null").c_str()), 0);
        EXPECT_TRUE(S_ISCHR(status_of(d / "null").st_mode));
    }

    // A name of 250 characters leaves room for no longer temporary name.
    const fs::path long_name = d / std::string(250, 'k');
    EXPECT_EQ(kel_save_config_default_names(long_name.c_str()), 0);
    EXPECT_EQ(kel_save_config_default_names(long_name.c_str()), 0);
    EXPECT_EQ(read_file(long_name), text);

    fs::remove(d / "null");
    const std::map<std::string, std::string> expected = {
        {"theirs.conf", "file:" + text}, {"linked.conf", "file:" + text}, {"other-name.conf", "file:" + text},
        {"fifo", "fifo"}, {std::string(250, 'k'), "file:" + text},
    };
    EXPECT_EQ(listing(d), expected);
}

// A save killed by the file-size limit halfway through its write leaves the
// old file and nothing else.
TEST_F(ConfigFile, SaveKilledMidwayLeavesNothingBehind) {
    const int probe = open(dir_.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0) GTEST_SKIP() << "the temporary folder's file system has no unnamed files";
    close(probe);
    const fs::path path = dir_.path() / "key.conf";
    write_file(path, "A_BUTTON = KELK_q\n");
    const auto before = listing(dir_.path());
    set_example_tables();

    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 10;
        setrlimit(RLIMIT_FSIZE, &limit);
        kel_save_config_default_names(path.c_str());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(listing(dir_.path()), before);
}

std::string find_program(const std::string &name) {
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Exit status of the save helper run as nobody on path, or -1.
int save_as_nobody(const std::string &setpriv, const std::string &helper, const std::string &path) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        execl(setpriv.c_str(), setpriv.c_str(), "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--",
              helper.c_str(), path.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Saves by an ordinary user (nobody), who meets the permissions that root
// does not.  Each case has a folder of its own holding key.conf.
TEST_F(ConfigFile, SaveAsAnOrdinaryUserRespectsPermissions) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to the user nobody";
    const std::string setpriv = find_program("setpriv");
    if (setpriv.empty()) GTEST_SKIP() << "setpriv (util-linux) is not installed";
    const passwd *nobody = getpwnam("nobody");
    const group *nogroup = getgrnam("nogroup");
    if (nobody == nullptr || nogroup == nullptr) GTEST_SKIP() << "no user nobody or group nogroup";
    const uid_t user = nobody->pw_uid, root = 0;
    const gid_t user_group = nogroup->gr_gid;

    const fs::path d = dir_.path();
    ASSERT_EQ(chmod(d.c_str(), 0755), 0);
    const fs::path helper = d / "save_helper";
    fs::copy_file(KEL_SAVE_HELPER, helper);
    ASSERT_EQ(chmod(helper.c_str(), 0755), 0);
    kel_add_binding(0, KELK_q);  // what the helper saves
    const std::string text = written();
    const std::string old_text = "B_BUTTON = KELK_x\n";

    const struct {
        const char *name;
        uid_t folder_owner;
        bool file;  // key.conf exists, owned by file_owner:file_group with file_mode
        uid_t file_owner;
        gid_t file_group;
        mode_t file_mode;
        int status;  // of the helper: 0 saved, 1 refused
        bool same_inode;
    } cases[] = {
        {"a read-only file of another user in the user's folder is refused", user, true, root, 0, 0644, 1, true},
        {"a writable file in a folder the user cannot write is written in place", root, true, user, user_group,
         0644, 0, true},
        {"a writable file of another user keeps its owner", user, true, root, 0, 0666, 0, true},
        {"the user's own file in the user's folder is replaced", user, true, user, user_group, 0600, 0, false},
        {"a file the user cannot write in a folder the user cannot write is refused", root, true, root, 0, 0644,
         1, true},
        {"a new file in a folder the user cannot write is refused", root, false, 0, 0, 0, 1, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = d / ("case" + std::to_string(n++));
        const fs::path path = folder / "key.conf";
        fs::create_directory(folder);
        ASSERT_EQ(chown(folder.c_str(), c.folder_owner, c.folder_owner == user ? user_group : 0), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        ino_t inode = 0;
        if (c.file) {
            write_file(path, old_text);
            ASSERT_EQ(chown(path.c_str(), c.file_owner, c.file_group), 0);
            ASSERT_EQ(chmod(path.c_str(), c.file_mode), 0);
            inode = status_of(path).st_ino;
        }

        EXPECT_EQ(save_as_nobody(setpriv, helper.string(), path.string()), c.status);

        std::map<std::string, std::string> expected;
        if (c.file) expected["key.conf"] = "file:" + (c.status == 0 ? text : old_text);
        EXPECT_EQ(listing(folder), expected);
        if (!c.file) continue;
        const struct stat st = status_of(path);
        EXPECT_EQ(st.st_uid, c.file_owner);
        EXPECT_EQ(st.st_gid, c.file_group);
        EXPECT_EQ(st.st_mode & 07777, c.file_mode);
        EXPECT_EQ(st.st_ino == inode, c.same_inode);
    }
}

}  // namespace
