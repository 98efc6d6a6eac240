// The recorder: writes each frame that kel_update applies as one line of its
// changes, as it happens, so that memory stays the same however long the
// recording runs.
#include "recording.h"
#include "messages.h"
#include "slots.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

uint32_t kel_recording_refresh_ms = 20000;

namespace {

std::FILE *file;  // open while a recording runs (recording_file_*.cpp)
std::string file_path;
int64_t frames;  // frames recorded so far
int version;     // of the first line as written
// The game's note, kept until the first frame writes it.
bool has_note;
char note[KEL_RECORDING_NOTE_MAX + 1];
// When the recording's file was last marked as written (SDL_GetTicks),
// looked at every kRefreshCheckFrames frames.
Uint32 refreshed;
const int64_t kRefreshCheckFrames = 32;
// The recording's joysticks, from its first frame: open ones and their
// button counts.
kel_joystick_sample joysticks[2];
// Each joystick's button bytes of the previous frame as they came.
uint8_t raw_buttons[2][KEL_JOYSTICK_BUTTONS];
// The key bytes of the previous frame as SDL gave them, so that a frame
// whose keys did not change costs one comparison; a key is down in the
// recording so far when its byte is not 0.  The mouse buttons as the
// recording has them.
uint8_t previous_keys[KEL_KEY_SLOTS];
uint8_t mouse;

// The name of an input's slot; null for slot 0, which is none.
const char *slot_name(int slot) {
    return slot != 0 ? kel_input_name(kel_code_of_slot(slot)) : nullptr;
}

// One line being built; a frame's longest line stays far below its size.
char line[KEL_RECORDING_LINE_MAX + 2];
int length;

void put(const char *text) {
    const size_t n = std::strlen(text);
    std::memcpy(line + length, text, n);
    length += static_cast<int>(n);
}

// Digits the same in every locale.
void put_integer(int64_t value) {
    char digits[24];
    int n = 0;
    const bool negative = value < 0;
    uint64_t v = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative) line[length++] = '-';
    while (n > 0) line[length++] = digits[--n];
}

void put_change(const char *name, int64_t value) {
    line[length++] = ' ';
    put(name);
    line[length++] = '=';
    put_integer(value);
}

void fail_write(const std::string &why) {
    kel_message("Kelmor: recording to %s failed: %s; the recording stopped\n", file_path.c_str(),
                why.c_str());
    kel_recording_file_abandon(file);
    file = nullptr;
}

bool write_line() {
    line[length++] = '\n';
    const bool ok =
        std::fwrite(line, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length);
    length = 0;
    if (!ok) fail_write(std::strerror(errno));
    return ok;
}

// The lines before the first frame: the note, then the joysticks.
void write_header(const kel_frame_input *frame) {
    if (has_note) {
        put(KEL_RECORDING_SKIPPABLE KEL_RECORDING_NOTE_KIND " ");
        put(note);
        if (!write_line()) return;
    }
    for (int j = 0; j < KEL_JOYSTICKS; ++j) {
        joysticks[j] = kel_joystick_sample{};
        joysticks[j].hat = SDL_HAT_CENTERED;
        if (frame == nullptr || frame->joysticks[j].open == 0) continue;
        joysticks[j].open = 1;
        joysticks[j].buttons = frame->joysticks[j].buttons;
        put("JOYSTICK ");
        put(kel_recording_joystick_names[j]);
        put(" AXES 2 BUTTONS ");
        put_integer(joysticks[j].buttons);
        if (!write_line()) return;
    }
}

// An event as the reader reads it back; nothing for an event that the step
// would pass over (a joystick or button that the recording does not have, a
// joystick whose pad left, a key without a name and without a character).
void put_event(const kel_frame_input &frame, const kel_event_record &r) {
    const int j = r.which;
    const bool joystick_kept =
        j < KEL_JOYSTICKS && joysticks[j].open != 0 && frame.joysticks[j].open == KEL_PAD_READ;
    switch (r.type) {
    case SDL_KEYDOWN: {
        const char *name = slot_name(kel_key_slot(r.value));
        if (name != nullptr) {
            put(" down:");
            put(name);
            if (r.unicode != 0) {
                line[length++] = ':';
                put_integer(r.unicode);
            }
        } else if (r.unicode != 0) {
            put(" text:");
            put_integer(r.unicode);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (kel_mouse_slot(r.index) == 0) break;
        put(r.type == SDL_MOUSEBUTTONDOWN ? " down:" : " up:");
        put(slot_name(kel_mouse_slot(r.index)));
        break;
    case SDL_JOYBUTTONDOWN:
        if (!joystick_kept || r.index >= joysticks[j].buttons) break;
        put(" down:");
        put(slot_name(kel_joystick_button_slot(j, r.index)));
        break;
    case SDL_JOYAXISMOTION:
        if (!joystick_kept || !kel_axis_has_slots(j, r.index)) break;
        put(" axis:");
        put(kel_recording_axis_names[j][r.index]);
        line[length++] = ':';
        put_integer(r.value);
        break;
    case SDL_JOYHATMOTION:
        if (!joystick_kept || !kel_hat_has_slots(j, r.index)) break;
        put(" hat:");
        put(kel_recording_hat_names[j]);
        line[length++] = ':';
        put_integer(r.value & 0x0F);
        break;
    case SDL_ACTIVEEVENT:
        put(" focus:lost");
        break;
    default:
        break;
    }
}

// A recording of version 1 becomes one of version 2 at its first pad that
// comes: the first line, of the same length, is written again.  A stream
// that cannot go back (a FIFO, a device) cannot take that.
bool become_version_2() {
    if (version >= KEL_RECORDING_PADS_VERSION) return true;
    char first[32];
    const int n = std::snprintf(first, sizeof first, "%s %d\n", KEL_RECORDING_MAGIC,
                                KEL_RECORDING_PADS_VERSION);
    const long end = std::ftell(file);
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) return false;
    const bool written =
        std::fwrite(first, 1, static_cast<size_t>(n), file) == static_cast<size_t>(n);
    if (std::fseek(file, end, SEEK_SET) != 0 || !written) return false;
    version = KEL_RECORDING_PADS_VERSION;
    return true;
}

// A pad that came to joystick j with another button count than the
// recording had (or to a joystick the recording did not have): the state
// KELJ1_BUTTONS=N, before the joystick's other changes, with its inputs up.
// false when the recording cannot hold it.
bool put_pad(int j, const kel_joystick_sample &now) {
    kel_joystick_sample &was = joysticks[j];
    if (now.open == KEL_PAD_NONE || (was.open != 0 && now.buttons == was.buttons)) return true;
    if (!become_version_2()) return false;
    was = kel_joystick_sample{};
    was.open = 1;
    was.hat = SDL_HAT_CENTERED;
    was.buttons = now.buttons;
    std::memset(raw_buttons[j], 0, sizeof raw_buttons[j]);
    put_change(kel_recording_pad_names[j], now.buttons);
    return true;
}

// A pad came and the stream cannot become version 2: the recording ends,
// whole, with the frame before this one, and says why.
void stop_before_pad(int j) {
    length = 0;
    put("END ");
    put_integer(frames - 1);
    if (!write_line()) return;
    std::FILE *closing = file;
    file = nullptr;
    std::string why;
    const bool finished = kel_recording_file_finish(closing, &why) == 0;
    kel_message(
        "Kelmor: recording to %s stopped at frame %lld: a pad came to joystick %s, which a recording "
        "only holds in a file it can rewrite%s%s%s\n",
        file_path.c_str(), static_cast<long long>(frames), kel_recording_joystick_names[j],
        finished ? "" : " (and it could not be put in place: ", finished ? "" : why.c_str(),
        finished ? "" : ")");
}

void put_joystick(int j, const kel_joystick_sample &now) {
    kel_joystick_sample &was = joysticks[j];
    if (was.open == 0 || now.open == 0) return;
    const uint8_t hat_now = static_cast<uint8_t>(now.hat & 0x0F);
    if (now.axis[0] == was.axis[0] && now.axis[1] == was.axis[1] && hat_now == was.hat &&
        std::memcmp(now.button, raw_buttons[j], sizeof raw_buttons[j]) == 0)
        return;
    std::memcpy(raw_buttons[j], now.button, sizeof raw_buttons[j]);
    for (int a = 0; a < 2; ++a)
        if (now.axis[a] != was.axis[a]) {
            put_change(kel_recording_axis_names[j][a], now.axis[a]);
            was.axis[a] = now.axis[a];
        }
    if (hat_now != was.hat) {
        put_change(kel_recording_hat_names[j], hat_now);
        was.hat = hat_now;
    }
    for (int i = 0; i < was.buttons && i < now.buttons; ++i) {
        const uint8_t down = now.button[i] != 0 ? 1 : 0;
        if (down != was.button[i]) {
            put_change(slot_name(kel_joystick_button_slot(j, i)), down);
            was.button[i] = down;
        }
    }
}

}  // namespace

void kel_record_frame(const kel_frame_input *frame) {
    if (file == nullptr) return;
    if (frames == 0) {
        write_header(frame);
        if (file == nullptr) return;
    }
    ++frames;
    // The clock only every few frames: an update stays as cheap as it was.
    if (frames % kRefreshCheckFrames == 0 &&
        SDL_GetTicks() - refreshed >= kel_recording_refresh_ms) {
        refreshed = SDL_GetTicks();
        std::string why;
        if (kel_recording_file_refresh(file, &why) != 0) {
            fail_write(why);
            return;
        }
    }
    length = 0;
    put_integer(frames);
    const int bare = length;
    if (std::memcmp(frame->keys, previous_keys, sizeof previous_keys) != 0) {
        // Only keys with a name: SDL 1.2 reports no others.
        for (int s = 1; s < KEL_KEY_SLOTS; ++s) {
            const bool down = frame->keys[s] != 0;
            if (down == (previous_keys[s] != 0)) continue;
            const char *name = slot_name(s);
            if (name != nullptr) put_change(name, down ? 1 : 0);
        }
        std::memcpy(previous_keys, frame->keys, sizeof previous_keys);
    }
    const uint8_t buttons = static_cast<uint8_t>(frame->mouse & KEL_MOUSE_MASK);
    for (int b = 1; b <= KEL_MOUSE_BUTTONS; ++b) {
        const uint8_t bit = static_cast<uint8_t>(SDL_BUTTON(b));
        if ((buttons & bit) != (mouse & bit))
            put_change(slot_name(kel_mouse_slot(b)), (buttons & bit) != 0);
    }
    mouse = buttons;
    for (int j = 0; j < KEL_JOYSTICKS; ++j) {
        if (!put_pad(j, frame->joysticks[j])) {
            stop_before_pad(j);
            return;
        }
        put_joystick(j, frame->joysticks[j]);
    }
    if (frame->lost_presses != 0) put_change("dropped_presses", frame->lost_presses);
    if (frame->lost_chars != 0) put_change("dropped_chars", frame->lost_chars);
    for (int32_t e = 0; e < frame->event_count; ++e) put_event(*frame, frame->events[e]);
    if (length == bare) {
        length = 0;
        return;
    }
    write_line();
}

extern "C" int32_t kel_record_start(const char *path) {
    if (file != nullptr) {
        kel_message("Kelmor: a recording is already running\n");
        return -1;
    }
    if (path == nullptr) {
        kel_message("Kelmor: cannot record: no file name\n");
        return -1;
    }
    file_path = path;
    std::string why;
    file = kel_recording_file_open(path, &why);
    if (file == nullptr) {
        kel_message("Kelmor: cannot record to %s: %s\n", path, why.c_str());
        return -1;
    }
    frames = 0;
    version = KEL_RECORDING_VERSION;
    has_note = false;
    refreshed = SDL_GetTicks();
    std::memset(previous_keys, 0, sizeof previous_keys);
    std::memset(raw_buttons, 0, sizeof raw_buttons);
    mouse = 0;
    length = 0;
    put(KEL_RECORDING_MAGIC " ");
    put_integer(KEL_RECORDING_VERSION);
    return write_line() ? 0 : -1;
}

extern "C" int32_t kel_record_stop(void) {
    if (file == nullptr) {
        // Either none runs, or a write failed and its message was given.
        return -1;
    }
    if (frames == 0) write_header(nullptr);
    if (file == nullptr) return -1;
    length = 0;
    put("END ");
    put_integer(frames);
    if (!write_line()) return -1;
    std::FILE *closing = file;
    file = nullptr;
    std::string why;
    if (kel_recording_file_finish(closing, &why) != 0) {
        kel_message("Kelmor: recording to %s failed: %s; the recording stopped\n",
                    file_path.c_str(), why.c_str());
        return -1;
    }
    return 0;
}

extern "C" int32_t kel_record_note(const char *text) {
    if (file == nullptr) {
        kel_message("Kelmor: cannot note: no recording is running\n");
        return -1;
    }
    if (frames > 0) {
        kel_message("Kelmor: cannot note: the note goes before the first frame recorded\n");
        return -1;
    }
    if (text == nullptr) {
        kel_message("Kelmor: cannot note: no text\n");
        return -1;
    }
    size_t n = 0;
    for (; text[n] != '\0'; ++n) {
        const unsigned char c = static_cast<unsigned char>(text[n]);
        if (!kel_recording_is_text(c)) {
            kel_message("Kelmor: cannot note: byte 0x%02x is not text\n", c);
            return -1;
        }
        if (n == static_cast<size_t>(KEL_RECORDING_NOTE_MAX)) {
            kel_message("Kelmor: cannot note: the text is longer than %d bytes\n",
                        KEL_RECORDING_NOTE_MAX);
            return -1;
        }
    }
    std::memcpy(note, text, n);
    note[n] = '\0';
    has_note = true;
    return 0;
}

void kel_stop_recording(void) {
    if (file != nullptr) kel_record_stop();
}
