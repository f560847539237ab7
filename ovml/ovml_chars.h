/* Character classes that the boundary scanner and the tree builder must
 * agree on byte for byte: where one accepts a character reference or white
 * space, the other reads it the same way. */
#ifndef OVML_CHARS_H
#define OVML_CHARS_H

/* The highest code point a character reference may name: the scanner and
 * the builder refuse references beyond it, so the printer writes none. */
#define OVML_CODE_POINT_MAX 0x10FFFFu

static inline int ovml_is_space(int c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

/* The value of digit c in base 10 or 16, or -1 when it is not one. */
static inline int ovml_digit_value(int c, unsigned base)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (base == 16 && c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (base == 16 && c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

#endif
