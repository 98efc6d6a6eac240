// The fonts directories and the font file search on Unix-like systems.
//
// Fonts sit in subfolders here, so each directory is walked recursively.
// A search collects all its paths when it starts; font directories are small
// and sorting needs them all anyway.
#include "font_dir_sys.h"
#include "font_search_list.h"
#include "font_discovery.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

namespace {

using file_id = std::pair<dev_t, ino_t>;

struct found_file {
    std::string path;
    file_id id;
};

std::string join(const std::string &dir, const char *name) {
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + '/' + name;
}

// The home directory of the user running the tool, from the password
// database: the tool reads no environment variable.
int home_dir(std::string &home) {
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 16384);
    passwd record;
    passwd *found = nullptr;
    while (getpwuid_r(getuid(), &record, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir || !found->pw_dir[0]) return 0;
    home = found->pw_dir;
    return 1;
}

// "*.tt*" as the Windows search takes it: a full stop followed by tt, the
// letters in either case, anywhere in the name (.ttf, .TTC, .ttf.bak).
bool matches_pattern(const char *name) {
    for (const char *dot = std::strchr(name, '.'); dot; dot = std::strchr(dot + 1, '.'))
        if ((dot[1] == 't' || dot[1] == 'T') && (dot[2] == 't' || dot[2] == 'T')) return true;
    return false;
}

// Every matching regular file under root, symbolic links followed. A
// directory already walked (reached again through a link, or a link loop)
// is not walked twice.
void walk(const std::string &root, std::set<file_id> &dirs_seen, std::vector<found_file> &out) {
    struct stat st;
    if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if (!dirs_seen.insert({st.st_dev, st.st_ino}).second) return;

    std::vector<std::string> pending{root};  // directories still to read, next at the back
    while (!pending.empty()) {
        const std::string dir = std::move(pending.back());
        pending.pop_back();
        DIR *handle = opendir(dir.c_str());
        if (!handle) continue;
        std::vector<std::string> subdirs;
        while (const dirent *entry = readdir(handle)) {
            const char *name = entry->d_name;
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
            const bool candidate = matches_pattern(name);
            // Spare a stat for the common case; fifos and devices are never fonts.
            if (entry->d_type == DT_REG && !candidate) continue;
            if (entry->d_type != DT_REG && entry->d_type != DT_DIR && entry->d_type != DT_LNK &&
                entry->d_type != DT_UNKNOWN)
                continue;
            std::string path = join(dir, name);
            if (stat(path.c_str(), &st) != 0) continue;  // a dangling link
            if (S_ISDIR(st.st_mode)) {
                if (dirs_seen.insert({st.st_dev, st.st_ino}).second)
                    subdirs.push_back(std::move(path));
            } else if (S_ISREG(st.st_mode) && candidate) {
                out.push_back({std::move(path), {st.st_dev, st.st_ino}});
            }
        }
        closedir(handle);
        // Reverse order on the stack, so subfolders are read in sorted order.
        std::sort(subdirs.rbegin(), subdirs.rend());
        for (std::string &sub : subdirs) pending.push_back(std::move(sub));
    }
}

}  // namespace

int font_dir(std::vector<std::string> &dirs) {
    dirs = {"/usr/share/fonts", "/usr/local/share/fonts"};
    std::string home;
    if (!home_dir(home)) return 0;
    dirs.push_back(join(home, ".local/share/fonts"));
    dirs.push_back(join(home, ".fonts"));
    return 1;
}

font_search *font_find_first(const std::vector<std::string> &dirs, std::string &path) {
    std::set<file_id> dirs_seen, files_seen;
    std::vector<std::string> paths;
    for (const std::string &root : dirs) {
        std::vector<found_file> found;
        walk(root, dirs_seen, found);
        std::sort(found.begin(), found.end(),
                  [](const found_file &a, const found_file &b) { return a.path < b.path; });
        for (found_file &file : found)
            if (files_seen.insert(file.id).second) paths.push_back(std::move(file.path));
    }
    return font_search_over(std::move(paths), path);
}

FT_Error font_open_face(FT_Library library, const std::string &path, FT_Face *face) {
    return FT_New_Face(library, path.c_str(), 0, face);
}
