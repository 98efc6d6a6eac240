// Recording and replay: live play through the device seam and the installed
// event filter is recorded, then replayed with the devices silent, and every
// query must answer as it did live, frame by frame.
#include "fake_sdl.h"
#include "file_text.h"
#include "kel_test_support.h"
#include "temporary_names.h"
#include "kelmor.h"
#include "recording_folder.h"
#include "started_on_fake_joysticks.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a game can ask after one update, every query in a row of numbers.
std::vector<int32_t> answers() {
    // Puts everything a game could read after an update into one flat vector, so that live play
    // and replay compare with a single EXPECT_EQ. A new query belongs here, or no comparison in
    // these tests will notice when a replay answers it differently.
    std::vector<int32_t> a;
    // Negative codes are device inputs and codes from 0 up are the game's own buttons, so the two
    // loops together cover both ranges that kel_state takes.
    for (int32_t code = -1; code >= -399; --code) a.push_back(kel_state(code));
    for (int32_t b = 0; b < kel_button_count; ++b) {
        a.push_back(kel_state(b));
        a.push_back(kel_repeat(b, 3, 2));
    }
    for (int32_t g = 0; g < kel_group_count; ++g) {
        a.push_back(kel_group_state(g));
        a.push_back(kel_group_pressed(g));
        a.push_back(kel_group_repeat(g, 3, 2));
    }
    // Asked before the loop below walks the list of presses to its end, so the answer cannot
    // depend on how far that walk has come.
    a.push_back(kel_first_pressed());
    // A mark between the lists, which vary in length. It lies outside the codes and characters
    // that can stand in them, so a value that slips from one list into the next makes the vectors
    // differ.
    a.push_back(-1000);
    // KEL_UNUSED ends the list. The bound of 400 is there for a list that fails to end: the test
    // then reports a difference instead of hanging.
    for (int32_t c = kel_next_pressed(), n = 0; c != KEL_UNUSED && n < 400;
         c = kel_next_pressed(), ++n)
        a.push_back(c);
    a.push_back(-1000);
    // Here 0 can be the end mark because a typed character is 1 .. 65535, the range that
    // BadFilesAreRefusedWhole checks.
    for (int32_t c = kel_next_char(), n = 0; c != 0 && n < 400; c = kel_next_char(), ++n)
        a.push_back(c);
    a.push_back(-1000);
    a.push_back(kel_wheel());
    a.push_back(kel_dropped_presses());
    a.push_back(kel_dropped_chars());
    return a;
}

// The running or last replay's note; "(none)" where it has none.
std::string replay_note() {
    // Null and an empty note are different answers: no NOTE line gives null, shown as "(none)",
    // while a NOTE line without text gives "". Building a std::string straight from null would be
    // undefined.
    const char *note = kel_replay_note();
    return note != nullptr ? note : "(none)";
}

// One way to set up the library for a run of the script. The threshold matters because play()
// pushes joystick 1 to -20000, which is past 8192 but short of 25000: the same script gives
// KELJ1_LEFT with one setting and not with the other.
struct Settings {
    const char *what;
    bool taps, hats;
    int32_t left_threshold;  // joystick 1's, 8192 after kel_init
};

// Runs after kel_init, which puts the threshold back to its default. Button 0 has two inputs, a
// key and a joystick button, so one can be down while the other taps. Buttons 2 and 4 hang on
// inputs that the script leaves held, which is why they appear among the held codes in
// ReplayAnswersAsLivePlayDid. A failed ASSERT leaves just this function, not its caller.
void configure(const Settings &s) {
    kel_set_catch_taps(s.taps ? 1 : 0);
    kel_set_hat_directions(s.hats ? 1 : 0);
    kel_set_threshold_left(0, s.left_threshold);
    ASSERT_EQ(kel_add_binding(0, KELK_a), 0);
    ASSERT_EQ(kel_add_binding(0, KELJ1_BUTTON0), 0);
    ASSERT_EQ(kel_add_binding(1, KELM_BUTTONWHEELUP), 0);
    ASSERT_EQ(kel_add_binding(2, KELJ2_LEFT), 0);
    ASSERT_EQ(kel_add_binding(3, KELM_BUTTONLEFT), 0);
    ASSERT_EQ(kel_add_binding(4, KELJ2_BUTTON3), 0);
    kel_set_group_arrows(0);
    kel_set_group_joystick1(1);
}

// The script's last events come in frame 20, so frames 21 to 24 are quiet and show that held
// inputs keep counting. An event added to play() beyond this number would not be played.
const int kFrames = 24;

// Live play of frame f, as the devices deliver it; the game drains SDL's
// queue on odd frames.
void play(int f) {
    using fake_sdl::deliver;
    // Joysticks count from 0 here and from 1 in the KELJ names: device 1 is KELJ2. What a case
    // leaves down stays down for later frames, so moving or removing a release changes the held
    // list that ReplayAnswersAsLivePlayDid expects.
    switch (f) {
    case 2:
        deliver(typed_key_event(SDLK_a, 'a'));
        deliver(joy_axis_event(0, 0, -20000));
        deliver(key_event(SDL_KEYDOWN, SDLK_RIGHT));
        break;
    case 3:
        deliver(mouse_button_event(SDL_MOUSEBUTTONDOWN, 1));
        // Key b goes down and up within the frame, so its state reads up again by the update and
        // its press can be known from the events alone. The keys e, c, d follow out of
        // alphabetical order, so a replay that sorted presses or characters would be caught.
        deliver(typed_key_event(SDLK_b, 'b'));
        deliver(key_event(SDL_KEYUP, SDLK_b));
        deliver(typed_key_event(SDLK_e, 'e'));
        deliver(typed_key_event(SDLK_c, 'c'));
        deliver(typed_key_event(SDLK_d, 'd'));
        break;
    case 4:
        // Buttons 4 and 5 are SDL 1.2's wheel up and wheel down. Two notches one way and one the
        // other in a single frame tell a true sum from a plain count or a mere flag.
        for (Uint8 b : {4, 4, 5}) {
            deliver(mouse_button_event(SDL_MOUSEBUTTONDOWN, b));
            deliver(mouse_button_event(SDL_MOUSEBUTTONUP, b));
        }
        deliver(key_event(SDL_KEYUP, SDLK_c));
        deliver(key_event(SDL_KEYUP, SDLK_d));
        deliver(key_event(SDL_KEYUP, SDLK_e));
        break;
    case 5:
        deliver(joy_button_event(SDL_JOYBUTTONDOWN, 1, 3));
        deliver(hat_event(0, 0, SDL_HAT_RIGHTUP));
        // This axis is not moved again, so KELJ2_DOWN is still held when the recording ends.
        deliver(joy_axis_event(1, 1, 32767));
        deliver(joy_axis_event(1, 0, -9000));
        break;
    case 6:
        // A tap on an input of button 0 while its other input, the key a, is still down from frame
        // 2.
        deliver(joy_button_event(SDL_JOYBUTTONDOWN, 0, 0));
        deliver(joy_button_event(SDL_JOYBUTTONUP, 0, 0));
        // Joystick 1 returns from -20000 to nearly centred, well within both thresholds used, so
        // KELJ1_LEFT ends here where it was active.
        deliver(joy_axis_event(0, 0, -100));
        fake_sdl::deliver_repeat(typed_key_event(SDLK_a, 'a'));
        break;
    case 7:
        deliver(focus_event(0, SDL_APPINPUTFOCUS));
        break;
    case 9:
        deliver(mouse_button_event(SDL_MOUSEBUTTONUP, 1));
        deliver(hat_event(0, 0, SDL_HAT_CENTERED));
        break;
    case 12:
        // Down without an event, as a key held across a focus change.
        fake_sdl::set_key(SDLK_z, true);
        // The same axis stood at -9000 since frame 5. It moves further without an event, so the
        // recording can learn of it from the position alone. It stays there, and KELJ2_LEFT with
        // it, to the end.
        fake_sdl::set_axis(1, 0, -30000);
        break;
    case 13:
        // The 0 means that Shift types no character. The presses after it bring a capital and two
        // control characters, 8 and 13, which have to come back from the file as numbers like any
        // other character.
        deliver(typed_key_event(SDLK_LSHIFT, 0));
        deliver(typed_key_event(SDLK_a, 'A'));
        deliver(typed_key_event(SDLK_BACKSPACE, 8));
        deliver(typed_key_event(SDLK_RETURN, 13));
        break;
    case 14:
        deliver(key_event(SDL_KEYUP, SDLK_LSHIFT));
        deliver(key_event(SDL_KEYUP, SDLK_a));
        deliver(key_event(SDL_KEYUP, SDLK_BACKSPACE));
        deliver(key_event(SDL_KEYUP, SDLK_RETURN));
        // The lowest value of a 16-bit axis. It has no positive counterpart in 16 bits, so it
        // finds arithmetic that flips the sign in that width.
        deliver(joy_axis_event(0, 1, -32768));
        deliver(hat_event(1, 0, SDL_HAT_LEFT));
        break;
    case 17:
        deliver(joy_axis_event(0, 1, 0));
        deliver(key_event(SDL_KEYUP, SDLK_RIGHT));
        deliver(key_event(SDL_KEYDOWN, SDLK_LEFT));
        break;
    case 20:
        // More than the filter keeps: lost presses and characters.
        for (int i = 0; i < 150; ++i) {
            // Each round delivers three events, 450 in the frame, while a recording takes at most
            // 256 for one frame. The counts of dropped presses and characters are part of
            // answers(), so the replay has to report the same losses as live play.
            deliver(mouse_button_event(SDL_MOUSEBUTTONDOWN, 2));
            deliver(mouse_button_event(SDL_MOUSEBUTTONUP, 2));
            fake_sdl::deliver_repeat(typed_key_event(SDLK_x, 'x'));
        }
        break;
    default:
        break;
    }
    // SDL calls the event filter before an event enters the queue, so inputs are noted whether or
    // not the game empties the queue. Draining on odd frames alone covers both cases in one run.
    if (f % 2 == 1) drain_events();
}

// The fixture pairs live(), which plays the script on two fake joysticks, with start_replay(),
// which sets up the same library state with no joystick at all. Whatever joystick input a replay
// then shows can have come from the file alone.
class Recording : public RecordingFolder<StartedOnFakeJoysticks> {
protected:
    Recording() : RecordingFolder("kelmor-recording-") {}
    void SetUp() override {
        RecordingFolder::SetUp();
        // For the tests that deliver hat events without calling live(), which sets the hat counts
        // itself after its own reset.
        for (int j = 0; j < 2; ++j) fake_sdl::set_hat_count(j, 1);
    }
    void TearDown() override {
        // These settings and the event filter belong to the process, not to the fixture, so
        // without this they would reach into the tests that run afterwards.
        kel_set_catch_taps(0);
        kel_set_hat_directions(0);
        SDL_SetEventFilter(nullptr);
        RecordingFolder::TearDown();
    }

    // Plays the script live from a fresh start, answers per frame; records
    // it to `record` unless empty.
    std::vector<std::vector<int32_t>> live(const Settings &s, const std::string &record) {
        // The order matters: the reset drops the joysticks, so they are attached again before
        // kel_init looks for them, and configure() follows kel_init because that restores
        // defaults. Recording starts last, so the script's frame 1 is the recording's frame 1.
        fake_sdl::reset();
        fake_sdl::attach_joysticks(2);
        for (int j = 0; j < 2; ++j) {
            fake_sdl::set_button_count(j, 20);
            fake_sdl::set_hat_count(j, 1);
        }
        // EXPECT rather than ASSERT, since googletest's ASSERT macros return without a value and
        // so do not compile in a function that returns one.
        EXPECT_EQ(kel_init(), 0);
        configure(s);
        drain_events();
        if (!record.empty()) {
            EXPECT_EQ(kel_record_start(record.c_str()), 0);
        }
        std::vector<std::vector<int32_t>> frames;
        for (int f = 1; f <= kFrames; ++f) {
            play(f);
            kel_update();
            // Taken exactly once per update, here and in the replays that are compared with it,
            // because answers() walks the lists of presses and characters to their end.
            frames.push_back(answers());
        }
        if (!record.empty()) {
            EXPECT_EQ(kel_record_stop(), 0);
        }
        return frames;
    }

    // Starts over with no device attached and everything up, then starts
    // replaying `file`.
    void start_replay(const Settings &s, const std::string &file) {
        // The ASSERT checks here leave just this function when they fail, so callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE to stop as well. Replay starts after kel_init, as kel_init
        // would end one that was already running.
        fake_sdl::reset();
        ASSERT_EQ(kel_init(), 0);
        ASSERT_EQ(kel_joysticks[0], nullptr);
        configure(s);
        drain_events();
        ASSERT_EQ(kel_replay_start(file.c_str()), 0) << messages;
        EXPECT_EQ(kel_replay_active(), 1);
    }
};

// SettingsChangedBeforeTheReplay and other tests pick entries by index, for example 3 for both
// taps and hats on, so new combinations go at the end.
const Settings kSettings[] = {
    {"taps off, hats off", false, false, 8192},
    {"taps on, hats off", true, false, 8192},
    {"taps off, hats on", false, true, 8192},
    {"taps on, hats on", true, true, 8192},
    {"taps on, hats on, a far left threshold", true, true, 25000},
};

// For each setting the script is played three times: live with recording, live without, and from
// the file with no joystick attached. All three must give the same answers in each frame, so both
// the recorder's effect on the game and the replay's fidelity are checked.
TEST_F(Recording, ReplayAnswersAsLivePlayDid) {
    for (const Settings &s : kSettings) {
        SCOPED_TRACE(s.what);
        const std::string file = path("play.rec");
        const auto recorded = live(s, file);
        // Recording changes nothing the game reads.
        ASSERT_EQ(live(s, ""), recorded);
        ASSERT_NO_FATAL_FAILURE(start_replay(s, file));
        for (int f = 0; f < kFrames; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f + 1));
            kel_update();
            ASSERT_EQ(answers(), recorded[static_cast<size_t>(f)]);
            // Still active after the 24th and last recorded frame: the release takes one more
            // update, and the replay ends with that one.
            ASSERT_EQ(kel_replay_active(), 1);
        }
        // The end: every input of the recording released in one update.
        std::vector<int32_t> held;
        // Collected before the releasing update, since afterwards nothing tells which inputs were
        // down.
        for (int32_t code = -1; code >= -399; --code)
            if (kel_state(code) > 0) held.push_back(code);
        for (int32_t b = 0; b < kel_button_count; ++b)
            if (kel_state(b) > 0) held.push_back(b);
        // Derived from play(): z goes down in frame 12, the left arrow in 17, joystick 2's button
        // 3 in 5, and its axes stay at -30000 and 32767. Buttons 2 and 4 follow from the bindings
        // to KELJ2_LEFT and KELJ2_BUTTON3. Codes stand in the order of the scan above, from -1
        // downwards and then the buttons.
        EXPECT_EQ(held, (std::vector<int32_t>{KELK_z, KELK_LEFT, KELJ2_LEFT, KELJ2_DOWN,
                                              KELJ2_BUTTON3, 2, 4}));
        kel_update();
        EXPECT_EQ(kel_replay_active(), 0);
        // An input reads 0 in the very update that releases it and counts downwards from there, so
        // 0 proves that each was let go now and not earlier.
        for (int32_t code : held) EXPECT_EQ(kel_state(code), 0) << code;
        for (int32_t code = -1; code >= -399; --code) EXPECT_LE(kel_state(code), 0) << code;
        // Then the devices again: none attached, so the joysticks' slots
        // stay as the release left them.
        fake_sdl::set_key(SDLK_q, true);
        // The first update on the live devices again. It counts z one further, from 0 to -1, and
        // sees q as a new press.
        kel_update();
        EXPECT_EQ(kel_state(KELK_q), 1);
        EXPECT_EQ(kel_state(KELK_z), -1);
        EXPECT_EQ(kel_state(KELJ2_LEFT), 0);
        EXPECT_EQ(messages, "");
    }
}

// Settings changed between recording and replay act as they would have in
// live play: thresholds on the raw positions, taps and hats on the events
// and the hat's position.
TEST_F(Recording, SettingsChangedBeforeTheReplay) {
    // The two settings are references into kSettings, which outlives the table.
    const struct {
        const char *what;
        const Settings &recorded, &replayed;
    } cases[] = {
        {"a far left threshold", kSettings[3], kSettings[4]},
        {"taps turned off", kSettings[3], kSettings[2]},
        {"hats turned off", kSettings[3], kSettings[1]},
    };
    // The file is recorded with one setting and replayed with another, then compared with live
    // play under the second. This holds because the recording keeps raw positions and events
    // rather than the states derived from them.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("play.rec");
        const auto as_recorded = live(c.recorded, file);
        const auto as_live = live(c.replayed, "");
        // Makes sure the changed setting shows in this script at all. Without it, a script that
        // ignored the setting would let the comparison below pass and prove nothing.
        ASSERT_NE(as_recorded, as_live);
        ASSERT_NO_FATAL_FAILURE(start_replay(c.replayed, file));
        for (int f = 0; f < kFrames; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f + 1));
            kel_update();
            ASSERT_EQ(answers(), as_live[static_cast<size_t>(f)]);
        }
    }
}

// What the recorder writes, line by line, for a short play.
TEST_F(Recording, TheFileReadsAsText) {
    ASSERT_EQ(kel_init(), 0);
    // Set after kel_init and still found in the file as BUTTONS 12, so the header takes the count
    // when the recording starts.
    fake_sdl::set_button_count(1, 12);
    kel_set_hat_directions(1);
    const std::string file = path("short.rec");
    ASSERT_EQ(kel_record_start(file.c_str()), 0);
    // Updates 1, 3 and 5 bring no input. The file has no line for them, so its frame lines are 2
    // and 4, and END 5 alone accounts for the last one.
    kel_update();
    fake_sdl::deliver(typed_key_event(SDLK_a, 'a'));
    fake_sdl::deliver(joy_axis_event(0, 0, -20000));
    fake_sdl::deliver(mouse_button_event(SDL_MOUSEBUTTONDOWN, 4));
    fake_sdl::deliver(mouse_button_event(SDL_MOUSEBUTTONUP, 4));
    kel_update();
    kel_update();
    fake_sdl::deliver(hat_event(1, 0, SDL_HAT_DOWN));
    fake_sdl::deliver(joy_button_event(SDL_JOYBUTTONDOWN, 1, 11));
    fake_sdl::deliver(key_event(SDL_KEYUP, SDLK_a));
    fake_sdl::deliver(focus_event(0, SDL_APPINPUTFOCUS));
    kel_update();
    kel_update();
    ASSERT_EQ(kel_record_stop(), 0);
    // docs/recording-format.md shows this very file.
    const std::string page = read_file(fs::path(KEL_SOURCE_ROOT) / "docs/recording-format.md");
    // The marker picks the one block on the page that has to match byte for byte. A change to the
    // format, or to the play above, needs the page and the expected text below changed together.
    const std::string mark = "<!-- recording -->\n```text\n";
    const size_t at = page.find(mark);
    ASSERT_NE(at, std::string::npos);
    const size_t from = at + mark.size();
    EXPECT_EQ(page.substr(from, page.find("```", from) - from), read_file(file));
    // Changes of state come first in a line, then events in the order delivered. The wheel's press
    // and release cancel out, so they leave two events and no change; the release of a is a change
    // without an event. SDL_HAT_DOWN is written as its number, 4.
    EXPECT_EQ(
        read_file(file),
        "KELMOR_RECORDING 1\n"
        "JOYSTICK KELJ1 AXES 2 BUTTONS 20\n"
        "JOYSTICK KELJ2 AXES 2 BUTTONS 12\n"
        "2 KELK_a=1 KELJ1_AXIS0=-20000 down:KELK_a:97 axis:KELJ1_AXIS0:-20000 down:KELM_BUTTONWHEELUP "
        "up:KELM_BUTTONWHEELUP\n"
        "4 KELK_a=0 KELJ2_HAT=4 KELJ2_BUTTON11=1 hat:KELJ2_HAT:4 down:KELJ2_BUTTON11 focus:lost\n"
        "END 5\n");
    EXPECT_EQ(messages, "");
}

// Every recording that docs/recording-format.md shows is one that a replay
// accepts, its note included.
TEST_F(Recording, TheFormatPagesExamplesReplay) {
    const std::string page = read_file(fs::path(KEL_SOURCE_ROOT) / "docs/recording-format.md");
    const std::string open = "```text\n";
    std::vector<std::string> notes;
    // Searching on from the last hit finds each opening fence once. A closing fence has no "text"
    // after it and does not match.
    for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at + 1)) {
        const size_t from = at + open.size();
        const std::string file = path("example.rec");
        // The stream is a temporary, closed at the end of this statement, so the whole example is
        // on disk before the replay opens it. Truncating matters because the examples share one
        // file name.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << page.substr(from, page.find("```", from) - from);
        ASSERT_EQ(kel_init(), 0);
        ASSERT_EQ(kel_replay_start(file.c_str()), 0) << messages;
        notes.push_back(replay_note());
        while (kel_replay_active() == 1) kel_update();
    }
    // One entry per example in the page's order, so an example added to the page needs its note
    // here too, "(none)" if it has none.
    EXPECT_EQ(notes, (std::vector<std::string>{"(none)", "(none)", "gemdropx seed 12345 level 3"}));
    EXPECT_EQ(messages, "");
}

// A file written by hand: comments, blank lines and Windows line ends; the
// last frames change nothing and still count.
TEST_F(Recording, AHandWrittenRecording) {
    const std::string file = path("hand.rec");
    // Binary mode keeps the \r\n endings as written on every platform. The text also mixes a tab
    // and several spaces as separators and has a comment after the END line.
    std::ofstream(file, std::ios::binary)
        << "KELMOR_RECORDING 1\r\n"
           "# joystick 2 only\r\n"
           "JOYSTICK KELJ2 AXES 2 BUTTONS 4\r\n"
           "\r\n"
           "2   KELK_SPACE=1\tKELJ2_AXIS1=-32768 down:KELK_SPACE\r\n"
           "3 KELK_SPACE=0 KELJ2_BUTTON3=1\r\n"
           "END 6\r\n"
           "# the end\r\n";
    ASSERT_EQ(kel_init(), 0);
    ASSERT_EQ(kel_replay_start(file.c_str()), 0) << messages;
    std::string states;
    // Eight updates: six frames of the recording, the release, and one on the live devices. Each
    // group reads space/up/button 3/active. KELJ2_UP goes down in frame 2, counts 1 to 5 through
    // frame 6, reads 0 in the release and -1 after it.
    for (int f = 1; f <= 8; ++f) {
        kel_update();
        states += std::to_string(kel_state(KELK_SPACE)) + "/" +
                  std::to_string(kel_state(KELJ2_UP)) + "/" +
                  std::to_string(kel_state(KELJ2_BUTTON3)) + "/" +
                  std::to_string(kel_replay_active()) + " ";
    }
    // After the release the attached joysticks count again.
    EXPECT_EQ(states,
              "-1/-1/-1/1 1/1/-2/1 0/2/1/1 -1/3/2/1 -2/4/3/1 -3/5/4/1 -4/0/0/0 -5/-1/-1/0 ");
    // Joystick 1 is not in the recording: the replay left its slots alone.
    EXPECT_EQ(kel_state(KELJ1_UP), -1);
    EXPECT_EQ(messages, "");
}

TEST_F(Recording, BadFilesAreRefusedWhole) {
    const std::string head = "KELMOR_RECORDING 1\nJOYSTICK KELJ1 AXES 2 BUTTONS 4\n";
    // Each piece has 9 bytes, so the loop stops at 3641 pieces or 32769 bytes. With the leading
    // frame number the line has 32770, just over the limit.
    const std::string long_line = "1" + [] {
        std::string s;
        while (s.size() <= 32768) s += " KELK_a=1";
        return s;
    }() + "\n";
    // 257 events, one more than a frame may hold, so the limit is met at its exact edge.
    const std::string many_events = "1" + [] {
        std::string s;
        for (int i = 0; i < 257; ++i) s += " focus:lost";
        return s;
    }() + "\n";
    const struct {
        const char *what;
        std::string text;
        int line;
        const char *reason;
    } cases[] = {
        {"empty", "", 1, "not a recording: the first line is not \"KELMOR_RECORDING 1\""},
        {"a configuration file", "A_BUTTON = KELK_z\n", 1,
         "not a recording: the first line is not \"KELMOR_RECORDING 1\""},
        {"another version", "KELMOR_RECORDING 3\nEND 0\n", 1, "recording format 3 is not 1 or 2"},
        {"a pad that comes in version 1", head + "1 KELJ2_BUTTONS=12\nEND 1\n", 3,
         "KELJ2_BUTTONS: a pad that comes during a recording needs KELMOR_RECORDING 2"},
        {"a pad of 21 buttons", "KELMOR_RECORDING 2\n1 KELJ2_BUTTONS=21\nEND 1\n", 2,
         "value 21 of KELJ2_BUTTONS is not 0 .. 20"},
        {"a button beyond the pad's count",
         "KELMOR_RECORDING 2\n1 KELJ2_BUTTONS=2\n2 KELJ2_BUTTON2=1\nEND 2\n", 3,
         "KELJ2_BUTTON2: joystick KELJ2 has 2 buttons"},
        {"no END line", head + "1 KELK_a=1\n2 KELK_a=0\n", 5,
         "the recording ends without its END line"},
        {"only the first line", "KELMOR_RECORDING 1\n", 2,
         "the recording ends without its END line"},
        {"cut inside the END line", head + "1 KELK_a=1\nEND 3", 4,
         "the file ends inside a line: it was cut short"},
        {"an unknown name", head + "1 KELK_nope=1\nEND 1\n", 3, "unknown input name KELK_nope"},
        {"a name a recording does not set", head + "1 KELJ1_UP=1\nEND 1\n", 3,
         "KELJ1_UP is not an input that a recording sets"},
        {"the quit request", head + "1 down:KELE_QUIT\nEND 1\n", 3,
         "KELE_QUIT is not an input that a recording sets"},
        {"frames going back", head + "3 KELK_a=1\n2 KELK_a=0\nEND 3\n", 4,
         "frame 2 does not come after frame 3"},
        {"a frame twice", head + "3 KELK_a=1\n3 KELK_a=0\nEND 3\n", 4,
         "frame 3 does not come after frame 3"},
        {"frame 0", head + "0 KELK_a=1\nEND 3\n", 3,
         "not a frame line: it begins with neither a frame number nor END"},
        {"a key value of 2", head + "1 KELK_a=2\nEND 1\n", 3, "value 2 of KELK_a is not 0 .. 1"},
        {"an axis beyond 16 bits", head + "1 KELJ1_AXIS0=-32769\nEND 1\n", 3,
         "value -32769 of KELJ1_AXIS0 is not -32768 .. 32767"},
        {"an axis event beyond 16 bits", head + "1 axis:KELJ1_AXIS1:32768\nEND 1\n", 3,
         "value 32768 of KELJ1_AXIS1 is not -32768 .. 32767"},
        {"a hat of 16", head + "1 KELJ1_HAT=16\nEND 1\n", 3,
         "value 16 of KELJ1_HAT is not 0 .. 15"},
        {"a character of 0", head + "1 text:0\nEND 1\n", 3,
         "value 0 of a typed character is not 1 .. 65535"},
        {"a character beyond 16 bits", head + "1 down:KELK_a:65536\nEND 1\n", 3,
         "value 65536 of a typed character is not 1 .. 65535"},
        {"a value that is no number", head + "1 KELK_a=1x\nEND 1\n", 3,
         "value 1x of KELK_a is not 0 .. 1"},
        {"an overlong line", head + long_line + "END 1\n", 3, "line longer than 32768 bytes"},
        {"a NUL byte", head + std::string("1 KELK_a=1\0\nEND 1\n", 17), 3, "byte 0x00 is not text"},
        {"a byte above 0x7e", head + "1 KELK_a=1 \xc3\xa9\nEND 1\n", 3, "byte 0xc3 is not text"},
        {"a stray carriage return", head + "1 KELK_a=1\r KELK_b=1\nEND 1\n", 3,
         "byte 0x0d is not text"},
        {"a joystick that is not listed", head + "1 KELJ2_BUTTON0=1\nEND 1\n", 3,
         "KELJ2_BUTTON0: joystick KELJ2 has no JOYSTICK line"},
        {"a button beyond the count", head + "1 down:KELJ1_BUTTON4\nEND 1\n", 3,
         "KELJ1_BUTTON4: joystick KELJ1 has 4 buttons"},
        {"an END count below the last frame", head + "7 KELK_a=1\nEND 6\n", 4,
         "END 6 is below frame 7"},
        {"an END line without a count", head + "END\n", 3,
         "an END line gives the frame count: \"END 120\""},
        {"text after the END line", head + "1 KELK_a=1\nEND 1\n2 KELK_a=0\n", 5,
         "text after the END line"},
        {"a JOYSTICK line after a frame",
         head + "1 KELK_a=1\nJOYSTICK KELJ2 AXES 2 BUTTONS 4\nEND 1\n", 4,
         "JOYSTICK lines come before the first frame"},
        {"a joystick listed twice", head + "JOYSTICK KELJ1 AXES 2 BUTTONS 4\nEND 0\n", 3,
         "joystick KELJ1 is listed twice"},
        {"a joystick with 21 buttons",
         "KELMOR_RECORDING 1\nJOYSTICK KELJ1 AXES 2 BUTTONS 21\nEND 0\n", 2,
         "BUTTONS 21 is not 0 .. 20"},
        {"too many events in a frame", head + many_events + "END 1\n", 3,
         "more than 256 events in one frame"},
        {"a release of a key", head + "1 up:KELK_a\nEND 1\n", 3, "no such event: up:KELK_a"},
        {"a mouse button with a character", head + "1 down:KELM_BUTTONLEFT:97\nEND 1\n", 3,
         "no such event: down:KELM_BUTTONLEFT:97"},
        {"an unknown change", head + "1 KELK_a\nEND 1\n", 3, "no such change: KELK_a"},
        {"a NOTE line after a frame", head + "1 KELK_a=1\n#!NOTE seed 1\nEND 1\n", 4,
         "the NOTE line comes before the first frame"},
        {"a NOTE line after the END line", "KELMOR_RECORDING 1\nEND 0\n#!NOTE seed 1\n", 3,
         "the NOTE line comes before the first frame"},
        {"two NOTE lines", "KELMOR_RECORDING 1\n#!NOTE seed 1\n#!NOTE seed 2\nEND 0\n", 3,
         "a second NOTE line: a recording has one note"},
        {"a note of 1001 bytes",
         "KELMOR_RECORDING 1\n#!NOTE " + std::string(1001, 'x') + "\nEND 0\n", 2,
         "a note holds at most 1000 bytes"},
        {"a note with a byte that is not text", "KELMOR_RECORDING 1\n#!NOTE caf\xc3\xa9\nEND 0\n",
         2, "byte 0xc3 is not text"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("bad.rec");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        // Each case begins from a fresh state, so the counts of 1 and -1 checked below come from a
        // single update, whatever earlier cases did. Messages are cleared next, so what is
        // compared is the refusal's text alone.
        ASSERT_EQ(kel_init(), 0);
        messages.clear();
        EXPECT_EQ(kel_replay_start(file.c_str()), -1);
        // The whole text is compared, so a file gets exactly one message, however many faults it
        // holds.
        EXPECT_EQ(messages,
                  "Kelmor: " + file + ":" + std::to_string(c.line) + ": " + c.reason + "\n");
        EXPECT_EQ(kel_replay_active(), 0);
        // Nothing replayed: the devices still count.
        fake_sdl::set_key(SDLK_b, true);
        kel_update();
        EXPECT_EQ(kel_state(KELK_b), 1);
        // Many of these files set KELK_a=1 on a line before the fault, or on the faulty line
        // itself. Reading -1 shows that none of it was applied.
        EXPECT_EQ(kel_state(KELK_a), -1);
        // Let go again so that the press is new in the next case.
        fake_sdl::set_key(SDLK_b, false);
    }
    messages.clear();
    // A file that cannot be opened has no line to name, so its message has another form than those
    // above. A folder gets the same one.
    EXPECT_EQ(kel_replay_start(path("missing.rec").c_str()), -1);
    EXPECT_EQ(messages,
              "Kelmor: cannot replay " + path("missing.rec") + ": not a file that can be read\n");
    messages.clear();
    EXPECT_EQ(kel_replay_start(dir_.string().c_str()), -1);
    EXPECT_EQ(messages,
              "Kelmor: cannot replay " + dir_.string() + ": not a file that can be read\n");
}

// The file changes under a running replay: the update that cannot read on
// releases everything and the replay ends.
TEST_F(Recording, AReadErrorDuringTheReplay) {
    const std::string file = path("long.rec");
    {
        // Both keys stand in all 2000 lines, which makes a file of about 45 KB, long enough that
        // its later part has not been read yet when the damage is done.
        std::ofstream out(file, std::ios::binary);
        out << "KELMOR_RECORDING 1\n";
        for (int f = 1; f <= 2000; ++f) out << f << " KELK_a=1 KELK_b=" << f % 2 << "\n";
        out << "END 2000\n";
    }
    ASSERT_EQ(kel_init(), 0);
    ASSERT_EQ(kel_replay_start(file.c_str()), 0) << messages;
    {
        std::fstream damage(file, std::ios::binary | std::ios::in | std::ios::out);
        // The header takes 19 bytes and the lines of frames 1 to 99 another 2070. From frame 100 a
        // line has 22 bytes, so byte 20000 falls in the line of frame 914. The mode in|out
        // overwrites that byte in place and leaves the length alone.
        damage.seekp(20000);
        damage << "\x01";
    }
    int frames = 0;
    // The bound above 2000 keeps a replay that does not end from hanging the test. Such a replay
    // would then fail the check below.
    while (kel_replay_active() == 1 && frames < 3000) {
        kel_update();
        ++frames;
    }
    ASSERT_LT(frames, 2000);
    EXPECT_EQ(kel_state(KELK_a), 0);
    EXPECT_NE(messages.find(": byte 0x01 is not text\n"), std::string::npos) << messages;
    // The frame named in the message equals the number of updates made, so the update that failed
    // to read counts as the one that released the inputs.
    EXPECT_NE(
        messages.find("Kelmor: replay of " + file + " stopped at frame " + std::to_string(frames) +
                      ": the file could not be read on; every input released\n"),
        std::string::npos)
        << messages;
}

TEST_F(Recording, AWriteErrorStopsTheRecording) {
    // On Linux this device accepts an open and fails each write with "No space left on device",
    // which gives a full disk without filling one.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(kel_init(), 0);
    // A short recording fails when it is closed ...
    ASSERT_EQ(kel_record_start("/dev/full"), 0);
    // One quiet update gives so little text that it waits in a buffer, and the failure shows when
    // stopping writes it out.
    kel_update();
    EXPECT_EQ(kel_record_stop(), -1);
    EXPECT_EQ(
        messages,
        "Kelmor: recording to /dev/full failed: No space left on device; the recording stopped\n");
    // ... a long one as soon as its writes reach the device.
    messages.clear();
    ASSERT_EQ(kel_record_start("/dev/full"), 0);
    // Turning the key over in every update gives each frame a line, so the buffer fills and is
    // written long before frame 2000. The loop ends with the first message.
    for (int f = 0; f < 2000 && messages.empty(); ++f) {
        fake_sdl::set_key(SDLK_a, f % 2 == 0);
        kel_update();
    }
    EXPECT_EQ(
        messages,
        "Kelmor: recording to /dev/full failed: No space left on device; the recording stopped\n");
    kel_update();
    // The recording already stopped by itself, so stopping it fails, and a second try fails in the
    // same way.
    EXPECT_EQ(kel_record_stop(), -1);
    EXPECT_EQ(kel_record_stop(), -1);
    messages.clear();
    // The parent folder does not exist, so the failure comes at the start and not in a later
    // write.
    EXPECT_EQ(kel_record_start(path("dir/missing/x.rec").c_str()), -1);
    EXPECT_EQ(messages, "Kelmor: cannot record to " + path("dir/missing/x.rec") +
                            ": No such file or directory\n");
}

// The recording's file opens as the save's does: never waited on, a folder
// refused, a path in any script (UTF-8 on Windows too) recorded and replayed.
TEST_F(Recording, TheFileOpensAsTheSavesDoes) {
    const struct {
        const char *what;
        std::string path, why;
    } refused[] = {
        {"a folder", dir_.u8string(), "Is a directory"},
#ifdef _WIN32
        {"a pipe that no program serves", "\\\\.\\pipe\\kelmor-nobody-serves",
         "No such file or directory"},
#else
        {"a FIFO that no program reads", path("unread.fifo"), "no program reads the FIFO"},
#endif
    };
#ifndef _WIN32
    // Created after the table, which holds just the path, and before the loop that uses it.
    // Opening a FIFO for writing normally waits for a reader, so a recorder that did that would
    // hang here instead of returning -1.
    ASSERT_EQ(mkfifo(path("unread.fifo").c_str(), 0600), 0);
#endif
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        messages.clear();
        EXPECT_EQ(kel_record_start(c.path.c_str()), -1);
        EXPECT_EQ(messages, "Kelmor: cannot record to " + c.path + ": " + c.why + "\n");
    }

    // デモ/記録.rec
    const fs::path folder = dir_ / fs::u8path("\xe3\x83\x87\xe3\x83\xa2");
    ASSERT_TRUE(fs::create_directory(folder));
    const std::string japanese = (folder / fs::u8path("\xe8\xa8\x98\xe9\x8c\xb2.rec")).u8string();
    struct Case {
        const char *what;
        std::string record, replay;  // the path written, the file replayed
    };
    std::vector<Case> recorded = {{"a Japanese folder and name", japanese, japanese}};
#ifndef _WIN32
    // A FIFO that this test reads: what came through it replays.
    ASSERT_EQ(mkfifo(path("read.fifo").c_str(), 0600), 0);
    // Opened before live() starts to record, since a FIFO without a reader is refused. O_NONBLOCK
    // lets this open return although no writer exists yet. Nothing is read until the recording is
    // done, so all of it has to fit in the pipe's buffer.
    const int reader = open(path("read.fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    recorded.push_back({"a FIFO that a program reads", path("read.fifo"), path("through.rec")});
#endif
    for (const Case &c : recorded) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const auto frames = live(kSettings[1], c.record);
        EXPECT_EQ(messages, "");
#ifndef _WIN32
        // True for the FIFO case alone. The replay cannot use the FIFO itself, so its bytes are
        // copied to a plain file first.
        if (c.replay != c.record) {
            std::string through;
            char buffer[4096];
            // Ends at 0, when the pipe is empty and the recorder has closed its end, or at -1,
            // which a non-blocking read gives if it finds nothing while a writer is still open.
            for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;)
                through.append(buffer, static_cast<size_t>(n));
            std::ofstream(c.replay, std::ios::binary) << through;
        }
#endif
        ASSERT_NO_FATAL_FAILURE(start_replay(kSettings[1], c.replay));
        for (const auto &expected : frames) {
            kel_update();
            ASSERT_EQ(answers(), expected);
        }
    }
#ifndef _WIN32
    close(reader);
#endif
}

// Refusals while something already runs must leave that thing going: the first replay and the
// second recording both carry on after the failed starts, as the answers compared at the end show.
TEST_F(Recording, StartsWhileRunning) {
    const std::string first = path("first.rec");
    const std::string second = path("second.rec");
    live(kSettings[1], first);
    ASSERT_NO_FATAL_FAILURE(start_replay(kSettings[1], first));
    EXPECT_EQ(kel_replay_start(first.c_str()), -1);
    EXPECT_EQ(messages, "Kelmor: a replay is already running\n");
    messages.clear();
    // A recording during the replay records what the game reads.
    ASSERT_EQ(kel_record_start(second.c_str()), 0);
    EXPECT_EQ(kel_record_start(second.c_str()), -1);
    EXPECT_EQ(messages, "Kelmor: a recording is already running\n");
    messages.clear();
    std::vector<std::vector<int32_t>> replayed;
    // The loop takes in the update that releases everything, so replayed holds 25 rows: the 24
    // frames and the release. The second recording therefore contains that release as an ordinary
    // frame.
    while (kel_replay_active() == 1) {
        kel_update();
        replayed.push_back(answers());
    }
    ASSERT_EQ(kel_record_stop(), 0);
    // With nothing running, both stops fail without printing anything: messages was cleared above
    // and is still empty at the end of the test.
    EXPECT_EQ(kel_record_stop(), -1);
    EXPECT_EQ(kel_replay_stop(), -1);
    ASSERT_NO_FATAL_FAILURE(start_replay(kSettings[1], second));
    for (const auto &expected : replayed) {
        kel_update();
        ASSERT_EQ(answers(), expected);
    }
    EXPECT_EQ(messages, "");
}

// kel_init ends both: the recording with a whole file, the replay at once.
TEST_F(Recording, KelInitEndsBoth) {
    const std::string file = path("init.rec");
    ASSERT_EQ(kel_record_start(file.c_str()), 0);
    fake_sdl::set_key(SDLK_a, true);
    kel_update();
    kel_update();
    ASSERT_EQ(kel_init(), 0);
    // Stopped by kel_init after two updates. The second changed nothing, so the frame line for 1
    // is the only one and END 2 carries the count.
    EXPECT_EQ(read_file(file),
              "KELMOR_RECORDING 1\nJOYSTICK KELJ1 AXES 2 BUTTONS 20\n"
              "JOYSTICK KELJ2 AXES 2 BUTTONS 20\n1 KELK_a=1\nEND 2\n");
    EXPECT_EQ(kel_record_stop(), -1);
    // With the live key up, the press seen in the next update can come from the recording alone.
    fake_sdl::set_key(SDLK_a, false);
    ASSERT_EQ(kel_replay_start(file.c_str()), 0);
    kel_update();
    EXPECT_EQ(kel_state(KELK_a), 1);
    ASSERT_EQ(kel_init(), 0);
    EXPECT_EQ(kel_replay_active(), 0);
    kel_update();
    // The recording had a held from its first frame on, yet the key reads up: after kel_init the
    // devices count again and nothing of the replay is left over.
    EXPECT_EQ(kel_state(KELK_a), -1);
    EXPECT_EQ(messages, "");
}

// The game's note: kept in the recording as given, replaced until the first
// frame, refused with its message otherwise, and given back by the replay.
TEST_F(Recording, TheGamesNote) {
    // The longest note accepted and one byte more. The table below keeps pointers into both
    // strings, so they have to outlive it.
    const std::string longest(1000, 'x'), too_long(1001, 'x');
    const char *const kNone = nullptr;
    const struct {
        const char *what;
        std::vector<const char *> notes;   // given in order before the first frame
        std::vector<std::string> refused;  // the message of each refused note, in order
        const char *replayed;              // kel_replay_note afterwards
    } cases[] = {
        {"no note", {}, {}, kNone},
        {"a seed and a level", {"gemdropx seed 12345 level 3"}, {}, "gemdropx seed 12345 level 3"},
        {"spaces and tabs kept as they are", {" \tseed 7\t "}, {}, " \tseed 7\t "},
        {"an empty note", {""}, {}, ""},
        {"1000 bytes", {longest.c_str()}, {}, longest.c_str()},
        {"a second note replaces the first", {"first", "second"}, {}, "second"},
        {"1001 bytes: the note before stays",
         {"kept", too_long.c_str()},
         {"Kelmor: cannot note: the text is longer than 1000 bytes\n"},
         "kept"},
        {"a line end", {"a\nb"}, {"Kelmor: cannot note: byte 0x0a is not text\n"}, kNone},
        {"a carriage return", {"a\r"}, {"Kelmor: cannot note: byte 0x0d is not text\n"}, kNone},
        {"a DEL", {"\x7f"}, {"Kelmor: cannot note: byte 0x7f is not text\n"}, kNone},
        {"UTF-8", {"caf\xc3\xa9"}, {"Kelmor: cannot note: byte 0xc3 is not text\n"}, kNone},
        {"no text", {nullptr}, {"Kelmor: cannot note: no text\n"}, kNone},
    };
    // Each case goes the whole way: notes given to a running recording, the file's text checked,
    // then the note read back through a replay. A refused note must leave the recording itself
    // unharmed, so two frames are recorded and replayed as well.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("noted.rec");
        ASSERT_EQ(kel_init(), 0);
        ASSERT_EQ(kel_record_start(file.c_str()), 0);
        messages.clear();
        int refusals = 0;
        // Refusals are counted rather than matched one by one; which note was refused shows in the
        // messages and in the note that remains.
        for (const char *note : c.notes) refusals += kel_record_note(note) == -1 ? 1 : 0;
        EXPECT_EQ(refusals, static_cast<int>(c.refused.size()));
        std::string expected_messages;
        for (const std::string &m : c.refused) expected_messages += m;
        EXPECT_EQ(messages, expected_messages);
        fake_sdl::set_key(SDLK_a, true);
        kel_update();
        fake_sdl::set_key(SDLK_a, false);
        kel_update();
        ASSERT_EQ(kel_record_stop(), 0);
        // The note's line comes right after the first line.
        const std::string text = read_file(file);
        const std::string first = "KELMOR_RECORDING 1\n";
        const std::string line =
            c.replayed != nullptr ? std::string("#!NOTE ") + c.replayed + "\n" : "";
        EXPECT_EQ(text.substr(0, first.size() + line.size()), first + line);
        // The first "#!" stands right after the first line, or nowhere if no note was accepted. A
        // replaced or refused note that still reached the file ahead of its place would move it.
        EXPECT_EQ(text.find("#!"), c.replayed != nullptr ? first.size() : std::string::npos);

        ASSERT_EQ(kel_init(), 0);
        messages.clear();
        ASSERT_EQ(kel_replay_start(file.c_str()), 0) << messages;
        // Null is checked apart from text, so that an empty note, which must come back as "", is
        // not taken for a missing one.
        if (c.replayed == nullptr) {
            EXPECT_EQ(kel_replay_note(), nullptr);
        } else {
            EXPECT_EQ(replay_note(), c.replayed);
        }
        // The frames replay as recorded.
        kel_update();
        EXPECT_EQ(kel_state(KELK_a), 1);
        kel_update();
        EXPECT_EQ(kel_state(KELK_a), 0);
        EXPECT_EQ(messages, "");
    }
}

// When a note can be given, and how long kel_replay_note keeps it.
TEST_F(Recording, WhenTheNoteIsKept) {
    const std::string file = path("noted.rec");
    // Before any recording starts. The same call is refused after a stop too, so a game has to
    // give its note between kel_record_start and the first update.
    EXPECT_EQ(kel_record_note("seed 1"), -1);
    EXPECT_EQ(messages, "Kelmor: cannot note: no recording is running\n");
    messages.clear();
    ASSERT_EQ(kel_record_start(file.c_str()), 0);
    ASSERT_EQ(kel_record_note("seed 1"), 0);
    // One update is enough to close the time for notes, even though it brings no input.
    kel_update();
    EXPECT_EQ(kel_record_note("seed 2"), -1);
    EXPECT_EQ(messages, "Kelmor: cannot note: the note goes before the first frame recorded\n");
    messages.clear();
    ASSERT_EQ(kel_record_stop(), 0);
    EXPECT_EQ(kel_record_note("seed 3"), -1);
    EXPECT_EQ(messages, "Kelmor: cannot note: no recording is running\n");
    messages.clear();
    // A recording without frames keeps its note as well.
    const std::string empty = path("empty.rec");
    ASSERT_EQ(kel_record_start(empty.c_str()), 0);
    ASSERT_EQ(kel_record_note("no frames"), 0);
    ASSERT_EQ(kel_record_stop(), 0);
    EXPECT_EQ(read_file(empty), "KELMOR_RECORDING 1\n#!NOTE no frames\nEND 0\n");

    ASSERT_EQ(kel_replay_start(file.c_str()), 0);
    // It is "seed 1" because "seed 2" came after the first frame and was refused. The refusal did
    // not touch the note already given.
    EXPECT_EQ(replay_note(), "seed 1");
    // A start refused because a replay runs changes nothing ...
    EXPECT_EQ(kel_replay_start(empty.c_str()), -1);
    EXPECT_EQ(replay_note(), "seed 1");
    // ... and the note stays after the replay ends.
    while (kel_replay_active() == 1) kel_update();
    EXPECT_EQ(replay_note(), "seed 1");
    // A file refused leaves none, as does kel_init.
    EXPECT_EQ(kel_replay_start(path("missing.rec").c_str()), -1);
    EXPECT_EQ(kel_replay_note(), nullptr);
    ASSERT_EQ(kel_replay_start(empty.c_str()), 0);
    EXPECT_EQ(replay_note(), "no frames");
    ASSERT_EQ(kel_init(), 0);
    EXPECT_EQ(kel_replay_note(), nullptr);
}

// Skippable lines ("#!KIND"): a NOTE line in the header is the note; kinds
// the reader does not know are skipped wherever they stand, as a
// version-1 reader skips every one of them.
TEST_F(Recording, SkippableLines) {
    const char *const kNone = nullptr;
    // The single blank or tab after the kind is dropped and the rest kept, so "#!NOTE level 2
    // \r\n" gives "level 2 " with its trailing space but without the carriage return. The kind has
    // to match whole and begin the line: NOTES and NOTE2 are other kinds, and an indented line is
    // a plain comment.
    const struct {
        const char *what;
        std::string text;
        const char *note;
    } cases[] = {
        {"a tab after the kind", "KELMOR_RECORDING 1\n#!NOTE\tseed 9\nEND 1\n", "seed 9"},
        {"the kind alone", "KELMOR_RECORDING 1\n#!NOTE\nEND 1\n", ""},
        {"among the joystick lines, with Windows line ends",
         "KELMOR_RECORDING 1\r\nJOYSTICK KELJ1 AXES 2 BUTTONS 4\r\n#!NOTE level 2 \r\n"
         "JOYSTICK KELJ2 AXES 2 BUTTONS 4\r\n1 KELJ2_BUTTON3=1\r\nEND 1\r\n",
         "level 2 "},
        {"kinds this reader does not know, anywhere",
         "KELMOR_RECORDING 1\n#!PADS KELJ3 arrives\n1 KELK_a=1\n#!NOTE2 x\n#!\nEND 1\n#!LATER\n",
         kNone},
        {"a kind that only begins with NOTE", "KELMOR_RECORDING 1\n#!NOTES seed 1\nEND 1\n", kNone},
        {"an indented line is a comment", "KELMOR_RECORDING 1\n  #!NOTE seed 1\nEND 1\n", kNone},
        {"a plain comment", "KELMOR_RECORDING 1\n# NOTE seed 1\nEND 1\n", kNone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = path("skippable.rec");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        ASSERT_EQ(kel_init(), 0);
        messages.clear();
        ASSERT_EQ(kel_replay_start(file.c_str()), 0) << messages;
        if (c.note == nullptr) {
            EXPECT_EQ(kel_replay_note(), nullptr);
        } else {
            EXPECT_EQ(replay_note(), c.note);
        }
        while (kel_replay_active() == 1) kel_update();
        EXPECT_EQ(messages, "");
    }
}

// The old file keeps its bytes until kel_record_stop puts the new one in
// its place; kel_init does the same.  The folder's strays of a minute go.
TEST_F(Recording, TheOldFileStaysUntilTheNewOneIsWhole) {
    const std::string file = path("demo.rec");
    const std::string old = "KELMOR_RECORDING 1\n#!NOTE the old demo\n3 KELK_b=1\nEND 9\n";
    // Both have the form of a recorder's temporary name. They differ in age: one is set back two
    // minutes below and must be removed, while the other is new and could belong to a recording
    // still being written.
    const fs::path stray = dir_ / ".kelAbc123", young = dir_ / ".kelYng456";
    std::ofstream(stray, std::ios::binary) << "left by a killed recording";
    std::ofstream(young, std::ios::binary) << "maybe still written";
    fs::last_write_time(stray, fs::file_time_type::clock::now() - std::chrono::minutes(2));
    // The stray is removed in the first round, so the second round tests the other way of ending a
    // recording over a file with the old content put back.
    for (bool by_init : {false, true}) {
        SCOPED_TRACE(by_init ? "ended by kel_init" : "ended by kel_record_stop");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << old;
        ASSERT_EQ(kel_record_start(file.c_str()), 0);
        EXPECT_FALSE(fs::exists(stray));
        // A line for each frame makes about 41 KB, so text has gone out to disk by the end. If it
        // went to the file's own name, the comparison that follows would see it.
        for (int f = 0; f < 3000; ++f) {
            fake_sdl::set_key(SDLK_a, f % 2 == 0);
            kel_update();
        }
        EXPECT_EQ(read_file(file), old);
        int temporaries = 0;
        for (const auto &entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            // Leaves out the file itself and the young stray; the one entry that remains is the
            // recording in progress.
            if (name != "demo.rec" && entry.path() != young) {
                EXPECT_TRUE(kel_is_temporary_name(name.c_str())) << name;
                ++temporaries;
            }
        }
        EXPECT_EQ(temporaries, 1);
        if (by_init) {
            ASSERT_EQ(kel_init(), 0);
        } else {
            ASSERT_EQ(kel_record_stop(), 0);
        }
        const std::string now = read_file(file);
        EXPECT_EQ(now.substr(0, 19), "KELMOR_RECORDING 1\n");
        // The last round of the loop has f = 2999, which is odd, so frame 3000 releases the key.
        // Finding this ending shows that the file arrived whole.
        EXPECT_NE(now.find("\n3000 KELK_a=0\nEND 3000\n"), std::string::npos);
        std::vector<std::string> left;
        for (const auto &entry : fs::directory_iterator(dir_))
            left.push_back(entry.path().filename().string());
        // A directory iterator gives its entries in no fixed order.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{".kelYng456", "demo.rec"}));
        fake_sdl::set_key(SDLK_a, false);
    }
    EXPECT_EQ(messages, "");
}

// During a replay the window's quit request still counts, and
// kel_live_pressed tells a live press from the recording's.
TEST_F(Recording, QuitAndLivePressesDuringAReplay) {
    const std::string file = path("demo.rec");
    std::ofstream(file, std::ios::binary)
        << "KELMOR_RECORDING 1\n2 KELK_a=1 down:KELK_a\nEND 100\n";
    ASSERT_EQ(kel_init(), 0);
    ASSERT_EQ(kel_replay_start(file.c_str()), 0);
    // One row is one update, and rows build on those before: a live key stays down after its row,
    // and the quit column counts -1 to -8 until the request turns it to 1. A row added or moved
    // changes the numbers below it. Lambdas without captures convert to the plain function
    // pointer.
    const struct {
        const char *what;
        void (*live)();
        int32_t live_pressed, quit;
    } frames[] = {
        {"nothing live", [] {}, 0, -1},
        {"the recording's press is not live", [] {}, 0, -2},
        {"a live key press", [] { fake_sdl::deliver(key_event(SDL_KEYDOWN, SDLK_SPACE)); }, 1, -3},
        {"the live key held", [] {}, 0, -4},
        {"a live key down without an event", [] { fake_sdl::set_key(SDLK_x, true); }, 1, -5},
        {"a live joystick button",
         [] { fake_sdl::deliver(joy_button_event(SDL_JOYBUTTONDOWN, 1, 2)); }, 1, -6},
        {"a live stick pushed", [] { fake_sdl::set_axis(0, 1, 20000); }, 1, -7},
        {"a live mouse button",
         [] { fake_sdl::deliver(mouse_button_event(SDL_MOUSEBUTTONDOWN, 3)); }, 1, -8},
        {"the window's close request",
         [] {
             SDL_Event quit = plain_event(SDL_QUIT);
             SDL_PushEvent(&quit);
         },
         0, 1},
    };
    // END 100 keeps the replay running far beyond these nine updates, so a replay that ended here
    // would have been ended by a live input.
    for (const auto &f : frames) {
        SCOPED_TRACE(f.what);
        f.live();
        kel_update();
        EXPECT_EQ(kel_live_pressed(), f.live_pressed);
        EXPECT_EQ(kel_state(KELE_QUIT), f.quit);
        EXPECT_EQ(kel_replay_active(), 1);
        // The live devices never reach the game's inputs.
        EXPECT_LE(kel_state(KELK_SPACE), 0);
        EXPECT_LE(kel_state(KELK_x), 0);
        EXPECT_LE(kel_state(KELJ2_BUTTON2), 0);
        EXPECT_LE(kel_state(KELJ1_DOWN), 0);
    }
    // Pressed by the recording in frame 2 and held through update 9, which makes 8. The live
    // presses in between did not disturb the count.
    EXPECT_EQ(kel_state(KELK_a), 8);
    // Ending the replay by hand also releases its inputs in the next update. The live x, down
    // since the fifth row, was hidden from the game until then and now counts as a new press.
    EXPECT_EQ(kel_replay_stop(), 0);
    kel_update();
    EXPECT_EQ(kel_state(KELK_a), 0);
    EXPECT_EQ(kel_state(KELK_x), 1);
    EXPECT_EQ(kel_live_pressed(), 1);  // outside a replay: any input that became active
    kel_update();
    // The live keys are still down, but none became active in this update.
    EXPECT_EQ(kel_live_pressed(), 0);
}

}  // namespace
