/* The daemon core's hex dump of bytes for its log lines. */
#ifndef MCORE_OV_HEXDUMP_H
#define MCORE_OV_HEXDUMP_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Hex dump: at most 486 bytes are shown; " Truncated" follows for 490 or
 * more. Writes within size (NUL included); returns the text length. */
#define HEX_DUMP_MAX_BYTES 486
#define HEX_DUMP_TRUNCATE_AT 490
size_t hex_dump_text(char *buffer, size_t size, const uint8_t *bytes, size_t count);

#ifdef __cplusplus
}
#endif

#endif
