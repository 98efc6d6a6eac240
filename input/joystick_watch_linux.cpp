// The device watch on Linux.  inotify watches the folders where joystick
// devices come and go: /dev/input and /dev (SDL 1.2 opens event*, js* and
// /dev/js* there), the folders of SDL_JOYSTICK_DEVICE's entries, and the
// folder of each device file that SDL opened for a pad.  A thread of the
// watch's own blocks on it and raises a flag when something of interest
// happens there, so that kel_update reads nothing but the flag.
//
// Which file SDL opened for a pad is seen in /proc/self/fd while SDL opens
// it (or, for a pad the game had opened already, found among the open
// devices by the name SDL gives it); the pad is gone once that file is
// removed or replaced.  SDL 1.2 itself never says so: it keeps the state it
// read last, held inputs included.
#include "joystick_watch.h"
#include "spin_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/joystick.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const uint32_t kEvents =
    IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

// What the events of a watched folder matter for: the device nodes SDL
// looks for, and the names of listed entries and of pads' files.
enum class Nodes { none, input, dev };
struct Folder {
    int wd;
    Nodes nodes;
    std::vector<std::string> names;
};

int inotify_fd = -1;
bool thread_started;
// Raised by the thread, taken by kel_watch_news.
std::atomic<bool> news{false};
// The folders, which kel_watch_arm and kel_watch_open add to while the
// thread reads them: behind a short spin lock.  Never destroyed: the thread
// runs until the process ends, and a table destroyed at exit could be freed
// under it while it reads an event that came in the meantime.
std::vector<Folder> &folders = *new std::vector<Folder>;
std::atomic_flag lock_flag = ATOMIC_FLAG_INIT;

struct Locked : kel_spin_lock {
    Locked() : kel_spin_lock(lock_flag) {}
};

// The file SDL reads for each of Kelmor's pads, as it was when SDL opened
// it; read and written on the game's thread only.
struct Noted {
    bool noted;
    std::string path;
    dev_t device;
    ino_t inode;
};
Noted noted[2];

bool begins(const char *name, const char *prefix) {
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// Whether an event in a folder can mean that a joystick came or went.
bool matters(const Folder &folder, const char *name, uint32_t mask) {
    if ((mask & (IN_DELETE_SELF | IN_MOVE_SELF)) != 0) return true;
    if (folder.nodes != Nodes::none && begins(name, "js")) return true;
    // Every input device has an event node; only one that comes or goes
    // may be a joystick.  (Joysticks have a js node too, whose rights
    // change as they become readable.)
    if (folder.nodes == Nodes::input && begins(name, "event") && (mask & IN_ATTRIB) == 0)
        return true;
    for (const std::string &listed : folder.names)
        if (listed == name) return true;
    return false;
}

int SDLCALL watch_thread(void *) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd wait = {inotify_fd, POLLIN, 0};
        if (poll(&wait, 1, -1) < 0 && errno != EINTR) return 0;
        const ssize_t n = read(inotify_fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return 0;
        bool seen = false;
        for (ssize_t at = 0; at < n;) {
            const inotify_event *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += static_cast<ssize_t>(sizeof *event + event->len);
            if ((event->mask & IN_Q_OVERFLOW) != 0) {
                seen = true;
                continue;
            }
            const char *name = event->len > 0 ? event->name : "";
            Locked locked;
            for (const Folder &folder : folders)
                if (folder.wd == event->wd && matters(folder, name, event->mask)) seen = true;
        }
        if (seen) news.store(true, std::memory_order_release);
    }
}

// Watches a folder, for its device nodes or for one more name in it.
void watch_folder(const std::string &path, Nodes nodes, const std::string &name) {
    const int wd = inotify_add_watch(inotify_fd, path.c_str(), kEvents);
    if (wd < 0) return;
    Locked locked;
    Folder *folder = nullptr;
    for (Folder &f : folders)
        if (f.wd == wd) folder = &f;
    if (folder == nullptr) {
        folders.push_back(Folder{wd, nodes, {}});
        folder = &folders.back();
    }
    if (nodes != Nodes::none) folder->nodes = nodes;
    if (!name.empty()) {
        for (const std::string &listed : folder->names)
            if (listed == name) return;
        folder->names.push_back(name);
    }
}

// The folder of a path and the name in it.
void watch_entry(const std::string &path) {
    if (path.empty()) return;
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        watch_folder(".", Nodes::none, path);
    else
        watch_folder(slash == 0 ? "/" : path.substr(0, slash), Nodes::none, path.substr(slash + 1));
}

// The descriptors open now, without the listing's own.
std::vector<int> open_descriptors() {
    std::vector<int> descriptors;
    DIR *dir = opendir("/proc/self/fd");
    if (dir == nullptr) return descriptors;
    const int own = dirfd(dir);
    while (const dirent *entry = readdir(dir)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && fd != own)
            descriptors.push_back(static_cast<int>(fd));
    }
    closedir(dir);
    return descriptors;
}

// The path of a descriptor open on a device or a FIFO that is still in its
// folder, with what it is; false for anything else.
bool device_file(int fd, std::string *path, struct stat *st) {
    if (fstat(fd, st) != 0 || !(S_ISCHR(st->st_mode) || S_ISFIFO(st->st_mode))) return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0 || target[0] != '/') return false;  // "pipe:[...]": no file
    target[n] = '\0';
    struct stat now;
    if (stat(target, &now) != 0 || now.st_dev != st->st_dev || now.st_ino != st->st_ino)
        return false;
    *path = target;
    return true;
}

void note(int joystick, const std::string &path, const struct stat &st) {
    noted[joystick] = Noted{true, path, st.st_dev, st.st_ino};
}

bool noted_by_other(int joystick, const struct stat &st) {
    const Noted &other = noted[1 - joystick];
    return other.noted && other.device == st.st_dev && other.inode == st.st_ino;
}

// A device's name as SDL 1.2 gives it: the input layer's or the joystick
// driver's name, else the file's path.
std::string name_of(int fd, const std::string &path, const struct stat &st) {
    char name[128] = "";
    if (S_ISCHR(st.st_mode) && (ioctl(fd, EVIOCGNAME(sizeof name), name) > 0 ||
                                ioctl(fd, JSIOCGNAME(sizeof name), name) > 0)) {
        name[sizeof name - 1] = '\0';
        return name;
    }
    return path;
}

// A pad that SDL had open before (the game opened it): its file among the
// open devices where joysticks live, by its name.
void note_by_name(int joystick, const char *name) {
    if (name == nullptr) return;
    for (int fd : open_descriptors()) {
        std::string path;
        struct stat st;
        if (!device_file(fd, &path, &st) || noted_by_other(joystick, st)) continue;
        if (S_ISCHR(st.st_mode) && !begins(path.c_str(), "/dev/input/") &&
            !begins(path.c_str(), "/dev/js"))
            continue;
        if (name_of(fd, path, st) != name) continue;
        note(joystick, path, st);
        return;
    }
}

bool contains(const std::vector<int> &list, int value) {
    for (int v : list)
        if (v == value) return true;
    return false;
}

}  // namespace

void kel_watch_arm(void) {
    if (inotify_fd < 0) inotify_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_fd < 0) return;
    watch_folder("/dev/input", Nodes::input, "");
    watch_folder("/dev", Nodes::dev, "");
    // SDL 1.2 takes the entries of SDL_JOYSTICK_DEVICE apart at ":".
    const char *listed = std::getenv("SDL_JOYSTICK_DEVICE");
    for (const char *p = listed; p != nullptr && *p != '\0';) {
        const char *end = std::strchr(p, ':');
        watch_entry(end != nullptr ? std::string(p, end) : std::string(p));
        p = end != nullptr ? end + 1 : nullptr;
    }
    if (!thread_started) thread_started = SDL_CreateThread(watch_thread, nullptr) != nullptr;
}

SDL_Joystick *kel_watch_open(int joystick, int device) {
    const std::vector<int> before = open_descriptors();
    SDL_Joystick *handle = SDL_JoystickOpen(device);
    noted[joystick] = Noted{};
    if (handle == nullptr) return nullptr;
    for (int fd : open_descriptors()) {
        std::string path;
        struct stat st;
        if (contains(before, fd) || !device_file(fd, &path, &st)) continue;
        note(joystick, path, st);
        break;
    }
    if (!noted[joystick].noted) note_by_name(joystick, SDL_JoystickName(device));
    if (noted[joystick].noted && inotify_fd >= 0) watch_entry(noted[joystick].path);
    return handle;
}

void kel_watch_forget(int joystick) { noted[joystick] = Noted{}; }

int kel_watch_news(void) {
    if (!news.load(std::memory_order_relaxed) || !news.exchange(false, std::memory_order_acquire))
        return 0;
    int result = KEL_WATCH_CHANGED;
    for (int j = 0; j < 2; ++j) {
        if (!noted[j].noted) continue;
        struct stat st;
        if (stat(noted[j].path.c_str(), &st) != 0 || st.st_dev != noted[j].device ||
            st.st_ino != noted[j].inode)
            result |= KEL_WATCH_GONE << j;
    }
    return result;
}

void kel_watch_set_hotplug(int) {}
