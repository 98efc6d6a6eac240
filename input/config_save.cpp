// The save's steps, the same on every platform, over the platform's driver
// (config_save.h).
//
// A save holds the file's lock from its first look at the old text to its
// last step, so that saves of one file, in any processes, run one after the
// other: two saves at once never leave a torn file, and a keeping save never
// loses a line that another save added.  The lock is on the file itself, not
// on a lock file beside it, which would stay in the player's folder for
// good.  Since the replace road puts a new file in its place, a save that
// waited checks, once it holds the lock, that the locked file was not
// replaced meanwhile (kel_save_still_there), and starts over on the new one
// if it was.  A first save finds no file to lock: it puts its new file at
// the path only if nothing has appeared there meanwhile, and otherwise
// starts over as a save of that file, so that first saves too end as if
// made one after the other.
#include "config_save.h"
#include "messages.h"
#include "replace_file.h"
#include "temporary_names.h"

#include <algorithm>
#include <string>
#include <vector>

bool kel_save_unnamed_temporary = true;
void (*kel_save_pause)(const char *step) = nullptr;

namespace {

const int kNameTries = 100;
// Seconds; no save takes that long between making a file and moving it.
const int64_t kStrayAge = 60;
// How long a save waits for another save of the same file: polls of
// kel_save_nap's 10 ms, a second in all.
const int kLockPolls = 100;

class Files {
public:
    explicit Files(kel_save_files *files) : files_(files) {}
    ~Files() { kel_save_close(files_); }
    Files(const Files &) = delete;
    Files &operator=(const Files &) = delete;
    kel_save_files *get() const { return files_; }

private:
    kel_save_files *files_;
};

void pause(const char *step) {
    if (kel_save_pause != nullptr) kel_save_pause(step);
}

// Writes data at offset 0; *reached is how far the file was written, also
// when a write fails.
bool write_from_start(kel_raw_file file, const char *data, size_t size, size_t *reached) {
    *reached = 0;
    while (*reached < size) {
        const int64_t n = kel_raw_write_at(file, static_cast<int64_t>(*reached), data + *reached,
                                           size - *reached);
        if (n <= 0) return false;
        *reached += static_cast<size_t>(n);
    }
    return true;
}

bool write_and_sync(kel_raw_file file, const std::string &text) {
    size_t reached;
    return write_from_start(file, text.data(), text.size(), &reached) && kel_raw_sync(file);
}

bool read_all(kel_raw_file file, std::string *contents) {
    if (kel_raw_seek(file, 0, RW_SEEK_SET) != 0) return false;
    char buffer[8192];
    for (;;) {
        const int64_t n = kel_raw_read(file, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        contents->append(buffer, static_cast<size_t>(n));
    }
}

// A device, a FIFO or another program's open file, written as a plain open
// for writing would: emptied, then written.
int32_t write_through(kel_save_files *files, const std::string &text) {
    bool regular = false;
    const kel_raw_file file = kel_save_through_file(files, &regular);
    if (file == -1 || (regular && !kel_raw_cut(file, 0))) return -1;
    for (size_t done = 0; done < text.size();) {
        const int64_t n = kel_raw_write(file, text.data() + done, text.size() - done);
        if (n <= 0) return -1;
        done += static_cast<size_t>(n);
    }
    return kel_save_end_writes(files) ? 0 : -1;
}

// The file rewritten through its own open file, which keeps everything
// about it.  Between any two system calls the file loads as the old text or
// as the new one: a shorter text goes out padded with line ends (which the
// reader skips) to the old length in one write, and is cut to its length
// only then.  On failure the written part is put back from the old text.
int32_t rewrite_in_place(kel_save_files *files, const char *path, const std::string &text) {
    const kel_raw_file file = kel_save_rewrite_file(files);
    if (file == -1) return -1;  // old contents that cannot be read could not be put back
    std::string old;
    if (!read_all(file, &old)) return -1;
    pause("read");
    std::string padded = text;
    if (padded.size() < old.size()) padded.append(old.size() - text.size(), '\n');
    size_t reached = 0;
    if (write_from_start(file, padded.data(), padded.size(), &reached) && kel_raw_sync(file)) {
        pause("padded");
        if (padded.size() == text.size() ||
            (kel_raw_cut(file, static_cast<int64_t>(text.size())) && kel_raw_sync(file)))
            return kel_save_end_writes(files) ? 0 : -1;
    }
    size_t put_back = 0;
    const size_t changed = std::min(reached, old.size());
    const bool restored =
        write_from_start(file, old.data(), changed, &put_back) &&
        (reached <= old.size() || kel_raw_cut(file, static_cast<int64_t>(old.size()))) &&
        kel_raw_sync(file);
    if (!restored)
        kel_message(
            "Kelmor: %s may hold part of a failed save: the old text could not be put back\n",
            path);
    return -1;
}

// A save killed after this and before the move leaves the name behind,
// which a later save removes.
kel_step name_temporary(kel_save_files *files) {
    for (int i = 0; i < kNameTries; ++i) {
        const kel_step step = kel_save_name_temporary(files, kel_next_temporary_name().c_str());
        if (step != kel_step::exists) return step;
    }
    return kel_step::failed;
}

// The text in a new file in the held folder, moved to the path once it is
// complete and on the disk.
kel_step replace_once(kel_save_files *files, bool first, const std::string &text, bool unnamed) {
    kel_step step =
        unnamed ? kel_save_make_temporary(files, nullptr) : kel_make_named_temporary(files);
    if (step != kel_step::done) return step;
    pause("temporary");
    if (!first) {
        step = kel_save_take_over(files);
        if (step == kel_step::done) pause("taken over");
    }
    if (step == kel_step::done) {
        step = write_and_sync(kel_save_temporary_file(files), text) ? kel_step::done
                                                                    : kel_step::failed;
        if (step == kel_step::done) pause("written");
    }
    if (step == kel_step::done && unnamed) {
        step = name_temporary(files);
        if (step == kel_step::done) pause("named");
    }
    const kel_step closed = kel_save_close_temporary(files);
    if (step == kel_step::done) step = closed;
    if (step == kel_step::done) {
        pause("closed");
        step = kel_save_move_temporary(files, first);
    }
    if (step != kel_step::done) {
        kel_save_remove_temporary(files);
        return step;
    }
    pause("moved");
    kel_save_sync_folder(files);
    return kel_step::done;
}

kel_step replace(kel_save_files *files, bool first, const std::string &text) {
    kel_remove_strays(files);
    const kel_step step = replace_once(files, first, text, kel_save_unnamed_temporary);
    return step == kel_step::no_name ? replace_once(files, first, text, false) : step;
}

void waited_too_long(const char *path) {
    kel_message("Kelmor: cannot save %s: another save of it has not ended within a second\n", path);
}

int32_t save(const char *path, bool wants_old, const kel_text_maker &make) {
    // The wait for the lock and the starts over share one second.
    int polls_left = kLockPolls;
    const auto out_of_time = [&] {
        if (polls_left-- > 0) return false;
        waited_too_long(path);
        return true;
    };
    for (;;) {
        kel_found found = kel_found::failed;
        const Files files(kel_save_open(path, &found));
        if (found == kel_found::failed) return -1;
        std::string text;
        if (found == kel_found::through) {
            if (wants_old) return -1;  // no old text that could be kept
            make(nullptr, &text);
            return write_through(files.get(), text);
        }
        std::string old;
        bool in_place = false;
        if (found == kel_found::regular) {
            while (kel_save_try_lock(files.get()) == 0) {
                if (out_of_time()) return -1;
                kel_save_nap();
            }
            pause("locked");
            if (!kel_save_still_there(files.get())) {
                // Another save replaced the file while this one waited.
                if (out_of_time()) return -1;
                continue;
            }
            in_place = !kel_save_hold_folder(files.get());
            if (wants_old && !kel_save_read_old(files.get(), &old)) return -1;
        } else if (!kel_save_hold_folder(files.get())) {
            return -1;  // no folder to make the file in
        }
        pause("folder");
        make(found == kel_found::regular ? &old : nullptr, &text);
        if (in_place) return rewrite_in_place(files.get(), path, text);
        const bool first = found == kel_found::missing;
        switch (replace(files.get(), first, text)) {
        case kel_step::done:
            return 0;
        case kel_step::in_place:
            return first ? -1 : rewrite_in_place(files.get(), path, text);
        case kel_step::again:
            // A first save found a file at the path after all: the save of
            // that file, under its lock, with its text to keep.
            if (out_of_time()) return -1;
            continue;
        default:
            return -1;
        }
    }
}

}  // namespace

std::string kel_next_temporary_name(void) {
    static uint32_t counter = 0;
    return kel_temporary_name(kel_save_seed() ^ ++counter * 40503u);
}

kel_step kel_make_named_temporary(kel_save_files *files) {
    for (int i = 0; i < kNameTries; ++i) {
        const kel_step step = kel_save_make_temporary(files, kel_next_temporary_name().c_str());
        if (step != kel_step::exists) return step;
    }
    return kel_step::failed;
}

void kel_remove_strays(kel_save_files *files) {
    std::vector<kel_folder_entry> entries;
    kel_save_list_temporaries(files, &entries);
    for (const kel_folder_entry &entry : entries)
        if (entry.ours && entry.age_seconds > kStrayAge) kel_save_remove_entry(files, entry.name);
}

int32_t kel_replace_file(const char *path, const std::string &text) {
    return save(path, false, [&text](const std::string *, std::string *out) { *out = text; });
}

int32_t kel_replace_file_from_old(const char *path, const kel_text_maker &make) {
    return save(path, true, make);
}
