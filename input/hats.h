// Whether hat switches read as directions (hats.cpp).  Internal to the
// library.
#ifndef KEL_HATS_H
#define KEL_HATS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Hat switches as directions (kel_set_hat_directions); 0 while off.
extern int32_t kel_hats_on;

#ifdef __cplusplus
}
#endif

#endif
