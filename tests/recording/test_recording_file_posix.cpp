// Where a recording goes on Linux: beside its path until it is whole, so
// that a recording killed at any point leaves the old file as it was and one
// stray, which a later recording removes once it is a minute old; in place
// where the save would rewrite in place.  The kills and the other users go
// through record_helper and the system's own tools (strace, setpriv,
// unshare); the cases that need another user run as root.
#include "fake_sdl.h"
#include "file_text.h"
#include "temporary_names.h"
#include "kel_test_support.h"
#include "kelmor.h"
#include "recording.h"
#include "recording_folder.h"
#include "started_on_fake_joysticks.h"

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path &path) { return "'" + path.string() + "'"; }

// A sanitized helper's leak checker cannot work under a tracer.
const std::string kStrace = "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null ";
const std::string kAsNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";

int run(const std::string &command) {
    std::fflush(stdout);
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have(const char *program) {
    return run(std::string("command -v ") + program + " >/dev/null") == 0;
}

void write_file(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct stat status_of(const fs::path &path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

void age(const fs::path &path, time_t seconds) {
    const std::string stamp = std::to_string(static_cast<long long>(std::time(nullptr) - seconds));
    ASSERT_EQ(run("touch -h -d @" + stamp + " " + quoted(path)), 0);
}

// Every file of a folder but the ones named.
std::vector<fs::path> others(const fs::path &folder, const std::vector<std::string> &known) {
    std::vector<fs::path> found;
    for (const auto &entry : fs::directory_iterator(folder)) {
        bool listed = false;
        for (const std::string &name : known) listed = listed || entry.path().filename() == name;
        if (!listed) found.push_back(entry.path());
    }
    return found;
}

// What record_helper writes for a play of `frames` frames.
std::string helper_recording(int frames) {
    std::string text = "KELMOR_RECORDING 1\n#!NOTE helper\n";
    for (int f = 1; f <= frames; ++f)
        text += std::to_string(f) + " KELK_a=" + (f % 2 == 1 ? "1" : "0") + "\n";
    return text + "END " + std::to_string(frames) + "\n";
}

class RecordingFile : public RecordingFolder<StartedOnFakeJoysticks> {
protected:
    RecordingFile() : RecordingFolder("kelmor-recording-file-") {}
    void SetUp() override {
        RecordingFolder::SetUp();
        if (HasFatalFailure()) return;
        // A tree the user nobody can reach, with a helper it may run.
        ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
        helper_ = dir_ / "record_helper";
        fs::copy_file(KEL_RECORD_HELPER, helper_);
        ASSERT_EQ(chmod(helper_.c_str(), 0755), 0);
    }
    void TearDown() override {
        kel_recording_refresh_ms = 20000;
        RecordingFolder::TearDown();
    }

    fs::path folder(const std::string &name) {
        const fs::path f = dir_ / name;
        fs::create_directory(f);
        EXPECT_EQ(chmod(f.c_str(), 0755), 0);
        return f;
    }
    std::string record_command(const fs::path &path, int frames,
                               const std::string &more = "") const {
        return quoted(helper_) + " " + quoted(path) + " " + std::to_string(frames) + more;
    }

    // Plays frames, the key a going down and up in turns, until the library
    // gives a message, with every write past 64 KiB failing: the file-size
    // limit, its signal ignored.
    void play_until_a_write_fails() {
        struct sigaction ignore {};
        struct sigaction previous {};
        ignore.sa_handler = SIG_IGN;
        ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
        rlimit limit{}, was{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
        limit = was;
        limit.rlim_cur = 64 * 1024;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        for (int frame = 0; frame < 40000 && messages.empty(); ++frame) {
            fake_sdl::set_key(SDLK_a, frame % 2 == 0);
            kel_update();
        }
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &was), 0);
        EXPECT_EQ(sigaction(SIGXFSZ, &previous, nullptr), 0);
    }

    fs::path helper_;
};

// The previous demo, a whole recording of its own.
const std::string kOldDemo = helper_recording(7);

// Killed while it runs, at several points: the old demo keeps every byte and
// one stray is left; a later recording in the folder keeps it while it is
// young, and removes it once it is a minute old.
TEST_F(RecordingFile, AKilledRecordingLeavesTheOldFileAndOneStray) {
    const std::string whole = helper_recording(3000);
    const struct {
        const char *name;
        std::string how;  // arguments after the frame count, or a tracer before the helper
        bool traced;
        const char *stray;  // "": empty; "part": a start of the recording; "whole"
    } cases[] = {
        {"killed right after kel_record_start", " 0", false, ""},
        {"killed with part of the recording written", " 2000", false, "part"},
        {"killed at the sync before the rename", "-e inject=fsync:signal=KILL ", true, "whole"},
        {"killed at the rename", "-e inject=rename,renameat,renameat2:signal=KILL ", true, "whole"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.traced && !have("strace")) {
            std::printf("skipped: strace is not installed\n");
            continue;
        }
        const fs::path f = folder("killed" + std::to_string(n++));
        const fs::path path = f / "demo.rec";
        write_file(path, kOldDemo);
        const int status = c.traced ? run(kStrace + c.how + record_command(path, 3000))
                                    : run(record_command(path, 3000, c.how));
        EXPECT_NE(status, 0);
        EXPECT_EQ(read_file(path), kOldDemo);
        const std::vector<fs::path> strays = others(f, {"demo.rec"});
        ASSERT_EQ(strays.size(), 1u);
        const fs::path stray = strays[0];
        EXPECT_TRUE(kel_is_temporary_name(stray.filename().c_str())) << stray;
        const std::string left = read_file(stray);
        if (std::string(c.stray) == "part") {
            EXPECT_GT(left.size(), 0u);
            EXPECT_LT(left.size(), whole.size());
            EXPECT_EQ(whole.compare(0, left.size(), left), 0);
        } else {
            EXPECT_EQ(left, std::string(c.stray) == "whole" ? whole : "");
        }

        EXPECT_EQ(run(record_command(path, 5)), 0);
        EXPECT_TRUE(fs::exists(stray));
        EXPECT_EQ(read_file(path), helper_recording(5));
        age(stray, 120);
        EXPECT_EQ(run(record_command(path, 6)), 0);
        EXPECT_FALSE(fs::exists(stray));
        EXPECT_EQ(read_file(path), helper_recording(6));
        EXPECT_EQ(others(f, {"demo.rec"}).size(), 0u);
    }
}

// A recording that runs quiet for minutes is no stray: kel_update marks its
// temporary as written, so a save in the same folder leaves it.
TEST_F(RecordingFile, ARunningRecordingIsNoStray) {
    kel_recording_refresh_ms = 0;  // each update marks it
    const fs::path f = folder("running");
    const fs::path path = f / "demo.rec";
    write_file(path, kOldDemo);
    ASSERT_EQ(kel_record_start(path.c_str()), 0);
    kel_update();
    const std::vector<fs::path> temporaries = others(f, {"demo.rec"});
    ASSERT_EQ(temporaries.size(), 1u);
    age(temporaries[0], 120);
    for (int f = 0; f < 32; ++f) kel_update();  // the clock is read every 32 frames
    EXPECT_LT(std::time(nullptr) - status_of(temporaries[0]).st_mtime, 60);
    ASSERT_EQ(kel_save_config_default_names((f / "key.conf").c_str()), 0);
    EXPECT_TRUE(fs::exists(temporaries[0]));
    EXPECT_EQ(read_file(path), kOldDemo);
    ASSERT_EQ(kel_record_stop(), 0);
    EXPECT_EQ(read_file(path),
              "KELMOR_RECORDING 1\nJOYSTICK KELJ1 AXES 2 BUTTONS 20\n"
              "JOYSTICK KELJ2 AXES 2 BUTTONS 20\nEND 33\n");
    EXPECT_EQ(others(f, {"demo.rec", "key.conf"}).size(), 0u);
    EXPECT_EQ(messages, "");
}

// A write that fails stops the recording: its temporary goes, the old demo
// stays.  The file-size limit makes the writes fail.
TEST_F(RecordingFile, AFailedWriteLeavesTheOldFile) {
    const fs::path f = folder("failing");
    const fs::path path = f / "demo.rec";
    write_file(path, kOldDemo);
    ASSERT_EQ(kel_record_start(path.c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(play_until_a_write_fails());
    EXPECT_EQ(messages, "Kelmor: recording to " + path.string() +
                            " failed: File too large; the recording stopped\n");
    EXPECT_EQ(kel_record_stop(), -1);
    EXPECT_EQ(read_file(path), kOldDemo);
    EXPECT_EQ(others(f, {"demo.rec"}).size(), 0u);
}

// The folder of a running recording swapped for a link to another folder:
// the recording still goes into the folder it was started in, and a
// recording whose write fails removes its temporary from there, not a file
// of the same name in the other folder.
TEST_F(RecordingFile, AFolderSwappedWhileRecordingLeadsNowhereElse) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a write fails after the swap" : "stopped after the swap");
        const fs::path att = folder(fails ? "att-failing" : "att");
        const fs::path other = folder(fails ? "other-failing" : "other");
        const fs::path x = att / "x";
        fs::create_directory(x);
        write_file(x / "demo.rec", kOldDemo);
        write_file(other / "demo.rec", "another folder's file\n");
        messages.clear();
        ASSERT_EQ(kel_record_start((x / "demo.rec").c_str()), 0);
        kel_update();
        const std::vector<fs::path> temporaries = others(x, {"demo.rec"});
        ASSERT_EQ(temporaries.size(), 1u);
        const std::string name = temporaries[0].filename().string();
        fs::rename(x, att / "x.real");
        fs::create_directory_symlink(other, x);
        write_file(other / name, "a file of the temporary's name\n");
        if (fails) {
            ASSERT_NO_FATAL_FAILURE(play_until_a_write_fails());
            EXPECT_NE(messages, "");
            EXPECT_EQ(kel_record_stop(), -1);
            EXPECT_EQ(read_file(att / "x.real" / "demo.rec"), kOldDemo);
        } else {
            ASSERT_EQ(kel_record_stop(), 0);
            EXPECT_EQ(messages, "");
            EXPECT_EQ(read_file(att / "x.real" / "demo.rec").rfind("KELMOR_RECORDING 1\n", 0), 0u);
            EXPECT_NE(read_file(att / "x.real" / "demo.rec"), kOldDemo);
        }
        EXPECT_EQ(others(att / "x.real", {"demo.rec"}).size(), 0u);
        EXPECT_EQ(read_file(other / "demo.rec"), "another folder's file\n");
        EXPECT_EQ(read_file(other / name), "a file of the temporary's name\n");
    }
}

// Where the recording goes, by the save's rules: replaced with the old
// file's owner and mode where a new file can have them, written in place
// where the save writes in place.  As root, and as the user nobody.
TEST_F(RecordingFile, ReplacedWhereASaveReplacesAndInPlaceElsewhere) {
    if (geteuid() != 0) GTEST_SKIP() << "skipped: the set-ups need root";
    if (getpwnam("nobody") == nullptr || getgrnam("nogroup") == nullptr || !have("setpriv"))
        GTEST_SKIP() << "skipped: no user nobody, group nogroup or setpriv";
    const struct {
        const char *name;
        const char *setup;  // shell commands on the folder $D and the recording's path $F
        bool as_nobody;
        bool replaced;  // a new file, not the old one written again
    } cases[] = {
        {"root's own file", "", false, true},
        {"another user's file keeps its owner and mode", "chown nobody:nogroup $F && chmod 0640 $F",
         false, true},
        {"a file of nobody's in a folder nobody may not write: in place",
         "chown nobody:nogroup $F && chmod 0644 $F", true, false},
        {"a file with a second hard link: in place", "ln $F $D/other.rec", false, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = folder("where" + std::to_string(n++));
        const fs::path path = f / "demo.rec";
        write_file(path, kOldDemo);
        ASSERT_EQ(run("D=" + quoted(f) + " F=" + quoted(path) + "; true " +
                      (*c.setup ? "&& " : "") + c.setup),
                  0);
        const struct stat old = status_of(path);
        EXPECT_EQ(run((c.as_nobody ? kAsNobody : "") + record_command(path, 4)), 0);
        const struct stat now = status_of(path);
        EXPECT_EQ(now.st_ino != old.st_ino, c.replaced);
        EXPECT_EQ(now.st_uid, old.st_uid);
        EXPECT_EQ(now.st_gid, old.st_gid);
        EXPECT_EQ(now.st_mode, old.st_mode);
        EXPECT_EQ(read_file(path), helper_recording(4));
        EXPECT_EQ(others(f, {"demo.rec", "other.rec"}).size(), 0u);
    }
}

// A link is followed: its target is replaced and the link stays.  A new
// file appears only whole.  Where nobody may not make a file, nothing is
// made, with the system's reason.
TEST_F(RecordingFile, LinksNewFilesAndRefusedFolders) {
    const fs::path f = folder("links");
    write_file(f / "target.rec", kOldDemo);
    fs::create_symlink("target.rec", f / "demo.rec");
    EXPECT_EQ(run(record_command(f / "demo.rec", 3)), 0);
    EXPECT_TRUE(fs::is_symlink(f / "demo.rec"));
    EXPECT_EQ(read_file(f / "target.rec"), helper_recording(3));

    EXPECT_EQ(run(record_command(f / "new.rec", 2)), 0);
    EXPECT_EQ(read_file(f / "new.rec"), helper_recording(2));
    EXPECT_EQ(others(f, {"demo.rec", "target.rec", "new.rec"}).size(), 0u);

    if (geteuid() != 0 || getpwnam("nobody") == nullptr || !have("setpriv")) return;
    const fs::path printed = dir_ / "printed";
    EXPECT_EQ(run(kAsNobody + record_command(f / "none.rec", 2) + " > " + quoted(printed)), 1);
    EXPECT_EQ(read_file(printed),
              "Kelmor: cannot record to " + (f / "none.rec").string() + ": Permission denied\n");
    EXPECT_FALSE(fs::exists(f / "none.rec"));
}

// A file that is a mount point cannot be renamed over: the whole recording
// is copied into it at the end, and no temporary is left.
TEST_F(RecordingFile, AMountPointGetsTheRecordingCopiedIn) {
    if (run("unshare -m true 2>/dev/null") != 0)
        GTEST_SKIP() << "skipped: no private mount namespace here";
    const fs::path f = folder("mount");
    write_file(f / "source.rec", kOldDemo);
    write_file(f / "demo.rec", "under the mount\n");
    EXPECT_EQ(
        run("unshare -m sh -c 'mount --bind " + (f / "source.rec").string() + " " +
            (f / "demo.rec").string() + " && exec " + record_command(f / "demo.rec", 3) + "'"),
        0);
    EXPECT_EQ(read_file(f / "source.rec"), helper_recording(3));
    EXPECT_EQ(read_file(f / "demo.rec"), "under the mount\n");
    EXPECT_EQ(others(f, {"demo.rec", "source.rec"}).size(), 0u);
}

}  // namespace
