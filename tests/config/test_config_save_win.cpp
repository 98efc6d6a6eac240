// Saves on Windows: UTF-8 paths as SDL_RWFromFile takes them, paths past
// MAX_PATH, the in-place rewrite, a dangling link and strays of killed
// saves, the held folder and the lock.  The files are made here through
// the W calls.
#include "config_save.h"
#include "config_test_support.h"
#include "read_stream.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

std::wstring wide(const std::string &utf8) {
    std::wstring out(utf8.size() + 1, L'\0');
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &out[0], static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) - 1 : 0);
    return out;
}

// UTF-8 path of a test file: the folder's own path and a UTF-8 rest.
std::string utf8_path(const fs::path &dir, const std::string &rest) {
    return dir.u8string() + "\\" + rest;  // std::string in C++17
}

std::string contents_of(const std::string &utf8) {
    HANDLE h = CreateFileW((L"\\\\?\\" + wide(utf8)).c_str(), GENERIC_READ, FILE_SHARE_READ,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<cannot open>";
    std::string text;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
    CloseHandle(h);
    return text;
}

// Save, load into a fresh library, save again: the same bytes both times.
TEST_F(ConfigFile, Utf8PathsRoundTrip) {
    const std::string folder = utf8_path(dir_.path(), "\xe8\xa8\xad\xe5\xae\x9a");  // 設定
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + wide(folder)).c_str(), nullptr));
    // Deep enough to pass MAX_PATH (260) by far.
    std::string deep = folder;
    while (deep.size() < 300) {
        deep += "\\" + std::string(60, 'd');
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + wide(deep)).c_str(), nullptr));
    }
    const struct {
        const char *name;
        std::string path;
    } cases[] = {
        {"a plain name in a folder with Japanese characters", folder + "\\key.conf"},
        {"a Japanese name", folder + "\\\xe3\x82\xad\xe3\x83\xbc.conf"},  // キー.conf
        {"a path of more than 300 characters", deep + "\\key.conf"},
        {"the same with forward slashes", deep + "/key2.conf"},
    };
    set_example_tables();
    const std::string text = written();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(kel_init(), 0);
        set_example_tables();
        EXPECT_EQ(kel_save_config_default_names(c.path.c_str()), 0);
        std::string stored = c.path;
        for (char &ch : stored)
            if (ch == '/') ch = '\\';
        EXPECT_EQ(contents_of(stored), text);
        ASSERT_EQ(kel_init(), 0);
        EXPECT_EQ(kel_load_config_default_names(c.path.c_str()), 0);
        EXPECT_EQ(kel_save_config_default_names(c.path.c_str()), 0);  // now over an existing file
        EXPECT_EQ(contents_of(stored), text);
    }
}

TEST_F(ConfigFile, PathThatIsNotUtf8IsRefusedWithAMessage) {
    const std::string path = (dir_.path() / "bad").string() + "\xff\xfe.conf";
    int32_t result = 0;
    EXPECT_EQ(printed_by([&] { result = kel_save_config_default_names(path.c_str()); }),
              "Kelmor: the path is not valid UTF-8\n");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(printed_by([&] { result = kel_load_config_default_names(path.c_str()); }),
              "Kelmor: the path is not valid UTF-8\n");
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(snapshot(dir_.path()).empty());
}

// A hard-linked file is rewritten through its own record: a shorter text
// leaves no tail of the old one behind.
TEST_F(ConfigFile, InPlaceRewriteLeavesNoOldTail) {
    const fs::path d = dir_.path();
    const std::string old_text = std::string(3000, '#') + "\nB_BUTTON = KELK_x\n";
    write_file(d / "key.conf", old_text);
    ASSERT_TRUE(CreateHardLinkA((d / "other.conf").string().c_str(),
                                (d / "key.conf").string().c_str(), nullptr));
    kel_add_binding(0, KELK_q);
    EXPECT_EQ(kel_save_config_default_names((d / "key.conf").string().c_str()), 0);
    EXPECT_EQ(read_file(d / "other.conf"), written());
}

// Saving through a link writes the file it names and leaves the link; a
// dangling link makes its target, as a plain open does.
TEST_F(ConfigFile, SaveThroughALinkWritesItsTarget) {
    const fs::path d = dir_.path();
    kel_add_binding(0, KELK_q);
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a dangling link" : "a link to a file");
        const fs::path link = d / (dangling ? "dangling.conf" : "key.conf");
        const fs::path target = d / (dangling ? "new.conf" : "target.conf");
        if (!dangling) write_file(target, "B_BUTTON = KELK_x\n");
        if (!CreateSymbolicLinkW(link.wstring().c_str(), target.wstring().c_str(),
                                 SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
            GTEST_SKIP() << "skipped: no symbolic links here (error " << GetLastError() << ")";
        if (GetFileAttributesW(link.wstring().c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP()
                << "skipped: a link whose target is missing is not shown here (Wine hides it)";
        EXPECT_EQ(kel_save_config_default_names(link.string().c_str()), 0);
        EXPECT_EQ(read_file(target), written());
        EXPECT_NE(GetFileAttributesW(link.wstring().c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    }
}

void set_age(const fs::path &path, int seconds) {
    HANDLE h = CreateFileW(path.wstring().c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= static_cast<ULONGLONG>(seconds) * 10000000ull;
    FILETIME then;
    then.dwLowDateTime = t.LowPart;
    then.dwHighDateTime = t.HighPart;
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &then));
    CloseHandle(h);
}

// A save killed before its move leaves a temporary file; the next save in
// the folder removes it once it is a minute old, and nothing else.
TEST_F(ConfigFile, StrayOfAKilledSaveIsRemovedLater) {
    const fs::path d = dir_.path();
    write_file(d / ".kelAbc123", "killed save\n");
    write_file(d / ".kelNew456", "a save still running\n");
    write_file(d / ".kelAbc1234", "not the pattern\n");
    fs::create_directory(d / ".kelDir789");
    set_age(d / ".kelAbc123", 120);
    set_age(d / ".kelAbc1234", 120);
    set_age(d / ".kelDir789", 120);
    kel_add_binding(0, KELK_q);
    EXPECT_EQ(kel_save_config_default_names((d / "key.conf").string().c_str()), 0);
    const std::map<std::string, std::string> expected = {
        {".kelNew456", "a save still running\n"},
        {".kelAbc1234", "not the pattern\n"},
        {".kelDir789", "<dir>"},
        {"key.conf", written()},
    };
    EXPECT_EQ(snapshot(d), expected);
}

// What a test does while a save is paused at a step (config_save.h's seam);
// once.
struct PauseAt {
    PauseAt(const char *step, std::function<void()> then) {
        step_ = step;
        then_ = std::move(then);
        kel_save_pause = [](const char *now) {
            if (then_ && step_ == now) {
                const std::function<void()> once = std::move(then_);
                then_ = nullptr;
                once();
            }
        };
    }
    ~PauseAt() {
        kel_save_pause = nullptr;
        then_ = nullptr;
    }
    static inline std::string step_;
    static inline std::function<void()> then_;
};

const char *const kSideA[] = {"A_SIDE", nullptr};
const char *const kSideB[] = {"B_SIDE", nullptr};
const std::string kOld = std::string(600, '#') + "\nB_BUTTON = KELK_x\n";

// While a save replaces a file its folder cannot be moved, and a second
// save of the file waits for it, then saves over its text (a keeping one keeps its
// line), on both roads.
TEST_F(ConfigFile, SaveHoldsItsFolderAndASecondSaveWaits) {
    const fs::path d = dir_.path();
    kel_add_binding(0, KELK_q);
    for (bool hard_linked : {false, true}) {
        SCOPED_TRACE(hard_linked ? "in place" : "replace");
        const fs::path f = d / (hard_linked ? "in-place" : "replace");
        fs::create_directory(f);
        const std::string path = (f / "key.conf").string();
        write_file(path, kOld);
        if (hard_linked) fs::create_hard_link(path, f / "other.conf");
        std::atomic<bool> second_done{false};
        int32_t second = -1;
        std::thread waiting;
        {
            const PauseAt pause(hard_linked ? "padded" : "written", [&] {
                // The replace road's folder; the in-place road needs none.
                const std::wstring folder = f.wstring(), moved = folder + L".moved";
                const BOOL could_move = MoveFileExW(folder.c_str(), moved.c_str(), 0);
                if (could_move) MoveFileExW(moved.c_str(), folder.c_str(), 0);
                EXPECT_EQ(could_move, hard_linked) << "the folder moved under the save";
                // The lock is mandatory here, but on a byte no load reads.
                int32_t error = KEL_LOAD_OK;
                SDL_RWops *stream = kel_open_regular_file(path.c_str(), &error);
                ASSERT_NE(stream, nullptr);
                char first[4] = {};
                EXPECT_EQ(SDL_RWread(stream, first, 1, 3), 3);
                SDL_RWclose(stream);
                waiting = std::thread([&] {
                    second = kel_save_config_keeping(path.c_str(), kSideB, kel_default_group_names,
                                                     nullptr);
                    second_done = true;
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                EXPECT_FALSE(second_done) << "the second save did not wait";
            });
            EXPECT_EQ(kel_save_config(path.c_str(), kSideA, kel_default_group_names), 0);
        }
        waiting.join();
        EXPECT_EQ(second, 0);
        EXPECT_EQ(read_file(path), "B_SIDE = KELK_q\n" + kStartThresholds + "A_SIDE = KELK_q\n");
        EXPECT_EQ(snapshot(f).size(), hard_linked ? 2u : 1u);
    }
}

// A second save that waits more than a second gives up with a message; a
// first save finds nothing to wait for, and the paused first save then
// saves over its file, keeping its line.
TEST_F(ConfigFile, SecondSavesThatCannotWaitAndFirstSavesAtOnce) {
    const fs::path d = dir_.path();
    kel_add_binding(0, KELK_q);
    const std::string path = (d / "key.conf").string();
    write_file(path, kOld);
    {
        const PauseAt pause("written", [&] {
            int32_t result = 0;
            EXPECT_EQ(printed_by([&] { result = kel_save_config_default_names(path.c_str()); }),
                      "Kelmor: cannot save " + path +
                          ": another save of it has not ended within a second\n");
            EXPECT_EQ(result, -1);
        });
        EXPECT_EQ(kel_save_config(path.c_str(), kSideA, kel_default_group_names), 0);
    }
    EXPECT_EQ(read_file(path), "A_SIDE = KELK_q\n" + kStartThresholds);

    const std::string fresh = (d / "fresh.conf").string();
    {
        const PauseAt pause("closed", [&] {
            EXPECT_EQ(
                kel_save_config_keeping(fresh.c_str(), kSideB, kel_default_group_names, nullptr),
                0);
        });
        EXPECT_EQ(kel_save_config_keeping(fresh.c_str(), kSideA, kel_default_group_names, nullptr),
                  0);
    }
    EXPECT_EQ(read_file(fresh), "A_SIDE = KELK_q\n" + kStartThresholds + "B_SIDE = KELK_q\n");
    EXPECT_EQ(snapshot(d).size(), 2u);
}

}  // namespace
