// Words for a load's result, for a game to show its player.
#include "kelmor.h"

extern "C" const char *kel_load_error_text(int32_t error) {
    switch (error) {
    case KEL_LOAD_OK:
        return "loaded";
    case KEL_LOAD_NO_FILE:
        return "no such file";
    case KEL_LOAD_UNREADABLE:
        return "cannot be read";
    case KEL_LOAD_BAD_FORMAT:
        return "a line is not in the configuration format";
    case KEL_LOAD_NO_MEMORY:
        return "out of memory";
    default:
        return "unknown load result";
    }
}
