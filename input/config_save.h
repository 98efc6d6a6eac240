// The save in two layers.  config_save.cpp holds its steps, the same on
// every platform: the lock and its wait, the choice between replacing the
// file and rewriting it in place, the temporary file's names and the rule
// for strays, the padded rewrite and its put-back.  Each platform's driver
// (config_save_posix.cpp, config_save_win.cpp) holds the files of one
// attempt and makes each step's system calls on them: on what it opened,
// never on a name it resolved before (Windows: see kel_save_hold_folder).
// Internal to the library.
#ifndef KEL_CONFIG_SAVE_H
#define KEL_CONFIG_SAVE_H

#include "raw_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What kel_save_open found at the path.
enum class kel_found {
    failed,   // it cannot be opened for writing: the save fails
    missing,  // nothing is there: a first save
    regular,  // a regular file, now open for writing
    through,  // a device, a FIFO or a file reached through another
              // program's open file (/dev/stdout): written through
};

// The answer of one step.
enum class kel_step {
    done,
    failed,    // the save fails; nothing changed at the path
    in_place,  // a new file could not keep what the old one has: rewrite it
    again,     // another save put its file at the path first: start over
    exists,    // the temporary name is taken: try another
    no_name,   // an unnamed temporary cannot be made or named here
};

// The files of one attempt: the target as opened, its folder, the new file.
// The driver's own; kel_save_close closes all of them (and so lets go of the
// lock).
struct kel_save_files;

// Opens path for writing as a plain open for writing would, following
// links and judged by the effective ids, without emptying it and without
// waiting: a FIFO that nothing reads fails here.  A dangling link gets its
// target made, as a plain open makes it.  Never NULL.
kel_save_files *kel_save_open(const char *path, kel_found *found);
void kel_save_close(kel_save_files *files);

// One byte of the opened file far past its end, so that the load's reads
// never meet it (Windows' locks are mandatory): 1 taken, 0 another save holds
// it, -1 the system keeps no locks for this file (the save goes on without).
int kel_save_try_lock(kel_save_files *files);

// After the lock: whether the locked file is still the one to save, or
// another save put a new file in its place meanwhile (Linux: the locked file
// has no name left; Windows: the path leads to another file).
bool kel_save_still_there(kel_save_files *files);

// Holds the folder that the new file goes into.  For a regular file: the
// folder that holds it under its own name, checked to hold that very file,
// and the file's only link; false when that cannot be checked (the file is
// then rewritten in place).  For a first save: the folder the path names;
// false when there is none.
bool kel_save_hold_folder(kel_save_files *files);

// The whole text of the opened regular file, read through it; false when it
// may not or cannot be read.
bool kel_save_read_old(kel_save_files *files, std::string *old);

// The opened file, open for reading and writing, for a rewrite in place
// (owned by files); -1 when it cannot be.
kel_raw_file kel_save_rewrite_file(kel_save_files *files);

// The opened file, ready for writes that wait as a plain write waits (owned
// by files); *regular tells whether it is a regular file, which is emptied
// first.
kel_raw_file kel_save_through_file(kel_save_files *files, bool *regular);

// Closes the two files above, whichever is open; false when a close
// reported an error (a write that failed late).
bool kel_save_end_writes(kel_save_files *files);

// A file in the held folder whose name has the temporary form.
struct kel_folder_entry {
    std::string name;
    bool ours;            // a plain file that this user owns
    int64_t age_seconds;  // since it was last written
};
void kel_save_list_temporaries(kel_save_files *files, std::vector<kel_folder_entry> *entries);
void kel_save_remove_entry(kel_save_files *files, const std::string &name);

// The new file in the held folder: without a name where the system has such
// files (name NULL; no_name where it has not), else under name, made only
// if nothing is there (exists).  A file that will replace another is
// private until it has that one's owner; a new one gets what a plain open
// gives it.  in_place when the folder refuses new files.
kel_step kel_save_make_temporary(kel_save_files *files, const char *name);
// The old file's owner, group, attributes and mode on the new one.
kel_step kel_save_take_over(kel_save_files *files);
kel_raw_file kel_save_temporary_file(kel_save_files *files);
// A name in the folder for a new file made without one.
kel_step kel_save_name_temporary(kel_save_files *files, const char *name);
kel_step kel_save_close_temporary(kel_save_files *files);
// The new file at the path: over the old one, or for a first save only if
// nothing has appeared there meanwhile (again when something has).
kel_step kel_save_move_temporary(kel_save_files *files, bool first);
// Removes the new file after a failed step, by its name in the held folder.
void kel_save_remove_temporary(kel_save_files *files);
void kel_save_sync_folder(kel_save_files *files);

// For a new file that stays open a long time (a recording):
// Marks the new file as written now, so that no save takes it for a stray.
bool kel_save_touch_temporary(kel_save_files *files);
// The new file again, for reading, while it is still open: through the
// open file, not its name; the caller closes it (kel_raw_close).  -1 where
// it cannot be (Windows: the new file is shared with no one).
kel_raw_file kel_save_temporary_again(kel_save_files *files);

// Why the step just failed, for a message about path: the system's reason
// in the C library's words, "no program reads the FIFO" after an open that
// found such a FIFO, "Is a directory" for a folder also on Windows.
std::string kel_save_why(const char *path);

// Mixed into the temporary files' names: a clock reading and the process.
uint32_t kel_save_seed(void);

// Sleeps 10 ms, between two tries of the lock.
void kel_save_nap(void);

// Raw writes: where the file stands or at an offset (the count written, -1
// on an error), flushed to the disk, and cut to a size.
int64_t kel_raw_write(kel_raw_file file, const char *data, size_t size);
int64_t kel_raw_write_at(kel_raw_file file, int64_t offset, const char *data, size_t size);
bool kel_raw_sync(kel_raw_file file);
bool kel_raw_cut(kel_raw_file file, int64_t size);
// A stdio stream that writes to file through a duplicate of it: the
// stream's close leaves file open.  NULL with errno.
std::FILE *kel_raw_stream(kel_raw_file file);

// The portable rules over the driver, for any file written the save's way
// (config_save.cpp): the next temporary name to try, the new file made
// under the first of them that is free (kel_save_make_temporary's steps),
// and the removal of our strays from the held folder, those left by a save killed between making
// its temporary and moving it (ours by name, a plain file of this user, and
// more than a minute old, so that no save still running owns it).
std::string kel_next_temporary_name(void);
kel_step kel_make_named_temporary(kel_save_files *files);
void kel_remove_strays(kel_save_files *files);

// A pause between two steps, for the tests that change the files under a
// save at a chosen moment; called with the name of the step just done
// ("locked", "folder", "temporary", "taken over", "written", "named",
// "closed", "moved", "read", "padded").  NULL: no pause.
extern void (*kel_save_pause)(const char *step);

#endif
