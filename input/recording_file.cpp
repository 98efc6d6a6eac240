// Where a recording is written: the save's own steps over its driver
// (config_save.h), held for as long as the recording runs.  The file at the
// recording's path is opened and judged as the save judges it: a regular
// file whose folder the driver can hold, or nothing there yet, gets a new
// file in that folder, which replaces it once the recording is whole; what
// the save would rewrite in place is written in place from the start; a
// device, a FIFO and what another program's open file names are written
// through.  Every step after the open is the driver's, so it works on what
// was opened (Linux: relative to the checked folder's descriptor; Windows:
// with the folder held), never on the path again.
#include "config_save.h"
#include "recording.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The running recording's files, and how they are written: beside_path, a
// new file that replaces the one at path at the end (first: nothing was
// there); otherwise the opened file itself.
kel_save_files *files;
std::string path_given;
bool beside_path;
bool first;

void forget() {
    if (files != nullptr) kel_save_close(files);
    files = nullptr;
}

std::FILE *failed(std::string *why) {
    *why = kel_save_why(path_given.c_str());
    forget();
    return nullptr;
}

// The opened file, written as a plain write would: emptied first when it is
// a regular file.
std::FILE *written_through(bool regular, std::string *why) {
    bool through_regular = false;
    const kel_raw_file file = kel_save_through_file(files, &through_regular);
    if (file == -1 || ((regular || through_regular) && !kel_raw_cut(file, 0))) return failed(why);
    std::FILE *stream = kel_raw_stream(file);
    if (stream == nullptr) {
        *why = std::strerror(errno);
        forget();
    }
    return stream;
}

// A new file in the held folder, with the old file's owner, attributes and
// mode where there is one.  NULL with *step saying why not: in_place where
// the save would rewrite in place instead.
std::FILE *new_file_beside(kel_step *step, std::string *why) {
    kel_remove_strays(files);
    *step = kel_make_named_temporary(files);
    if (*step == kel_step::done && !first) *step = kel_save_take_over(files);
    std::FILE *stream = nullptr;
    if (*step == kel_step::done) {
        stream = kel_raw_stream(kel_save_temporary_file(files));
        if (stream == nullptr) *step = kel_step::failed;
    }
    if (stream == nullptr) {
        *why = kel_save_why(path_given.c_str());
        kel_save_remove_temporary(files);
    }
    return stream;
}

// The whole new file copied into the old one: for a file that a rename
// cannot replace (a mount point), as the save rewrites such a file.
bool copy_into_old(kel_raw_file from) {
    bool regular = false;
    const kel_raw_file to = kel_save_through_file(files, &regular);
    if (from == -1 || to == -1 || kel_raw_seek(from, 0, RW_SEEK_SET) != 0 || !kel_raw_cut(to, 0))
        return false;
    char buffer[16384];
    for (int64_t at = 0;;) {
        const int64_t n = kel_raw_read(from, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) break;
        for (int64_t done = 0; done < n;) {
            const int64_t w =
                kel_raw_write_at(to, at, buffer + done, static_cast<size_t>(n - done));
            if (w <= 0) return false;
            done += w;
            at += w;
        }
    }
    return kel_raw_sync(to) && kel_save_end_writes(files);
}

// The new file, closed and on the disk, in the place of the old one.
bool put_in_place(std::string *why) {
    const kel_raw_file again = kel_save_temporary_again(files);
    kel_step step = kel_save_close_temporary(files);
    if (step == kel_step::done) {
        step = kel_save_move_temporary(files, first);
        // Something appeared at the path while the recording ran: the
        // recording replaces it, as it would have replaced an old file.
        if (step == kel_step::again) step = kel_save_move_temporary(files, false);
    }
    const bool moved = step == kel_step::done;
    if (step == kel_step::in_place && !first)
        step = copy_into_old(again) ? kel_step::done : kel_step::failed;
    if (step != kel_step::done) *why = kel_save_why(path_given.c_str());
    if (again != -1) kel_raw_close(again);
    if (moved) {
        kel_save_sync_folder(files);
    } else {
        kel_save_remove_temporary(files);  // failed, or copied
    }
    return step == kel_step::done;
}

}  // namespace

std::FILE *kel_recording_file_open(const char *path, std::string *why) {
    forget();
    path_given = path;
    beside_path = false;
    kel_found found = kel_found::failed;
    files = kel_save_open(path, &found);
    if (found == kel_found::failed) return failed(why);
    if (found == kel_found::through) return written_through(false, why);
    first = found == kel_found::missing;
    if (kel_save_hold_folder(files)) {
        kel_step step = kel_step::failed;
        std::FILE *stream = new_file_beside(&step, why);
        beside_path = stream != nullptr;
        if (stream != nullptr || step != kel_step::in_place || first) {
            if (stream == nullptr) forget();
            return stream;
        }
    } else if (first) {
        return failed(why);  // no folder to make the file in
    }
    return written_through(true, why);
}

int kel_recording_file_refresh(std::FILE *file, std::string *why) {
    if (std::fflush(file) != 0) {
        *why = std::strerror(errno);
        return -1;
    }
    if (!beside_path || kel_save_touch_temporary(files)) return 0;
    *why = kel_save_why(path_given.c_str());
    return -1;
}

int kel_recording_file_finish(std::FILE *file, std::string *why) {
    bool ok = std::fflush(file) == 0;
    if (!ok) *why = std::strerror(errno);
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        *why = std::strerror(errno);
    }
    if (beside_path) {
        if (ok && !kel_raw_sync(kel_save_temporary_file(files))) {
            ok = false;
            *why = kel_save_why(path_given.c_str());
        }
        if (ok) {
            ok = put_in_place(why);
        } else {
            kel_save_remove_temporary(files);
        }
    } else if (!kel_save_end_writes(files) && ok) {
        ok = false;
        *why = kel_save_why(path_given.c_str());
    }
    forget();
    return ok ? 0 : -1;
}

void kel_recording_file_abandon(std::FILE *file) {
    std::fclose(file);
    if (beside_path) kel_save_remove_temporary(files);
    forget();
}
