// The parts of the save on POSIX systems (config_save_posix.cpp) that the
// recorder's file (recording_file_posix.cpp) uses too, so that a recording
// replaces its file by the save's rules: the same decision between replacing
// and rewriting in place, the same temporary names and the same strays.
#ifndef KEL_CONFIG_SAVE_PARTS_POSIX_H
#define KEL_CONFIG_SAVE_PARTS_POSIX_H

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

// The folder of a path: "." for a bare name.
std::string kel_save_folder_of(const std::string &path);

// Whether resolving path goes through a /proc/*/fd link (/dev/stdout,
// /dev/fd/N): what it names is written through, never replaced.
bool kel_save_through_fd_link(const char *path);

// The path of the file that fd has open, links followed; false where there
// is no /proc or the name no longer leads to that file.
bool kel_save_name_of_open_file(int fd, const struct stat &st, std::string *name);

// Removes the save's strays in folder: files of its temporary names, of the
// effective user, unchanged for more than a minute.
void kel_save_remove_strays(const std::string &folder);

// A new file of a temporary name in folder, opened for writing: its
// descriptor with *name set, or -1 with errno.
int kel_save_named_temporary(const std::string &folder, mode_t mode, std::string *name);

// Gives the new file fd the owner, group, extended attributes and mode of
// the old file old_fd: 0; 1 when the new file cannot have them all (the
// save then rewrites in place); -1 on another error, with errno.
int kel_save_take_over(int old_fd, const struct stat &old, int fd);

// Whether an error of making a file says that the folder may not be written
// there (the save then rewrites in place).
bool kel_save_refused(int error);

// Makes a rename in folder last.
void kel_save_sync_folder(const std::string &folder);

#endif
