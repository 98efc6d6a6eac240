// Capture mode: a new binding from the next input, or joystick calibration
// from the extremes its stick is moved to.
#include "menu.h"

#include "kelmor.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

// Extremes seen per joystick and axis; kept for the whole run, so a second
// calibration goes on from the first.
CalibrationRecord calibration[2][2];

void reset_calibration() {
    for (auto &joystick : calibration)
        for (CalibrationRecord &record : joystick) record = CalibrationRecord{0, 0, 0};
}

void capture_binding(int32_t code) {
    // Releases, motion within thresholds, ... and a code without a name, which
    // the file could not hold: capture goes on.
    if (code == KEL_UNUSED || kel_input_name(code) == nullptr) return;
    menu.capture = 0;
    const int button = shown_button(menu.cursor_row - 2);
    const int binding = menu.cursor_column - 1;
    if (button < 0 || binding < 0 || binding > 1) return;
    kel_bindings[button][binding] = static_cast<int16_t>(code);
}

namespace {

bool ends_calibration(int32_t code) {
    return code == KELK_z || code == KELJ1_BUTTON0 || code == KELK_SPACE || code == KELK_RETURN;
}

// Thresholds from the extremes: the smaller of the point four fifths of the
// way across and the point halfway from rest, on each side.  int32_t
// division truncates toward zero.
void apply_thresholds(int joy) {
    for (int axis = 0; axis < 2; ++axis) {
        const int32_t M = calibration[joy][axis].maximum;
        const int32_t m = calibration[joy][axis].minimum;
        const int32_t R = calibration[joy][axis].rest;
        kel_pos_threshold[joy][axis] = std::min((4 * M + m) / 5, (M + R) / 2);
        kel_neg_threshold[joy][axis] = std::min((-M - 4 * m) / 5, (-m - R) / 2);
    }
}

}  // namespace

void calibrate_joystick(const SDL_Event *event) {
    const int32_t code = kel_translate_event(event);  // against the thresholds before this event
    const int joy = threshold_joystick(menu.cursor_row);
    assert(joy < 2);
    if (joy < 0 || joy > 1) return;

    if (event->type == SDL_JOYAXISMOTION && event->jaxis.which == joy && event->jaxis.axis < 2) {
        CalibrationRecord &record = calibration[joy][event->jaxis.axis];
        const int16_t v = event->jaxis.value;
        if (v > record.maximum) record.maximum = v;
        if (v < record.minimum) record.minimum = v;
    }
    apply_thresholds(joy);
    std::snprintf(menu.status, sizeof menu.status, "LEFT: %d, DOWN: %d, UP: %d, RIGHT: %d",
                  static_cast<int>(kel_neg_threshold[joy][0]), static_cast<int>(kel_pos_threshold[joy][1]),
                  static_cast<int>(kel_neg_threshold[joy][1]), static_cast<int>(kel_pos_threshold[joy][0]));
    if (ends_calibration(code)) menu.capture = 0;
}
