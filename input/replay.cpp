// The replayer: checks a recording whole, then hands kel_update one frame of
// it per update in place of the devices, and releases everything at its end.
#include "recording.h"
#include "hats.h"
#include "messages.h"
#include "read_stream.h"

#include <cstdint>
#include <string>

namespace {

SDL_RWops *stream;  // open while a replay runs
std::string file_path;
kel_recording_reader reader;
kel_recorded_state state;
int64_t frame;  // updates replayed so far
kel_frame_input replayed;
// The note of the recording that kel_replay_start accepted last.
bool has_note;
char note[KEL_RECORDING_NOTE_MAX + 1];

// The frame of the replay that the latest update applied, 0 for none.
int64_t applied_frame;

void close_stream() {
    if (stream != nullptr) SDL_RWclose(stream);
    stream = nullptr;
}

// The end of a replay, at its END or on a read error: this update releases
// every input of the recording and the next one is live.
void release_and_stop() {
    kel_reset_recorded_state(&reader, &state);
    close_stream();
}

}  // namespace

const kel_frame_input *kel_replay_frame(const kel_frame_input *live) {
    applied_frame = 0;
    if (stream == nullptr) return live;
    applied_frame = ++frame;
    state.event_count = 0;
    state.lost_presses = 0;
    state.lost_chars = 0;
    if (reader.ended && frame > reader.frame_count) {
        release_and_stop();
    } else if (!reader.ended && reader.frame == frame &&
               kel_recording_advance(&reader, &state) != 0) {
        kel_message(
            "Kelmor: replay of %s stopped at frame %lld: the file could not be read on; every input "
            "released\n",
            file_path.c_str(), static_cast<long long>(frame));
        release_and_stop();
    }
    replayed.keys = state.keys;
    replayed.mouse = state.mouse;
    // The window's quit request always comes from the window.
    replayed.quit = live->quit;
    replayed.joysticks[0] = state.joysticks[0];
    replayed.joysticks[1] = state.joysticks[1];
    // As the devices are read: the hat counts only while hats are on.
    if (kel_hats_on == 0) replayed.joysticks[0].hat = replayed.joysticks[1].hat = SDL_HAT_CENTERED;
    replayed.events = state.events;
    replayed.event_count = state.event_count;
    replayed.lost_presses = state.lost_presses;
    replayed.lost_chars = state.lost_chars;
    return &replayed;
}

void kel_stop_replay(void) {
    close_stream();
    applied_frame = 0;
    has_note = false;
}

extern "C" int32_t kel_replay_start(const char *path) {
    if (stream != nullptr) {
        kel_message("Kelmor: a replay is already running\n");
        return -1;
    }
    // A file refused from here on leaves no note.
    has_note = false;
    if (path == nullptr) {
        kel_message("Kelmor: cannot replay: no file name\n");
        return -1;
    }
    int32_t open_error = KEL_LOAD_OK;
    SDL_RWops *in = kel_open_regular_file(path, &open_error);
    if (in == nullptr) {
        kel_message("Kelmor: cannot replay %s: not a file that can be read\n", path);
        return -1;
    }
    file_path = path;
    // The whole file is checked first, with the same reader that replays
    // it, so that a bad file replays nothing.
    int ok = kel_recording_begin(&reader, in, file_path.c_str());
    while (ok == 0 && !reader.ended) ok = kel_recording_advance(&reader, &state);
    if (ok == 0 && SDL_RWseek(in, 0, RW_SEEK_SET) != 0) {
        kel_message("Kelmor: cannot replay %s: cannot read it again from its start\n", path);
        ok = -1;
    }
    if (ok == 0) ok = kel_recording_begin(&reader, in, file_path.c_str());
    if (ok != 0) {
        SDL_RWclose(in);
        return -1;
    }
    kel_reset_recorded_state(&reader, &state);
    has_note = reader.has_note;
    std::memcpy(note, reader.note, sizeof note);
    stream = in;
    frame = 0;
    return 0;
}

extern "C" int32_t kel_replay_stop(void) {
    if (stream == nullptr) return -1;
    close_stream();
    return 0;
}

extern "C" const char *kel_replay_note(void) { return has_note ? note : nullptr; }

extern "C" int32_t kel_replay_active(void) { return stream != nullptr ? 1 : 0; }

int64_t kel_replayed_frame(void) { return applied_frame; }
