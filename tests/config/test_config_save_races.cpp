// Saves on Linux with something happening beside them: a local user who
// swaps the folder for a link while a privileged save runs (the save paused
// at each of its steps), and other saves of the same file, paused and
// unpaused, on both roads.  Run as root; the attacker is the user nobody
// through setpriv.
#include "save_posix_support.h"

#include <set>

namespace {

const std::string kOldComment = std::string(600, '#') + "\n", kOldBinding = "B_BUTTON = KELK_x\n";
const std::string kOld = kOldComment + kOldBinding;
const std::string kRootsOwn = "root's own\n";
const std::string kLong =
    "A_BUTTON = KELK_q KELK_w KELK_e KELK_r KELK_t KELK_y KELK_u KELK_i\n" + kStartThresholds;

// A line of a keeping save's own button.
std::string side(const char *name) { return std::string(name) + " = KELK_q\n"; }

// A keeping save's text written over kOld: the comment block that heads the
// file stays above the written lines, the other button's line comes after.
std::string over_old(const std::string &written) { return kOldComment + written + kOldBinding; }

class SaveRaces : public SavePosix {
protected:
    // The helper at path, paused at step until resume() (the mark file is
    // the signal both ways); further helper options before the path.
    std::string paused(const std::string &step, const std::string &options,
                       const fs::path &path) const {
        return quoted(helper_) + " --pause '" + step + "' " + quoted(mark()) + " " + options + " " +
               quoted(path);
    }
    fs::path mark() const { return dir_.path() / "paused"; }
    void resume() const { fs::remove(mark()); }

    // Every name in a folder but those given.
    static std::set<std::string> others_in(const fs::path &folder, std::set<std::string> expected) {
        std::set<std::string> found;
        for (const auto &entry : fs::directory_iterator(folder))
            if (expected.count(entry.path().filename().string()) == 0)
                found.insert(entry.path().filename().string());
        return found;
    }
};

// Root saves att/x/f.conf, which the user nobody owns in a folder nobody
// owns; while the save is paused, nobody moves att/x away and puts a link to
// root's own folder in its place.  The save must go on in the folder it
// started in, or fail, and never touch root's file or leave a file behind.
TEST_F(SaveRaces, FolderSwappedForALinkAtEachStepChangesNoOtherFolder) {
    if (run("command -v setpriv >/dev/null && command -v strace >/dev/null") != 0)
        GTEST_SKIP() << "skipped: setpriv or strace is not installed";
    const struct {
        const char *road;
        const char *step;
        const char *options;  // of the helper
        const char *inject;   // a failure after the swap, through strace
        bool exists;          // the file is there before the save
        bool hard_linked;     // ... with a second name: the in-place road
        int status;
    } cases[] = {
        {"replace", "locked", "", "", true, false, 0},
        {"replace", "folder", "", "", true, false, 0},
        {"replace", "temporary", "", "", true, false, 0},
        {"replace", "taken over", "", "", true, false, 0},
        {"replace", "written", "", "", true, false, 0},
        {"replace", "named", "", "", true, false, 0},
        {"replace", "closed", "", "", true, false, 0},
        {"replace", "moved", "", "", true, false, 0},
        {"replace, named temporary", "temporary", "--named", "", true, false, 0},
        {"replace, named temporary", "taken over", "--named", "", true, false, 0},
        {"replace, named temporary", "closed", "--named", "", true, false, 0},
        {"replace, the move fails after the swap", "closed", "", "renameat:error=EIO", true, false,
         1},
        {"replace, the naming fails after the swap", "written", "", "linkat:error=EIO", true, false,
         1},
        {"replace, named, the move fails", "closed", "--named", "renameat:error=EIO", true, false,
         1},
        {"in place", "locked", "", "", true, true, 0},
        {"in place", "read", "", "", true, true, 0},
        {"in place", "padded", "", "", true, true, 0},
        {"first save", "folder", "", "", false, false, 0},
        {"first save", "temporary", "", "", false, false, 0},
        {"first save", "named", "", "", false, false, 0},
        {"first save", "closed", "", "", false, false, 0},
        {"first save, named temporary", "closed", "--named", "", false, false, 0},
        {"first save, the move fails", "closed", "", "renameat2:error=EIO", false, false, 1},
    };
    const std::string as_nobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.road) + ", swapped after the step \"" + c.step + "\"");
        const fs::path att = folder("att" + std::to_string(n), true);
        const fs::path roots = folder("root" + std::to_string(n++));
        ASSERT_EQ(chmod(roots.c_str(), 0700), 0);
        write_file(roots / "f.conf", kRootsOwn);
        ASSERT_EQ(chmod((roots / "f.conf").c_str(), 0600), 0);
        const struct stat root_file = status_of(roots / "f.conf");
        const fs::path x = att / "x";
        fs::create_directory(x);
        ASSERT_EQ(chown(x.c_str(), nobody_->pw_uid, nogroup_->gr_gid), 0);
        std::set<std::string> names = {"f.conf"};
        if (c.exists) {
            write_file(x / "f.conf", kOld);
            ASSERT_EQ(chown((x / "f.conf").c_str(), nobody_->pw_uid, nogroup_->gr_gid), 0);
            ASSERT_EQ(chmod((x / "f.conf").c_str(), 0666), 0);
        }
        if (c.hard_linked) {
            fs::create_hard_link(x / "f.conf", x / "g.conf");
            names.insert("g.conf");
        }

        const std::string tracer = *c.inject != '\0' ? kStrace + "-e inject=" + c.inject + " " : "";
        Background save(tracer + paused(c.step, c.options, x / "f.conf"));
        ASSERT_TRUE(appears(mark())) << "the save did not reach the step";
        ASSERT_EQ(run(as_nobody + "sh -c 'mv " + quoted(x) + " " + quoted(att / "x.real") +
                      " && ln -s " + quoted(roots) + " " + quoted(x) + "'"),
                  0);
        resume();
        EXPECT_EQ(save.finish(), c.status);

        // Root's file as it was, and nothing new beside it.
        EXPECT_EQ(read_file(roots / "f.conf"), kRootsOwn);
        const struct stat root_now = status_of(roots / "f.conf");
        EXPECT_EQ(root_now.st_ino, root_file.st_ino);
        EXPECT_EQ(root_now.st_uid, 0u);
        EXPECT_EQ(root_now.st_mode & 07777, 0600u);
        EXPECT_EQ(others_in(roots, {"f.conf"}), std::set<std::string>());
        // The save went on in the folder it started in, and left no stray.
        const fs::path real = att / "x.real";
        EXPECT_EQ(others_in(real, names), std::set<std::string>());
        EXPECT_EQ(others_in(att, {"x", "x.real"}), std::set<std::string>());
        if (c.status == 0) {
            EXPECT_EQ(read_file(real / "f.conf"), text_);
        } else if (c.exists) {
            EXPECT_EQ(read_file(real / "f.conf"), kOld);
        } else {
            EXPECT_FALSE(fs::exists(real / "f.conf"));
        }
        if (c.exists) {
            const struct stat now = status_of(real / "f.conf");
            EXPECT_EQ(now.st_uid, nobody_->pw_uid);
            EXPECT_EQ(now.st_mode & 07777, 0666u);
        }
    }
}

// Two saves of one file at once, the first paused at a step: the second
// waits for it, then saves over its text, which a keeping second save keeps.
TEST_F(SaveRaces, ASecondSaveWaitsForTheFirst) {
    const struct {
        const char *name;
        bool exists, hard_linked;
        const char *step;            // where the first save pauses
        const char *first, *second;  // helper options
        std::string result;          // the file afterwards
    } cases[] = {
        // Without the lock the second save's longer text would be cut at the
        // first one's length.
        {"in place: the second waits for the first's cut", true, true, "padded", "", "--bindings 8",
         kLong},
        {"in place: a keeping second reads the first's text", true, true, "read",
         "--buttons A_SIDE", "--keep --buttons B_SIDE",
         side("B_SIDE") + kStartThresholds + side("A_SIDE")},
        {"replace: a keeping second keeps the first's line", true, false, "folder",
         "--keep --buttons A_SIDE", "--keep --buttons B_SIDE",
         over_old(side("B_SIDE") + kStartThresholds + side("A_SIDE"))},
        {"replace: the game's save paused with its text written, the tool's keeping save after it",
         true, false, "written", "", "--keep --buttons TOOL_SIDE",
         side("TOOL_SIDE") + kStartThresholds + side("A_BUTTON")},
        {"replace: the tool's keeping save paused after its read, the game's save after it", true,
         false, "folder", "--keep --buttons TOOL_SIDE", "", text_},
        // A first save finds no file to lock: the second first save puts its
        // file there, and the first one, finding it, saves over it as a
        // save of that file, keeping its line.
        {"first saves: the paused one saves after, over the other's file", false, false, "closed",
         "--keep --buttons A_SIDE", "--keep --buttons B_SIDE",
         side("A_SIDE") + kStartThresholds + side("B_SIDE")},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = folder("wait" + std::to_string(n++));
        const fs::path path = f / "key.conf";
        std::set<std::string> names = {"key.conf"};
        if (c.exists) write_file(path, kOld);
        if (c.hard_linked) {
            fs::create_hard_link(path, f / "other.conf");
            names.insert("other.conf");
        }
        const fs::path printed = dir_.path() / "printed";
        Background first(paused(c.step, c.first, path));
        ASSERT_TRUE(appears(mark())) << "the first save did not reach the step";
        Background second(quoted(helper_) + " " + c.second + " " + quoted(path) + " > " +
                          quoted(printed));
        // A second save of a file waits; a first save has nothing to wait for.
        if (c.exists) {
            usleep(300 * 1000);
            EXPECT_TRUE(second.running());
        } else {
            EXPECT_EQ(second.finish(), 0);
        }
        resume();
        EXPECT_EQ(first.finish(), 0);
        EXPECT_EQ(second.finish(), 0);
        EXPECT_EQ(read_file(printed), "");
        EXPECT_EQ(read_file(path), c.result);
        EXPECT_EQ(SaveRaces::others_in(f, names), std::set<std::string>());
    }
}

// A save that waits longer than a second gives up with a message and leaves
// the file to the save it waited for.
TEST_F(SaveRaces, AWaitOfMoreThanASecondFailsWithAMessage) {
    for (bool hard_linked : {false, true}) {
        SCOPED_TRACE(hard_linked ? "in place" : "replace");
        const fs::path f = folder(hard_linked ? "long-in-place" : "long-replace");
        const fs::path path = f / "key.conf";
        write_file(path, kOld);
        if (hard_linked) fs::create_hard_link(path, f / "other.conf");
        const fs::path printed = dir_.path() / "printed";
        Background first(paused(hard_linked ? "padded" : "written", "", path));
        ASSERT_TRUE(appears(mark()));
        Background second(quoted(helper_) + " --bindings 8 " + quoted(path) + " > " +
                          quoted(printed));
        EXPECT_EQ(second.finish(), 1);
        EXPECT_EQ(read_file(printed), "Kelmor: cannot save " + path.string() +
                                          ": another save of it has not ended within a second\n");
        resume();
        EXPECT_EQ(first.finish(), 0);
        EXPECT_EQ(read_file(path), text_);
    }
}

// Unpaused: two programs saving the same file over and over.  Every read
// between their saves on the replace road is one of the whole texts the two
// can leave; afterwards the file is one of them on both roads, and keeping
// saves have kept each other's lines.
TEST_F(SaveRaces, ManySavesAtOnceLeaveOneWholeText) {
    const std::string a = side("A_SIDE") + kStartThresholds, b = side("B_SIDE") + kStartThresholds;
    const std::string tool = side("TOOL_SIDE") + kStartThresholds;
    const struct {
        const char *name;
        bool hard_linked;
        const char *first, *second;
        std::set<std::string> texts;  // whole texts
        std::set<std::string> last;   // of those, the ones to end with
    } cases[] = {
        {"replace", false, "", "--bindings 8", {kOld, text_, kLong}, {text_, kLong}},
        {"in place", true, "", "--bindings 8", {kOld, text_, kLong}, {text_, kLong}},
        {"replace, keeping saves of two lists",
         false,
         "--keep --buttons A_SIDE",
         "--keep --buttons B_SIDE",
         {kOld, over_old(a), over_old(b), over_old(a + side("B_SIDE")),
          over_old(b + side("A_SIDE"))},
         {over_old(a + side("B_SIDE")), over_old(b + side("A_SIDE"))}},
        {"in place, keeping saves of two lists",
         true,
         "--keep --buttons A_SIDE",
         "--keep --buttons B_SIDE",
         {kOld, over_old(a), over_old(b), over_old(a + side("B_SIDE")),
          over_old(b + side("A_SIDE"))},
         {over_old(a + side("B_SIDE")), over_old(b + side("A_SIDE"))}},
        {"the game's save beside the tool's keeping save",
         false,
         "",
         "--keep --buttons TOOL_SIDE",
         {kOld, text_, over_old(tool), tool + side("A_BUTTON")},
         {text_, tool + side("A_BUTTON")}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path f = folder("many" + std::to_string(n++));
        const fs::path path = f / "key.conf";
        write_file(path, kOld);
        std::set<std::string> names = {"key.conf"};
        if (c.hard_linked) {
            fs::create_hard_link(path, f / "other.conf");
            names.insert("other.conf");
        }
        const std::string times = " --times 400 ";
        Background first(quoted(helper_) + times + c.first + " " + quoted(path));
        Background second(quoted(helper_) + times + c.second + " " + quoted(path));
        // The in-place road's reads may meet a write half done, which its
        // promise leaves open; the replace road's never do.  Once a text
        // is one of those to end with (both keeping saves' lines in it),
        // every later one is too: no save loses what another added.
        int reads = 0, torn = 0, lost = 0;
        bool both = false;
        while (first.running() || second.running()) {
            const std::string now = read_file(path);
            ++reads;
            if (c.hard_linked) continue;
            if (c.texts.count(now) == 0) ++torn;
            if (both && c.last.count(now) == 0) ++lost;
            both = both || c.last.count(now) != 0;
        }
        EXPECT_EQ(first.finish(), 0);
        EXPECT_EQ(second.finish(), 0);
        EXPECT_EQ(torn, 0) << "of " << reads << " reads";
        EXPECT_EQ(lost, 0) << "of " << reads << " reads";
        EXPECT_EQ(c.last.count(read_file(path)), 1u) << read_file(path);
        EXPECT_EQ(SaveRaces::others_in(f, names), std::set<std::string>());
    }
}

}  // namespace
