// Shared by the tests of saves on Linux: shell commands and their output,
// files' status and attributes, and the fixture that runs a save in a
// helper process, as root or as the user nobody.
#ifndef KEL_SAVE_POSIX_SUPPORT_H
#define KEL_SAVE_POSIX_SUPPORT_H

#include "config_test_support.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

inline std::string quoted(const fs::path &path) { return "'" + path.string() + "'"; }

// A sanitized helper's leak checker cannot work under a tracer.
inline const std::string kStrace = "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null ";

// Exit status of a shell command, -1 when it did not exit.
inline int run(const std::string &command) {
    std::fflush(stdout);
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Standard output of a shell command.
inline std::string output_of(const std::string &command) {
    std::fflush(stdout);
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
    return out;
}

inline struct stat status_of(const fs::path &path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Every extended attribute of a file, ACLs included, as getfattr dumps them.
inline std::string attributes_of(const fs::path &path) {
    return output_of("getfattr --absolute-names -d -m - -e hex " + quoted(path) +
                     " 2>&1 | tail -n +2");
}

inline void age(const fs::path &path, time_t seconds) {
    const time_t then = std::time(nullptr) - seconds;
    const std::string stamp = std::to_string(static_cast<long long>(then));
    ASSERT_EQ(run("touch -h -d @" + stamp + " " + quoted(path)), 0);
}

class SavePosix : public ConfigFile {
protected:
    void SetUp() override {
        ConfigFile::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "skipped: the set-ups need root";
        nobody_ = getpwnam("nobody");
        nogroup_ = getgrnam("nogroup");
        if (nobody_ == nullptr || nogroup_ == nullptr)
            GTEST_SKIP() << "skipped: no user nobody or group nogroup";
        kel_add_binding(0, KELK_q);  // what the helper saves
        text_ = written();
        // A tree the user nobody can reach, with a helper it may run.
        ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
        helper_ = dir_.path() / "save_helper";
        fs::copy_file(KEL_SAVE_HELPER, helper_);
        ASSERT_EQ(chmod(helper_.c_str(), 0755), 0);
    }

    // A folder of the test, owned by root or by nobody.
    fs::path folder(const std::string &name, bool nobody_owns = false) {
        const fs::path f = dir_.path() / name;
        fs::create_directory(f);
        EXPECT_EQ(chmod(f.c_str(), 0755), 0);
        if (nobody_owns) {
            EXPECT_EQ(chown(f.c_str(), nobody_->pw_uid, nogroup_->gr_gid), 0);
        }
        return f;
    }

    std::string save_command(const fs::path &path, bool named = false) const {
        return quoted(helper_) + (named ? " --named " : " ") + quoted(path);
    }

    const passwd *nobody_ = nullptr;
    const group *nogroup_ = nullptr;
    std::string text_;
    fs::path helper_;
};

// A shell command run beside the test; its exit status is waited for at
// finish (or at the end of the object).
class Background {
public:
    explicit Background(const std::string &command) {
        std::fflush(stdout);
        pid_ = fork();
        if (pid_ == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
    }
    ~Background() { finish(); }
    Background(const Background &) = delete;
    Background &operator=(const Background &) = delete;
    // Whether it is still running (not yet finished).
    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == 0) return true;
        status_ = done == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = -1;
        return false;
    }
    // Exit status, -1 when it did not exit.
    int finish() {
        if (pid_ > 0) {
            int status = 0;
            status_ =
                waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pid_ = -1;
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// Waits until path exists, at most ten seconds.
inline bool appears(const fs::path &path) {
    for (int i = 0; i < 2000; ++i) {
        if (fs::exists(path)) return true;
        usleep(5000);
    }
    return false;
}

#endif
