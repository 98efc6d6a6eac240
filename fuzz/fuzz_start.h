// The start-up that the fuzz targets share: fuzz_start.cpp's
// LLVMFuzzerInitialize starts SDL's video on its dummy driver, then calls
// the target's own fuzz_target_start.
#ifndef KELMOR_FUZZ_START_H
#define KELMOR_FUZZ_START_H

// What a target sets up once, before its first input; aborts on a failure.
void fuzz_target_start();

#endif
