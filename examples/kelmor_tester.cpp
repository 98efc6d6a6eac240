// kelmor_tester: a live check of a key configuration.
//
//   kelmor_tester [--hats] [--hotplug] [--record FILE] [--replay FILE]
//                 [configuration file]           default save/key.conf
//
// --hats turns hat switches on (kel_set_hat_directions), so that a D-pad that
// SDL reports as a hat drives the joystick's direction bindings.
// --hotplug turns hot-plug on (kel_set_joystick_hotplug): pads plugged in
// while it runs are found, and the JOYSTICK lines below tell each pad.
// --record FILE records the session's input to FILE (kel_record_start);
// --replay FILE plays FILE instead of the devices (kel_replay_start) and ends
// when it ends or when a live input goes down.  Both together record what the
// replay gives.
//
// Starts SDL and the library as a game does, loads the configuration with the
// default button and group names, turns taps and text input on, and updates
// the library at about 60 frames a second.  Every change is printed as one
// line on standard output, in this order within a frame:
//
//   INPUT KELK_x               an input went down (kel_next_pressed, in order)
//   TYPED x                    a character typed (U+000D for Return, ...)
//   WHEEL -2                   the wheel's notches in this frame
//   A_BUTTON PRESSED           a user button became held
//   A_BUTTON RELEASED 18       ... and was let go after 18 frames
//   AXIS1 UPRIGHT              a direction group's direction changed
//   AXIS1 STEP UP              a group direction became active (kel_group_pressed)
//   JOYSTICK 1 PAD NAME        with --hotplug: joystick 1 has a pad now (at the
//                              start too), SDL's name NAME
//   JOYSTICK 1 NO PAD          ... and has none any more (it left)
//
// The window shows one box per user button, in the order of the default
// list (A_BUTTON at the top left), filled while the button is held.  Escape or
// closing the window ends the program.
#include "kelmor.h"
#ifdef KELMOR_UTF8_ARGS
#include "program_args.h"
#endif

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char *const kDefaultPath = "save/key.conf";
const char *const kCaption = "Kelmor tester";
const int kFramesPerSecond = 60;
const int kColumns = 5;
const int kBox = 64;
const int kGap = 16;

// What was shown in the previous frame, so that only changes are printed.
struct Shown {
    std::vector<int32_t> button_states;
    std::vector<int32_t> group_masks;
    std::string pads[2];  // each joystick's pad name, "" for none
};

int count_names(const char *const *names) {
    int n = 0;
    while (names[n] != nullptr) ++n;
    return n;
}

int rows_for(int boxes) { return boxes > 0 ? (boxes + kColumns - 1) / kColumns : 1; }

void print_line(const char *name, const char *what) {
    std::printf("%s %s\n", name, what);
    std::fflush(stdout);
}

// A character as UTF-8 when it is printable, else as U+XXXX.
std::string character_text(int32_t c) {
    char text[16];
    if (c > 32 && c < 127) {
        text[0] = static_cast<char>(c);
        text[1] = '\0';
    } else if (c >= 0xA0 && c < 0x800) {
        text[0] = static_cast<char>(0xC0 | (c >> 6));
        text[1] = static_cast<char>(0x80 | (c & 0x3F));
        text[2] = '\0';
    } else if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
        text[0] = static_cast<char>(0xE0 | (c >> 12));
        text[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text[2] = static_cast<char>(0x80 | (c & 0x3F));
        text[3] = '\0';
    } else {
        std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    }
    return text;
}

// What came as events: every input that went down, the text typed and the
// wheel's notches, each in the order it came.
void report_events() {
    for (int32_t code = kel_next_pressed(); code != KEL_UNUSED; code = kel_next_pressed()) {
        const char *name = kel_input_name(code);
        print_line("INPUT", name != nullptr ? name : "?");
    }
    for (int32_t c = kel_next_char(); c != 0; c = kel_next_char())
        print_line("TYPED", character_text(c).c_str());
    if (kel_wheel() != 0) {
        std::printf("WHEEL %d\n", static_cast<int>(kel_wheel()));
        std::fflush(stdout);
    }
}

// The pads, when they changed: each joystick whose pad is another now.
void report_pads(Shown &shown) {
    for (int32_t j = 0; j < 2; ++j) {
        const char *name = kel_joystick_name(j);
        const std::string now = name != nullptr ? name : "";
        if (now == shown.pads[j]) continue;
        if (name != nullptr)
            std::printf("JOYSTICK %d PAD %s\n", static_cast<int>(j + 1), name);
        else
            std::printf("JOYSTICK %d NO PAD\n", static_cast<int>(j + 1));
        std::fflush(stdout);
        shown.pads[j] = now;
    }
}

void report_changes(Shown &shown, bool pads) {
    if (pads && kel_joysticks_changed()) report_pads(shown);
    report_events();
    for (size_t i = 0; i < shown.button_states.size(); ++i) {
        const int32_t b = static_cast<int32_t>(i);
        const char *name = kel_default_button_names[i];
        if (kel_pressed(b)) {
            print_line(name, "PRESSED");
        } else if (kel_released(b)) {
            // The counter of the frame before held the frames it was held.
            std::printf("%s RELEASED %d\n", name, static_cast<int>(shown.button_states[i]));
            std::fflush(stdout);
        }
        shown.button_states[i] = kel_state(b);
    }
    for (size_t g = 0; g < shown.group_masks.size(); ++g) {
        const int32_t mask = kel_group_state(static_cast<int32_t>(g));
        if (mask != shown.group_masks[g])
            print_line(kel_default_group_names[g], kel_direction_names[mask]);
        shown.group_masks[g] = mask;
        const int32_t steps = kel_group_pressed(static_cast<int32_t>(g));
        if (steps != 0) {
            std::printf("%s STEP %s\n", kel_default_group_names[g], kel_direction_names[steps]);
            std::fflush(stdout);
        }
    }
}

void draw(SDL_Surface *screen, int boxes) {
    const Uint32 background = SDL_MapRGB(screen->format, 24, 24, 32);
    const Uint32 outline = SDL_MapRGB(screen->format, 160, 160, 176);
    const Uint32 empty = SDL_MapRGB(screen->format, 48, 48, 56);
    const Uint32 held = SDL_MapRGB(screen->format, 64, 208, 96);
    SDL_FillRect(screen, nullptr, background);
    for (int i = 0; i < boxes; ++i) {
        SDL_Rect box;
        box.x = static_cast<Sint16>(kGap + (i % kColumns) * (kBox + kGap));
        box.y = static_cast<Sint16>(kGap + (i / kColumns) * (kBox + kGap));
        box.w = kBox;
        box.h = kBox;
        SDL_FillRect(screen, &box, outline);
        SDL_Rect inside = box;
        inside.x += 2;
        inside.y += 2;
        inside.w -= 4;
        inside.h -= 4;
        SDL_FillRect(screen, &inside, kel_held(i) ? held : empty);
    }
    SDL_UpdateRect(screen, 0, 0, 0, 0);
}

// Takes every waiting event except quit requests, without pumping: the
// library reads the devices' state, and a waiting quit keeps KELE_QUIT held.
void drain_events() {
    SDL_Event events[64];
    while (SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_ALLEVENTS & ~SDL_QUITMASK) == 64) {
    }
}

const char *const kUsage =
    "usage: kelmor_tester [--hats] [--hotplug] [--record FILE] [--replay FILE] [configuration file]\n";

struct Options {
    const char *path = kDefaultPath;
    bool hats = false;
    bool hotplug = false;
    const char *record = nullptr;
    const char *replay = nullptr;
};

// false for an unknown option or a second path.
bool parse_options(int argc, char **argv, Options &options) {
    bool have_path = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hats") {
            options.hats = true;
        } else if (arg == "--hotplug") {
            options.hotplug = true;
        } else if ((arg == "--record" || arg == "--replay") && i + 1 < argc) {
            (arg == "--record" ? options.record : options.replay) = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return false;
        } else if (have_path) {
            return false;
        } else {
            options.path = argv[i];
            have_path = true;
        }
    }
    return true;
}

int fail(const char *what) {
    std::printf("kelmor_tester: %s: %s\n", what, SDL_GetError());
    SDL_Quit();
    return 1;
}

}  // namespace

int main(int argc, char **argv) {
#ifdef KELMOR_UTF8_ARGS
    utf8_command_line(&argc, &argv);
#endif
    // Asked for, the usage is an answer, not a failure.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::printf("%s", kUsage);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const char *path = options.path;
    const int boxes = count_names(kel_default_button_names);

    // Start-up, in a game's order.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) != 0) return fail("SDL_Init");
    const int width = kGap + kColumns * (kBox + kGap);
    const int height = kGap + rows_for(boxes) * (kBox + kGap);
    SDL_Surface *screen = SDL_SetVideoMode(width, height, 32, SDL_SWSURFACE);
    if (screen == nullptr) return fail("SDL_SetVideoMode");
    SDL_WM_SetCaption(kCaption, kCaption);
    if (kel_init() != 0) return fail("kel_init");
    kel_set_hat_directions(options.hats ? 1 : 0);
    kel_set_joystick_hotplug(options.hotplug ? 1 : 0);
    // A tap shorter than a frame shows too, and so does the text typed.
    kel_set_catch_taps(1);
    kel_set_text_input(1);
    if (kel_load_config(path, kel_default_button_names, kel_default_group_names) != 0) {
        std::printf("%s: cannot load\n", path);
        std::fflush(stdout);
        SDL_Quit();
        return 1;
    }

    if ((options.replay != nullptr && kel_replay_start(options.replay) != 0) ||
        (options.record != nullptr && kel_record_start(options.record) != 0)) {
        SDL_Quit();
        return 1;
    }

    Shown shown;
    const int buttons = boxes < kel_button_count ? boxes : kel_button_count;
    const int groups_named = count_names(kel_default_group_names);
    shown.button_states.assign(buttons, 0);
    shown.group_masks.assign(groups_named < kel_group_count ? groups_named : kel_group_count, 0);
    if (options.hotplug) report_pads(shown);  // the pads at the start

    // The loop: one update per frame, at a steady pace measured from the
    // start so that short delays do not add up.
    Uint32 start = SDL_GetTicks();
    for (Uint32 frame = 1;; ++frame) {
        kel_update();
        report_changes(shown, options.hotplug);
        if (kel_held(KELE_QUIT) || kel_pressed(KELK_ESCAPE)) break;
        // A replay ends the tester with its own end, or on any live press.
        if (options.replay != nullptr && (kel_replay_active() == 0 || kel_live_pressed())) break;
        draw(screen, buttons);
        drain_events();

        const Uint32 due = start + frame * 1000 / kFramesPerSecond;
        const Uint32 now = SDL_GetTicks();
        if (static_cast<int32_t>(due - now) > 0)
            SDL_Delay(due - now);
        else if (now - due > 250)
            start = now - frame * 1000 / kFramesPerSecond;  // stalled: keep pace from here
    }

    // Leaving.
    const bool recorded = options.record == nullptr || kel_record_stop() == 0;
    SDL_Quit();
    return recorded ? 0 : 1;
}
