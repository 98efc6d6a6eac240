// Internals of recording and replay: the line format shared by the writer
// and the reader, and the two hooks of kel_update.  See
// docs/recording-format.md for the format itself.
#ifndef KEL_RECORDING_H
#define KEL_RECORDING_H

#include <stdint.h>

#include <cstdio>
#include <string>

#include <SDL.h>

#include "kel_frame.h"

// First line of every recording: the format's name and its version.  A
// recording is version 1 unless a joystick's pad changed during it: the
// state KELJ1_BUTTONS=N (a pad of N buttons came to that joystick) needs
// version 2, whose first line has the same length, so that the recorder
// rewrites it in place when the first such change comes.
#define KEL_RECORDING_MAGIC "KELMOR_RECORDING"
const int KEL_RECORDING_VERSION = 1;
const int KEL_RECORDING_PADS_VERSION = 2;

// The bytes of a line: printable ASCII, space and tab ("\r" only before the
// line end, which the reader checks there).  A note keeps to them too.
inline bool kel_recording_is_text(unsigned char c) { return c == '\t' || (c >= 0x20 && c < 0x7F); }

// A line that begins with "#!" is a skippable line: a version-1 reader skips
// it as a comment, a later one reads the kinds it knows (the word after
// "#!") and skips the others.  Such lines add what does not change what
// frames mean; a line that does needs a new version (docs/recording-format.md).
#define KEL_RECORDING_SKIPPABLE "#!"
// The game's note: "#!NOTE", one space or tab, then the note's bytes as they
// are, at most KEL_RECORDING_NOTE_MAX of them.
#define KEL_RECORDING_NOTE_KIND "NOTE"
const int KEL_RECORDING_NOTE_MAX = 1000;

// Longest line the reader takes, line end excluded.  A frame that changes
// every key, button and axis and carries KEL_EVENTS_PER_UPDATE events stays
// far below it.
const int KEL_RECORDING_LINE_MAX = 32768;

// Axis and hat names of the format, by [joystick][axis]; the other inputs go
// by the library's own names.
extern const char *const kel_recording_axis_names[2][2];
extern const char *const kel_recording_hat_names[2];
extern const char *const kel_recording_joystick_names[2];
// The states of a pad's coming, by joystick: "KELJ1_BUTTONS", "KELJ2_BUTTONS".
extern const char *const kel_recording_pad_names[2];

// The frame that this update applies: live itself, or while a replay runs
// one made from the recording, with live's quit request.
const kel_frame_input *kel_replay_frame(const kel_frame_input *live);

// The frame of its replay that the latest update applied, from 1 for the
// first; 0 when the latest update read the devices (and after kel_init).
int64_t kel_replayed_frame(void);

// Writes the frame's changes while a recording runs.
void kel_record_frame(const kel_frame_input *frame);

// kel_init: ends a recording (its file complete) and a replay.
void kel_stop_recording(void);
void kel_stop_replay(void);

// The devices as a recording drives them, built up frame by frame.
struct kel_recorded_state {
    uint8_t keys[SDLK_LAST];
    uint8_t mouse;
    kel_joystick_sample joysticks[2];
    kel_event_record events[KEL_EVENTS_PER_UPDATE];
    int32_t event_count;
    int32_t lost_presses;
    int32_t lost_chars;
};

// Streaming reader of a recording: one line at a time, never the whole file.
struct kel_recording_reader {
    SDL_RWops *stream;
    const char *path;  // for messages
    char chunk[4096];
    int chunk_length;
    int chunk_next;
    bool stream_ended;
    char line[KEL_RECORDING_LINE_MAX + 1];
    int line_length;
    int64_t line_number;
    int version;         // of the first line: 1 or 2
    int32_t buttons[2];  // per joystick from its JOYSTICK line or its
                         // latest BUTTONS state; -1 when absent
    int32_t axes[2];
    int64_t frame;        // frame of the frame line in `line`
    int64_t frame_count;  // from the END line, once read
    bool ended;           // the END line was read
    bool has_note;        // a NOTE line was read; its text is in note
    char note[KEL_RECORDING_NOTE_MAX + 1];
    int changes_at;  // offset in `line` where the frame's changes start
};

// Reads the first line and the JOYSTICK and NOTE lines and stops at the first frame
// line or the END line.  0, or -1 with a message naming the line.
int kel_recording_begin(kel_recording_reader *reader, SDL_RWops *stream, const char *path);

// Applies the frame line that the reader holds to state and reads on to the
// next frame line or the END line; at the END line, checks that nothing but
// blank and comment lines follow.  0, or -1 with a message naming the line.
int kel_recording_advance(kel_recording_reader *reader, kel_recorded_state *state);

// Resets state to the start of the recording: the joysticks of its JOYSTICK
// lines, every input of them released, no events.
void kel_reset_recorded_state(const kel_recording_reader *reader, kel_recorded_state *state);

// Where a recording's bytes go (recording_file.cpp): the save's own steps
// over its driver (config_save.h), so that a recording judges, makes, takes
// over, puts in place and clears away its files as a save does; one
// recording at a time.  *why: the system's reason on failure.
//
// kel_recording_file_open: a stream to write the recording to.  Where the
// save would replace the file at path (a regular file, or nothing there
// yet), it is a new temporary file in the file's held folder, named and
// aged by the save's rules (the folder's strays are removed first), and the
// file at path keeps its bytes until kel_recording_file_finish.  Where the
// save would rewrite in place (no file can be made in the folder, other
// hard links, an owner or attributes the new file cannot be given) path
// itself is emptied and written; a device or FIFO is written through.
// NULL on failure.
std::FILE *kel_recording_file_open(const char *path, std::string *why);

// Marks the temporary as written now, so that no save or recording in the
// folder takes it for a stray while the recording runs quiet; the bytes
// written so far go out.  0, or -1.
int kel_recording_file_refresh(std::FILE *file, std::string *why);

// Closes the stream and puts the temporary in the place of the file at path,
// whole and at once (where it cannot be renamed there, its bytes are copied
// into that file).  0, or -1; on failure the file at path keeps its bytes
// and the temporary is removed.
int kel_recording_file_finish(std::FILE *file, std::string *why);

// Closes the stream after a failed write: the temporary is removed and the
// file at path keeps its bytes; a file written in place stays as it is.
void kel_recording_file_abandon(std::FILE *file);

// Milliseconds between two kel_recording_file_refresh calls of a running
// recording, well within the save's minute; a test makes it 0.  The clock
// is read every 32 frames, so at 5 frames a second or more a refresh comes
// at most 27 s after the one before.
extern uint32_t kel_recording_refresh_ms;

#endif
