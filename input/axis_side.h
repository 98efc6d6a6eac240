// Which side of its thresholds an axis position is on: the one rule that the
// poll, the step, the translation of an event and the kept events share.
// Internal to the library.
#ifndef KEL_AXIS_SIDE_H
#define KEL_AXIS_SIDE_H

#include <stdint.h>

#include "kelmor.h"

// -1, 0 or +1 for a position of axis 0 or 1 of joystick 0 or 1 against its
// thresholds: +1 above the positive one, -1 below the negative one (widened,
// so that a threshold of INT32_MIN negates), 0 between them and also when
// both are passed.
inline int kel_axis_side(int joystick, int axis, int32_t position) {
    return (position > kel_pos_threshold[joystick][axis] ? 1 : 0) -
           (position < -static_cast<int64_t>(kel_neg_threshold[joystick][axis]) ? 1 : 0);
}

#endif
