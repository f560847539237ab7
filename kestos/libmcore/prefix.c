/* Prefix records, address arithmetic and address ranges. */
#include "prefix.h"

#include <arpa/inet.h>
#include <assert.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "pal_memory.h"
#include "sockunion.h"

/* Parses, prints, compares and masks IPv4 and IPv6 prefixes, converts between masks and lengths,
   and steps through runs of adjacent prefixes. Addresses stay in network order, so the same byte
   loops serve both families, and the table below masks the last, partial byte. Text and socket
   addresses enter through the str2prefix and sockunion_to_prefix functions. A range has to go
   through its init function before set or next is called: set works out element i afresh from the
   stored first prefix, and next calls set with a running counter. */
const uint8_t prefix_maskbit[9] = { 0x00, 0x80, 0xc0, 0xe0, 0xf0, 0xf8, 0xfc, 0xfe, 0xff };

struct prefix *prefix_new(void)
{
    return pal_mem_zalloc(MTYPE_PREFIX, sizeof(struct prefix));
}

void prefix_free(struct prefix *p)
{
    pal_mem_free(MTYPE_PREFIX, p);
}

struct prefix_ipv4 *prefix_ipv4_new(void)
{
    struct prefix_ipv4 *p = pal_mem_zalloc(MTYPE_PREFIX_IPV4, sizeof *p);
    if (p != NULL) {
        p->family = PREFIX_AF_INET;
    }
    return p;
}

void prefix_ipv4_free(struct prefix_ipv4 *p)
{
    pal_mem_free(MTYPE_PREFIX_IPV4, p);
}

struct prefix_ipv6 *prefix_ipv6_new(void)
{
    struct prefix_ipv6 *p = pal_mem_zalloc(MTYPE_PREFIX_IPV6, sizeof *p);
    if (p != NULL) {
        p->family = PREFIX_AF_INET6;
    }
    return p;
}

void prefix_ipv6_free(struct prefix_ipv6 *p)
{
    pal_mem_free(MTYPE_PREFIX_IPV6, p);
}

/* Address bytes carried by a family; families 0 and 1 are the core's own
 * 8- and 9-byte forms. */
static size_t prefix_copy_size(int family)
{
    switch (family) {
    case PREFIX_AF_INET: return 4;
    case PREFIX_AF_INET6: return 16;
    case 0: return 8;
    case 1: return 9;
    default: return 0;
    }
}

/* Copies only as many address bytes as the source family carries, so later bytes of dest->u keep
   their old contents. An IPv4 source changes the first 4 bytes and no more, and a family unknown
   to prefix_copy_size changes none. */
void prefix_copy(struct prefix *dest, const struct prefix *src)
{
    dest->family = src->family;
    dest->prefixlen = src->prefixlen;
    dest->pad1 = src->pad1;
    dest->pad2 = src->pad2;
    dest->extra = src->extra;
    memcpy(dest->u.val, src->u.val, prefix_copy_size(src->family));
}

int prefix_addr_size(int family)
{
    return family == PREFIX_AF_INET ? 4 : family == PREFIX_AF_INET6 ? 16 : 0;
}

int prefix_same(const struct prefix *a, const struct prefix *b)
{
    if (a->family != b->family || a->prefixlen != b->prefixlen) {
        return 0;
    }
    int n = prefix_addr_size(a->family);
    return n != 0 && memcmp(a->u.val, b->u.val, (size_t)n) == 0;
}

/* 1 when the first bits bits of a and b agree. */
static int prefix_bits_agree(const uint8_t *a, const uint8_t *b, int bits)
{
    int bytes = bits / 8;
    if (memcmp(a, b, (size_t)bytes) != 0) {
        return 0;
    }
    int rest = bits % 8;
    /* The partial byte is read only when rest is not 0, because at /32 or /128 the index would lie
       just past the address. For /20, two whole bytes are compared and then the third under 0xf0. */
    return rest == 0 || ((a[bytes] ^ b[bytes]) & prefix_maskbit[rest]) == 0;
}

static int prefix_len_valid(const struct prefix *p)
{
    return prefix_addr_size(p->family) * 8 >= p->prefixlen;
}

int prefix_match(const struct prefix *network, const struct prefix *p)
{
    if (network->family != p->family || p->prefixlen < network->prefixlen ||
        !prefix_len_valid(network)) {
        return 0;
    }
    return prefix_bits_agree(network->u.val, p->u.val, network->prefixlen);
}

/* Returns 0 for equal and 1 for anything else, so the result gives no order to sort by. Bits
   beyond the length are ignored. */
int prefix_cmp(const struct prefix *a, const struct prefix *b)
{
    if (a->family != b->family || a->prefixlen != b->prefixlen || !prefix_len_valid(a)) {
        return 1;
    }
    return prefix_bits_agree(a->u.val, b->u.val, a->prefixlen) ? 0 : 1;
}

int prefix_is_default_ipv4(const struct prefix *p)
{
    return p->u.prefix4.s_addr == 0 && p->prefixlen == 0;
}

const char *prefix_family_name(const struct prefix *p)
{
    return p->family == PREFIX_AF_INET ? "inet" : p->family == PREFIX_AF_INET6 ? "inet6" : "unspec";
}

int afi_to_family(int afi)
{
    return afi == AFI_IP ? PREFIX_AF_INET : afi == AFI_IP6 ? PREFIX_AF_INET6 : 0;
}

int family_to_afi(int family)
{
    return family == PREFIX_AF_INET ? AFI_IP : family == PREFIX_AF_INET6 ? AFI_IP6 : 0;
}

static int leading_ones(const uint8_t *bytes, int n)
{
    int len = 0;
    for (int i = 0; i < n; ++i) {
        uint8_t b = bytes[i];
        if (b == 0xff) {
            len += 8;
            continue;
        }
        while (b & 0x80) {
            len++;
            b = (uint8_t)(b << 1);
        }
        break;
    }
    return len;
}

int masklen_ipv4(struct in_addr mask)
{
    return leading_ones((const uint8_t *)&mask.s_addr, 4);
}

int masklen_ipv6(const struct in6_addr *mask)
{
    return leading_ones(mask->s6_addr, 16);
}

static void mask_bytes(uint8_t *out, int n, int length)
{
    for (int i = 0; i < n; ++i) {
        /* The part of the length left at this byte. Length 20 gives 20, 12, 4 and -4, and so the
           bytes 255, 255, 0xf0 and 0. */
        int bits = length - 8 * i;
        out[i] = bits >= 8 ? 0xff : bits <= 0 ? 0 : prefix_maskbit[bits];
    }
}

void masklen_to_ipv4_mask(int length, struct in_addr *out)
{
    mask_bytes((uint8_t *)&out->s_addr, 4, length);
}

void masklen_to_ipv6_mask(int length, struct in6_addr *out)
{
    mask_bytes(out->s6_addr, 16, length);
}

static void clear_bits_beyond(uint8_t *bytes, int n, int length)
{
    for (int i = 0; i < n; ++i) {
        int bits = length - 8 * i;
        if (bits <= 0) {
            bytes[i] = 0;
        } else if (bits < 8) {
            bytes[i] &= prefix_maskbit[bits];
        }
    }
}

void apply_mask_ipv4(struct prefix *p)
{
    clear_bits_beyond(p->u.val, 4, p->prefixlen);
}

void apply_mask_ipv6(struct prefix *p)
{
    clear_bits_beyond(p->u.val, 16, p->prefixlen);
}

/* Does nothing for other families. The two functions it calls do not check the family, so direct
   callers must know it. */
void apply_mask(struct prefix *p)
{
    if (p->family == PREFIX_AF_INET) {
        apply_mask_ipv4(p);
    } else if (p->family == PREFIX_AF_INET6) {
        apply_mask_ipv6(p);
    }
}

void apply_classful_mask_ipv4(struct prefix *p)
{
    if (p->prefixlen == IPV4_MAX_BITLEN) {
        return;
    }
    uint8_t first = p->u.val[0];
    p->prefixlen = first >= 192 && first <= 223 ? 24 : first >= 128 && first <= 191 ? 16 : 8;
    apply_mask_ipv4(p);
}

int prefix_network_match(const struct prefix *p, const struct prefix *q)
{
    if (p->family != q->family) {
        return -1;
    }
    struct prefix masked;
    prefix_copy(&masked, q);
    masked.prefixlen = p->prefixlen;
    apply_mask(&masked);
    int n = prefix_addr_size(p->family);
    if (memcmp(masked.u.val, p->u.val, (size_t)n) != 0) {
        return -1;
    }
    return p->prefixlen == q->prefixlen ? 1 : 0;
}

/* Returns buffer in every case: untouched when size is 0, empty when the address cannot be
   formatted, and cut short when size is too small for the text. */
char *prefix2str(const struct prefix *p, char *buffer, size_t size)
{
    char text[8192];
    if (size == 0) {
        return buffer;
    }
    if (core_inet_ntop(p->family, p->u.val, text, sizeof text) == NULL) {
        buffer[0] = '\0';
        return buffer;
    }
    snprintf(buffer, size, "%s/%d", text, p->prefixlen);
    return buffer;
}

/* Splits "address[/length]"; the length must be decimal digits no larger
 * than max_len. */
static int str2prefix_family(const char *text, struct prefix *out, int family, int max_len)
{
    char address[64];
    const char *slash = strchr(text, '/');
    size_t alen = slash != NULL ? (size_t)(slash - text) : strlen(text);
    if (alen >= sizeof address) {
        return 0;
    }
    memcpy(address, text, alen);
    address[alen] = '\0';
    struct prefix p;
    memset(&p, 0, sizeof p);
    if (core_inet_pton(family == PREFIX_AF_INET ? AF_INET : AF_INET6, address, p.u.val) != 1) {
        return 0;
    }
    int length = max_len;
    if (slash != NULL) {
        const char *digits = slash + 1;
        size_t n = strlen(digits);
        /* text_is_digits accepts an empty string, so n == 0 is tested separately and a bare
           trailing slash is refused. Three digits at most keep atoi far from overflow; 999 passes
           here and is then stopped by max_len. */
        if (n == 0 || n > 3 || !text_is_digits(digits)) {
            return 0;
        }
        length = atoi(digits);
        if (length > max_len) {
            return 0;
        }
    }
    p.family = (uint8_t)family;
    p.prefixlen = (uint8_t)length;
    prefix_copy(out, &p);
    return 1;
}

int str2prefix_ipv4(const char *text, struct prefix *out)
{
    return str2prefix_family(text, out, PREFIX_AF_INET, IPV4_MAX_BITLEN);
}

int str2prefix_ipv6(const char *text, struct prefix *out)
{
    return str2prefix_family(text, out, PREFIX_AF_INET6, IPV6_MAX_BITLEN);
}

int str2prefix(const char *text, struct prefix *out)
{
    return str2prefix_ipv4(text, out) || str2prefix_ipv6(text, out);
}

/* Makes a host prefix, /32 or /128, which the caller releases with prefix_free. NULL stands for an
   unsupported family as well as for a failed allocation. */
struct prefix *sockunion_to_prefix(const union sockunion *su)
{
    struct prefix *p;
    if (su->sa.sa_family == AF_INET) {
        p = prefix_new();
        if (p != NULL) {
            p->family = PREFIX_AF_INET;
            p->prefixlen = IPV4_MAX_BITLEN;
            p->u.prefix4 = su->sin.sin_addr;
        }
        return p;
    }
    if (su->sa.sa_family == AF_INET6) {
        p = prefix_new();
        if (p != NULL) {
            p->family = PREFIX_AF_INET6;
            p->prefixlen = IPV6_MAX_BITLEN;
            p->u.prefix6 = su->sin6.sin6_addr;
        }
        return p;
    }
    return NULL;
}

struct prefix *sockunion_to_prefix_masked(const union sockunion *su, const union sockunion *mask)
{
    struct prefix *p = sockunion_to_prefix(su);
    if (p == NULL || mask == NULL) {
        return p;
    }
    if (p->family == PREFIX_AF_INET) {
        p->prefixlen = (uint8_t)masklen_ipv4(mask->sin.sin_addr);
    } else {
        p->prefixlen = (uint8_t)masklen_ipv6(&mask->sin6.sin6_addr);
    }
    return p;
}

static int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int hex_to_bytes16(const char *text, uint8_t out[16])
{
    for (int i = 0; i < 16; ++i) {
        int hi = hex_digit(text[2 * i]);
        /* The second digit is read only after a valid first one, so a text that ends early is not
           read beyond its terminator. */
        int lo = hi < 0 ? -1 : hex_digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return -1;
        }
        out[i] = (uint8_t)(hi << 4 | lo);
    }
    return 0;
}

int text_is_digits(const char *text)
{
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') {
            return 0;
        }
    }
    return 1;
}

/* Adds b into a. Word 3 is the least significant and the words are ordinary integers, not network
   order. Adding 1 to {0, 0, 0, 0xffffffff} leaves {0, 0, 1, 0} and returns 0; a return of 1 means
   the sum passed 128 bits. */
uint32_t ipv6_add(uint32_t a[4], const uint32_t b[4])
{
    uint64_t carry = 0;
    for (int i = 3; i >= 0; --i) {
        uint64_t sum = (uint64_t)a[i] + b[i] + carry;
        a[i] = (uint32_t)sum;
        carry = sum >> 32;
    }
    return (uint32_t)carry;
}

int ipv4_add_checked(struct in_addr *address, uint32_t n)
{
    if (address == NULL) {
        return 0;
    }
    if (n == 0) {
        return 1;
    }
    uint64_t sum = (uint64_t)ntohl(address->s_addr) + n;
    if (sum >= IPV4_MULTICAST_START) {
        return 0;
    }
    address->s_addr = htonl((uint32_t)sum);
    return 1;
}

static unsigned __int128 be128_load(const uint8_t *b)
{
    unsigned __int128 v = 0;
    for (int i = 0; i < 16; ++i) {
        v = (v << 8) | b[i];
    }
    return v;
}

static void be128_store(uint8_t *b, unsigned __int128 v)
{
    for (int i = 15; i >= 0; --i) {
        b[i] = (uint8_t)v;
        v >>= 8;
    }
}

/* Moves address forward by n prefixes of the given length. At /64 with n = 3, 2001:db8:: becomes
   2001:db8:0:3::. The result is 0 for bad arguments, for a sum beyond 128 bits and for an address
   in ff00::/8, the multicast block; in the last two cases the new address has still been stored. */
int ov_ipv6_prefix_increment(struct in6_addr *address, int prefixlen, uint32_t n)
{
    assert(address != NULL || prefixlen == 0);
    if (address == NULL || prefixlen < 0 || prefixlen > IPV6_MAX_BITLEN) {
        return 0;
    }
    unsigned __int128 value = be128_load(address->s6_addr);
    int carry = 0;
    if (n != 0) {
        if (prefixlen == 0) {
            carry = 1; /* n x 2^128 leaves the top at once */
        } else {
            unsigned __int128 unit = (unsigned __int128)1 << (IPV6_MAX_BITLEN - prefixlen);
            /* n x unit overflows 128 bits when n has more bits than the
             * prefix length leaves room for. */
            int shift = IPV6_MAX_BITLEN - prefixlen;
            /* Up to a shift of 96 a 32-bit n fits, as 32 + 96 = 128. Beyond that, 128 - shift is
               the prefix length again: at /8, n = 255 fits, while 256 >> 8 is 1 and sets carry. */
            if (shift > 96 && ((unsigned __int128)n >> (IPV6_MAX_BITLEN - shift)) != 0) {
                carry = 1;
            }
            unsigned __int128 add = unit * n;
            unsigned __int128 sum = value + add;
            if (sum < value) {
                carry = 1;
            }
            value = sum;
        }
    }
    be128_store(address->s6_addr, value);
    return !carry && address->s6_addr[0] != 0xff;
}

void ipv6_mask_bytes(uint8_t buffer[16], int length)
{
    clear_bits_beyond(buffer, 16, length);
}

void addr16_clear(uint8_t address[16])
{
    memset(address, 0, 16);
}

int ipv4_range_init(struct ipv4_range *r, struct in_addr address, int prefixlen, uint32_t count,
                    const struct in_addr *nexthop, void *value)
{
    if (r == NULL || count == 0 || prefixlen < 0 || prefixlen > IPV4_MAX_BITLEN) {
        return -1;
    }
    memset(&r->first, 0, sizeof r->first);
    r->first.family = PREFIX_AF_INET;
    r->first.prefixlen = (uint8_t)prefixlen;
    r->first.u.prefix4 = address;
    apply_mask_ipv4(&r->first);
    r->current = r->first;
    r->prefixlen = (uint8_t)prefixlen;
    r->count = count;
    r->step = 1;
    r->next = 0;
    if (nexthop != NULL) {
        r->nexthop = *nexthop;
    }
    r->value = value;
    r->family = PREFIX_AF_INET;
    return 0;
}

int ipv4_range_set(struct ipv4_range *r, uint32_t i)
{
    if (i >= r->count) {
        return -1;
    }
    uint64_t unit = (uint64_t)1 << (IPV4_MAX_BITLEN - r->prefixlen);
    uint32_t base = ntohl(r->first.u.prefix4.s_addr);
    r->current = r->first;
    r->current.u.prefix4.s_addr = htonl((uint32_t)(base + unit * i));
    return 0;
}

/* next is the index to produce, so the first call after init yields element 0. Once count is
   reached the call fails and current keeps the last element. */
int ipv4_range_next(struct ipv4_range *r)
{
    if (ipv4_range_set(r, r->next) != 0) {
        return -1;
    }
    r->next++;
    return 0;
}

int ipv6_range_init(struct ipv6_range *r, const struct in6_addr *address, int prefixlen,
                    uint32_t count, int nexthop_family, const void *nexthop, void *value)
{
    if (r == NULL || address == NULL || count == 0 || prefixlen < 0 ||
        prefixlen > IPV6_MAX_BITLEN) {
        return -1;
    }
    if (nexthop != NULL && nexthop_family != PREFIX_AF_INET && nexthop_family != PREFIX_AF_INET6) {
        return -1;
    }
    memset(&r->first, 0, sizeof r->first);
    r->first.family = PREFIX_AF_INET6;
    r->first.prefixlen = (uint8_t)prefixlen;
    r->first.u.prefix6 = *address;
    apply_mask_ipv6(&r->first);
    r->current = r->first;
    memset(r->step, 0, sizeof r->step);
    /* At /0 bit would be 128 and the index -1. The step stays 0 instead, and every element equals
       first. */
    if (prefixlen > 0) {
        /* 1 placed at the prefix boundary: bit (128 - length) counted from
         * the least significant end. */
        int bit = IPV6_MAX_BITLEN - prefixlen;
        /* Byte 15 is the least significant. For /64 bit is 64 and byte 7 becomes 1; for /61 bit is
           67 and byte 7 becomes 8. */
        r->step[15 - bit / 8] = (uint8_t)(1u << (bit % 8));
    }
    r->count = count;
    r->next = 0;
    r->prefixlen = (uint8_t)prefixlen;
    r->nexthop_family = 0;
    r->nexthop_bits = 0;
    memset(r->nexthop, 0, sizeof r->nexthop);
    if (nexthop != NULL) {
        r->nexthop_family = (uint8_t)nexthop_family;
        r->nexthop_bits = nexthop_family == PREFIX_AF_INET ? 32 : 128;
        memcpy(r->nexthop, nexthop, nexthop_family == PREFIX_AF_INET ? 4 : 16);
    }
    r->value = value;
    r->family = PREFIX_AF_INET6;
    return 0;
}

int ipv6_range_set(struct ipv6_range *r, uint32_t i)
{
    if (i >= r->count) {
        return -1;
    }
    unsigned __int128 v = be128_load(r->first.u.val) + be128_load(r->step) * i;
    r->current = r->first;
    be128_store(r->current.u.val, v);
    return 0;
}

int ipv6_range_next(struct ipv6_range *r)
{
    if (ipv6_range_set(r, r->next) != 0) {
        return -1;
    }
    r->next++;
    return 0;
}

/* Releases the record alone; what its value pointer refers to is left to the caller. */
void ip_range_free(void *range)
{
    pal_mem_free(MTYPE_OV_IPRANGE, range);
}
