// Pads that come and go, through the fake device seam: a pad plugged in after
// start is found, one pulled out while held is released once and then idle,
// each player keeps their pad across rescans, and every play is recorded and
// replayed to the same answers, frame by frame.
#include "fake_sdl.h"
#include "file_text.h"
#include "kel_test_support.h"
#include "kelmor.h"
#include "pads.h"
#include "recording_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Player 1 on joystick 1's button 3 and stick, player 2 on joystick 2's.
// Joystick 2's left threshold is far out, so that a stick read under the
// wrong joystick shows.  Taps are on in every play, and in its replay.
const int32_t kPlayer1 = 0, kPlayer2 = 1;
void bind_players() {
    ASSERT_EQ(kel_add_binding(kPlayer1, KELJ1_BUTTON3), 0);
    ASSERT_EQ(kel_add_binding(kPlayer2, KELJ2_BUTTON3), 0);
    kel_set_group_joystick1(0);
    kel_set_group_joystick2(1);
    kel_set_threshold_left(1, 30000);
}

// What a game reads after an update, for comparing a replay with live play.
std::vector<int32_t> answers() {
    std::vector<int32_t> a;
    for (int32_t code = -1; code >= -399; --code) a.push_back(kel_state(code));
    for (int32_t b = 0; b < kel_button_count; ++b) a.push_back(kel_state(b));
    for (int32_t g = 0; g < kel_group_count; ++g) a.push_back(kel_group_state(g));
    a.push_back(-1000);
    for (int32_t c = kel_next_pressed(), n = 0; c != KEL_UNUSED && n < 400;
         c = kel_next_pressed(), ++n)
        a.push_back(c);
    return a;
}

// The game of a scenario: updates, keeping what each update answered.
struct Game {
    std::vector<std::vector<int32_t>> frames;
    void update() {
        kel_update();
        frames.push_back(answers());
    }
    void updates(int n) {
        for (int i = 0; i < n; ++i) update();
    }
};

std::string name_of(int32_t joystick) {
    const char *name = kel_joystick_name(joystick);
    return name != nullptr ? name : "(none)";
}

// Counters of one input over updates, as text: "1 2 0 -1".
std::string counts(Game &game, int32_t code, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        game.update();
        text += (i > 0 ? " " : "") + std::to_string(kel_state(code));
    }
    return text;
}

void hold_button_and_left(int pad) {
    fake_sdl::set_button(pad, 3, true);
    fake_sdl::set_axis(pad, 0, -20000);
}

struct Scenario {
    const char *what;
    bool hotplug;
    std::vector<const char *> pads;  // plugged at start: pad i named pads[i]
    int version;                     // of the recording it makes
    std::function<void(Game &)> play;
};

const Scenario kScenarios[] = {
    {"a pad plugged in after start is found, and a second takes joystick 2",
     true,
     {},
     2,
     [](Game &game) {
         game.update();
         EXPECT_EQ(kel_joystick_name(0), nullptr);
         EXPECT_EQ(kel_state(KELJ1_BUTTON3), 0);  // no pad yet: not polled
         fake_sdl::plug(0, "pad A");
         fake_sdl::set_button(0, 3, true);
         game.update();
         EXPECT_EQ(kel_joysticks_changed(), 1);
         EXPECT_EQ(name_of(0), "pad A");
         EXPECT_EQ(kel_joysticks[0], fake_sdl::handle(0));
         EXPECT_EQ(kel_state(KELJ1_BUTTON3), 1);
         EXPECT_EQ(kel_state(kPlayer1), 1);
         EXPECT_EQ(kel_state(KELJ1_BUTTON19), -1);  // polled from now on
         game.update();
         EXPECT_EQ(kel_joysticks_changed(), 0);
         fake_sdl::plug(1, "pad B");
         fake_sdl::set_button_count(1, 12);
         fake_sdl::set_button(1, 3, true);
         game.update();
         EXPECT_EQ(name_of(0), "pad A");
         EXPECT_EQ(name_of(1), "pad B");
         EXPECT_EQ(kel_state(KELJ1_BUTTON3), 3);
         EXPECT_EQ(kel_state(kPlayer2), 1);
         EXPECT_EQ(kel_state(KELJ2_BUTTON19), 0);  // beyond its 12 buttons
         EXPECT_EQ(fake_sdl::restarts(), 2);
     }},
    {"a pad pulled out while a button and a stick side are held is released once, then idle",
     true,
     {"pad A", "pad B"},
     1,
     [](Game &game) {
         hold_button_and_left(0);
         game.updates(2);
         EXPECT_EQ(kel_state(KELJ1_BUTTON3), 2);
         EXPECT_EQ(kel_state(KELJ1_LEFT), 2);
         EXPECT_EQ(kel_group_state(0), KEL_DIR_LEFT);
         fake_sdl::unplug(0);  // SDL keeps reading it held
         game.update();
         EXPECT_EQ(kel_joysticks_changed(), 1);
         EXPECT_EQ(kel_state(KELJ1_BUTTON3), 0);
         EXPECT_EQ(kel_state(KELJ1_LEFT), 0);
         EXPECT_EQ(kel_state(kPlayer1), 0);
         EXPECT_EQ(kel_group_state(0), 0);
         EXPECT_EQ(kel_joystick_name(0), nullptr);
         EXPECT_EQ(kel_joysticks[0], nullptr);
         // Player 2's pad stays joystick 2, now SDL's device 0.
         EXPECT_EQ(name_of(1), "pad B");
         EXPECT_EQ(kel_joysticks[1], fake_sdl::handle(0));
         EXPECT_EQ(kel_joystick_of_device(0), 1);
         EXPECT_EQ(counts(game, KELJ1_BUTTON3, 4), "-1 -2 -3 -4");
         EXPECT_EQ(kel_state(KELJ1_LEFT), -4);
         EXPECT_EQ(kel_joysticks_changed(), 0);
     }},
    {"the same pad plugged back is joystick 1 again, with player 1's bindings",
     true,
     {"pad A", "pad B"},
     1,
     [](Game &game) {
         game.update();
         fake_sdl::unplug(0);
         game.updates(3);
         fake_sdl::plug(0, "pad A");  // listed after pad B now
         fake_sdl::set_button(0, 3, true);
         game.update();
         EXPECT_EQ(kel_joysticks_changed(), 1);
         EXPECT_EQ(name_of(0), "pad A");
         EXPECT_EQ(name_of(1), "pad B");
         EXPECT_EQ(kel_joysticks[0], fake_sdl::handle(1));
         EXPECT_EQ(kel_state(KELJ1_BUTTON3), 1);
         EXPECT_EQ(kel_state(kPlayer1), 1);
         EXPECT_EQ(kel_state(kPlayer2), -5);
     }},
    {"two pads that swap places in SDL's list keep their joysticks, bindings and thresholds",
     true,
     {"pad A", "pad B"},
     1,
     [](Game &game) {
         game.update();
         // Pulled out and back between two updates: SDL lists B, then A.
         fake_sdl::unplug(0);
         fake_sdl::plug(0, "pad A");
         game.update();
         EXPECT_EQ(kel_joystick_of_device(0), 1);
         EXPECT_EQ(kel_joystick_of_device(1), 0);
         EXPECT_EQ(kel_joysticks[0], fake_sdl::handle(1));
         EXPECT_EQ(kel_joysticks[1], fake_sdl::handle(0));
         // Both sticks pushed as far: only joystick 1's threshold is passed.
         fake_sdl::set_axis(0, 0, -20000);
         fake_sdl::set_axis(1, 0, -20000);
         fake_sdl::set_button(1, 3, true);
         game.update();
         EXPECT_EQ(kel_state(KELJ1_LEFT), 1);
         EXPECT_EQ(kel_state(KELJ2_LEFT), -3);
         EXPECT_EQ(kel_state(kPlayer2), 1);
         EXPECT_EQ(kel_state(kPlayer1), -3);
         EXPECT_EQ(kel_sample_axis(kel_joysticks[1], 0), 0);
         EXPECT_EQ(kel_sample_axis(kel_joysticks[0], 0), -1);
         // An event names SDL's device; it counts for the joystick of its
         // pad (a tap, with taps on).
         fake_sdl::deliver(joy_button_event(SDL_JOYBUTTONDOWN, 1, 5));
         fake_sdl::deliver(joy_button_event(SDL_JOYBUTTONUP, 1, 5));
         game.update();
         EXPECT_EQ(kel_state(KELJ1_BUTTON5), 1);
         EXPECT_EQ(kel_state(KELJ2_BUTTON5), -4);
         const SDL_Event press = joy_button_event(SDL_JOYBUTTONDOWN, 0, 7);
         EXPECT_EQ(kel_translate_event(&press), KELJ2_BUTTON7);
     }},
    {"a second pad of the same name takes joystick 2; the one that stays keeps its joystick",
     true,
     {"twin"},
     2,
     [](Game &game) {
         game.update();
         fake_sdl::plug(1, "twin");
         fake_sdl::set_button(1, 3, true);
         game.update();
         EXPECT_EQ(name_of(0), "twin");
         EXPECT_EQ(name_of(1), "twin");
         EXPECT_EQ(kel_joysticks[0], fake_sdl::handle(0));
         EXPECT_EQ(kel_state(kPlayer2), 1);
         EXPECT_EQ(kel_state(kPlayer1), -2);
         // The first twin leaves: the second stays joystick 2.
         fake_sdl::unplug(0);
         game.update();
         EXPECT_EQ(kel_joystick_name(0), nullptr);
         EXPECT_EQ(name_of(1), "twin");
         EXPECT_EQ(kel_state(kPlayer2), 2);
         // ... and back, listed after it: joystick 1 again.
         fake_sdl::plug(0, "twin");
         fake_sdl::set_button(0, 3, true);
         game.update();
         EXPECT_EQ(kel_joysticks[0], fake_sdl::handle(1));
         EXPECT_EQ(kel_joysticks[1], fake_sdl::handle(0));
         EXPECT_EQ(kel_state(kPlayer1), 1);
         EXPECT_EQ(kel_state(kPlayer2), 3);
     }},
    {"an input of the pad that stays, held across rescans, reads held throughout",
     true,
     {"pad A", "pad B"},
     1,
     [](Game &game) {
         fake_sdl::set_button(1, 3, true);
         fake_sdl::set_axis(1, 1, -20000);
         game.updates(2);
         fake_sdl::plug(2, "pad C");  // a third pad: no joystick of Kelmor's
         game.update();
         EXPECT_EQ(kel_joysticks_changed(), 1);
         EXPECT_EQ(kel_state(KELJ2_BUTTON3), 3);
         EXPECT_EQ(kel_state(KELJ2_UP), 3);
         fake_sdl::unplug(0);
         game.update();
         EXPECT_EQ(kel_state(KELJ2_BUTTON3), 4);
         EXPECT_EQ(kel_state(kPlayer2), 4);
         EXPECT_EQ(game.frames.back().back(), -1000);  // no press in the update
         // Pad C comes to the free joystick 1.
         EXPECT_EQ(name_of(0), "pad C");
         EXPECT_EQ(fake_sdl::restarts(), 2);
     }},
    {"with hot-plug off a pad pulled out is released, and nothing else happens",
     false,
     {"pad A", "pad B"},
     1,
     [](Game &game) {
         hold_button_and_left(0);
         game.update();
         SDL_Joystick *const opened = kel_joysticks[0];
         fake_sdl::unplug(0);
         game.update();
         EXPECT_EQ(kel_joysticks_changed(), 1);
         EXPECT_EQ(kel_state(KELJ1_BUTTON3), 0);
         EXPECT_EQ(kel_state(KELJ1_LEFT), 0);
         EXPECT_EQ(kel_joystick_name(0), nullptr);
         EXPECT_EQ(kel_joysticks[0], opened);
         EXPECT_EQ(fake_sdl::restarts(), 0);
         // Plugged back, it is not looked for ...
         fake_sdl::plug(0, "pad A");
         fake_sdl::set_button(0, 3, true);
         EXPECT_EQ(counts(game, KELJ1_BUTTON3, 3), "-1 -2 -3");
         EXPECT_EQ(kel_joysticks_changed(), 0);
         EXPECT_EQ(fake_sdl::restarts(), 0);
         // ... until the game rescans.
         EXPECT_EQ(kel_rescan_joysticks(), 0);
         game.update();
         EXPECT_EQ(kel_joysticks_changed(), 1);
         EXPECT_EQ(name_of(0), "pad A");
         EXPECT_EQ(kel_state(KELJ1_BUTTON3), 1);
         EXPECT_EQ(kel_state(kPlayer1), 1);
     }},
};

class Hotplug : public RecordingFolder<testing::Test> {
protected:
    Hotplug() : RecordingFolder("kelmor-hotplug-") {}
    void TearDown() override {
        kel_set_joystick_hotplug(0);
        kel_set_catch_taps(0);
        sdl_.reset();
        RecordingFolder::TearDown();
    }

    // A fresh start on the scenario's pads.
    void start(const Scenario &s) {
        sdl_.reset();
        fake_sdl::reset();
        for (int p = 0; p < fake_sdl::kMaxJoysticks; ++p) fake_sdl::set_button_count(p, 20);
        for (size_t p = 0; p < s.pads.size(); ++p)
            fake_sdl::set_name(static_cast<int>(p), s.pads[p]);
        fake_sdl::attach_joysticks(static_cast<int>(s.pads.size()));
        sdl_ = std::make_unique<SdlSession>(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
        ASSERT_TRUE(sdl_->ok()) << SDL_GetError();
        ASSERT_EQ(kel_init(), 0);
        bind_players();
        kel_set_catch_taps(1);
    }

    std::unique_ptr<SdlSession> sdl_;
};

TEST_F(Hotplug, EachScenarioLiveAndReplayed) {
    for (const Scenario &s : kScenarios) {
        SCOPED_TRACE(s.what);
        start(s);
        kel_set_joystick_hotplug(s.hotplug ? 1 : 0);
        const std::string recording = path("play.rec");
        ASSERT_EQ(kel_record_start(recording.c_str()), 0);
        Game live;
        s.play(live);
        ASSERT_EQ(kel_record_stop(), 0);
        EXPECT_EQ(fake_sdl::stale_uses(), 0);
        const std::string text = read_file(recording);
        EXPECT_EQ(text.substr(0, 19), "KELMOR_RECORDING " + std::to_string(s.version) + "\n")
            << text;

        // The replay, on whatever is plugged in now and without hot-plug.
        kel_set_joystick_hotplug(0);
        ASSERT_EQ(kel_init(), 0);
        bind_players();
        ASSERT_EQ(kel_replay_start(recording.c_str()), 0) << messages << text;
        Game replayed;
        replayed.updates(static_cast<int>(live.frames.size()));
        ASSERT_EQ(replayed.frames.size(), live.frames.size());
        for (size_t f = 0; f < live.frames.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f + 1));
            EXPECT_EQ(replayed.frames[f], live.frames[f]) << text;
        }
        kel_replay_stop();
        EXPECT_EQ(messages, "");
        messages.clear();
    }
}

// A rescan that cannot restart SDL's joysticks releases what the pads held;
// one without SDL's joysticks changes nothing.
TEST_F(Hotplug, RescanFailures) {
    const Scenario two = {"", true, {"pad A", "pad B"}, 1, nullptr};
    start(two);
    Game game;
    hold_button_and_left(0);
    game.update();
    fake_sdl::make_restart_fail(true);
    messages.clear();
    EXPECT_EQ(kel_rescan_joysticks(), -1);
    EXPECT_EQ(messages,
              "Kelmor: cannot restart SDL's joysticks: the fake joysticks do not start\n");
    EXPECT_EQ(kel_joysticks[0], nullptr);
    EXPECT_EQ(kel_joysticks[1], nullptr);
    game.update();
    EXPECT_EQ(kel_joysticks_changed(), 1);
    EXPECT_EQ(kel_state(KELJ1_BUTTON3), 0);
    EXPECT_EQ(kel_state(KELJ1_LEFT), 0);
    EXPECT_EQ(kel_joystick_name(0), nullptr);
    // Once SDL starts again, a rescan finds both pads where they were.
    fake_sdl::make_restart_fail(false);
    EXPECT_EQ(kel_rescan_joysticks(), 0);
    game.update();
    EXPECT_EQ(name_of(0), "pad A");
    EXPECT_EQ(name_of(1), "pad B");
    EXPECT_EQ(kel_state(KELJ1_BUTTON3), 1);
    EXPECT_EQ(fake_sdl::stale_uses(), 0);

    sdl_.reset();
    sdl_ = std::make_unique<SdlSession>(SDL_INIT_VIDEO);
    ASSERT_EQ(kel_init(), 0);
    messages.clear();
    EXPECT_EQ(kel_rescan_joysticks(), -1);
    EXPECT_EQ(messages,
              "Kelmor: cannot rescan the joysticks: SDL's joystick subsystem is not running\n");
    EXPECT_EQ(fake_sdl::restarts(), 2);
}

// The names and device map at the edges, and kel_init making SDL's devices
// 0 and 1 the joysticks again.
TEST_F(Hotplug, NamesAndDevicesAtTheEdges) {
    const Scenario one = {"", false, {"pad A"}, 1, nullptr};
    start(one);
    EXPECT_EQ(name_of(0), "pad A");
    for (int32_t j : {1, 2, -1, INT32_MAX}) EXPECT_EQ(kel_joystick_name(j), nullptr) << j;
    // Until a rescan a device is its own joystick, open or not.
    EXPECT_EQ(kel_joystick_of_device(1), 1);
    for (int32_t d : {2, -1, 255}) EXPECT_EQ(kel_joystick_of_device(d), -1) << d;
    EXPECT_EQ(kel_joysticks_changed(), 0);
    ASSERT_EQ(kel_rescan_joysticks(), 0);
    EXPECT_EQ(kel_joystick_of_device(0), 0);
    EXPECT_EQ(kel_joystick_of_device(1), -1);
    const SDL_Event press = joy_button_event(SDL_JOYBUTTONDOWN, 1, 0);
    EXPECT_EQ(kel_translate_event(&press), KEL_UNUSED);
    ASSERT_EQ(kel_init(), 0);
    EXPECT_EQ(kel_joystick_of_device(1), 1);
    EXPECT_EQ(kel_translate_event(&press), KELJ2_BUTTON0);
}

// The guide's example game: a line when a player's pad comes or leaves, and
// a pause while a pad that was played with is gone (examples/guide/pads.c).
TEST_F(Hotplug, TheGuidesGameTellsPadsAndPausesWhileOneIsGone) {
    const Scenario two = {"", false, {"Pad One", "Pad Two"}, 1, nullptr};
    start(two);
    pads_start();
    int paused = -1;
    const auto frame_says = [&paused] {
        return printed_by([&paused] {
            kel_update();
            paused = pads_frame();
        });
    };
    EXPECT_EQ(frame_says(), "");
    EXPECT_EQ(paused, 0);
    fake_sdl::unplug(0);
    EXPECT_EQ(frame_says(), "player 1: the pad left, plug it back in\n");
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(frame_says(), "");
    EXPECT_EQ(paused, 1);
    fake_sdl::plug(0, "Pad One");
    EXPECT_EQ(frame_says(), "player 1: pad Pad One\n");
    EXPECT_EQ(paused, 0);
    fake_sdl::plug(2, "Pad Three");  // no joystick of the library's is free
    EXPECT_EQ(frame_says(), "");
    EXPECT_EQ(fake_sdl::restarts(), 3);
}

#ifndef _WIN32
// A recording that goes to a FIFO cannot rewrite its first line: when a pad
// comes, it ends whole with the frame before.
TEST_F(Hotplug, ARecordingToAFifoEndsWhereAPadComes) {
    const Scenario none = {"", true, {}, 1, nullptr};
    start(none);
    kel_set_joystick_hotplug(1);
    const std::string fifo = path("demo.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(kel_record_start(fifo.c_str()), 0) << messages;
    Game game;
    game.updates(2);
    fake_sdl::plug(0, "pad A");
    game.update();
    EXPECT_EQ(
        messages,
        "Kelmor: recording to " + fifo +
            " stopped at frame 3: a pad came to joystick KELJ1, which a recording only holds in a "
            "file it can rewrite\n");
    char text[256] = "";
    const ssize_t n = read(reader, text, sizeof text - 1);
    close(reader);
    EXPECT_EQ(std::string(text, n > 0 ? static_cast<size_t>(n) : 0), "KELMOR_RECORDING 1\nEND 2\n");
    EXPECT_EQ(kel_record_stop(), -1);
}
#endif

}  // namespace
