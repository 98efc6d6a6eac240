// The example game of docs/guide.md driven frame by frame, with the device
// seam deciding what keyboard and joysticks report: what the guide says its
// code does is what it does.
#include "controls.h"
#include "fake_sdl.h"
#include "file_text.h"
#include "kel_test_support.h"
#include "kelmor.h"
#include "name_entry.h"
#include "rebind_screen.h"
#include "started_on_fake_joysticks.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = KEL_SOURCE_ROOT;

// Copies a button's bindings up to the first KEL_UNUSED. A full row has no such end mark, so the
// index is checked against KEL_MAX_BINDINGS before the entry is read.
std::vector<int16_t> row(int32_t button) {
    std::vector<int16_t> r;
    for (int i = 0; i < KEL_MAX_BINDINGS && kel_bindings[button][i] != KEL_UNUSED; ++i)
        r.push_back(kel_bindings[button][i]);
    return r;
}

class GuideGame : public StartedOnFakeJoysticks {
protected:
    void SetUp() override {
        StartedOnFakeJoysticks::SetUp();
        // A failed ASSERT in the base class returns only from the base SetUp, so this one has to
        // stop by itself.
        if (HasFatalFailure()) return;
        kel_set_hat_directions(0);
        dir_ = make_temp_dir("kelmor-guide-");
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        StartedOnFakeJoysticks::TearDown();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // One frame with exactly these keys down.
    static void frame(std::vector<SDLKey> keys) {
        // Clears the whole keyboard first because fake_sdl::set_key leaves other keys as they
        // were. No key events are queued; the keys are seen only as state.
        for (int key = 0; key < SDLK_LAST; ++key)
            fake_sdl::set_key(static_cast<SDLKey>(key), false);
        for (SDLKey key : keys) fake_sdl::set_key(key, true);
        kel_update();
    }

    fs::path dir_;
};

TEST_F(GuideGame, ReadsButtonsAndMovementFrameByFrame) {
    controls_defaults();
    // Each step is one frame and continues from the one before. Jump counts only on the frame the
    // key goes down, so the second SPACE row expects 0. Fire counts 1, 2, 3 while LCTRL stays
    // down, then drops to 0 with fire_let_go at 1. Opposite directions cancel: UP with DOWN gives
    // 0.
    struct Step {
        std::vector<SDLKey> keys;
        int jump, fire_frames, fire_let_go, move;
    } steps[] = {
        {{SDLK_SPACE}, 1, 0, 0, 0},
        {{SDLK_SPACE}, 0, 0, 0, 0},
        {{SDLK_LCTRL, SDLK_UP}, 0, 1, 0, KEL_DIR_UP},
        {{SDLK_LCTRL, SDLK_UP, SDLK_RIGHT}, 0, 2, 0, KEL_DIR_UP | KEL_DIR_RIGHT},
        {{SDLK_LCTRL, SDLK_UP, SDLK_DOWN}, 0, 3, 0, 0},
        {{SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN}, 0, 0, 1, KEL_DIR_DOWN},
        {{}, 0, 0, 0, 0},
    };
    int n = 0;
    for (const Step &s : steps) {
        SCOPED_TRACE("frame " + std::to_string(++n));
        frame(s.keys);
        player_input in{};
        controls_read(&in);
        EXPECT_EQ(in.jump, s.jump);
        EXPECT_EQ(in.fire_frames, s.fire_frames);
        EXPECT_EQ(in.fire_let_go, s.fire_let_go);
        EXPECT_EQ(in.move, s.move);
        EXPECT_EQ(in.quit, 0);
    }
}

// Each recorded number is the frame times the cursor step, so its size tells when and its sign
// which way. Held down, the cursor steps on frame 1, again 20 frames later on 21, then every 4
// frames on 25 and 29.
TEST_F(GuideGame, MenuCursorRepeatsAfterItsDelay) {
    controls_defaults();
    std::vector<int> steps_down, steps_up;
    for (int f = 1; f <= 30; ++f) {
        frame({SDLK_DOWN});
        player_input in{};
        controls_read(&in);
        if (in.cursor != 0) steps_down.push_back(f * in.cursor);
    }
    // A frame with no keys ends the DOWN press, so UP gets a delay of its own: steps at 1 and 21,
    // and the loop stops at 22, before a repeat at 25.
    frame({});
    for (int f = 1; f <= 22; ++f) {
        frame({SDLK_UP});
        player_input in{};
        controls_read(&in);
        if (in.cursor != 0) steps_up.push_back(f * in.cursor);
    }
    EXPECT_EQ(steps_down, (std::vector<int>{1, 21, 25, 29}));
    EXPECT_EQ(steps_up, (std::vector<int>{-1, -21}));
}

TEST_F(GuideGame, LookFollowsTheSecondStickAndQuitIsSeen) {
    controls_defaults();
    // Pad 1 is the second stick. Negative on axis 1 is up, so these values must read as up and
    // right in look while move stays 0.
    fake_sdl::set_axis(1, 0, 20000);
    fake_sdl::set_axis(1, 1, -20000);
    SDL_Event quit = plain_event(SDL_QUIT);
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    frame({});
    player_input in{};
    controls_read(&in);
    EXPECT_EQ(in.look, KEL_DIR_UP | KEL_DIR_RIGHT);
    EXPECT_EQ(in.move, 0);
    EXPECT_EQ(in.quit, 1);
}

TEST_F(GuideGame, LoadsAndSavesInTheGamesOwnNames) {
    ASSERT_EQ(controls_start(), 0);
    EXPECT_EQ(kel_button_count, GAME_BUTTON_COUNT);
    ASSERT_EQ(controls_load((kRoot / "examples/guide/game.conf").string().c_str()), 0);
    EXPECT_EQ(kel_last_load_error(), KEL_LOAD_OK);
    EXPECT_EQ(row(GAME_JUMP), (std::vector<int16_t>{KELK_z, KELJ1_BUTTON0}));
    // The file over the game's defaults: its PAUSE line wins whole, the
    // buttons it leaves out get the defaults.
    EXPECT_EQ(row(GAME_PAUSE), (std::vector<int16_t>{KELK_PAUSE}));
    EXPECT_EQ(row(GAME_ZOOM_OUT), (std::vector<int16_t>{KELK_MINUS, KELJ1_BUTTON5}));
    EXPECT_EQ(kel_button_count, GAME_BUTTON_COUNT);
    EXPECT_EQ(std::vector<int16_t>(kel_groups[GAME_MOVE], kel_groups[GAME_MOVE] + 4),
              (std::vector<int16_t>{GAME_UP, GAME_RIGHT, GAME_DOWN, GAME_LEFT}));
    EXPECT_EQ(kel_neg_threshold[0][0], 12000);
    const fs::path saved = dir_ / "key.conf";
    ASSERT_EQ(controls_save(saved.string().c_str()), 0);
    EXPECT_EQ(read_file(saved), read_file(kRoot / "examples/guide/game.saved.conf"));

    // No folder: the save fails with its message and creates nothing.
    const fs::path nowhere = dir_ / "missing" / "key.conf";
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(controls_save(nowhere.string().c_str()), -1); }),
              nowhere.string() + ": cannot save\n");
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

// The defaults file the guide ships beside the config tool (--defaults)
// holds what controls_defaults gives a freshly started library.
TEST_F(GuideGame, TheDefaultsFileHoldsTheGamesDefaults) {
    ASSERT_EQ(controls_start(), 0);
    controls_defaults();
    const fs::path from_code = dir_ / "code.conf", from_file = dir_ / "file.conf";
    ASSERT_EQ(controls_save(from_code.string().c_str()), 0);
    // The second start keeps the bindings set from code out of the second save, which must show
    // what the defaults file gives.
    ASSERT_EQ(controls_start(), 0);
    ASSERT_EQ(kel_load_config((kRoot / "examples/guide/game.defaults.conf").string().c_str(),
                              game_button_names, game_group_names),
              0);
    ASSERT_EQ(controls_save(from_file.string().c_str()), 0);
    // Both sides are written by the same function, so the shipped file may differ from them in
    // layout and still pass.
    EXPECT_EQ(read_file(from_file), read_file(from_code));
}

TEST_F(GuideGame, AFileThatCannotBeLoadedGivesTheDefaultsAlone) {
    const fs::path broken = dir_ / "broken.conf";
    // Two lines with other keys come before the one that is refused; the checks below expect
    // KELK_SPACE and KELK_LCTRL, so neither may stay. The unnamed stream closes at the end of the
    // statement, before the file is loaded.
    std::ofstream(broken) << "JUMP = KELK_q\nFIRE = KELK_w\nKELCONFIG_JOYSTICK7_THRESHOULD_UP=1\n";
    const fs::path missing = dir_ / "none.conf";
    struct Case {
        fs::path path;
        std::string printed;
    } cases[] = {
        {missing, ""},  // no file yet: a first start, nothing to say
        {broken, "Kelmor: invalid KELCONFIG: KELCONFIG_JOYSTICK7_THRESHOULD_UP" + broken.string() +
                     ": a line is not in the configuration format, using the default controls\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.string());
        ASSERT_EQ(controls_start(), 0);
        // Both cases return -1; only the printed text tells a missing file from a broken one.
        EXPECT_EQ(printed_by([&] { EXPECT_EQ(controls_load(c.path.string().c_str()), -1); }),
                  c.printed);
        EXPECT_EQ(row(GAME_JUMP), (std::vector<int16_t>{KELK_SPACE, KELJ1_BUTTON0}));
        EXPECT_EQ(row(GAME_FIRE), (std::vector<int16_t>{KELK_LCTRL, KELJ1_BUTTON1}));
        EXPECT_EQ(row(GAME_ZOOM_OUT), (std::vector<int16_t>{KELK_MINUS, KELJ1_BUTTON5}));
        // Started again for the defaults, with room for every button.
        EXPECT_EQ(kel_button_count, GAME_BUTTON_COUNT);
    }
}

TEST_F(GuideGame, CalibrationSetsHalfWayThresholdsOnSidesThatMoved) {
    // The resting place must be set before calibration_start, as the thresholds are measured from
    // it and not from 0.
    fake_sdl::set_axis(0, 0, 1000);
    fake_sdl::set_axis(0, 1, 0);
    calibration c;
    calibration_start(&c, 0);
    // On the horizontal axis the last sample lies between the extremes, so the result must come
    // from the furthest points. Left is (1000 - 31000) / 2 = -15000, kept as the positive 15000;
    // right is (1000 + 30000) / 2 = 15500. The vertical axis reaches only -2000 and 3000, and both
    // sides keep 8192.
    const Sint16 moves[][2] = {{-31000, 300}, {30000, -2000}, {5000, 3000}};
    for (const auto &m : moves) {
        fake_sdl::set_axis(0, 0, m[0]);
        fake_sdl::set_axis(0, 1, m[1]);
        calibration_sample(&c);
    }
    calibration_finish(&c);
    EXPECT_EQ(kel_neg_threshold[0][0], 15000);  // left: half way from 1000 to -31000
    EXPECT_EQ(kel_pos_threshold[0][0], 15500);  // right: half way from 1000 to 30000
    EXPECT_EQ(kel_neg_threshold[0][1], 8192);   // up and down moved too little
    EXPECT_EQ(kel_pos_threshold[0][1], 8192);
    EXPECT_EQ(kel_pos_threshold[1][0], 8192);  // the other joystick untouched

    // Shows the new threshold at work: -20000 is past -15000 and holds the direction, while -14000
    // is not, though it would be past 8192.
    fake_sdl::set_axis(0, 0, -20000);
    kel_update();
    EXPECT_EQ(kel_held(KELJ1_LEFT), 1);
    fake_sdl::set_axis(0, 0, -14000);
    kel_update();
    EXPECT_EQ(kel_held(KELJ1_LEFT), 0);
}

TEST_F(GuideGame, RebindingScreenBindsTheInputPressedNext) {
    // The binding at position is replaced, or one is added when position lies past the end, as 7
    // does for a row of two. An input taken from another button leaves that button's row, which is
    // why fire and up are checked in every case.
    struct Case {
        const char *name;
        int32_t button, position;
        std::vector<SDLKey> keys;
        Uint8 hat;
        std::vector<int16_t> jump, fire, up;
        std::string printed;
    } cases[] = {
        {"a new key",
         GAME_JUMP,
         0,
         {SDLK_x},
         SDL_HAT_CENTERED,
         {KELK_x, KELJ1_BUTTON0},
         {KELK_LCTRL, KELJ1_BUTTON1},
         {KELK_UP, KELJ1_UP},
         "JUMP = KELK_x KELJ1_BUTTON0\n"},
        {"a key another button had",
         GAME_JUMP,
         1,
         {SDLK_LCTRL},
         SDL_HAT_CENTERED,
         {KELK_SPACE, KELK_LCTRL},
         {KELJ1_BUTTON1},
         {KELK_UP, KELJ1_UP},
         "JUMP = KELK_SPACE KELK_LCTRL\n"},
        {"past the end adds",
         GAME_FIRE,
         7,
         {SDLK_f},
         SDL_HAT_CENTERED,
         {KELK_SPACE, KELJ1_BUTTON0},
         {KELK_LCTRL, KELJ1_BUTTON1, KELK_f},
         {KELK_UP, KELJ1_UP},
         "FIRE = KELK_LCTRL KELJ1_BUTTON1 KELK_f\n"},
        {"a D-pad reported as a hat",
         GAME_JUMP,
         0,
         {},
         SDL_HAT_UP,
         {KELJ1_UP, KELJ1_BUTTON0},
         {KELK_LCTRL, KELJ1_BUTTON1},
         {KELK_UP},
         "JUMP = KELJ1_UP KELJ1_BUTTON0\n"},
        {"escape",
         GAME_JUMP,
         0,
         {SDLK_ESCAPE},
         SDL_HAT_CENTERED,
         {KELK_SPACE, KELJ1_BUTTON0},
         {KELK_LCTRL, KELJ1_BUTTON1},
         {KELK_UP, KELJ1_UP},
         "JUMP = KELK_SPACE KELJ1_BUTTON0 unchanged\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(kel_init(), 0);
        kel_set_hat_directions(0);
        // A pad reports no hats after a reset; without a count SDL_JoystickGetHat would answer 0
        // and the D-pad case would never see its press.
        fake_sdl::set_hat_count(0, 1);
        fake_sdl::set_hat(0, 0, SDL_HAT_CENTERED);
        controls_defaults();
        rebind_screen screen{};
        // The key that opens the screen is still down in the next frames.
        frame({SDLK_SPACE});
        printed_by([&] { rebind_start(&screen, c.button, c.position); });
        frame({SDLK_SPACE});
        EXPECT_EQ(rebind_frame(&screen), 0);
        frame({});
        EXPECT_EQ(rebind_frame(&screen), 0);
        std::vector<SDLKey> keys = c.keys;
        fake_sdl::set_hat(0, 0, c.hat);
        frame(keys);
        int closed = 0;
        EXPECT_EQ(printed_by([&] { closed = rebind_frame(&screen); }), c.printed);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(screen.active, 0);
        EXPECT_EQ(row(GAME_JUMP), c.jump);
        EXPECT_EQ(row(GAME_FIRE), c.fire);
        EXPECT_EQ(row(GAME_UP), c.up);
        // Closed: further presses change nothing.
        frame({SDLK_b});
        EXPECT_EQ(rebind_frame(&screen), 0);
    }
    kel_set_hat_directions(0);
}

TEST_F(GuideGame, NameEntryTakesEveryCharacterTyped) {
    // Sends a full press and release, since deliver drops a key press that changes no state:
    // without the release the second SDLK_e would be lost. An ASSERT in here returns only from the
    // lambda, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    const auto type = [](SDLKey sym, Uint16 unicode) {
        SDL_Event e = key_event(SDL_KEYDOWN, sym);
        e.key.keysym.unicode = unicode;
        ASSERT_TRUE(fake_sdl::deliver(e));
        ASSERT_TRUE(fake_sdl::deliver(key_event(SDL_KEYUP, sym)));
    };
    name_entry entry{};
    EXPECT_EQ(printed_by([&] { name_entry_start(&entry); }), "Type your name, then Return\n");
    EXPECT_EQ(SDL_EnableUNICODE(-1), 1);
    // Five characters in one frame, a two-byte one taken back by Backspace.
    for (auto [sym, c] : {std::pair{SDLK_k, u'K'},
                          {SDLK_e, u'\u00e9'},
                          {SDLK_BACKSPACE, u'\b'},
                          {SDLK_e, u'e'},
                          {SDLK_l, u'l'}})
        ASSERT_NO_FATAL_FAILURE(type(sym, static_cast<Uint16>(c)));
    kel_update();
    EXPECT_EQ(name_entry_frame(&entry), 0);
    EXPECT_STREQ(entry.text, "Kel");
    ASSERT_NO_FATAL_FAILURE(type(SDLK_RETURN, u'\r'));
    kel_update();
    int done = 0;
    EXPECT_EQ(printed_by([&] { done = name_entry_frame(&entry); }), "Name: Kel\n");
    EXPECT_EQ(done, 1);
    EXPECT_EQ(entry.active, 0);
    EXPECT_EQ(SDL_EnableUNICODE(-1), 0);
    SDL_Event e;
    // Empties SDL's real event queue, which fake_sdl::reset does not touch.
    while (SDL_PollEvent(&e) == 1) {
    }
}

}  // namespace
