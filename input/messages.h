// The library's one message entry point (messages.cpp).  Internal to the
// library.
#ifndef KEL_MESSAGES_H
#define KEL_MESSAGES_H

#ifdef __cplusplus
extern "C" {
#endif

// Every message of the library: formatted as printf does and handed whole to
// the game's handler (kel_set_message_handler), or printed to standard output
// and flushed.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void kel_message(const char *format, ...);

#ifdef __cplusplus
}
#endif

#endif
