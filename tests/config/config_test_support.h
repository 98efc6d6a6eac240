// Shared by the configuration file tests: a string stream that can fail,
// files and folders of a test, and the tables as a short text.
#ifndef KEL_CONFIG_TEST_SUPPORT_H
#define KEL_CONFIG_TEST_SUPPORT_H

#include "file_text.h"
#include "kel_test_support.h"
#include "kelmor.h"

#include <algorithm>
#include <climits>
#include <cstdint>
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
    size_t fail_read_at = SIZE_MAX;  // reads from this position on return -1
};

inline StreamState &state_of(SDL_RWops *rw) {
    return *static_cast<StreamState *>(rw->hidden.unknown.data1);
}

inline int SDLCALL stream_seek(SDL_RWops *, int, int) { return -1; }
inline int SDLCALL stream_close(SDL_RWops *) { return 0; }  // the owner frees it

inline int SDLCALL stream_read(SDL_RWops *rw, void *ptr, int size, int num) {
    StreamState &s = state_of(rw);
    if (size != 1 || num != 1) s.single_byte_reads = false;
    if (size <= 0 || num <= 0) return 0;
    if (s.read_pos >= s.fail_read_at) return -1;
    const size_t n =
        std::min(static_cast<size_t>(size) * num, s.text.size() - s.read_pos) / size * size;
    std::memcpy(ptr, s.text.data() + s.read_pos, n);
    s.read_pos += n;
    return static_cast<int>(n / size);
}

inline int SDLCALL stream_write(SDL_RWops *rw, const void *ptr, int size, int num) {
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

inline void write_file(const fs::path &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Every file under dir with its contents, directories as "<dir>".
inline std::map<std::string, std::string> snapshot(const fs::path &dir) {
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(dir))
        files[fs::relative(entry.path(), dir).string()] =
            entry.is_directory() ? "<dir>" : read_file(entry.path());
    return files;
}

class TempDir {
public:
    TempDir() : path_(make_temp_dir("kelmor-config-")) {}
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    const fs::path &path() const { return path_; }

private:
    fs::path path_;
};

inline std::string name_of(int32_t code) {
    const char *name = code <= 0 && code >= KEL_UNUSED ? kel_key_names[-code] : nullptr;
    return name != nullptr ? name : std::to_string(code);
}

// What differs from a freshly started library, one item per change:
// "b0=KELK_z,KELK_x" (bindings of user button 0), "g1=KELK_w,6,KELK_s,8"
// (entries of group 1, user buttons by index), "j0L=3000" (a threshold),
// "buttons=20" / "groups=4" (table sizes).  Empty for the start-up state.
inline std::string changes() {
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
        for (int k = 0; k < 4; ++k)
            item += (k > 0 ? "," : "") + (e[k] < 0 ? name_of(e[k]) : std::to_string(e[k]));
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
            if (t.second != 8192)
                items.push_back("j" + std::to_string(j) + t.first + "=" + std::to_string(t.second));
    }
    std::string joined;
    for (const std::string &item : items) joined += (joined.empty() ? "" : " ") + item;
    return joined;
}

// A path loaded with the default names: its load result (0 for
// KEL_LOAD_OK, -1 for the others), what the load changed (as changes()
// writes it) and that it printed nothing.
struct LoadCase {
    const char *name;
    std::string path;
    int32_t error;  // KEL_LOAD_...
    const char *changes;
};

inline void expect_load(const LoadCase &c) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(kel_init(), 0);
    int32_t result = 0;
    EXPECT_EQ(printed_by([&] { result = kel_load_config_default_names(c.path.c_str()); }), "");
    EXPECT_EQ(result, c.error == KEL_LOAD_OK ? 0 : -1);
    EXPECT_EQ(kel_last_load_error(), c.error);
    EXPECT_EQ(changes(), c.changes);
}

inline const std::string kStartThresholds =
    "KELCONFIG_JOYSTICK0_THRESHOULD_RIGHT=8192\n"
    "KELCONFIG_JOYSTICK0_THRESHOULD_LEFT=8192\n"
    "KELCONFIG_JOYSTICK0_THRESHOULD_UP=8192\n"
    "KELCONFIG_JOYSTICK0_THRESHOULD_DOWN=8192\n"
    "KELCONFIG_JOYSTICK1_THRESHOULD_RIGHT=8192\n"
    "KELCONFIG_JOYSTICK1_THRESHOULD_LEFT=8192\n"
    "KELCONFIG_JOYSTICK1_THRESHOULD_UP=8192\n"
    "KELCONFIG_JOYSTICK1_THRESHOULD_DOWN=8192\n";

inline const fs::path kData = KEL_CONFIG_DATA;

// The tables of the written example file.
inline void set_example_tables() {
    kel_add_binding(0, KELK_z);
    kel_add_binding(0, KELJ1_BUTTON0);
    kel_add_binding(1, KELK_x);
    kel_add_binding(5, KELK_UP);
    kel_add_binding(5, KELJ1_UP);
    kel_set_group_arrows(0);
    kel_set_group(1, 5, 6, 7, 8);
}

inline std::string written(const char *const *buttons = kel_default_button_names,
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

inline const char *const kTwelveButtons[] = {"B0", "B1", "B2", "B3",  "B4",  "B5",   "B6",
                                             "B7", "B8", "B9", "B10", "B11", nullptr};
inline const char *const kThreeGroups[] = {"AXIS1", "AXIS2", "AXIS3", nullptr};
inline const char *const kSharedButtons[] = {"SAME", "TWICE", "TWICE", nullptr};
inline const char *const kSharedGroups[] = {"SAME", nullptr};

inline const std::string kArrows = "AXIS1 = KELK_UP KELK_RIGHT KELK_DOWN KELK_LEFT\n";
inline const std::string kArrowsSet = "g0=KELK_UP,KELK_RIGHT,KELK_DOWN,KELK_LEFT";
inline const std::string kAtoH = " KELK_a KELK_b KELK_c KELK_d KELK_e KELK_f KELK_g KELK_h";
inline const std::string kAtoHSet = "b0=KELK_a,KELK_b,KELK_c,KELK_d,KELK_e,KELK_f,KELK_g,KELK_h";
inline const std::string kFull = "Kelmor: too many buttons in user button 0\n";

#endif
