// Where the library's messages go: standard output, or the game's handler.
#include "kelmor.h"
#include "messages.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
// Set by kel_set_message_handler; null prints to standard output.
void (*message_handler)(const char *text, void *data) = nullptr;
void *message_data = nullptr;
}  // namespace

extern "C" KELMOR_API void kel_set_message_handler(void (*handler)(const char *text, void *data),
                                                   void *data) {
    message_handler = handler;
    // Clearing the handler drops the data pointer too, so nothing of the game's stays referenced.
    message_data = handler ? data : nullptr;
}

extern "C" void kel_message(const char *format, ...) {
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up args, so a second pass over a long message needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string large;
    const char *text = small;
    if (length < 0) {
        text = "Kelmor: message could not be formatted\n";
    } else if (static_cast<size_t>(length) >= sizeof small) {
        // length leaves out the terminator: 255 characters still fit in small, while 256 come here
        // and get 257 bytes.
        large.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(&large[0], large.size(), format, again);
        text = large.c_str();
    }
    va_end(again);
    if (message_handler) {
        // text points into this call's own buffers, so a handler must copy whatever it keeps after
        // returning.
        message_handler(text, message_data);
        return;
    }
    std::fputs(text, stdout);
    std::fflush(stdout);
}
