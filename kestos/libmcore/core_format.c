/* Bounded formatter: every piece is written only as far as the room left
 * before the buffer's last byte, and counted whole. */
#include "core_format.h"

#include <math.h>
#include <stdint.h>
#include <string.h>
#include <sys/types.h>

#include "prefix.h"

/* Formats printf-style text into a bounded buffer, with extra conversions for IPv4 and IPv6
   addresses and prefixes. core_vsnprintf walks the format, runs each directive through a small
   state machine into a format_spec, and passes it to fmt_convert, which takes the argument and
   picks a writer. The writers send their output through out_char, out_text and out_repeat, which
   share this struct: written stops at room, while total goes on counting what a large enough
   buffer would have received. */
struct fmt_out {
    char *buf;
    size_t room; /* characters that may still be written (NUL excluded) */
    size_t written;
    int32_t total;
};

/* The count saturates rather than wrap on absurd widths. */
static void out_count(struct fmt_out *o, long n)
{
    o->total = n > INT32_MAX - o->total ? INT32_MAX : o->total + (int32_t)n;
}

/* A character that finds no room is dropped but still counted, which is how the caller learns the
   length it would have needed. */
static void out_char(struct fmt_out *o, char c)
{
    if (o->written < o->room) {
        o->buf[o->written++] = c;
    }
    out_count(o, 1);
}

static void out_text(struct fmt_out *o, const char *s, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        out_char(o, s[i]);
    }
}

static void out_repeat(struct fmt_out *o, char c, long n)
{
    /* Callers pass width minus content without clamping, so a negative count is normal and means
       no padding. */
    if (n <= 0) {
        return;
    }
    /* With room 9, written 7 and n 5, two characters are stored and five are counted. Filling in
       one memset keeps a huge width from looping. */
    size_t fit = o->room - o->written;
    if ((unsigned long)n < fit) {
        fit = (size_t)n;
    }
    if (fit > 0) {
        memset(o->buf + o->written, c, fit);
        o->written += fit;
    }
    out_count(o, n);
}

/* Classes of a character of a conversion directive. */
enum {
    CL_FLAGS = 1 << 1,
    CL_WIDTH = 1 << 2,
    CL_POINT = 1 << 3,
    CL_PRECISION = 1 << 4,
    CL_LENGTH = 1 << 5,
    CL_CONVERSION = 1 << 6,
    CL_PERCENT = 1 << 7
};

/* States: 0 start, 1 flags, 2 width, 3 point, 4 precision, 5 length, 6 done,
 * 7 percent. The state entered is the class's bit index. */
static const unsigned fmt_admits[8] = {
    CL_FLAGS | CL_WIDTH | CL_POINT | CL_LENGTH | CL_CONVERSION | CL_PERCENT,
    CL_FLAGS | CL_WIDTH | CL_POINT | CL_LENGTH | CL_CONVERSION,
    CL_WIDTH | CL_POINT | CL_LENGTH | CL_CONVERSION,
    CL_PRECISION,
    CL_PRECISION | CL_LENGTH | CL_CONVERSION,
    CL_CONVERSION,
    0,
    0,
};

/* A character can belong to several classes: '0' is a flag, a width digit and a precision digit at
   once. The current state, through fmt_admits, settles which one counts. */
static unsigned fmt_classes(unsigned char c)
{
    unsigned cl = 0;
    if (c == ' ' || c == '#' || c == '+' || c == '-' || c == '0') cl |= CL_FLAGS;
    if (c == '*' || (c >= '0' && c <= '9')) cl |= CL_WIDTH;
    if (c == '.') cl |= CL_POINT;
    if (c >= '0' && c <= '9') cl |= CL_PRECISION;
    /* The length letters are taken out first, so they are never conversions. */
    if (c == 'h' || c == 'l' || c == 'L' || c == 'z' || c == 'j') cl |= CL_LENGTH;
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) cl |= CL_CONVERSION;
    if (c == '%') cl |= CL_PERCENT;
    return cl;
}

/* Returns the state that c leads to, or -1 if it is not allowed there. For "%-08.3d" the states
   are 1, 1, 2, 3, 4, 6. */
static int fmt_next_state(int state, unsigned char c)
{
    if (c < 32 || c > 122) {
        return -1;
    }
    unsigned allowed = fmt_classes(c) & fmt_admits[state];
    /* The lowest admitted state wins, so a '0' right after the percent sign is a flag, whereas
       after a width digit the flag class is no longer admitted and it extends the width. */
    for (int s = 1; s <= 7; ++s) {
        if (allowed & (1u << s)) {
            return s;
        }
    }
    return -1;
}

/* Digits of v in base into area (most significant first); returns count. */
static int fmt_digits(char *area, uint64_t v, unsigned base, int upper)
{
    const char *alphabet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    /* Base 8 is the smallest in use, and 64 bits then need 22 digits. The result is not
       NUL-terminated; callers go by the returned count. */
    char tmp[24];
    int n = 0;
    do {
        tmp[n++] = alphabet[v % base];
        v /= base;
    } while (v != 0);
    for (int i = 0; i < n; ++i) {
        area[i] = tmp[n - 1 - i];
    }
    return n;
}

/* Lays out prefix, zeros, digits and spaces for one number. The sign or radix mark comes
   separately as prefix, so zeros can go between it and the digits. */
static void fmt_integer(struct fmt_out *o, const struct format_spec *sp, const char *prefix,
                        uint64_t magnitude, unsigned base, int upper)
{
    char digits[24];
    /* An explicit precision of 0 prints the value 0 as no digits at all; the prefix and the
       padding remain. */
    int nd = (sp->precision == 0 && magnitude == 0) ? 0 : fmt_digits(digits, magnitude, base, upper);
    long np = (long)strlen(prefix);
    long prec = sp->precision > 0 ? sp->precision : 0;
    long width = sp->width;
    long zeros, spaces;
    /* Left-justified output pads with spaces on the right, so the zero flag has no effect here and
       only the precision adds zeros. */
    if (sp->flags & FMT_FLAG_LEFT) {
        zeros = prec > nd ? prec - nd : 0;
        out_text(o, prefix, (size_t)np);
        out_repeat(o, '0', zeros);
        out_text(o, digits, (size_t)nd);
        out_repeat(o, ' ', width - np - zeros - nd);
        return;
    }
    if (sp->flags & FMT_FLAG_ZERO) {
        if (sp->precision < 0) {
            /* Without a precision the zeros fill the width: -5 in width 8 has a prefix of 1 and 1
               digit, so 6 zeros give "-0000005". */
            zeros = width - np - nd;
        } else {
            /* With a precision the zeros stop there and spaces fill the rest: -5 with width 8 and
               precision 3 gets 2 zeros and 4 spaces, "    -005". The width left after the prefix
               caps the precision. */
            long cap = prec < width - np ? prec : width - np;
            zeros = cap - nd;
        }
        if (zeros < 0) {
            zeros = 0;
        }
        spaces = width - np - zeros - nd;
        out_repeat(o, ' ', spaces);
        out_text(o, prefix, (size_t)np);
        out_repeat(o, '0', zeros);
        out_text(o, digits, (size_t)nd);
        return;
    }
    /* The precision sets the zeros and the width the spaces outside them: 42 with width 6 and
       precision 3 gives "   042". */
    zeros = prec > nd ? prec - nd : 0;
    out_repeat(o, ' ', width - np - zeros - nd);
    out_text(o, prefix, (size_t)np);
    out_repeat(o, '0', zeros);
    out_text(o, digits, (size_t)nd);
}

/* Text padded with spaces to the width. */
static void fmt_padded(struct fmt_out *o, const struct format_spec *sp, const char *text, size_t n,
                       int force_right)
{
    /* This goes negative when the text is wider than the field; out_repeat then adds nothing and
       the text is not cut. The zero flag is not consulted, so text is padded with spaces only. */
    long pad = (long)sp->width - (long)n;
    if ((sp->flags & FMT_FLAG_LEFT) && !force_right) {
        out_text(o, text, n);
        out_repeat(o, ' ', pad);
    } else {
        out_repeat(o, ' ', pad);
        out_text(o, text, n);
    }
}

/* Writes at most 15 characters with no NUL and returns the count; the bytes are taken in network
   order. */
static size_t fmt_ipv4_text(char *out, const uint8_t *a)
{
    size_t n = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            out[n++] = '.';
        }
        n += (size_t)fmt_digits(out + n, a[i], 10, 0);
    }
    return n;
}

/* Groups in lower-case hexadecimal; the first run of zero groups, whatever
 * its length, becomes "::" and later zero groups stay "0". */
static size_t fmt_ipv6_text(char *out, const uint8_t *a)
{
    unsigned g[8];
    for (int i = 0; i < 8; ++i) {
        g[i] = (unsigned)a[2 * i] << 8 | a[2 * i + 1];
    }
    /* The run of zero groups is g[z] up to but not including g[e]. With no zero group both end at
       8 and the loop below never meets z. An all-zero address has z 0 and e 8 and gives just "::". */
    int z = 0;
    while (z < 8 && g[z] != 0) {
        z++;
    }
    int e = z;
    while (e < 8 && g[e] == 0) {
        e++;
    }
    size_t n = 0;
    for (int i = 0; i < 8; ++i) {
        if (i == z) {
            out[n++] = ':';
            out[n++] = ':';
            /* Resumes after the run, since the loop's own increment moves i on to e. For
               2001:db8:0:0:0:0:0:1, z is 2 and e is 7, so group 7 follows the "::" directly. */
            i = e - 1;
            continue;
        }
        /* The group at e gets no colon because the "::" already ends in one. */
        if (i > 0 && i != e) {
            out[n++] = ':';
        }
        n += (size_t)fmt_digits(out + n, g[i], 16, 0);
    }
    return n;
}

/* The family comes from the caller and p->family is not read, so a conversion can impose its own. */
static size_t fmt_prefix_text(char *out, const struct prefix *p, int family)
{
    size_t n;
    if (family == PREFIX_AF_INET) {
        n = fmt_ipv4_text(out, p->u.val);
    } else {
        n = fmt_ipv6_text(out, p->u.val);
    }
    out[n++] = '/';
    n += (size_t)fmt_digits(out + n, p->prefixlen, 10, 0);
    return n;
}

/* Bounds the digit areas on both sides of the point, whatever the value or the precision asked
   for. */
#define FMT_FIXED_DIGITS 128

static void fmt_fixed(struct fmt_out *o, const struct format_spec *sp, double value)
{
    /* NaN goes out bare, without sign or padding, whatever the width. */
    if (isnan(value)) {
        out_text(o, "NaN", 3);
        return;
    }
    /* A negative precision means none was given, and 6 is the usual C default. */
    int prec = sp->precision < 0 ? 6 : sp->precision;
    const char *sign = "";
    /* The sign is split off so that the digit loops below deal with non-negative values. */
    if (value < 0) {
        sign = "-";
        value = -value;
    } else if (sp->flags & FMT_FLAG_PLUS) {
        sign = "+";
    } else if (sp->flags & FMT_FLAG_SPACE) {
        sign = " ";
    }
    if (isinf(value)) {
        /* The digit loop has no end for an infinity. */
        char text[4];
        size_t n = strlen(sign);
        memcpy(text, sign, n);
        memcpy(text + n, "Inf", 3);
        fmt_padded(o, sp, text, n + 3, 0);
        return;
    }
    double ipart;
    double frac = modf(value, &ipart);

    /* Integer digits, least significant first into the area's end; one spare
     * place in front for a carry from rounding. */
    char idig[FMT_FIXED_DIGITS + 1];
    int ni = 0;
    if (ipart == 0) {
        idig[FMT_FIXED_DIGITS - ni++] = '0';
    } else {
        /* Stopping at 127 digits fills indexes 128 down to 2 and leaves index 1 for a carry. */
        while (ipart != 0 && ni < FMT_FIXED_DIGITS - 1) {
            double q = ipart / 10;
            double qi;
            double qf = modf(q, &qi);
            /* The digit is read back from the fraction of ipart / 10, which is inexact in binary.
               For 43 the fraction of 4.3 times 10 falls just below 3, and the 0.1 keeps the cast
               from giving 2. */
            int d = (int)(qf * 10 + 0.1);
            if (d < 0) d = 0;
            if (d > 9) d = 9;
            idig[FMT_FIXED_DIGITS - ni++] = (char)('0' + d);
            ipart = qi;
        }
    }

    char fdig[FMT_FIXED_DIGITS];
    int nf = 0;
    if (prec > 0) {
        /* One digit beyond the precision is produced, only to decide the rounding. The cap leaves
           at most 127 printed decimals. */
        int produce = prec + 1 < FMT_FIXED_DIGITS ? prec + 1 : FMT_FIXED_DIGITS;
        double rem = frac;
        for (int i = 0; i < produce; ++i) {
            /* The nudge offsets binary error before truncation and is taken off again in the
               remainder. A fraction of 0.5 gives 5.01, so the digit is 5 and the remainder about
               0. */
            double t = rem * 10 + 0.01;
            int d = (int)t;
            /* The 0.01 nudge can push a digit to 10 or leave a remainder a
             * hair below 0: keep both in range. */
            if (d > 9) d = 9;
            if (d < 0) d = 0;
            fdig[i] = (char)('0' + d);
            rem = t - d - 0.01;
            if (rem < 0) rem = 0;
        }
        nf = produce - 1;
        /* Rounds half up on the decimal digits. With 9.96 and precision 1 the digits are 9 and 6:
           the 6 carries, the 9 turns to 0 and passes the carry on to the integer part. */
        if (fdig[nf] >= '5') {
            int carry = 1;
            for (int i = nf - 1; i >= 0 && carry; --i) {
                if (fdig[i] == '9') {
                    fdig[i] = '0';
                } else {
                    fdig[i]++;
                    carry = 0;
                }
            }
            /* Index 128 holds the units, so the carry moves towards lower indexes. */
            for (int i = 0; i < ni && carry; ++i) {
                char *c = &idig[FMT_FIXED_DIGITS - i];
                if (*c == '9') {
                    *c = '0';
                } else {
                    (*c)++;
                    carry = 0;
                }
            }
            /* The carry outlived the nines, so the number grows by a digit: 9.96 becomes "10.0". */
            if (carry) {
                idig[FMT_FIXED_DIGITS - ni++] = '1';
            }
        }
    }
    const char *ints = &idig[FMT_FIXED_DIGITS - ni + 1];
    long ns = (long)strlen(sign);
    /* Measured from nf, the digits really produced, and not from the precision, so the padding
       stays right when the cap applies. */
    long field = ns + ni + (nf > 0 ? 1 + nf : 0);
    long pad = sp->width - field;
    if (sp->flags & FMT_FLAG_LEFT) {
        out_text(o, sign, (size_t)ns);
        out_text(o, ints, (size_t)ni);
        if (nf > 0) {
            out_char(o, '.');
            out_text(o, fdig, (size_t)nf);
        }
        out_repeat(o, ' ', pad);
        return;
    }
    /* Spaces go before the sign and zeros after it: -1.5 with width 8, precision 2 and the zero
       flag has a field of 5 and comes out as "-0001.50". */
    if (!(sp->flags & FMT_FLAG_ZERO)) {
        out_repeat(o, ' ', pad);
    }
    out_text(o, sign, (size_t)ns);
    if (sp->flags & FMT_FLAG_ZERO) {
        out_repeat(o, '0', pad);
    }
    out_text(o, ints, (size_t)ni);
    if (nf > 0) {
        out_char(o, '.');
        out_text(o, fdig, (size_t)nf);
    }
}

/* Takes exactly one argument and writes it. The list is passed by pointer so that the caller's
   position advances for the next directive; a case that reads the wrong type would shift the
   arguments after it. */
static void fmt_convert(struct fmt_out *o, struct format_spec *sp, va_list *ap)
{
    /* Holds a single character or the longest address text: 39 characters of IPv6, a slash and the
       prefix length. */
    char text[64];
    size_t n;
    switch (sp->conversion) {
    case 'd':
    case 'i': {
        int64_t v;
        switch (sp->length) {
        case FMT_LEN_L:
            /* A single l reads a long, as the caller passed it, but keeps the low 32 bits. Where
               long has 64 bits, 4294967297 prints as 1. */
            v = (int32_t)(uint32_t)va_arg(*ap, long);
            break;
        case FMT_LEN_LL:
            v = va_arg(*ap, long long);
            break;
        case FMT_LEN_Z:
            v = va_arg(*ap, ssize_t);
            break;
        case FMT_LEN_J:
            v = va_arg(*ap, intmax_t);
            break;
        default:
            v = va_arg(*ap, int);
            break;
        }
        const char *prefix = v < 0 ? "-" : (sp->flags & FMT_FLAG_PLUS) ? "+"
                                         : (sp->flags & FMT_FLAG_SPACE) ? " " : "";
        /* Negated in unsigned arithmetic: the most negative value has no
         * positive twin. */
        uint64_t mag = v < 0 ? (uint64_t)0 - (uint64_t)v : (uint64_t)v;
        fmt_integer(o, sp, prefix, mag, 10, 0);
        return;
    }
    case 'u':
    case 'o':
    case 'x':
    case 'X': {
        uint64_t v;
        switch (sp->length) {
        case FMT_LEN_L:
            /* The same 32-bit cut without a sign: an unsigned long with all bits set prints as
               4294967295. */
            v = (uint32_t)va_arg(*ap, unsigned long);
            break;
        case FMT_LEN_LL:
            v = va_arg(*ap, unsigned long long);
            break;
        case FMT_LEN_Z:
            v = va_arg(*ap, size_t);
            break;
        case FMT_LEN_J:
            v = va_arg(*ap, uintmax_t);
            break;
        default:
            v = va_arg(*ap, unsigned int);
            break;
        }
        const char *prefix = "";
        unsigned base = 10;
        if (sp->conversion == 'o') {
            base = 8;
            prefix = (sp->flags & FMT_FLAG_ALT) ? "0" : "";
        } else if (sp->conversion == 'x') {
            base = 16;
            prefix = (sp->flags & FMT_FLAG_ALT) ? "0x" : "";
        } else if (sp->conversion == 'X') {
            base = 16;
            prefix = (sp->flags & FMT_FLAG_ALT) ? "0X" : "";
        }
        fmt_integer(o, sp, prefix, v, base, sp->conversion == 'X');
        return;
    }
    case 'p': {
        void *p = va_arg(*ap, void *);
        if (p == NULL) {
            /* The last argument makes the null pointer text align right even when the left flag is
               set. */
            fmt_padded(o, sp, "(nil)", 5, 1);
            return;
        }
        fmt_integer(o, sp, "0x", (uint64_t)(uintptr_t)p, 16, 0);
        return;
    }
    case 'c':
        text[0] = (char)(unsigned char)va_arg(*ap, int);
        /* The length is given as 1, so a zero character is written and counted like any other. */
        fmt_padded(o, sp, text, 1, 0);
        return;
    case 's': {
        const char *s = va_arg(*ap, const char *);
        if (s == NULL) {
            s = "(null)";
        }
        /* With a precision the scan stops there, so the string needs no NUL within that many
           characters. The precision also cuts the null text: "%.3s" gives "(nu". */
        n = sp->precision >= 0 ? strnlen(s, (size_t)sp->precision) : strlen(s);
        fmt_padded(o, sp, s, n, 0);
        return;
    }
    case 'f':
        fmt_fixed(o, sp, va_arg(*ap, double));
        return;
    case 'r':
    case 'R':
    case 'P':
    case 'Q':
    case 'O': {
        const void *p = va_arg(*ap, const void *);
        if (p == NULL) {
            fmt_padded(o, sp, "(null)", 6, 0);
            return;
        }
        if (sp->conversion == 'r') {
            n = fmt_ipv4_text(text, p);
        } else if (sp->conversion == 'R') {
            n = fmt_ipv6_text(text, p);
        } else {
            const struct prefix *pfx = p;
            /* P and Q fix the family themselves, and O takes it from the prefix. */
            int family = sp->conversion == 'P' ? PREFIX_AF_INET
                         : sp->conversion == 'Q' ? PREFIX_AF_INET6 : pfx->family;
            if (family != PREFIX_AF_INET && family != PREFIX_AF_INET6) {
                /* An unknown family gives empty text, which is still padded to the width. */
                n = 0;
            } else {
                n = fmt_prefix_text(text, pfx, family);
            }
        }
        fmt_padded(o, sp, text, n, 0);
        return;
    }
    default:
        break;
    }
}

/* Must list the same letters as the switch in fmt_convert: a letter listed here without a case
   there would print nothing and leave its argument unread. The zero test is needed because strchr
   also finds the terminator. */
static int fmt_has_writer(char c)
{
    return c != '\0' && strchr("diuoxXpcsfrRPQO", c) != NULL;
}

static int32_t fmt_decimal(const char *s, size_t n)
{
    int64_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            v = v * 10 + (s[i] - '0');
            /* Clamping after each digit keeps v small enough that the next multiplication cannot
               overflow 64 bits, however long the digit run is. */
            if (v > INT32_MAX / 2) {
                v = INT32_MAX / 2; /* a width beyond any buffer */
            }
        }
    }
    return (int32_t)v;
}

int32_t core_vsnprintf(char *buffer, size_t size, const char *format, va_list args)
{
    /* One byte is held back for the NUL. With size 0 the room is 0 and the buffer is never
       touched, so the call just measures. */
    struct fmt_out o = { buffer, size > 0 ? size - 1 : 0, 0, 0 };
    va_list ap;
    /* Works on a copy, so the caller's list is not advanced. */
    va_copy(ap, args);
    const char *p = format;
    while (*p != '\0') {
        if (*p != '%') {
            out_char(&o, *p++);
            continue;
        }
        const char *start = p++;
        struct format_spec sp = { 0, 0, 0, -1, FMT_LEN_NONE, 0 };
        int state = 0;
        const char *run = p; /* characters of the current state */
        int invalid = 0;
        while (state != 6 && state != 7) {
            if (*p == '\0') {
                break;
            }
            /* "ll" is the one length modifier of two characters: a
             * second l after an l stays in the length state. */
            if (state == 5 && *p == 'l' && sp.length == FMT_LEN_L && p[-1] == 'l' && p - run == 1) {
                sp.length = FMT_LEN_LL;
                p++;
                continue;
            }
            int next = fmt_next_state(state, (unsigned char)*p);
            if (next < 0) {
                invalid = 1;
                break;
            }
            /* A number is read when its state is left, once the run of digits is complete. In
               "%-10.3f" the point closes "10" as the width and the f closes "3" as the precision. */
            if (next != state) {
                /* Interpret the characters of the state being left. */
                size_t len = (size_t)(p - run);
                if (state == 2) {
                    /* A star anywhere in the run makes the whole width come from an argument. */
                    if (memchr(run, '*', len) != NULL) {
                        sp.width_from_arg = 1;
                    } else {
                        sp.width = fmt_decimal(run, len);
                    }
                } else if (state == 4) {
                    sp.precision = fmt_decimal(run, len);
                }
                run = p;
                state = next;
            }
            if (state == 1) {
                switch (*p) {
                case '-': sp.flags |= FMT_FLAG_LEFT; break;
                case '0': sp.flags |= FMT_FLAG_ZERO; break;
                case '+': sp.flags |= FMT_FLAG_PLUS; break;
                case ' ': sp.flags |= FMT_FLAG_SPACE; break;
                case '#': sp.flags |= FMT_FLAG_ALT; break;
                }
            } else if (state == 5) {
                sp.length = *p == 'h'   ? FMT_LEN_H
                            : *p == 'l' ? FMT_LEN_L
                            : *p == 'z' ? FMT_LEN_Z
                            : *p == 'j' ? FMT_LEN_J
                                        : FMT_LEN_BIG_L;
            } else if (state == 6) {
                sp.conversion = *p;
            }
            p++;
        }
        if (invalid) {
            /* The directive up to and including the refused character
             * comes out as it is. */
            out_text(&o, start, (size_t)(p - start + 1));
            p++;
            continue;
        }
        /* Reached only when the second percent sign directly follows the first; with anything
           between them, as in "%5%", the directive is refused and copied. */
        if (state == 7) {
            out_char(&o, '%');
            continue;
        }
        if (state != 6) {
            break; /* cut off by the end of the format: dropped */
        }
        /* An unsupported letter is copied out with its directive. M and N also use up an int,
           which keeps the later arguments in step. */
        if (!fmt_has_writer(sp.conversion)) {
            if (sp.conversion == 'M' || sp.conversion == 'N') {
                (void)va_arg(ap, int);
            }
            out_text(&o, start, (size_t)(p - start));
            continue;
        }
        /* A width argument stands before the value in the list, so it must be read before
           fmt_convert runs. */
        if (sp.width_from_arg) {
            int w = va_arg(ap, int);
            if (w < 0) {
                /* As the C library does: a negative width left-justifies. */
                sp.flags |= FMT_FLAG_LEFT;
                /* INT32_MIN cannot be negated in an int, so it becomes the largest width instead. */
                w = w == INT32_MIN ? INT32_MAX : -w;
            }
            sp.width = w;
        }
        /* Without a width there is nothing to pad, and the left branch of fmt_integer applies the
           precision in full. Its zero-flag branch would cap "%0.5d" at a width of 0 and lose the
           zeros. */
        if (sp.width == 0) {
            sp.flags |= FMT_FLAG_LEFT;
        }
        fmt_convert(&o, &sp, &ap);
    }
    va_end(ap);
    if (size > 0) {
        /* written never exceeds size - 1, so the NUL fits even after truncation. */
        buffer[o.written] = '\0';
    }
    return o.total;
}

int32_t core_snprintf(char *buffer, size_t size, const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    int32_t n = core_vsnprintf(buffer, size, format, ap);
    va_end(ap);
    return n;
}
