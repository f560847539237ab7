/* The daemon core's bounded formatter. Besides the integer, string,
 * character, pointer and fixed-point conversions it prints addresses and
 * prefixes from their packed form: %r (4 address bytes), %R (16 address
 * bytes), %P (IPv4 prefix), %Q (IPv6 prefix), %O (prefix of either family).
 * It writes at most size - 1 characters and a NUL, and returns the length
 * the whole output has. Integer conversions format 32-bit values, except
 * with the C library's 64-bit length modifiers ll, z and j, which read and
 * format the whole value as the C library does. */
#ifndef MCORE_CORE_FORMAT_H
#define MCORE_CORE_FORMAT_H

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Flags of a conversion directive. */
#define FMT_FLAG_LEFT 0x01
#define FMT_FLAG_ZERO 0x02
#define FMT_FLAG_PLUS 0x04
#define FMT_FLAG_SPACE 0x08
#define FMT_FLAG_ALT 0x10

/* Length modifiers. */
#define FMT_LEN_NONE 0
#define FMT_LEN_H 1
#define FMT_LEN_L 2
#define FMT_LEN_BIG_L 3
#define FMT_LEN_LL 4
#define FMT_LEN_Z 5
#define FMT_LEN_J 6

struct format_spec {
    uint8_t flags;
    uint8_t width_from_arg;
    int32_t width;
    int32_t precision; /* -1: none given */
    uint8_t length;
    char conversion;
};

int32_t core_vsnprintf(char *buffer, size_t size, const char *format, va_list args);
int32_t core_snprintf(char *buffer, size_t size, const char *format, ...);

#ifdef __cplusplus
}
#endif

#endif
