// Load and save on POSIX systems: modes, file size limits, FIFOs, links,
// owners and saves by another user.
#include "config_test_support.h"
#include "replace_file.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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
        const char *path;      // relative to the test directory
        long long size_limit;  // -1: none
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
            if (c.size_limit >= 0)
                limit = std::make_unique<FileSizeLimit>(static_cast<rlim_t>(c.size_limit));
            if (limit == nullptr || limit->ok())
                result = kel_save_config_default_names(path.c_str());
        });
        EXPECT_EQ(result, -1);
        EXPECT_EQ(printed, "");
        EXPECT_EQ(snapshot(dir_.path()), before);
    }
    // The same save goes through once nothing stands in its way.
    EXPECT_EQ(kel_save_config_default_names((dir_.path() / "key.conf").c_str()), 0);
    EXPECT_EQ(read_file(dir_.path() / "key.conf"), full);
}

// What is at each name under dir: "file:<contents>", "link:<target>",
// "dir", "fifo" or "other".  Reads nothing but regular files.
std::map<std::string, std::string> listing(const fs::path &dir) {
    std::map<std::string, std::string> entries;
    for (const auto &entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().lexically_relative(dir).string();
        const fs::file_status status = entry.symlink_status();
        entries[name] = fs::is_symlink(status) ? "link:" + fs::read_symlink(entry.path()).string()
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
    fs::create_symlink("loop", d / "loop");
    const LoadCase cases[] = {
        {"a regular file", (d / "key.conf").string(), KEL_LOAD_OK, "b0=KELK_z"},
        {"a link to a link to a regular file", (d / "link-to-link").string(), KEL_LOAD_OK,
         "b0=KELK_z"},
        {"nothing at the path", (d / "missing.conf").string(), KEL_LOAD_NO_FILE, ""},
        {"a missing folder on the path", (d / "missing" / "key.conf").string(), KEL_LOAD_NO_FILE,
         ""},
        {"a file where the path needs a folder", (d / "key.conf" / "key.conf").string(),
         KEL_LOAD_NO_FILE, ""},
        {"a dangling link", (d / "dangling").string(), KEL_LOAD_NO_FILE, ""},
        {"an empty path", "", KEL_LOAD_NO_FILE, ""},
        {"a directory", (d / "sub").string(), KEL_LOAD_UNREADABLE, ""},
        {"a link to a directory", (d / "link-to-dir").string(), KEL_LOAD_UNREADABLE, ""},
        {"a link to itself", (d / "loop").string(), KEL_LOAD_UNREADABLE, ""},
        {"a FIFO without a writer", (d / "fifo").string(), KEL_LOAD_UNREADABLE, ""},
        {"an endless device", "/dev/zero", KEL_LOAD_UNREADABLE, ""},
        // A regular file to stat whose first read fails (nothing is mapped at
        // address 0): the end of the file must not be taken for success.
        {"a read error", "/proc/self/mem", KEL_LOAD_UNREADABLE, ""},
    };
    for (const auto &c : cases) expect_load(c);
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
            SCOPED_TRACE(std::string(c.name) +
                         (unnamed ? ", unnamed temporary" : ", named temporary"));
            const fs::path d = dir_.path() / "case";
            fs::remove_all(d);
            fs::create_directories(d / "real");
            fs::create_directories(d / "links");
            write_file(d / "real" / "key.conf", old_text);
            for (const auto &link : c.links) {
                const std::string target =
                    link.second[0] == '@' ? d.string() + link.second.substr(1) : link.second;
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
        {"theirs.conf", "file:" + text},         {"linked.conf", "file:" + text},
        {"other-name.conf", "file:" + text},     {"fifo", "fifo"},
        {std::string(250, 'k'), "file:" + text},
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

// The user nobody, who meets the permissions that root passes, with a copy
// of a helper program that it may run.
class ConfigFileAsNobody : public ConfigFile {
protected:
    void SetUp() override {
        ConfigFile::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to the user nobody";
        setpriv_ = find_program("setpriv");
        if (setpriv_.empty()) GTEST_SKIP() << "setpriv (util-linux) is not installed";
        if (getpwnam("nobody") == nullptr || getgrnam("nogroup") == nullptr)
            GTEST_SKIP() << "no user nobody or group nogroup";
        ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
    }

    // Copies the helper program at from into the test directory.
    void use_helper(const char *from) {
        helper_ = dir_.path() / fs::path(from).filename();
        fs::copy_file(from, helper_);
        ASSERT_EQ(chmod(helper_.c_str(), 0755), 0);
    }

    // Exit status of the helper run as nobody on path, or -1.
    int run_helper(const fs::path &path) const {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child < 0) return -1;
        if (child == 0) {
            execl(setpriv_.c_str(), setpriv_.c_str(), "--reuid=nobody", "--regid=nogroup",
                  "--clear-groups", "--", helper_.c_str(), path.c_str(),
                  static_cast<char *>(nullptr));
            _exit(127);
        }
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

    std::string setpriv_;
    fs::path helper_;
};

// Saves by an ordinary user (nobody), who meets the permissions that root
// does not.  Each case has a folder of its own holding key.conf.
TEST_F(ConfigFileAsNobody, SaveRespectsPermissions) {
    const uid_t user = getpwnam("nobody")->pw_uid, root = 0;
    const gid_t user_group = getgrnam("nogroup")->gr_gid;

    const fs::path d = dir_.path();
    ASSERT_NO_FATAL_FAILURE(use_helper(KEL_SAVE_HELPER));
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
        {"a read-only file of another user in the user's folder is refused", user, true, root, 0,
         0644, 1, true},
        {"a writable file in a folder the user cannot write is written in place", root, true, user,
         user_group, 0644, 0, true},
        {"a writable file of another user keeps its owner", user, true, root, 0, 0666, 0, true},
        {"the user's own file in the user's folder is replaced", user, true, user, user_group, 0600,
         0, false},
        {"the user's own file of a group the user is not in is written in place", user, true, user,
         root, 0640, 0, true},
        {"a file the user cannot write in a folder the user cannot write is refused", root, true,
         root, 0, 0644, 1, true},
        {"a new file in a folder the user cannot write is refused", root, false, 0, 0, 0, 1, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = d / ("case" + std::to_string(n++));
        const fs::path path = folder / "key.conf";
        fs::create_directory(folder);
        ASSERT_EQ(chown(folder.c_str(), c.folder_owner, c.folder_owner == user ? user_group : 0),
                  0);
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        ino_t inode = 0;
        if (c.file) {
            write_file(path, old_text);
            ASSERT_EQ(chown(path.c_str(), c.file_owner, c.file_group), 0);
            ASSERT_EQ(chmod(path.c_str(), c.file_mode), 0);
            inode = status_of(path).st_ino;
        }

        EXPECT_EQ(run_helper(path), c.status);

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

// Loads by an ordinary user (nobody), whom permissions stop where root
// passes: no permission anywhere on the path is a file that cannot be read,
// not a missing one.
TEST_F(ConfigFileAsNobody, LoadTellsNoPermissionFromNoFile) {
    const fs::path d = dir_.path();
    ASSERT_NO_FATAL_FAILURE(use_helper(KEL_LOAD_HELPER));
    const struct {
        const char *name;
        mode_t folder_mode, file_mode;  // file_mode 0: no file
        int32_t error;
    } cases[] = {
        {"a file the user may read", 0755, 0644, KEL_LOAD_OK},
        {"through a folder the user may pass but not list", 0711, 0644, KEL_LOAD_OK},
        {"no file in a folder the user may read", 0755, 0, KEL_LOAD_NO_FILE},
        {"a file the user may not read", 0755, 0600, KEL_LOAD_UNREADABLE},
        {"a readable file in a folder the user may not pass", 0700, 0644, KEL_LOAD_UNREADABLE},
        {"no file in a folder the user may not pass", 0700, 0, KEL_LOAD_UNREADABLE},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = d / ("case" + std::to_string(n++));
        fs::create_directory(folder);
        if (c.file_mode != 0) {
            write_file(folder / "key.conf", "A_BUTTON = KELK_z\n");
            ASSERT_EQ(chmod((folder / "key.conf").c_str(), c.file_mode), 0);
        }
        ASSERT_EQ(chmod(folder.c_str(), c.folder_mode), 0);
        EXPECT_EQ(run_helper(folder / "key.conf"), c.error);
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);  // so that the folder can be removed
    }
}

}  // namespace
