// What the main loop does with each input in normal and capture mode.
#include "font_discovery.h"
#include "fresh_press.h"
#include "main_loop.h"
#include "tool_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

SDL_Event key(SDLKey sym) { return key_event(SDL_KEYDOWN, sym); }

class MainLoop : public ToolTest {
protected:
    // Two bound user buttons and two joysticks: rows 0 language, 1 font,
    // 2 and 3 user buttons, 4 and 5 thresholds, 6 Save, 7 Quit.
    void SetUp() override {
        ToolTest::SetUp();
        reset_fresh_press();
        ticks = 0;
        status_kept = false;
        setup_menu({0, 1}, 2);
        font_count = 0;
        font_index = 0;
    }
    // Feeds the events as the loop would, at `ticks`, emptying the status
    // line where it would; false when one of them left the loop.
    bool feed(const std::vector<SDL_Event> &events) {
        for (const SDL_Event &event : events) {
            end_status_frame();
            if (handle_event(event, ticks)) return false;
        }
        return true;
    }
    Uint32 ticks = 0;  // when the loop handles the events fed
    // The status line after a save: unhandled inputs keep it, the first
    // handled one still leaves it for one more frame, the next empties it.
    void expect_status_lasts_until_the_second_handled_input(const char *status) {
        EXPECT_STREQ(menu.status, status);
        EXPECT_TRUE(feed({key_event(SDL_KEYUP, SDLK_RETURN), plain_event(SDL_MOUSEMOTION)}));
        EXPECT_STREQ(menu.status, status);
        EXPECT_TRUE(feed({key(SDLK_DOWN)}));
        EXPECT_STREQ(menu.status, status);
        EXPECT_TRUE(feed({key(SDLK_UP)}));
        EXPECT_STREQ(menu.status, "");
    }
};

TEST_F(MainLoop, Navigation) {
    const struct {
        const char *what;
        std::vector<SDL_Event> events;
        int row, column, language, capture;
    } cases[] = {
        {"up on row 0", {key(SDLK_UP)}, 0, 1, 0, 0},
        {"down twice", {key(SDLK_DOWN), key(SDLK_DOWN)}, 2, 1, 0, 0},
        {"stick down", {joy_axis_event(0, 1, 9000)}, 1, 1, 0, 0},
        {"second stick ignored", {joy_axis_event(1, 1, 9000)}, 0, 1, 0, 0},
        {"down past the last row", std::vector<SDL_Event>(12, key(SDLK_DOWN)), 7, 1, 0, 0},
        {"language right twice", {key(SDLK_RIGHT), key(SDLK_RIGHT)}, 0, 1, 1, 0},
        {"language right then left twice",
         {key(SDLK_RIGHT), key(SDLK_LEFT), key(SDLK_LEFT)},
         0,
         1,
         0,
         0},
        {"column right twice",
         {key(SDLK_DOWN), key(SDLK_DOWN), key(SDLK_RIGHT), key(SDLK_RIGHT)},
         2,
         2,
         0,
         0},
        {"column survives moves",
         {key(SDLK_DOWN), key(SDLK_DOWN), key(SDLK_RIGHT), key(SDLK_DOWN)},
         3,
         2,
         0,
         0},
        {"column changes on Quit", {key(SDLK_q), key(SDLK_RIGHT)}, 7, 2, 0, 0},
        {"s jumps to Save", {key(SDLK_s)}, 6, 1, 0, 0},
        {"escape jumps to Quit", {key(SDLK_ESCAPE)}, 7, 1, 0, 0},
        {"activation on rows 0 and 1",
         {key(SDLK_RETURN), key(SDLK_DOWN), key(SDLK_SPACE)},
         1,
         1,
         0,
         0},
        {"activation on a button row", {key(SDLK_DOWN), key(SDLK_DOWN), key(SDLK_z)}, 2, 1, 0, 1},
        {"joystick button 0 activates",
         {key(SDLK_DOWN), key(SDLK_DOWN), joy_button_event(SDL_JOYBUTTONDOWN, 0, 0)},
         2,
         1,
         0,
         1},
        {"arrows are input in capture mode",
         {key(SDLK_DOWN), key(SDLK_DOWN), key(SDLK_RETURN), key(SDLK_UP)},
         2,
         1,
         0,
         0},
        {"activation on a threshold row",
         {key(SDLK_s), key(SDLK_UP), key(SDLK_RETURN), key(SDLK_UP)},
         5,
         1,
         0,
         1},
        {"other keys do nothing",
         {key(SDLK_a), joy_button_event(SDL_JOYBUTTONDOWN, 1, 0)},
         0,
         1,
         0,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        menu_setup(nullptr, "unused.conf", 2);
        EXPECT_TRUE(feed(c.events));
        EXPECT_EQ(menu.cursor_row, c.row);
        EXPECT_EQ(menu.cursor_column, c.column);
        EXPECT_EQ(menu.language, c.language);
        EXPECT_EQ(menu.capture, c.capture);
    }
    // The up arrow captured above became user button 0's binding.
    EXPECT_EQ(kel_bindings[0][0], KELK_UP);
}

TEST_F(MainLoop, LeavingTheLoop) {
    const struct {
        const char *what;
        std::vector<SDL_Event> events;
        bool leaves;
    } cases[] = {
        {"escape alone", {key(SDLK_ESCAPE)}, false},
        {"q then activation", {key(SDLK_q), key(SDLK_RETURN)}, true},
        {"window closed", {plain_event(SDL_QUIT)}, true},
        {"window closed in capture mode",
         {key(SDLK_DOWN), key(SDLK_DOWN), key(SDLK_RETURN), plain_event(SDL_QUIT)},
         true},
        {"window closed while calibrating",
         {key(SDLK_s), key(SDLK_UP), key(SDLK_RETURN), plain_event(SDL_QUIT)},
         true},
    };
    for (const auto &c : cases) {
        menu_setup(nullptr, "unused.conf", 2);
        EXPECT_EQ(!feed(c.events), c.leaves) << c.what;
    }
}

std::string file_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(MainLoop, SaveRowWritesTheFileAndShowsSavedUntilAHandledInput) {
    const std::filesystem::path dir = make_temp_dir("kelconf-save-");
    ASSERT_FALSE(dir.empty());
    const std::string path = (dir / "key.conf").string();
    menu_setup(nullptr, path.c_str(), 2);

    EXPECT_EQ(printed_by([&] { EXPECT_TRUE(feed({key(SDLK_s)})); }), "");
    EXPECT_EQ(file_text(path), "");  // moving to Save saves nothing
    EXPECT_EQ(printed_by([&] { EXPECT_TRUE(feed({key(SDLK_RETURN)})); }), "save to " + path + "\n");
    EXPECT_NE(file_text(path).find("A_BUTTON = KELK_a\nB_BUTTON = KELK_b\n"), std::string::npos);
    EXPECT_STREQ(menu.status, "Saved!");

    expect_status_lasts_until_the_second_handled_input("Saved!");

    EXPECT_EQ(printed_by([&] { EXPECT_TRUE(feed({key(SDLK_RETURN)})); }), "save to " + path + "\n");
    std::filesystem::remove_all(dir);
}

// Save keeps the lines of names the tool does not list and says how many.
TEST_F(MainLoop, SaveKeepsOtherLinesAndSaysSo) {
    const std::filesystem::path dir = make_temp_dir("kelconf-keep-");
    ASSERT_FALSE(dir.empty());
    const std::string path = (dir / "key.conf").string();
    const std::string game_lines = "THROW = KELK_t\r\nGRAB KELK_g # grab\nLEVEL = KELK_l";
    std::ofstream(path, std::ios::binary) << "A_BUTTON = KELK_a\n" << game_lines;
    menu_setup(nullptr, path.c_str(), 2);
    EXPECT_EQ(printed_by([&] {
                  EXPECT_TRUE(feed({key(SDLK_s), key(SDLK_RETURN)}));
              }),
              "save to " + path + "\nkept 3 lines for other buttons\n");
    const std::string saved = file_text(path);
    const std::string tail = game_lines + "\n";
    ASSERT_GE(saved.size(), tail.size());
    EXPECT_EQ(saved.substr(saved.size() - tail.size()), tail);
    EXPECT_EQ(saved.rfind("A_BUTTON = KELK_a\nB_BUTTON = KELK_b\n", 0), 0u);
    EXPECT_STREQ(menu.status, "Saved!");
    std::filesystem::remove_all(dir);
}

SDL_Event focus_gain() {
    SDL_Event focus{};
    focus.type = SDL_ACTIVEEVENT;
    focus.active.gain = 1;
    focus.active.state = SDL_APPINPUTFOCUS | SDL_APPACTIVE;
    return focus;
}

// An input that was down when the window gained focus (SDL2 reports it as a
// fresh press) binds nothing until it has been released.
TEST_F(MainLoop, CaptureTakesOnlyAFreshPress) {
    EXPECT_TRUE(feed({key(SDLK_DOWN), key(SDLK_DOWN), key(SDLK_RETURN)}));
    ASSERT_EQ(menu.capture, 1);
    SDL_Event held = key(SDLK_LALT);
    ASSERT_EQ(SDL_PushEvent(&held), 0);  // queued behind the focus gain
    EXPECT_TRUE(feed({focus_gain()}));
    SDL_Event queued;
    while (SDL_PollEvent(&queued)) {
    }
    // Long after the gain: still no binding until it has been released.
    ticks = 5000;
    EXPECT_TRUE(feed({held}));
    EXPECT_EQ(menu.capture, 1);
    EXPECT_EQ(kel_bindings[0][0], KELK_a);
    EXPECT_TRUE(feed({key_event(SDL_KEYUP, SDLK_LALT), key(SDLK_LALT)}));
    EXPECT_EQ(menu.capture, 0);
    EXPECT_EQ(kel_bindings[0][0], KELK_LALT);

    // A focus gain forgets what was held before it; Return, not released
    // since the gain, counts once the gain is kMadeUpPressWindow old.
    EXPECT_TRUE(feed({focus_gain(), key(SDLK_RETURN)}));
    EXPECT_EQ(menu.capture, 0);
    ticks += kMadeUpPressWindow;
    EXPECT_TRUE(feed({key(SDLK_RETURN)}));
    EXPECT_EQ(menu.capture, 1);
}

// SDL2 can make up the press of a key held across a focus change some time
// after the focus event, when nothing shows the key held: for
// kMadeUpPressWindow after a gain, a key press counts only after a release
// of that key.
TEST_F(MainLoop, KeyPressesJustAfterAFocusGain) {
    struct Step {
        Uint32 after;  // milliseconds after the focus gain
        SDL_Event event;
    };
    const Uint32 t = kMadeUpPressWindow;
    const struct {
        const char *what;
        Uint32 gained_at;
        std::vector<Step> steps;
        int32_t bound;  // KELK_a: nothing captured
    } cases[] = {
        {"a press made up 333 ms after the gain, released later: nothing",
         1000,
         {{333, key(SDLK_LALT)}, {t + 300, key_event(SDL_KEYUP, SDLK_LALT)}},
         KELK_a},
        {"a press just before the end", 1000, {{t - 1, key(SDLK_x)}}, KELK_a},
        {"a press at the end", 1000, {{t, key(SDLK_x)}}, KELK_x},
        {"a release and a new press of the key within it",
         1000,
         {{100, key_event(SDL_KEYUP, SDLK_LALT)}, {200, key(SDLK_LALT)}},
         KELK_LALT},
        {"the release of another key frees no other",
         1000,
         {{100, key_event(SDL_KEYUP, SDLK_b)}, {200, key(SDLK_LALT)}},
         KELK_a},
        {"the made-up press, then a press after it",
         1000,
         {{333, key(SDLK_LALT)},
          {t + 300, key_event(SDL_KEYUP, SDLK_LALT)},
          {t + 400, key(SDLK_c)}},
         KELK_c},
        {"a mouse button is no key: it counts at once",
         1000,
         {{100, mouse_button_event(SDL_MOUSEBUTTONDOWN, 1)}},
         KELM_BUTTONLEFT},
        {"across the wrap of SDL's ticks, within it", 0xFFFFFF00u, {{t - 10, key(SDLK_x)}}, KELK_a},
        {"across the wrap of SDL's ticks, after it", 0xFFFFFF00u, {{t + 10, key(SDLK_x)}}, KELK_x},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reset_fresh_press();
        ASSERT_EQ(kel_set_binding(0, 0, KELK_a), 0);
        menu.cursor_row = 2;
        menu.cursor_column = 1;
        ticks = c.gained_at - 2000;
        EXPECT_TRUE(feed({key(SDLK_RETURN), key_event(SDL_KEYUP, SDLK_RETURN)}));
        ASSERT_EQ(menu.capture, 1);
        ticks = c.gained_at;
        EXPECT_TRUE(feed({focus_gain()}));
        for (const Step &step : c.steps) {
            ticks = c.gained_at + step.after;
            EXPECT_TRUE(feed({step.event}));
        }
        EXPECT_EQ(kel_bindings[0][0], c.bound);
        EXPECT_EQ(menu.capture, c.bound == KELK_a ? 1 : 0);
        menu.capture = 0;
    }
}

TEST_F(MainLoop, CalibrationShowsTheCurrentThresholdsAtOnce) {
    kel_set_threshold(1, 3000, KEL_DIR_LEFT);
    EXPECT_TRUE(feed({key(SDLK_s), key(SDLK_UP), key(SDLK_RETURN)}));  // Threshold2
    EXPECT_EQ(menu.capture, 1);
    EXPECT_STREQ(menu.status, "LEFT: 3000, DOWN: 8192, UP: 8192, RIGHT: 8192");
    EXPECT_TRUE(feed({key_event(SDL_KEYUP, SDLK_RETURN), key(SDLK_RETURN)}));
    EXPECT_EQ(menu.capture, 0);
    EXPECT_EQ(kel_neg_threshold[1][0], 3000);
}

TEST_F(MainLoop, FailedSaveSaysSoOnTheConsoleAndInTheStatusLine) {
    const std::string path = "/nonexistent-dir/key.conf";
    menu_setup(nullptr, path.c_str(), 0);
    EXPECT_EQ(printed_by([&] {
                  EXPECT_TRUE(feed({key(SDLK_s), key(SDLK_RETURN)}));
              }),
              "save to " + path + "\n" + path + ": cannot save\n");
    expect_status_lasts_until_the_second_handled_input("Save failed!");
}

}  // namespace
