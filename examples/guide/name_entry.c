/* name_entry.c - the player's name as typed: the characters of each frame
 * from kel_next_char, with shift, the keyboard layout and key repeat already
 * applied by SDL, so that the game never turns keys back into letters. */
#include "name_entry.h"

#include <stdio.h>
#include <string.h>

/* Appends a character of SDL's 16-bit unicode field as UTF-8, when it fits
 * whole.  Surrogate halves and control characters are not kept. */
static void append(struct name_entry *entry, int32_t c)
{
    char bytes[3];
    size_t n, length = strlen(entry->text);

    if (c < 32 || c == 127 || (c >= 0xD800 && c <= 0xDFFF))
        return;
    if (c < 0x80) {
        bytes[0] = (char)c;
        n = 1;
    } else if (c < 0x800) {
        bytes[0] = (char)(0xC0 | (c >> 6));
        bytes[1] = (char)(0x80 | (c & 0x3F));
        n = 2;
    } else {
        bytes[0] = (char)(0xE0 | (c >> 12));
        bytes[1] = (char)(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = (char)(0x80 | (c & 0x3F));
        n = 3;
    }
    if (length + n < NAME_BYTES) {
        memcpy(entry->text + length, bytes, n);
        entry->text[length + n] = '\0';
    }
}

/* Backspace takes away the last character, all of its UTF-8 bytes. */
static void erase(struct name_entry *entry)
{
    size_t length = strlen(entry->text);

    while (length > 0 && (entry->text[length - 1] & 0xC0) == 0x80)
        --length;
    if (length > 0)
        --length;
    entry->text[length] = '\0';
}

void name_entry_start(struct name_entry *entry)
{
    entry->active = 1;
    entry->text[0] = '\0';
    kel_set_text_input(1);
    printf("Type your name, then Return\n");
}

int name_entry_frame(struct name_entry *entry)
{
    int32_t c;

    if (!entry->active)
        return 0;
    /* Every character of the frame, in the order typed: at 20 frames a
     * second a fast typist puts several into one. */
    while ((c = kel_next_char()) != 0) {
        if (c == '\r') {
            entry->active = 0;
            kel_set_text_input(0);
            printf("Name: %s\n", entry->text);
            return 1;
        }
        if (c == '\b')
            erase(entry);
        else
            append(entry, c);
    }
    return 0;
}
