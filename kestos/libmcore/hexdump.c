/* Hex dumps of bytes for the daemons' log lines. */
#include <stdio.h>
#include <string.h>

#include "ov_hexdump.h"

/* Writes bytes as spaced upper-case hex, sixteen to a line, and returns the text length. A piece
   that does not fit ends the dump, so the text stays terminated and holds whole bytes. */
size_t hex_dump_text(char *buffer, size_t size, const uint8_t *bytes, size_t count)
{
    size_t len = 0;
    if (size == 0) {
        return 0;
    }
    buffer[0] = '\0';
    size_t shown = count < HEX_DUMP_MAX_BYTES ? count : HEX_DUMP_MAX_BYTES;
    for (size_t i = 0; i < shown; ++i) {
        char piece[8];
        int n = snprintf(piece, sizeof piece, i + 1 < shown ? "%02X " : "%02X", bytes[i]);
        if ((i + 1) % 16 == 0 && i + 1 < shown) {
            /* Replaces the trailing space with a line break and tab; the third byte copied is the
               NUL, so the piece grows from 3 characters to 4. */
            memcpy(piece + n - 1, "\n\t", 3);
            n += 1;
        }
        if (len + (size_t)n >= size) {
            return len;
        }
        memcpy(buffer + len, piece, (size_t)n + 1);
        len += (size_t)n;
    }
    /* Every byte left out is announced, not only from 490 on. */
    if (count > shown) {
        static const char more[] = " Truncated";
        if (len + sizeof more - 1 < size) {
            memcpy(buffer + len, more, sizeof more);
            len += sizeof more - 1;
        }
    }
    return len;
}
