// What the update learns from events: taps, the press queue, typed text, the
// wheel, a mouse button held across a focus loss, group presses.  Events take
// the road SDL's drivers give them (fake_sdl::deliver): the device state
// changes, then the installed event filter runs and the event is queued.
#include "fake_sdl.h"
#include "kel_test_support.h"
#include "kelmor.h"
#include "started_on_fake_joysticks.h"

#include <cstdint>
#include <atomic>
#include <functional>
#include <thread>
#include <string>
#include <vector>

namespace {

std::vector<int32_t> all_pressed() {
    std::vector<int32_t> codes;
    for (int32_t code = kel_next_pressed(); code != KEL_UNUSED; code = kel_next_pressed()) {
        codes.push_back(code);
        if (codes.size() > KEL_SLOT_COUNT) break;
    }
    return codes;
}

std::u16string all_typed() {
    std::u16string text;
    for (int32_t c = kel_next_char(); c != 0; c = kel_next_char()) text += static_cast<char16_t>(c);
    return text;
}

class Events : public StartedOnFakeJoysticks {
protected:
    void SetUp() override {
        StartedOnFakeJoysticks::SetUp();
        kel_set_catch_taps(0);
        kel_set_hat_directions(0);
        for (int j = 0; j < 2; ++j) fake_sdl::set_hat_count(j, 1);
    }
    void TearDown() override {
        kel_set_catch_taps(0);
        kel_set_hat_directions(0);
        kel_set_text_input(0);
        SDL_SetEventFilter(nullptr);
        StartedOnFakeJoysticks::TearDown();
    }

    // Updates `frames` times; every update must print nothing.
    void update(int frames = 1) {
        for (int f = 0; f < frames; ++f)
            ASSERT_EQ(printed_by([] { kel_update(); }), "") << "update " << f;
    }
};

// One input's press and release, as its device delivers them.
struct Tap {
    const char *what;
    int32_t code;
    SDL_Event down, up;
    bool hats;
};

std::vector<Tap> taps() {
    return {
        {"key", KELK_a, key_event(SDL_KEYDOWN, SDLK_a), key_event(SDL_KEYUP, SDLK_a), false},
        {"mouse button", KELM_BUTTONLEFT, mouse_button_event(SDL_MOUSEBUTTONDOWN, 1),
         mouse_button_event(SDL_MOUSEBUTTONUP, 1), false},
        {"joystick button", KELJ2_BUTTON7, joy_button_event(SDL_JOYBUTTONDOWN, 1, 7),
         joy_button_event(SDL_JOYBUTTONUP, 1, 7), false},
        {"axis beyond the threshold", KELJ1_LEFT, joy_axis_event(0, 0, -8193),
         joy_axis_event(0, 0, -100), false},
        {"axis 1 of joystick 2", KELJ2_DOWN, joy_axis_event(1, 1, 32767), joy_axis_event(1, 1, 0),
         false},
        {"hat", KELJ1_UP, hat_event(0, 0, SDL_HAT_UP), hat_event(0, 0, SDL_HAT_CENTERED), true},
    };
}

TEST_F(Events, TapsBetweenTwoUpdates) {
    const struct {
        const char *what;
        bool catch_taps, drain_before_update;
        int32_t first, second;  // the counter in the update after the tap, and the one after
    } modes[] = {
        {"taps off, events left in the queue", false, false, -2, -3},
        {"taps off, the game drains the queue", false, true, -2, -3},
        {"taps on, events left in the queue", true, false, 1, 0},
        {"taps on, the game drains the queue", true, true, 1, 0},
    };
    for (const Tap &tap : taps()) {
        for (const auto &m : modes) {
            SCOPED_TRACE(std::string(tap.what) + ", " + m.what);
            ASSERT_EQ(kel_init(), 0);
            kel_set_catch_taps(m.catch_taps ? 1 : 0);
            kel_set_hat_directions(tap.hats ? 1 : 0);
            ASSERT_NO_FATAL_FAILURE(update());
            ASSERT_EQ(kel_state(tap.code), -1);
            ASSERT_TRUE(fake_sdl::deliver(tap.down));
            ASSERT_TRUE(fake_sdl::deliver(tap.up));
            if (m.drain_before_update) {
                EXPECT_EQ(drain_events().size(), 2u);
            }
            ASSERT_NO_FATAL_FAILURE(update());
            EXPECT_EQ(kel_state(tap.code), m.first);
            EXPECT_EQ(kel_next_pressed(), m.first == 1 ? tap.code : KEL_UNUSED);
            // The events stay in the queue for the game.
            if (!m.drain_before_update) {
                EXPECT_EQ(drain_events().size(), 2u);
            }
            ASSERT_NO_FATAL_FAILURE(update());
            EXPECT_EQ(kel_state(tap.code), m.second);
            ASSERT_NO_FATAL_FAILURE(update());
            EXPECT_EQ(kel_state(tap.code), m.second - 1);
        }
    }
}

TEST_F(Events, TapWithTheGamesPollLoopAfterTheUpdate) {
    kel_set_catch_taps(1);
    ASSERT_NO_FATAL_FAILURE(update());
    // The update pumps, then the game polls: each event counts in exactly one
    // update whichever comes first.
    std::string states;
    for (int frame = 0; frame < 4; ++frame) {
        ASSERT_NO_FATAL_FAILURE(update());
        states += std::to_string(kel_state(KELK_a)) + " ";
        if (frame == 0) {
            ASSERT_TRUE(fake_sdl::deliver(key_event(SDL_KEYDOWN, SDLK_a)));
            ASSERT_TRUE(fake_sdl::deliver(key_event(SDL_KEYUP, SDLK_a)));
        }
        drain_events();
    }
    EXPECT_EQ(states, "-2 1 0 -1 ");
}

TEST_F(Events, HeldInputsWithTapsOn) {
    kel_set_catch_taps(1);
    ASSERT_NO_FATAL_FAILURE(update());
    const struct {
        const char *what;
        std::vector<SDL_Event> events;
        int32_t state;
    } frames[] = {
        {"two taps in one frame: one press",
         {key_event(SDL_KEYDOWN, SDLK_a), key_event(SDL_KEYUP, SDLK_a),
          key_event(SDL_KEYDOWN, SDLK_a), key_event(SDL_KEYUP, SDLK_a)},
         1},
        {"nothing", {}, 0},
        {"pressed and held", {key_event(SDL_KEYDOWN, SDLK_a)}, 1},
        {"still held", {}, 2},
        {"released and pressed again while held",
         {key_event(SDL_KEYUP, SDLK_a), key_event(SDL_KEYDOWN, SDLK_a)},
         3},
        {"released", {key_event(SDL_KEYUP, SDLK_a)}, 0},
    };
    for (const auto &f : frames) {
        SCOPED_TRACE(f.what);
        for (const SDL_Event &e : f.events) ASSERT_TRUE(fake_sdl::deliver(e));
        ASSERT_NO_FATAL_FAILURE(update());
        EXPECT_EQ(kel_state(KELK_a), f.state);
        EXPECT_EQ(all_pressed(),
                  f.state == 1 ? std::vector<int32_t>{KELK_a} : std::vector<int32_t>{});
        drain_events();
    }
}

// A joystick event for a slot the update does not poll sets nothing.
TEST_F(Events, TapsOnlyWhereTheUpdatePolls) {
    kel_set_catch_taps(1);
    fake_sdl::set_button_count(0, 4);
    ASSERT_NO_FATAL_FAILURE(update());
    ASSERT_TRUE(fake_sdl::deliver(joy_button_event(SDL_JOYBUTTONDOWN, 0, 5)));
    ASSERT_TRUE(fake_sdl::deliver(joy_button_event(SDL_JOYBUTTONDOWN, 2, 0)));
    ASSERT_TRUE(fake_sdl::deliver(hat_event(0, 0, SDL_HAT_UP)));  // hats off
    ASSERT_TRUE(fake_sdl::deliver(joy_axis_event(0, 2, -32768)));
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_state(KELJ1_BUTTON5), 0);
    EXPECT_EQ(kel_state(KELJ1_UP), -2);
    EXPECT_EQ(kel_next_pressed(), KEL_UNUSED);
}

TEST_F(Events, TheGamesOwnFilter) {
    static std::vector<Uint8> seen;
    seen.clear();
    // The game's filter sees every event once and keeps key releases out
    // of the queue.
    const SDL_EventFilter game = [](const SDL_Event *e) -> int {
        seen.push_back(e->type);
        return e->type != SDL_KEYUP ? 1 : 0;
    };
    const struct {
        const char *what;
        bool before_init;
    } cases[] = {{"set before kel_init", true}, {"set after kel_init", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        SDL_SetEventFilter(nullptr);
        if (c.before_init) SDL_SetEventFilter(game);
        ASSERT_EQ(kel_init(), 0);
        if (!c.before_init) SDL_SetEventFilter(game);
        kel_set_catch_taps(1);
        ASSERT_NO_FATAL_FAILURE(update());
        EXPECT_NE(SDL_GetEventFilter(), game);
        ASSERT_TRUE(fake_sdl::deliver(key_event(SDL_KEYDOWN, SDLK_b)));
        EXPECT_FALSE(fake_sdl::deliver(key_event(SDL_KEYUP, SDLK_b)));
        ASSERT_NO_FATAL_FAILURE(update());
        EXPECT_EQ(kel_state(KELK_b), 1);
        EXPECT_EQ(seen, (std::vector<Uint8>{SDL_KEYDOWN, SDL_KEYUP}));
        const std::vector<SDL_Event> queued = drain_events();
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].type, SDL_KEYDOWN);
        // The game puts back a filter of none: the library's stays in front.
        SDL_SetEventFilter(nullptr);
        ASSERT_NO_FATAL_FAILURE(update());
        EXPECT_NE(SDL_GetEventFilter(), nullptr);
        seen.clear();
        ASSERT_TRUE(fake_sdl::deliver(key_event(SDL_KEYDOWN, SDLK_c)));
        ASSERT_TRUE(fake_sdl::deliver(key_event(SDL_KEYUP, SDLK_c)));
        ASSERT_NO_FATAL_FAILURE(update());
        EXPECT_EQ(kel_state(KELK_c), 1);
        EXPECT_TRUE(seen.empty());
        drain_events();
    }
}

// A game's filter that calls the one it found installed, as a careful
// filter does, sees each event once and the library too.
TEST_F(Events, AGamesFilterThatCallsTheLibrarys) {
    static SDL_EventFilter found = nullptr;
    static int game_calls = 0;
    game_calls = 0;
    found = SDL_GetEventFilter();
    ASSERT_NE(found, nullptr);
    SDL_SetEventFilter([](const SDL_Event *e) -> int { return ++game_calls, found(e); });
    kel_set_catch_taps(1);
    ASSERT_NO_FATAL_FAILURE(update());
    ASSERT_TRUE(fake_sdl::deliver(key_event(SDL_KEYDOWN, SDLK_f)));
    ASSERT_TRUE(fake_sdl::deliver(key_event(SDL_KEYUP, SDLK_f)));
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(game_calls, 2);
    EXPECT_EQ(kel_state(KELK_f), 1);
    EXPECT_EQ(drain_events().size(), 2u);
}

// Installing the filter loses none of the waiting events, though classic
// SDL's SDL_SetEventFilter throws them away, and counts them once.
TEST_F(Events, InstallingKeepsTheQueue) {
    kel_set_catch_taps(1);
    SDL_Event down = key_event(SDL_KEYDOWN, SDLK_d), quit = plain_event(SDL_QUIT),
              user = plain_event(SDL_USEREVENT);
    ASSERT_EQ(SDL_PushEvent(&down), 0);
    ASSERT_EQ(SDL_PushEvent(&user), 0);
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    // The game sets a filter of its own: SDL empties the queue itself then.
    static int game_calls = 0;
    game_calls = 0;
    SDL_SetEventFilter([](const SDL_Event *) -> int { return ++game_calls, 1; });
    drain_events();
    ASSERT_EQ(SDL_PushEvent(&down), 0);
    ASSERT_EQ(SDL_PushEvent(&user), 0);
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    // The update chains the game's filter and keeps the three.
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_state(KELK_d), 1);
    EXPECT_EQ(kel_state(KELE_QUIT), 1);
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_state(KELK_d), 0);
    const std::vector<SDL_Event> queued = drain_events();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].type, SDL_KEYDOWN);
    EXPECT_EQ(queued[1].type, SDL_USEREVENT);
    EXPECT_EQ(queued[2].type, SDL_QUIT);
    EXPECT_EQ(game_calls, 0);
}

// Where the filter cannot see, only the polled state counts.
TEST_F(Events, PushedAndIgnoredEventsGiveNoTap) {
    kel_set_catch_taps(1);
    ASSERT_NO_FATAL_FAILURE(update());
    SDL_Event pushed = key_event(SDL_KEYDOWN, SDLK_e);
    ASSERT_EQ(SDL_PushEvent(&pushed), 0);
    SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_IGNORE);
    EXPECT_FALSE(fake_sdl::deliver(mouse_button_event(SDL_MOUSEBUTTONDOWN, 3)));
    EXPECT_TRUE(fake_sdl::deliver(mouse_button_event(SDL_MOUSEBUTTONUP, 3)));
    SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_ENABLE);
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_state(KELK_e), -2);
    EXPECT_EQ(kel_state(KELM_BUTTONRIGHT), -2);
}

TEST_F(Events, PressesInTheOrderTheyCame) {
    ASSERT_NO_FATAL_FAILURE(update());
    // z, then a, then joystick 1's button 2 down in one update; the
    // left shift is held without an event (a key held across a focus
    // change), and so is the up arrow; a quit waits.
    for (SDL_Event e : {key_event(SDL_KEYDOWN, SDLK_z), key_event(SDL_KEYDOWN, SDLK_a),
                        joy_button_event(SDL_JOYBUTTONDOWN, 0, 2)})
        ASSERT_TRUE(fake_sdl::deliver(e));
    ASSERT_TRUE(fake_sdl::deliver_repeat(key_event(SDL_KEYDOWN, SDLK_z)));
    fake_sdl::set_key(SDLK_UP, true);
    fake_sdl::set_key(SDLK_LSHIFT, true);
    SDL_Event quit = plain_event(SDL_QUIT);
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(all_pressed(),
              (std::vector<int32_t>{KELK_z, KELK_a, KELJ1_BUTTON2, KELK_UP, KELK_LSHIFT}));
    EXPECT_EQ(kel_next_pressed(), KEL_UNUSED);
    EXPECT_EQ(kel_first_pressed(), KELK_a);  // the lowest slot, as before
    EXPECT_EQ(kel_dropped_presses(), 0);
    // The next update starts a new queue: a repeat of a held key is no press.
    ASSERT_TRUE(fake_sdl::deliver_repeat(key_event(SDL_KEYDOWN, SDLK_z)));
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_next_pressed(), KEL_UNUSED);
    // Released and pressed again: a press in the order of its event.
    ASSERT_TRUE(fake_sdl::deliver(key_event(SDL_KEYUP, SDLK_a)));
    ASSERT_TRUE(fake_sdl::deliver(key_event(SDL_KEYUP, SDLK_z)));
    ASSERT_NO_FATAL_FAILURE(update());
    ASSERT_TRUE(fake_sdl::deliver(key_event(SDL_KEYDOWN, SDLK_a)));
    ASSERT_TRUE(fake_sdl::deliver(key_event(SDL_KEYDOWN, SDLK_z)));
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(all_pressed(), (std::vector<int32_t>{KELK_a, KELK_z}));
}

TEST_F(Events, TypedText) {
    const int game_setting = SDL_EnableUNICODE(-1);
    kel_set_text_input(1);
    EXPECT_EQ(SDL_EnableUNICODE(-1), 1);
    ASSERT_NO_FATAL_FAILURE(update());
    // SDL fills unicode from the key and the shift state; the test gives
    // what it would give: shift (no character), H, then i, !, Backspace,
    // Return, and a repeat of Return.
    for (SDL_Event e : {typed_key_event(SDLK_LSHIFT, 0), typed_key_event(SDLK_h, u'H'),
                        key_event(SDL_KEYUP, SDLK_LSHIFT), typed_key_event(SDLK_i, u'i'),
                        typed_key_event(SDLK_1, u'!'), typed_key_event(SDLK_BACKSPACE, 8),
                        typed_key_event(SDLK_RETURN, 13)})
        ASSERT_TRUE(fake_sdl::deliver(e));
    ASSERT_TRUE(fake_sdl::deliver_repeat(typed_key_event(SDLK_RETURN, 13)));
    // A character that comes without a key symbol.
    ASSERT_TRUE(fake_sdl::deliver(typed_key_event(SDLK_UNKNOWN, u'é')));
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(all_typed(), u"Hi!\b\r\ré");
    EXPECT_EQ(kel_next_char(), 0);
    EXPECT_EQ(kel_dropped_chars(), 0);
    // The shift went up again before the update, with taps off.
    EXPECT_EQ(all_pressed(),
              (std::vector<int32_t>{KELK_h, KELK_i, KELK_1, KELK_BACKSPACE, KELK_RETURN}));
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_next_char(), 0);
    kel_set_text_input(0);
    EXPECT_EQ(SDL_EnableUNICODE(-1), game_setting);
    // A game that had turned it on keeps it on.
    SDL_EnableUNICODE(1);
    kel_set_text_input(1);
    kel_set_text_input(1);
    kel_set_text_input(0);
    EXPECT_EQ(SDL_EnableUNICODE(-1), 1);
    SDL_EnableUNICODE(game_setting);
}

TEST_F(Events, WheelBoundToUserButtons) {
    const auto notch = [](Uint8 button) {
        ASSERT_TRUE(fake_sdl::deliver(mouse_button_event(SDL_MOUSEBUTTONDOWN, button)));
        ASSERT_TRUE(fake_sdl::deliver(mouse_button_event(SDL_MOUSEBUTTONUP, button)));
    };
    for (int32_t on : {0, 1}) {
        SCOPED_TRACE(on ? "taps on" : "taps off");
        ASSERT_EQ(kel_init(), 0);
        ASSERT_EQ(kel_add_binding(0, KELM_BUTTONWHEELUP), 0);
        ASSERT_EQ(kel_add_binding(1, KELM_BUTTONWHEELDOWN), 0);
        kel_set_catch_taps(on);
        const struct {
            const char *what;
            std::vector<Uint8> notches;
            int32_t up, down, wheel;
        } frames[] = {
            {"one notch up", {4}, 1, -2, 1},
            {"none", {}, 0, -3, 0},
            {"three up", {4, 4, 4}, 1, -4, 3},
            // A notch in the update after one is a press again.
            {"two down, one up", {5, 4, 5}, 1, 1, -1},
            {"one down", {5}, 0, 1, -1},
            {"none again", {}, -1, 0, 0},
        };
        ASSERT_NO_FATAL_FAILURE(update());
        ASSERT_EQ(kel_state(0), -1);
        for (const auto &f : frames) {
            SCOPED_TRACE(f.what);
            for (Uint8 b : f.notches) ASSERT_NO_FATAL_FAILURE(notch(b));
            ASSERT_NO_FATAL_FAILURE(update());
            EXPECT_EQ(kel_state(0), f.up);
            EXPECT_EQ(kel_state(1), f.down);
            EXPECT_EQ(kel_wheel(), f.wheel);
            drain_events();
        }
    }
    // A rebinding screen captures the wheel.
    ASSERT_NO_FATAL_FAILURE(notch(5));
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_first_pressed(), KELM_BUTTONWHEELDOWN);
    EXPECT_EQ(kel_next_pressed(), KELM_BUTTONWHEELDOWN);
}

TEST_F(Events, MouseButtonHeldAcrossAFocusLoss) {
    const SDL_Event left_down = mouse_button_event(SDL_MOUSEBUTTONDOWN, 1);
    const SDL_Event left_up = mouse_button_event(SDL_MOUSEBUTTONUP, 1);
    const SDL_Event lost = focus_event(0, SDL_APPINPUTFOCUS);
    const SDL_Event back = focus_event(1, SDL_APPINPUTFOCUS);
    for (int32_t on : {0, 1}) {
        SCOPED_TRACE(on ? "taps on" : "taps off");
        kel_set_catch_taps(on);
        const struct {
            const char *what;
            std::vector<SDL_Event> events;
            int32_t left, right;
        } frames[] = {
            {"both pressed", {left_down, mouse_button_event(SDL_MOUSEBUTTONDOWN, 3)}, 1, 1},
            // The releases go to the window that took focus; SDL keeps both held.
            {"focus lost", {lost}, 0, 0},
            {"focus back, SDL still says held", {back}, -1, -1},
            {"still", {}, -2, -2},
            {"SDL reports the right one up", {mouse_button_event(SDL_MOUSEBUTTONUP, 3)}, -3, -3},
            {"the next click of the left one is a press", {left_down}, 1, -4},
            {"and its release a release", {left_up}, 0, -5},
            {"pressed, then focus lost before the update", {left_down, lost}, on ? 1 : -1, -6},
            {"held no more", {}, on ? 0 : -2, -7},
        };
        for (const auto &f : frames) {
            SCOPED_TRACE(f.what);
            for (const SDL_Event &e : f.events) fake_sdl::deliver(e);
            ASSERT_NO_FATAL_FAILURE(update());
            EXPECT_EQ(kel_state(KELM_BUTTONLEFT), f.left);
            EXPECT_EQ(kel_state(KELM_BUTTONRIGHT), f.right);
        }
        // The focus events reach the game.
        int active = 0;
        for (const SDL_Event &e : drain_events()) active += e.type == SDL_ACTIVEEVENT;
        EXPECT_EQ(active, 3);
        fake_sdl::set_mouse_buttons(0);
        ASSERT_NO_FATAL_FAILURE(update());
    }
}

TEST_F(Events, MoreEventsThanFitInOneUpdate) {
    kel_set_catch_taps(1);
    kel_set_text_input(1);
    ASSERT_NO_FATAL_FAILURE(update());
    // 300 taps of the 26 letters, the game draining as it goes.
    const int taps = 300;
    for (int i = 0; i < taps; ++i) {
        const SDLKey key = static_cast<SDLKey>(SDLK_a + i % 26);
        ASSERT_TRUE(fake_sdl::deliver(typed_key_event(key, static_cast<Uint16>(u'a' + i % 26))));
        ASSERT_TRUE(fake_sdl::deliver(key_event(SDL_KEYUP, key)));
        drain_events();
    }
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_dropped_presses(), taps - KEL_EVENTS_PER_UPDATE);
    EXPECT_EQ(kel_dropped_chars(), taps - KEL_EVENTS_PER_UPDATE);
    EXPECT_EQ(all_typed().size(), static_cast<size_t>(KEL_EVENTS_PER_UPDATE));
    EXPECT_EQ(all_pressed().size(), 26u);
    // Motion of a stick to one side takes one entry however long it goes on.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(fake_sdl::deliver(joy_axis_event(0, 0, static_cast<Sint16>(i * 32))));
        drain_events();
    }
    ASSERT_TRUE(fake_sdl::deliver(joy_axis_event(0, 0, 0)));
    ASSERT_TRUE(fake_sdl::deliver(typed_key_event(SDLK_SPACE, u' ')));
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_dropped_presses(), 0);
    EXPECT_EQ(all_pressed(), (std::vector<int32_t>{KELJ1_RIGHT, KELK_SPACE}));
    EXPECT_EQ(all_typed(), u" ");
    drain_events();
}

// With SDL_INIT_EVENTTHREAD the filter runs on SDL's event thread while the
// game updates: every event is kept once, in one update or another.
TEST_F(Events, FilterOnAnotherThread) {
    kel_set_text_input(1);
    const SDL_EventFilter filter = SDL_GetEventFilter();
    ASSERT_NE(filter, nullptr);
    const int events = 20000;
    std::atomic<bool> done{false};
    std::thread event_thread([&] {
        for (int i = 0; i < events; ++i) {
            SDL_Event e = typed_key_event(static_cast<SDLKey>(SDLK_a + i % 26),
                                          static_cast<Uint16>(u'a' + i % 26));
            filter(&e);
        }
        done = true;
    });
    int64_t typed_chars = 0, dropped = 0;
    for (bool last = false; !last;) {
        last = done.load();
        kel_update();
        while (kel_next_char() != 0) ++typed_chars;
        dropped += kel_dropped_chars();
    }
    event_thread.join();
    EXPECT_EQ(typed_chars + dropped, events);
    EXPECT_GT(typed_chars, 0);
}

TEST_F(Events, GroupPressesAndRepeat) {
    kel_set_group_arrows(0);
    ASSERT_EQ(kel_add_binding(5, KELK_w), 0);  // UP_BUTTON
    kel_set_group(1, 5, KEL_UNUSED, KELK_s, 42);
    const struct {
        SDLKey key;
        int32_t direction;
    } arrows[] = {{SDLK_UP, KEL_DIR_UP},
                  {SDLK_RIGHT, KEL_DIR_RIGHT},
                  {SDLK_DOWN, KEL_DIR_DOWN},
                  {SDLK_LEFT, KEL_DIR_LEFT}};
    for (const auto &a : arrows) {
        SCOPED_TRACE(kel_direction_names[a.direction]);
        std::string pressed, repeat;
        for (int frame = 0; frame < 9; ++frame) {
            fake_sdl::set_key(a.key, frame < 8);
            ASSERT_NO_FATAL_FAILURE(update());
            pressed += kel_group_pressed(0) == a.direction ? '1'
                       : kel_group_pressed(0) == 0         ? '0'
                                                           : '?';
            repeat += kel_group_repeat(0, 3, 2) == a.direction ? '1'
                      : kel_group_repeat(0, 3, 2) == 0         ? '0'
                                                               : '?';
        }
        EXPECT_EQ(pressed, "100000000");
        EXPECT_EQ(repeat, "100101010");
    }
    // A second direction pressed while one is held.
    fake_sdl::set_key(SDLK_UP, true);
    ASSERT_NO_FATAL_FAILURE(update());
    fake_sdl::set_key(SDLK_LEFT, true);
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_group_state(0), KEL_DIR_UP | KEL_DIR_LEFT);
    EXPECT_EQ(kel_group_pressed(0), KEL_DIR_LEFT);
    EXPECT_EQ(kel_group_repeat(0, 1, 1), KEL_DIR_UP | KEL_DIR_LEFT);
    // Entries that are user buttons; unset entries and ones naming no user
    // button give nothing.
    fake_sdl::set_key(SDLK_w, true);
    fake_sdl::set_key(SDLK_s, true);
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_group_pressed(1), KEL_DIR_UP | KEL_DIR_DOWN);
    EXPECT_EQ(kel_group_repeat(1, 5, 5), KEL_DIR_UP | KEL_DIR_DOWN);
    for (int32_t group : {-1, 2, 1000, INT32_MIN}) {
        EXPECT_EQ(kel_group_pressed(group), 0) << group;
        EXPECT_EQ(kel_group_repeat(group, 1, 1), 0) << group;
    }
}

// A tap held in a group with taps on moves one step.
TEST_F(Events, GroupPressFromATap) {
    kel_set_catch_taps(1);
    kel_set_group_joystick1(0);
    ASSERT_NO_FATAL_FAILURE(update());
    ASSERT_TRUE(fake_sdl::deliver(joy_axis_event(0, 1, 20000)));
    ASSERT_TRUE(fake_sdl::deliver(joy_axis_event(0, 1, 0)));
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_group_pressed(0), KEL_DIR_DOWN);
    ASSERT_NO_FATAL_FAILURE(update());
    EXPECT_EQ(kel_group_pressed(0), 0);
    EXPECT_EQ(kel_group_state(0), 0);
}

}  // namespace
