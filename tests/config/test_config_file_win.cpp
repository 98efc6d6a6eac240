// Load and save on Windows: what the move over the old file needs, the
// read-only attribute, other names of a file, folders and devices.
#include "config_test_support.h"

#include <windows.h>

namespace {

DWORD attributes_of(const fs::path &path) { return GetFileAttributesA(path.string().c_str()); }

// Another program's handle on a file, opened with the sharing given.
class OpenElsewhere {
public:
    OpenElsewhere(const fs::path &path, DWORD share)
        : h_(CreateFileA(path.string().c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OpenElsewhere() { close(); }
    OpenElsewhere(const OpenElsewhere &) = delete;
    OpenElsewhere &operator=(const OpenElsewhere &) = delete;
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
    void close() {
        if (ok()) CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE h_;
};

TEST_F(ConfigFile, SaveReplacesTheFileWholeAndKeepsItsAttributes) {
    const fs::path path = dir_.path() / "key.conf";
    set_example_tables();
    EXPECT_EQ(kel_save_config_default_names(path.string().c_str()), 0);  // a new file
    EXPECT_EQ(read_file(path), read_file(kData / "written.conf"));

    write_file(path, std::string(5000, '#') + "\nold text\n");
    ASSERT_TRUE(SetFileAttributesA(path.string().c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_EQ(kel_init(), 0);
    kel_add_binding(0, KELK_q);
    EXPECT_EQ(
        printed_by([&] { EXPECT_EQ(kel_save_config_default_names(path.string().c_str()), 0); }),
        "");
    EXPECT_EQ(read_file(path), "A_BUTTON = KELK_q\n" + kStartThresholds);
    EXPECT_NE(attributes_of(path) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(snapshot(dir_.path()).size(), 1u);  // nothing left beside it
}

TEST_F(ConfigFile, FailedSaveLeavesEverythingAsItWas) {
    const std::string old_text = "A_BUTTON = KELK_q\n# kept byte for byte\n";
    set_example_tables();
    const std::string full = written();
    const fs::path d = dir_.path();
    write_file(d / "key.conf", old_text);
    write_file(d / "read-only.conf", old_text);
    ASSERT_TRUE(
        SetFileAttributesA((d / "read-only.conf").string().c_str(), FILE_ATTRIBUTE_READONLY));
    fs::create_directory(d / "sub");
    write_file(d / "sub" / "inside", "x");
    const auto before = snapshot(d);

    const struct {
        const char *name;
        const char *path;    // relative to the test directory
        DWORD holder_share;  // sharing of another handle on key.conf; 0: none open
    } cases[] = {
        {"the folder does not exist", "missing\\key.conf", 0},
        {"the path is a folder", "sub", 0},
        {"the file is read-only", "read-only.conf", 0},
        {"the move fails: another handle does not share deletion", "key.conf",
         FILE_SHARE_READ | FILE_SHARE_WRITE},
        {"nothing may open it for writing", "key.conf", FILE_SHARE_READ},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (d / c.path).string();
        int32_t result = 0;
        {
            std::unique_ptr<OpenElsewhere> holder;
            if (c.holder_share != 0) {
                holder = std::make_unique<OpenElsewhere>(d / "key.conf", c.holder_share);
                ASSERT_TRUE(holder->ok());
            }
            EXPECT_EQ(printed_by([&] { result = kel_save_config_default_names(path.c_str()); }),
                      "");
        }
        EXPECT_EQ(result, -1);
        EXPECT_EQ(snapshot(d), before);  // the old file byte for byte, no temporary file
    }
    EXPECT_NE(attributes_of(d / "read-only.conf") & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_FALSE(fs::exists(d / "missing"));

    // The same save goes through once nothing stands in its way.
    EXPECT_EQ(kel_save_config_default_names((d / "key.conf").string().c_str()), 0);
    EXPECT_EQ(read_file(d / "key.conf"), full);
    // So that it can be removed.
    SetFileAttributesA((d / "read-only.conf").string().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A file with a second name is rewritten through its own record, so both
// names give the new text.
TEST_F(ConfigFile, SaveRewritesAHardLinkedFileInPlace) {
    const fs::path d = dir_.path();
    write_file(d / "key.conf", std::string(3000, '#') + "\n");
    ASSERT_TRUE(CreateHardLinkA((d / "other.conf").string().c_str(),
                                (d / "key.conf").string().c_str(), nullptr));
    kel_add_binding(0, KELK_q);
    EXPECT_EQ(kel_save_config_default_names((d / "key.conf").string().c_str()), 0);
    const std::string expected = "A_BUTTON = KELK_q\n" + kStartThresholds;
    EXPECT_EQ(read_file(d / "key.conf"), expected);
    EXPECT_EQ(read_file(d / "other.conf"), expected);
    EXPECT_EQ(snapshot(d).size(), 2u);
}

TEST_F(ConfigFile, LoadTakesOnlyRegularFiles) {
    const fs::path d = dir_.path();
    write_file(d / "key.conf", "A_BUTTON = KELK_z\n");
    write_file(d / "hidden.conf", "A_BUTTON = KELK_x\n");
    ASSERT_TRUE(SetFileAttributesA((d / "hidden.conf").string().c_str(), FILE_ATTRIBUTE_HIDDEN));
    fs::create_directory(d / "sub");
    const LoadCase cases[] = {
        {"a regular file", (d / "key.conf").string(), KEL_LOAD_OK, "b0=KELK_z"},
        {"the same with forward slashes", (d / "key.conf").generic_string(), KEL_LOAD_OK,
         "b0=KELK_z"},
        {"a hidden file", (d / "hidden.conf").string(), KEL_LOAD_OK, "b0=KELK_x"},
        {"a missing file", (d / "missing.conf").string(), KEL_LOAD_NO_FILE, ""},
        {"a missing folder on the path", (d / "missing" / "key.conf").string(), KEL_LOAD_NO_FILE,
         ""},
        {"a folder", (d / "sub").string(), KEL_LOAD_UNREADABLE, ""},
        {"a device", "NUL", KEL_LOAD_UNREADABLE, ""},
    };
    for (const auto &c : cases) expect_load(c);
}

// Whether a read at offset through a handle of its own fails.
bool locked_against_reads(const fs::path &path, DWORD offset) {
    HANDLE h = CreateFileA(path.string().c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    char byte;
    DWORD n = 0;
    OVERLAPPED at{};
    at.Offset = offset;
    const bool failed = !ReadFile(h, &byte, 1, &n, &at);
    CloseHandle(h);
    return failed;
}

// A range locked by another handle makes ReadFile fail: at the first byte,
// or past the first buffer of the library's stream, where the lines before
// stay applied.  Either is a read error, not the end of the file.
TEST_F(ConfigFile, ReadErrorsOfTheFileAreNotItsEnd) {
    const fs::path path = dir_.path() / "key.conf";
    write_file(path, "A_BUTTON = KELK_z\n" + std::string(20000, '#') + "\nB_BUTTON = KELK_x\n");
    const struct {
        const char *name;
        DWORD locked_from;
        const char *changes;
    } cases[] = {
        {"locked from the start", 0, ""},
        {"locked from the middle", 10000, "b0=KELK_z"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE holder = CreateFileA(path.string().c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        OVERLAPPED at{};
        at.Offset = c.locked_from;
        ASSERT_TRUE(LockFileEx(holder, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                               100000, 0, &at));
        if (!locked_against_reads(path, c.locked_from)) {
            UnlockFileEx(holder, 0, 100000, 0, &at);
            CloseHandle(holder);
            GTEST_SKIP() << "this system does not hold other handles to a locked range (Wine)";
        }
        expect_load({c.name, path.string(), KEL_LOAD_UNREADABLE, c.changes});
        UnlockFileEx(holder, 0, 100000, 0, &at);
        CloseHandle(holder);
    }
    expect_load({"unlocked", path.string(), KEL_LOAD_OK, "b0=KELK_z b1=KELK_x"});
}

// A device is written as a plain open would write it; nothing appears in
// the working folder.
TEST_F(ConfigFile, SaveToADeviceWritesIt) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_.path());
    kel_add_binding(0, KELK_q);
    EXPECT_EQ(kel_save_config_default_names("NUL"), 0);
    EXPECT_TRUE(snapshot(dir_.path()).empty());
    fs::current_path(before);
}

}  // namespace
