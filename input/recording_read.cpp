// The recording reader: one line at a time from a stream, each checked
// fully, so that the same code checks a whole file before a replay and then
// drives the replay frame by frame.
#include "recording.h"
#include "messages.h"
#include "slots.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Indexed by joystick, then axis. look_up compares names from a recording with this table, and the
// recorder writes its lines from the same table, so both sides change together.
const char *const kel_recording_axis_names[2][2] = {{"KELJ1_AXIS0", "KELJ1_AXIS1"},
                                                    {"KELJ2_AXIS0", "KELJ2_AXIS1"}};
const char *const kel_recording_hat_names[2] = {"KELJ1_HAT", "KELJ2_HAT"};
const char *const kel_recording_joystick_names[2] = {"KELJ1", "KELJ2"};
const char *const kel_recording_pad_names[2] = {"KELJ1_BUTTONS", "KELJ2_BUTTONS"};

namespace {

// The longest event has three parts. A fourth still fits the array in apply_token, but no case in
// apply_event takes a count of four, so such a token is refused there.
const int kMaxEventParts = 4;  // more than "axis:KELJ1_AXIS0:-32768" has
const int kMaxFrame = INT32_MAX;

// A failure at the reader's current line.
#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
int fail(const kel_recording_reader *reader, const char *format, ...);

// Returns -1 so that a caller can report and leave in one statement. A reason longer than 159
// characters is cut by vsnprintf, not written past the buffer.
int fail(const kel_recording_reader *reader, const char *format, ...) {
    char reason[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    kel_message("Kelmor: %s:%lld: %s\n", reader->path, static_cast<long long>(reader->line_number),
                reason);
    return -1;
}

// 1 with the next line in reader->line, 0 at the end of the stream, -1 on a
// line that is too long or holds a byte that is not text.  "\r\n" ends a
// line as "\n" does.  A last line without its "\n" is refused: the file was
// cut short.
int read_line(kel_recording_reader *reader) {
    reader->line_length = 0;
    // Counted before a byte is read, so a failure names the line being read. At the end of the
    // stream the number is one past the last line, and that is the place given when END is
    // missing.
    ++reader->line_number;
    bool any = false;
    for (;;) {
        // The chunk outlives the call: one chunk may hold many lines, and a line may run over into
        // the next chunk. The stream is read again only when the last chunk is used up.
        if (reader->chunk_next == reader->chunk_length) {
            if (reader->stream_ended) break;
            const int n = SDL_RWread(reader->stream, reader->chunk, 1, sizeof reader->chunk);
            // The library's file stream gives -1 on a read error, 0 at the end.
            if (n < 0) return fail(reader, "the file could not be read");
            reader->chunk_next = 0;
            reader->chunk_length = n > 0 ? n : 0;
            if (n <= 0) {
                reader->stream_ended = true;
                break;
            }
        }
        const unsigned char c = static_cast<unsigned char>(reader->chunk[reader->chunk_next++]);
        // Separates a clean end, where no byte came since the last line end, from a last line
        // without its "\n".
        any = true;
        if (c == '\n') {
            if (reader->line_length > 0 && reader->line[reader->line_length - 1] == '\r')
                --reader->line_length;
            reader->line[reader->line_length] = '\0';
            return 1;
        }
        // "\r" only before "\n"; checked there.
        if (!kel_recording_is_text(c) && c != '\r')
            return fail(reader, "byte 0x%02x is not text", c);
        // Checked before the byte is stored, so line_length stops at KEL_RECORDING_LINE_MAX and
        // the closing '\0' goes at that index at the latest. A "\r" counts too, since it is stored
        // until the "\n" shows that it can be dropped.
        if (reader->line_length == KEL_RECORDING_LINE_MAX)
            return fail(reader, "line longer than %d bytes", KEL_RECORDING_LINE_MAX);
        reader->line[reader->line_length++] = static_cast<char>(c);
    }
    if (any) return fail(reader, "the file ends inside a line: it was cut short");
    return 0;
}

bool is_space(char c) { return c == ' ' || c == '\t'; }

// "\r" anywhere but before the line end is no text.
bool has_stray_return(const kel_recording_reader *reader) {
    // read_line has already dropped the one "\r" that stood before "\n", so what is found here is
    // stray. A line "1\r\r\n" arrives as "1\r" and is caught.
    return std::memchr(reader->line, '\r', static_cast<size_t>(reader->line_length)) != nullptr;
}

bool is_blank_or_comment(const char *line) {
    while (is_space(*line)) ++line;
    return *line == '\0' || *line == '#';
}

// Splits the line at spaces and tabs, in place, into at most `max` words.
// Returns the word count, or max + 1 when there are more.
int split_words(char *line, char **words, int max) {
    // The separators become '\0' and the words point into the line, so the line cannot be read as
    // a whole afterwards.
    int n = 0;
    for (char *p = line;;) {
        while (is_space(*p)) *p++ = '\0';
        if (*p == '\0') return n;
        // Tested only once another word is found, so blanks at the end of the line do not count.
        // With max 2, "END 120 " gives 2 and "END 120 x" gives 3; the array needs no more than max
        // entries.
        if (n == max) return max + 1;
        words[n++] = p;
        while (*p != '\0' && !is_space(*p)) ++p;
    }
}

// A decimal integer, "-" allowed, read the same way in every locale: digits
// only, in [low, high].
bool parse_integer(const char *text, int64_t low, int64_t high, int64_t *value) {
    bool negative = *text == '-';
    if (negative) ++text;
    // A lone "-" or an empty text is no number. A "+" is refused by the digit test below, while
    // leading zeros are accepted.
    if (*text == '\0') return false;
    int64_t v = 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') return false;
        v = v * 10 + (*text - '0');
        // Tested after each digit, so v is at most 2^40 before the next multiplication and v * 10
        // + 9 stays far inside int64_t, however many digits follow.
        if (v > (int64_t{1} << 40)) return false;  // far beyond any field's range
    }
    if (negative) v = -v;
    // On failure *value keeps what it held; callers use it only after a true result.
    if (v < low || v > high) return false;
    *value = v;
    return true;
}

// A skippable line ("#!KIND ..."): the kinds this reader knows are read,
// the others skipped.  0, or -1 on a bad line of a known kind.
int skippable_line(kel_recording_reader *reader) {
    // The caller has already matched the prefix, so this points at the first character of the
    // kind.
    const char *kind = reader->line + sizeof KEL_RECORDING_SKIPPABLE - 1;
    const size_t kind_length = std::strcspn(kind, " \t");
    // The lengths are compared first: strncmp over kind_length characters alone would also accept
    // a kind that is only the beginning of the known one.
    if (kind_length != sizeof KEL_RECORDING_NOTE_KIND - 1 ||
        std::strncmp(kind, KEL_RECORDING_NOTE_KIND, kind_length) != 0)
        return 0;
    // Both tests are needed: "END 0" leaves frame at 0, so after it only ended tells that the
    // place for a note has passed.
    if (reader->frame > 0 || reader->ended)
        return fail(reader, "the NOTE line comes before the first frame");
    if (reader->has_note) return fail(reader, "a second NOTE line: a recording has one note");
    // One space or tab after the kind; the rest of the line is the note.
    const char *text = kind[kind_length] == '\0' ? kind + kind_length : kind + kind_length + 1;
    // Only one separator was skipped, so further leading blanks belong to the note. A kind with
    // nothing after it gives an empty note, which still counts as the one allowed.
    const size_t length = std::strlen(text);
    if (length > static_cast<size_t>(KEL_RECORDING_NOTE_MAX))
        return fail(reader, "a note holds at most %d bytes", KEL_RECORDING_NOTE_MAX);
    // length + 1 takes the '\0' along, so the note buffer must hold KEL_RECORDING_NOTE_MAX + 1
    // bytes.
    std::memcpy(reader->note, text, length + 1);
    reader->has_note = true;
    return 0;
}

// Reads lines until one that is neither blank nor a comment; reads the
// skippable lines on the way.  1, 0 at the end of the stream, -1 on a bad
// line.
int next_meaningful_line(kel_recording_reader *reader) {
    for (;;) {
        const int r = read_line(reader);
        if (r <= 0) return r;
        if (has_stray_return(reader)) return fail(reader, "byte 0x0d is not text");
        // Comes before the comment test, which would pass over these lines because they begin with
        // "#" as well. The prefix must stand at the very start of the line; an indented one is an
        // ordinary comment.
        if (std::strncmp(reader->line, KEL_RECORDING_SKIPPABLE,
                         sizeof KEL_RECORDING_SKIPPABLE - 1) == 0) {
            if (skippable_line(reader) != 0) return -1;
            continue;
        }
        if (!is_blank_or_comment(reader->line)) return 1;
    }
}

// The line just read as a frame line or the END line: sets reader->frame or
// reader->ended.  Frame numbers must rise.
int take_frame_or_end(kel_recording_reader *reader) {
    const char *line = reader->line;
    while (is_space(*line)) ++line;
    // Holds 15 characters and the '\0', enough for END and for a frame number up to kMaxFrame,
    // which has ten digits.
    char first[16];
    int length = 0;
    while (line[length] != '\0' && !is_space(line[length]) && length < 15) {
        first[length] = line[length];
        ++length;
    }
    first[length] = '\0';
    // Without this flag a long word would be judged by its first 15 characters: "0000000000000012"
    // would be cut to fourteen zeros and a 1, and read as frame 1.
    const bool longer = line[length] != '\0' && !is_space(line[length]);
    int64_t value;
    if (!longer && std::strcmp(first, "END") == 0) {
        // split_words writes into what it splits, so it gets a copy. A line that does not fit is
        // refused before the copy is looked at.
        char copy[64];
        const size_t rest = std::strlen(line);
        if (rest < sizeof copy) std::memcpy(copy, line, rest + 1);
        char *words[3];
        if (rest >= sizeof copy || split_words(copy, words, 2) != 2 ||
            !parse_integer(words[1], 0, kMaxFrame, &value))
            return fail(reader, "an END line gives the frame count: \"END 120\"");
        // END may lie above the last frame line, because the recorder writes no line for a frame
        // without changes. With a last line for frame 90, "END 120" stands for 30 more such
        // frames.
        if (value < reader->frame)
            return fail(reader, "END %lld is below frame %lld", static_cast<long long>(value),
                        static_cast<long long>(reader->frame));
        reader->frame_count = value;
        reader->ended = true;
        // ended is set first, so that skippable_line refuses a note down here. Reading on to the
        // end of the stream makes END the last line that counts; blank lines, comments and
        // skippable lines of other kinds may follow. A result of 0 means success to the caller
        // too.
        const int r = next_meaningful_line(reader);
        if (r > 0) return fail(reader, "text after the END line");
        return r;
    }
    if (longer || !parse_integer(first, 1, kMaxFrame, &value)) {
        if (std::strcmp(first, "JOYSTICK") == 0)
            return fail(reader, "JOYSTICK lines come before the first frame");
        return fail(reader, "not a frame line: it begins with neither a frame number nor END");
    }
    // frame starts at 0 and the smallest number accepted is 1, so the first frame line passes too.
    // Equal numbers are refused, gaps are allowed.
    if (value <= reader->frame)
        return fail(reader, "frame %lld does not come after frame %lld",
                    static_cast<long long>(value), static_cast<long long>(reader->frame));
    reader->frame = value;
    // The changes are left unread in reader->line until kel_recording_advance applies them; only
    // their offset is kept. For "  12 KELJ1_HAT=1" that is 2 blanks + 2 digits = 4, the blank
    // after the number.
    reader->changes_at = static_cast<int>(line - reader->line) + length;
    return 0;
}

int header_line(kel_recording_reader *reader) {
    char *words[8];
    // A seventh word makes n 7, so extra text fails the n != 6 test, which also keeps unset
    // entries of words from being read.
    const int n = split_words(reader->line, words, 6);
    int64_t axes = 0, buttons = 0;
    int j = -1;
    if (n == 6) {
        for (int k = 0; k < 2; ++k)
            if (std::strcmp(words[1], kel_recording_joystick_names[k]) == 0) j = k;
    }
    if (n != 6 || j < 0 || std::strcmp(words[2], "AXES") != 0 ||
        std::strcmp(words[4], "BUTTONS") != 0)
        return fail(reader, "a JOYSTICK line reads \"JOYSTICK KELJ1 AXES 2 BUTTONS 20\"");
    if (!parse_integer(words[3], 0, 2, &axes))
        return fail(reader, "AXES %s is not 0, 1 or 2", words[3]);
    if (!parse_integer(words[5], 0, KEL_JOYSTICK_BUTTONS, &buttons))
        return fail(reader, "BUTTONS %s is not 0 .. %d", words[5], KEL_JOYSTICK_BUTTONS);
    // A count of -1 means not listed. 0 cannot serve for that, since a joystick with no buttons
    // may be listed.
    if (reader->buttons[j] >= 0) return fail(reader, "joystick %s is listed twice", words[1]);
    reader->axes[j] = static_cast<int32_t>(axes);
    reader->buttons[j] = static_cast<int32_t>(buttons);
    return 0;
}

// An input the recording sets by name.
struct Named {
    // kNone is a name that nothing knows; kOther is one that the library knows but a recording
    // cannot set. They are kept apart for the sake of the message in resolve.
    enum Kind { kNone, kOther, kKey, kMouse, kJoyButton, kAxis, kHat } kind;
    int joystick;
    int index;  // key slot, mouse button, joystick button or axis
};

Named look_up(const char *name) {
    for (int j = 0; j < 2; ++j) {
        for (int a = 0; a < 2; ++a)
            if (std::strcmp(name, kel_recording_axis_names[j][a]) == 0) return {Named::kAxis, j, a};
        if (std::strcmp(name, kel_recording_hat_names[j]) == 0) return {Named::kHat, j, 0};
    }
    // Names outside the axis and hat tables go from name to code to slot to input, so buttons and
    // keys are spelled as the library spells them.
    const int32_t code = kel_code_by_name(name);
    if (code == KEL_UNUSED) return {Named::kNone, 0, 0};
    const kel_slot_input input = kel_input_of_slot(kel_slot_of_code(code));
    // The wheel is handled as mouse buttons, as SDL 1.2 reports it, so its index goes through
    // SDL_BUTTON like the others.
    switch (input.kind) {
    case KEL_INPUT_KEY:
        return {Named::kKey, 0, input.index};
    case KEL_INPUT_MOUSE_BUTTON:
    case KEL_INPUT_WHEEL:
        return {Named::kMouse, 0, input.index};
    case KEL_INPUT_JOYSTICK_BUTTON:
        return {Named::kJoyButton, input.joystick, input.index};
    default:
        return {Named::kOther, 0, 0};  // a name of the library that a recording does not set
    }
}

// Looks a name up and checks that the recording's joysticks have it.
int resolve(const kel_recording_reader *reader, const char *name, Named *named) {
    *named = look_up(name);
    if (named->kind == Named::kNone) return fail(reader, "unknown input name %s", name);
    if (named->kind == Named::kOther)
        return fail(reader, "%s is not an input that a recording sets", name);
    if (named->kind == Named::kJoyButton || named->kind == Named::kAxis ||
        named->kind == Named::kHat) {
        // reader->buttons and reader->axes hold the header's values until apply_pad changes them,
        // so a name may become valid in the middle of a frame line. The bounds tested here are
        // what lets apply_state index its arrays without a further check.
        const int j = named->joystick;
        if (reader->buttons[j] < 0)
            return fail(reader, "%s: joystick %s has no JOYSTICK line", name,
                        kel_recording_joystick_names[j]);
        if (named->kind == Named::kJoyButton && named->index >= reader->buttons[j])
            return fail(reader, "%s: joystick %s has %d buttons", name,
                        kel_recording_joystick_names[j], static_cast<int>(reader->buttons[j]));
        if (named->kind == Named::kAxis && named->index >= reader->axes[j])
            return fail(reader, "%s: joystick %s has %d axes", name,
                        kel_recording_joystick_names[j], static_cast<int>(reader->axes[j]));
    }
    return 0;
}

int value_of(const kel_recording_reader *reader, const char *text, int64_t low, int64_t high,
             const char *what, int64_t *value) {
    if (parse_integer(text, low, high, value)) return 0;
    return fail(reader, "value %s of %s is not %lld .. %lld", text, what,
                static_cast<long long>(low), static_cast<long long>(high));
}

// KELJ1_BUTTONS=N: from this frame on a pad of N buttons is the joystick's
// (version 2): its slots are stepped, and its inputs are all up until the
// frame's later changes.
int apply_pad(kel_recording_reader *reader, int j, const char *name, const char *text,
              kel_recorded_state *state) {
    if (reader->version < KEL_RECORDING_PADS_VERSION)
        return fail(reader, "%s: a pad that comes during a recording needs %s %d", name,
                    KEL_RECORDING_MAGIC, KEL_RECORDING_PADS_VERSION);
    int64_t v = 0;
    if (value_of(reader, text, 0, KEL_JOYSTICK_BUTTONS, name, &v) != 0) return -1;
    // Written to the reader and not only to the state, so that resolve accepts this joystick's
    // names from the next token on, even if it had no JOYSTICK line.
    reader->buttons[j] = static_cast<int32_t>(v);
    reader->axes[j] = 2;
    kel_joystick_sample &sample = state->joysticks[j];
    // Clears axes and buttons as well, so a change to this joystick that stood earlier on the same
    // line is lost. The recorder therefore writes the pad before the joystick's other changes.
    sample = kel_joystick_sample{};
    sample.open = KEL_PAD_READ;
    sample.hat = SDL_HAT_CENTERED;
    sample.buttons = static_cast<int32_t>(v);
    return 0;
}

// NAME=VALUE: a state that holds until a later frame changes it, or a count
// of the frame's lost events.
int apply_state(kel_recording_reader *reader, char *name, char *text, kel_recorded_state *state) {
    int64_t v = 0;
    const bool presses = std::strcmp(name, "dropped_presses") == 0;
    if (presses || std::strcmp(name, "dropped_chars") == 0) {
        // The count is stored, not added: the last one on a line holds. kel_recording_advance sets
        // both counts to 0 for the next frame.
        if (value_of(reader, text, 0, INT32_MAX, name, &v) != 0) return -1;
        (presses ? state->lost_presses : state->lost_chars) = static_cast<int32_t>(v);
        return 0;
    }
    // Tested before resolve, because look_up has no case for these names and because this is the
    // one change allowed for a joystick without a JOYSTICK line.
    for (int j = 0; j < 2; ++j)
        if (std::strcmp(name, kel_recording_pad_names[j]) == 0)
            return apply_pad(reader, j, name, text, state);
    Named n;
    if (resolve(reader, name, &n) != 0) return -1;
    switch (n.kind) {
    case Named::kAxis:
        if (value_of(reader, text, -32768, 32767, name, &v) != 0) return -1;
        state->joysticks[n.joystick].axis[n.index] = static_cast<int16_t>(v);
        return 0;
    case Named::kHat:
        // The hat is SDL's four direction bits: up 1, right 2, down 4, left 8. A value of 9 is up
        // and left together.
        if (value_of(reader, text, 0, 15, name, &v) != 0) return -1;
        state->joysticks[n.joystick].hat = static_cast<uint8_t>(v);
        return 0;
    default:
        break;
    }
    // What is left is a key or a button, which is either up or down.
    if (value_of(reader, text, 0, 1, name, &v) != 0) return -1;
    if (n.kind == Named::kKey) {
        state->keys[n.index] = static_cast<uint8_t>(v);
    } else if (n.kind == Named::kMouse) {
        // SDL_BUTTON(3) is 1 << 2 = 4. With button 1 already held, mouse goes from 1 to 5 on a
        // press and back to 1 on a release; the other buttons keep their bits.
        const uint8_t bit = static_cast<uint8_t>(SDL_BUTTON(n.index));
        state->mouse = static_cast<uint8_t>(v != 0 ? state->mouse | bit : state->mouse & ~bit);
    } else {
        state->joysticks[n.joystick].button[n.index] = static_cast<uint8_t>(v);
    }
    return 0;
}

// kind:NAME[:VALUE]: one event of the frame, in order.
int apply_event(const kel_recording_reader *reader, char **parts, int count, const char *token,
                kel_recorded_state *state) {
    // Tested before anything is stored, since event_count is the index of the next free entry in
    // events.
    if (state->event_count == KEL_EVENTS_PER_UPDATE)
        return fail(reader, "more than %d events in one frame", KEL_EVENTS_PER_UPDATE);
    kel_event_record r;
    // Each case sets only the fields its event has; the rest must be 0, not left over from the
    // stack.
    std::memset(&r, 0, sizeof r);
    const char *kind = parts[0];
    int64_t v = 0;
    Named n;
    if (std::strcmp(kind, "focus") == 0 && count == 2 && std::strcmp(parts[1], "lost") == 0) {
        r.type = SDL_ACTIVEEVENT;
    } else if (std::strcmp(kind, "text") == 0 && count == 2) {
        // 0 is refused because a unicode of 0 means that the key typed no character. The record's
        // value stays 0, so the character comes without a key.
        if (value_of(reader, parts[1], 1, 65535, "a typed character", &v) != 0) return -1;
        r.type = SDL_KEYDOWN;
        r.unicode = static_cast<uint16_t>(v);
    } else if ((std::strcmp(kind, "down") == 0 && (count == 2 || count == 3)) ||
               (std::strcmp(kind, "up") == 0 && count == 2)) {
        if (resolve(reader, parts[1], &n) != 0) return -1;
        // The first letter is enough, as the condition above let only "down" and "up" through.
        const bool down = kind[0] == 'd';
        // A key has no "up" event here, and neither has a joystick button; both fall through to
        // the refusal below. Their release is written as a state, NAME=0.
        if (n.kind == Named::kKey && down) {
            r.type = SDL_KEYDOWN;
            r.value = static_cast<int16_t>(n.index);
            if (count == 3) {
                if (value_of(reader, parts[2], 1, 65535, "a typed character", &v) != 0) return -1;
                r.unicode = static_cast<uint16_t>(v);
            }
        } else if (n.kind == Named::kMouse && count == 2) {
            r.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            r.index = static_cast<uint8_t>(n.index);
        } else if (n.kind == Named::kJoyButton && down && count == 2) {
            r.type = SDL_JOYBUTTONDOWN;
            r.which = static_cast<uint8_t>(n.joystick);
            r.index = static_cast<uint8_t>(n.index);
        } else {
            return fail(reader, "no such event: %s", token);
        }
    } else if ((std::strcmp(kind, "axis") == 0 || std::strcmp(kind, "hat") == 0) && count == 3) {
        if (resolve(reader, parts[1], &n) != 0) return -1;
        const bool axis = kind[0] == 'a';
        // resolve accepts any input the recording has, so "axis:KELJ1_HAT:3" gets this far and is
        // refused here.
        if (n.kind != (axis ? Named::kAxis : Named::kHat))
            return fail(reader, "no such event: %s", token);
        if (value_of(reader, parts[2], axis ? -32768 : 0, axis ? 32767 : 15, parts[1], &v) != 0)
            return -1;
        r.type = axis ? SDL_JOYAXISMOTION : SDL_JOYHATMOTION;
        r.which = static_cast<uint8_t>(n.joystick);
        r.index = static_cast<uint8_t>(n.index);
        r.value = static_cast<int16_t>(v);
    } else {
        return fail(reader, "no such event: %s", token);
    }
    // Reached only when the whole token is valid, so a refused one leaves no half-filled event.
    // The order on the line is the order in events.
    state->events[state->event_count++] = r;
    return 0;
}

int apply_token(kel_recording_reader *reader, char *token, kel_recorded_state *state) {
    // A "=" makes the token a state or a count, a ":" makes it an event. The two may not be mixed,
    // so "a:b=1" and "a=1=2" are both refused.
    char *equals = std::strchr(token, '=');
    if (equals != nullptr) {
        *equals = '\0';
        if (std::strchr(equals + 1, '=') != nullptr || std::strchr(token, ':') != nullptr)
            return fail(reader, "no such change: %s=%s", token, equals + 1);
        return apply_state(reader, token, equals + 1, state);
    }
    if (std::strchr(token, ':') == nullptr) return fail(reader, "no such change: %s", token);
    // The token is split in place; a copy names it in a message.
    char whole[96];
    const size_t n = std::strlen(token);
    // A token longer than 95 bytes is shortened in the copy only; the parts are still split from
    // the full token.
    const size_t kept = n < sizeof whole - 1 ? n : sizeof whole - 1;
    std::memcpy(whole, token, kept);
    whole[kept] = '\0';
    char *parts[kMaxEventParts] = {};
    int count = 0;
    for (char *p = token;;) {
        // Reached when a fifth part would begin: "a:b:c:d" passes with four parts, "a:b:c:d:e"
        // stops here before parts is overrun.
        if (count == kMaxEventParts) return fail(reader, "no such event: %s", whole);
        parts[count++] = p;
        char *colon = std::strchr(p, ':');
        if (colon == nullptr) break;
        *colon = '\0';
        p = colon + 1;
    }
    return apply_event(reader, parts, count, whole, state);
}

}  // namespace

int kel_recording_begin(kel_recording_reader *reader, SDL_RWops *stream, const char *path) {
    // The stream and the path are kept as pointers, so both must last as long as the reader is
    // used; fail prints the path. Nothing in the reader closes the stream.
    reader->stream = stream;
    reader->path = path;
    reader->chunk_length = 0;
    reader->chunk_next = 0;
    reader->stream_ended = false;
    reader->line_length = 0;
    reader->line_number = 0;
    reader->frame = 0;
    reader->frame_count = 0;
    reader->ended = false;
    reader->has_note = false;
    reader->note[0] = '\0';
    reader->changes_at = 0;
    for (int j = 0; j < 2; ++j) {
        // -1 marks a joystick without a JOYSTICK line; header_line and resolve both depend on it.
        reader->buttons[j] = -1;
        reader->axes[j] = 0;
    }
    // read_line and not next_meaningful_line: the format line must be the very first, with no
    // comment or blank line before it.
    int r = read_line(reader);
    if (r < 0) return -1;
    char expected[32], later[32];
    std::snprintf(expected, sizeof expected, "%s %d", KEL_RECORDING_MAGIC, KEL_RECORDING_VERSION);
    std::snprintf(later, sizeof later, "%s %d", KEL_RECORDING_MAGIC, KEL_RECORDING_PADS_VERSION);
    // When neither line matches, this is only a placeholder, since the test below then fails the
    // call.
    reader->version = r > 0 && std::strcmp(reader->line, later) == 0 ? KEL_RECORDING_PADS_VERSION
                                                                     : KEL_RECORDING_VERSION;
    if (r == 0 ||
        (std::strcmp(reader->line, expected) != 0 && std::strcmp(reader->line, later) != 0)) {
        const size_t magic = sizeof KEL_RECORDING_MAGIC - 1;
        // Tells a recording of another format number from a file that is no recording at all, so
        // that the message can say which it is.
        if (r > 0 && std::strncmp(reader->line, KEL_RECORDING_MAGIC " ", magic + 1) == 0)
            return fail(reader, "recording format %s is not %d or %d", reader->line + magic + 1,
                        KEL_RECORDING_VERSION, KEL_RECORDING_PADS_VERSION);
        return fail(reader, "not a recording: the first line is not \"%s\"", expected);
    }
    for (;;) {
        r = next_meaningful_line(reader);
        if (r < 0) return -1;
        if (r == 0) return fail(reader, "the recording ends without its END line");
        if (std::strncmp(reader->line, "JOYSTICK", 8) == 0 &&
            (reader->line[8] == ' ' || reader->line[8] == '\t')) {
            if (header_line(reader) != 0) return -1;
            continue;
        }
        // On success the first frame line is already read but not applied, or the recording has
        // ended with no frame lines.
        return take_frame_or_end(reader);
    }
}

int kel_recording_advance(kel_recording_reader *reader, kel_recorded_state *state) {
    // Events and lost counts belong to one frame and are cleared here. Keys, mouse and joysticks
    // are left alone, because a state holds until a later line changes it; the caller passes the
    // same state each time.
    state->event_count = 0;
    state->lost_presses = 0;
    state->lost_chars = 0;
    if (reader->ended) return 0;
    // This applies the line read ahead, without asking which frame is due, so the caller looks at
    // reader->frame before the call. With lines for frames 3 and 7 and then "END 9", begin leaves
    // frame at 3; the first call applies 3 and leaves 7; the second applies 7 and sets ended, with
    // frame_count 9.
    char *line = reader->line + reader->changes_at;
    for (;;) {
        while (is_space(*line)) ++line;
        if (*line == '\0') break;
        char *end = line;
        while (*end != '\0' && !is_space(*end)) ++end;
        // Must be noted before the '\0' is written over the separator. Otherwise the last token
        // could not be told from the others, and end + 1 would lead past the line into bytes of an
        // earlier, longer one.
        const bool last = *end == '\0';
        *end = '\0';
        // Tokens before a bad one have already changed the state, so after -1 the state is partly
        // updated.
        if (apply_token(reader, line, state) != 0) return -1;
        if (last) break;
        line = end + 1;
    }
    // Only now may the next line be read: it overwrites the buffer that the tokens point into.
    const int r = next_meaningful_line(reader);
    if (r < 0) return -1;
    if (r == 0) return fail(reader, "the recording ends without its END line");
    return take_frame_or_end(reader);
}

void kel_reset_recorded_state(const kel_recording_reader *reader, kel_recorded_state *state) {
    // Call this after kel_recording_begin has succeeded, as it takes the joysticks from the
    // header, and before the first kel_recording_advance, whose changes it would wipe out.
    std::memset(state, 0, sizeof *state);
    for (int j = 0; j < 2; ++j) {
        kel_joystick_sample &sample = state->joysticks[j];
        sample.open = reader->buttons[j] >= 0 ? 1 : 0;
        // The reader's -1 for a missing joystick must not reach the sample as a button count, so
        // it becomes 0.
        sample.buttons = reader->buttons[j] >= 0 ? reader->buttons[j] : 0;
        sample.hat = SDL_HAT_CENTERED;
    }
}
