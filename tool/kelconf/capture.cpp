// Capture mode: a new binding from the next input, or joystick calibration
// from the extremes its stick is moved to.
#include "menu.h"

#include "kelmor.h"

#include <algorithm>
#include <cstdio>

// Extremes seen per joystick and axis; kept for the whole run, so a second
// calibration goes on from the first.
CalibrationRecord calibration[2][2];

namespace {
// The thresholds of the joystick under calibration as they were when it
// began: [neg, pos][axis].  calibrating is -1 between calibrations.
int calibrating = -1;
int32_t before[2][2];
}  // namespace

void reset_calibration() {
    calibrating = -1;
    for (auto &joystick : calibration)
        for (CalibrationRecord &record : joystick) record = CalibrationRecord{0, 0, 0};
}

namespace {

// One input on two user buttons is players' most common rebinding mistake:
// the console names every other listed button that the new binding is on
// and that is read in one context with this one.
void report_other_buttons(int button, int32_t code) {
    const char *input = kel_input_name(code);
    if (input == nullptr) return;
    const char *const *names = menu.button_names;
    for (int32_t i = 0; names != nullptr && names[i] != nullptr && i < kel_button_count; ++i) {
        if (i == button) continue;
        if (menu.names != nullptr &&
            !share_context(menu.names->button_contexts(), static_cast<size_t>(button),
                           static_cast<size_t>(i)))
            continue;
        for (int k = 0; k < KEL_MAX_BINDINGS && kel_bindings[i][k] != KEL_UNUSED; ++k) {
            if (kel_bindings[i][k] != code) continue;
            std::printf("%s is also bound to %s\n", input, names[i]);
            break;
        }
    }
}

}  // namespace

void capture_binding(int32_t code) {
    // Releases, motion within thresholds, ... and a code without a name, which
    // the file could not hold: capture goes on.
    if (code == KEL_UNUSED || kel_input_name(code) == nullptr) return;
    menu.capture = 0;
    const int button = shown_button(menu.cursor_row - 2);
    const int binding = menu.cursor_column - 1;
    if (button < 0 || binding < 0 || binding > 1) return;
    // kel_set_binding keeps the row without a gap: a second binding of a
    // button without a first becomes its first.
    if (kel_set_binding(button, binding, code) != 0) return;
    report_other_buttons(button, code);
}

namespace {

bool ends_calibration(int32_t code) {
    return code == KELK_z || code == KELJ1_BUTTON0 || code == KELK_SPACE || code == KELK_RETURN;
}

// Thresholds from the extremes: the smaller of the point four fifths of the
// way across and the point halfway from rest, on each side.  int32_t
// division truncates toward zero.  A side whose extreme stays within the
// dead zone from rest was never pushed, only jittered: it keeps the
// threshold it had when calibration began, since one computed from jitter
// would read the resting stick as pushed.  So does a side that comes out at
// 0 or below.
void apply_thresholds(int joy) {
    for (int axis = 0; axis < 2; ++axis) {
        const int32_t M = calibration[joy][axis].maximum;
        const int32_t m = calibration[joy][axis].minimum;
        const int32_t R = calibration[joy][axis].rest;
        const int32_t pos = std::min((4 * M + m) / 5, (M + R) / 2);
        const int32_t neg = std::min((-M - 4 * m) / 5, (-m - R) / 2);
        const bool pos_pushed = M - R > kCalibrationDeadZone && pos > 0;
        const bool neg_pushed = R - m > kCalibrationDeadZone && neg > 0;
        kel_pos_threshold[joy][axis] = pos_pushed ? pos : before[1][axis];
        kel_neg_threshold[joy][axis] = neg_pushed ? neg : before[0][axis];
    }
}

}  // namespace

void begin_calibration(int joy) {
    if (joy < 0 || joy > 1) return;
    calibrating = joy;
    for (int axis = 0; axis < 2; ++axis) {
        before[0][axis] = kel_neg_threshold[joy][axis];
        before[1][axis] = kel_pos_threshold[joy][axis];
    }
    show_thresholds(joy);
}

void show_thresholds(int joy) {
    std::snprintf(
        menu.status, sizeof menu.status, "LEFT: %d, DOWN: %d, UP: %d, RIGHT: %d",
        static_cast<int>(kel_neg_threshold[joy][0]), static_cast<int>(kel_pos_threshold[joy][1]),
        static_cast<int>(kel_neg_threshold[joy][1]), static_cast<int>(kel_pos_threshold[joy][0]));
}

void calibrate_joystick(const SDL_Event *event) {
    const int32_t code = kel_translate_event(event);  // against the thresholds before this event
    const int joy = threshold_joystick(menu.cursor_row);
    if (joy < 0 || joy > 1) return;

    if (event->type == SDL_JOYAXISMOTION && kel_joystick_of_device(event->jaxis.which) == joy &&
        event->jaxis.axis < 2) {
        CalibrationRecord &record = calibration[joy][event->jaxis.axis];
        const int16_t v = event->jaxis.value;
        if (v > record.maximum) record.maximum = v;
        if (v < record.minimum) record.minimum = v;
    }
    if (calibrating != joy) begin_calibration(joy);
    apply_thresholds(joy);
    show_thresholds(joy);
    if (ends_calibration(code)) {
        menu.capture = 0;
        calibrating = -1;
    }
}
