#include "ov_nsm_codec.h"

#include <stddef.h>
#include <string.h>

#include "ov_cursor.h"

static int advance(uint8_t **cursor, uint16_t *room, size_t n)
{
    *cursor += n;
    *room = (uint16_t)(*room - n);
    return (int)n;
}

static int consume(const uint8_t **cursor, uint16_t *remaining, size_t n)
{
    *cursor += n;
    *remaining = (uint16_t)(*remaining - n);
    return (int)n;
}

/* ---- header ------------------------------------------------------------------- */

int nsm_encode_header(uint8_t **cursor, uint16_t *room, const struct nsm_msg_hdr *hdr)
{
    struct ov_wr w;
    ov_wr_init(&w, *cursor, *room);
    if (!ov_wr_has(&w, 0, NSM_MSG_HEADER_SIZE))
        return -1;
    ov_wr_u8_at(&w, NSM_HDR_PORT, hdr->port);
    ov_wr_u8_at(&w, NSM_HDR_TYPE, hdr->type);
    ov_wr_u16_at(&w, NSM_HDR_LENGTH, hdr->length);
    ov_wr_u32_at(&w, NSM_HDR_MESSAGE_ID, hdr->message_id);
    return advance(cursor, room, NSM_MSG_HEADER_SIZE);
}

int nsm_decode_header(const uint8_t **cursor, uint16_t *remaining, struct nsm_msg_hdr *hdr)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    struct nsm_msg_hdr h;
    h.port = ov_rd_u8_at(&r, NSM_HDR_PORT);
    h.type = ov_rd_u8_at(&r, NSM_HDR_TYPE);
    h.length = ov_rd_u16_at(&r, NSM_HDR_LENGTH);
    h.message_id = ov_rd_u32_at(&r, NSM_HDR_MESSAGE_ID);
    if (!ov_rd_ok(&r))
        return -1;
    *hdr = h;
    return consume(cursor, remaining, NSM_MSG_HEADER_SIZE);
}

/* ---- service ------------------------------------------------------------------ */

int nsm_encode_service(uint8_t **cursor, uint16_t *room, const struct ov_nsm_service *msg)
{
    struct ov_wr w;
    ov_wr_init(&w, *cursor, *room);
    if (!ov_wr_has(&w, 0, NSM_SERVICE_SIZE))
        return -1;
    ov_wr_u16_at(&w, NSM_SVC_VERSION, msg->version);
    ov_wr_u16_at(&w, NSM_SVC_RESERVED, msg->reserved);
    ov_wr_u32_at(&w, NSM_SVC_PROTOCOL_ID, msg->protocol_id);
    ov_wr_u32_at(&w, NSM_SVC_CLIENT_ID, msg->client_id);
    ov_wr_u32_at(&w, NSM_SVC_BITS, msg->bits);
    return advance(cursor, room, NSM_SERVICE_SIZE);
}

int nsm_parse_service(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_service *msg)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    struct ov_nsm_service s;
    s.version = ov_rd_u16_at(&r, NSM_SVC_VERSION);
    s.reserved = ov_rd_u16_at(&r, NSM_SVC_RESERVED);
    s.protocol_id = ov_rd_u32_at(&r, NSM_SVC_PROTOCOL_ID);
    s.client_id = ov_rd_u32_at(&r, NSM_SVC_CLIENT_ID);
    s.bits = ov_rd_u32_at(&r, NSM_SVC_BITS);
    ov_rd_seek(&r, NSM_SERVICE_SIZE);
    while (ov_rd_ok(&r) && ov_rd_left(&r) > 0) {
        uint16_t len = ov_rd_u16_at(&r, ov_rd_pos(&r) + NSM_TLV_LENGTH);
        if (len < NSM_TLV_HEAD)
            ov_rd_fail(&r);
        ov_rd_skip(&r, len);
    }
    if (!ov_rd_ok(&r))
        return -1;
    *msg = s;
    return consume(cursor, remaining, ov_rd_pos(&r));
}

/* ---- interface message -------------------------------------------------------- */

/* The link form is the hot one: its bounds are checked once for the whole
 * message, then the bytes are read and written in place, big-endian by
 * hand (gcc makes each of these one load or store and a byte swap). */
static inline uint16_t link_be16(const uint8_t *p) { return (uint16_t)(p[0] << 8 | p[1]); }
static inline uint32_t link_be32(const uint8_t *p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}
/* gcc splits the byte stores of these where a part is a constant (a TLV's
 * type): the swap is spelt out, as in link_put64 below, for one store. */
static inline uint8_t *link_put16(uint8_t *p, uint16_t v)
{
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap16(v);
    memcpy(p, &v, sizeof v);
    return p + 2;
#endif
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
    return p + 2;
}
static inline uint8_t *link_put32(uint8_t *p, uint32_t v)
{
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap32(v);
    memcpy(p, &v, sizeof v);
    return p + 4;
#endif
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
    return p + 4;
}
/* n bytes of at most 32, in place: two copies that may overlap. */
static inline void link_copy_short(uint8_t *to, const uint8_t *from, size_t n)
{
    if (n >= 16) {
        memcpy(to, from, 16);
        memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        memcpy(to, from, 8);
        memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        memcpy(to, from, 4);
        memcpy(to + n - 4, from + n - 4, 4);
    } else if (n >= 2) {
        memcpy(to, from, 2);
        memcpy(to + n - 2, from + n - 2, 2);
    } else if (n == 1) {
        /* Not a loop: gcc makes a byte loop a call to the C library. */
        to[0] = from[0];
    }
}
/* n bytes, in place for the short values of a link (up to 32 bytes), else
 * through the C library. */
static inline void link_copy(uint8_t *to, const uint8_t *from, size_t n)
{
    if (n <= 32)
        link_copy_short(to, from, n);
    else
        memcpy(to, from, n);
}

/* gcc merges the eight byte stores into one but does not see the byte
 * swap in them as it does in link_put32's four: it is spelt out. */
static inline uint8_t *link_put64(uint8_t *p, uint64_t v)
{
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap64(v);
    memcpy(p, &v, sizeof v);
    return p + 8;
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    memcpy(p, &v, sizeof v);
    return p + 8;
#endif
    p[0] = (uint8_t)(v >> 56);
    p[1] = (uint8_t)(v >> 48);
    p[2] = (uint8_t)(v >> 40);
    p[3] = (uint8_t)(v >> 32);
    p[4] = (uint8_t)(v >> 24);
    p[5] = (uint8_t)(v >> 16);
    p[6] = (uint8_t)(v >> 8);
    p[7] = (uint8_t)v;
    return p + 8;
}
/* Zeros over n bytes, in place up to 32 as link_copy copies. */
static inline void link_zero(uint8_t *to, size_t n)
{
    static const uint8_t zeros[32];
    if (n <= 32)
        link_copy(to, zeros, n);
    else
        memset(to, 0, n);
}

/* A TLV head, for a value of n bytes: its type and length in one word. */
static inline uint32_t link_tlv_head(uint16_t type, size_t n)
{
    return (uint32_t)type << 16 | (uint16_t)(NSM_TLV_HEAD + n);
}
static inline uint8_t *link_put_tlv_head(uint8_t *p, uint16_t type, size_t n)
{
    return link_put32(p, link_tlv_head(type, n));
}

int nsm_link_wide_stores = 1;

/* Where the 256-bit unit is there, a link is written with its 32-byte
 * stores: an encode or decode of a link waits on its stores, and the unit
 * halves their number. Chosen each call by what the processor has; the
 * plain form writes a decode's zeros through the C library, which picks
 * the same unit for them. */
#if defined(__GNUC__) && defined(__x86_64__)
#define LINK_WIDE_STORES 1
typedef uint8_t link_v32 __attribute__((vector_size(32)));

_Static_assert(offsetof(struct ov_nsm_link, name) == NSM_LINK_NAME, "link: the name where the message has it");
_Static_assert(offsetof(struct ov_nsm_link, attr1) == NSM_LINK_ATTR1, "link: the attributes where the message has them");
_Static_assert(NSM_LINK_IFINDEX == 0 && NSM_LINK_ID == 4, "link: the indexes head the message");
_Static_assert(NSM_LINK_ATTR1 == NSM_LINK_FIXED_SIZE - 8 && NSM_LINK_ATTR2 == NSM_LINK_FIXED_SIZE - 4,
               "link: the attributes end the fixed part");

/* The fixed part lies in the record as in the message, but for the byte
 * order of the indexes and the attributes (the processor's is little-endian
 * here): five copies of 32 bytes, the last one overlapping, the four words
 * turned in the registers on the way. A decode clears the name's last
 * byte; an encode writes the name as it lies. */
static inline __attribute__((always_inline)) void link_fixed_wide(uint8_t *to, const uint8_t *from, int clear_name_end)
{
    enum { v = 32, last = NSM_LINK_FIXED_SIZE - v };
    _Static_assert(NSM_LINK_NAME + NSM_IFNAME_SIZE - 1 == last + 23, "link: the name's last byte");
    static const link_v32 name_end = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0xFF, 0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    link_v32 a, b, c, d, e;
    memcpy(&a, from, v);
    memcpy(&b, from + v, v);
    memcpy(&c, from + 2 * v, v);
    memcpy(&d, from + 3 * v, v);
    memcpy(&e, from + last, v);
    a = __builtin_shufflevector(a, a, 3, 2, 1, 0, 7, 6, 5, 4, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    e = __builtin_shufflevector(e, e, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                22, 23, 27, 26, 25, 24, 31, 30, 29, 28);
    if (clear_name_end)
        e &= name_end;
    memcpy(to, &a, v);
    memcpy(to + v, &b, v);
    memcpy(to + 2 * v, &c, v);
    memcpy(to + 3 * v, &d, v);
    memcpy(to + last, &e, v);
}

/* The first 192 bytes of a link of the library's TLVs, as the record holds
 * them: the fixed part and TLVs 1, 2 and 3 (each value big-endian behind
 * its head) and the hardware address TLV's head, type, length and first 8
 * address bytes, in six 32-byte stores. The fixed part's first 128 bytes
 * go as link_fixed_wide writes them; each of the two stores behind is
 * shuffled within its halves from record bytes, the heads laid over.
 * Bytes past an address of fewer than 10 are not the message's: the
 * system name TLV behind covers them, so the caller's message must run to
 * 192 bytes at least. `hw_len` is the address length the message carries
 * (at most 32). */
enum { link_library_head = 192, link_library_head_address = 10, link_library_head_copied = 8 };
typedef uint8_t link_v16 __attribute__((vector_size(16)));
static inline __attribute__((always_inline)) void link_library_head_wide(uint8_t *to, const uint8_t *from,
                                                                         uint32_t hw_len)
{
    enum { v = 32 };
    _Static_assert(offsetof(struct ov_nsm_link, presence) == NSM_LINK_FIXED_SIZE &&
                       offsetof(struct ov_nsm_link, value2) == 156 && offsetof(struct ov_nsm_link, hw_type) == 164 &&
                       offsetof(struct ov_nsm_link, hw_len) == 168 && offsetof(struct ov_nsm_link, hw_addr) == 172,
                   "link: the values and the address where the shuffles take them");
    _Static_assert(NSM_LINK_FIXED_SIZE + 3 * (NSM_TLV_HEAD + 4) + NSM_TLV_HEAD + NSM_HW_ADDRESS +
                           link_library_head_address == link_library_head,
                   "link: the head ends 10 bytes into the address");
    /* Where the heads and lengths go, the shuffled bytes are cleared. */
    static const link_v32 keep_e = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,
                                    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0};
    static const link_v32 heads_e = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0, 0, 0, 0, 0, NSM_LINK_TLV_FLAGS, 0, NSM_TLV_HEAD + 4,
                                     0, 0, 0, 0, 0, NSM_LINK_TLV_VALUE2, 0, NSM_TLV_HEAD + 4};
    static const link_v32 keep_f = {0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0xFF, 0xFF, 0xFF,
                                    0xFF, 0,    0,    0,    0,    0xFF, 0xFF, 0,    0,    0,    0,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0};
    static const link_v32 heads_f = {0, 0, 0, 0, 0, NSM_LINK_TLV_VALUE3, 0, NSM_TLV_HEAD + 4,
                                     0, 0, 0, 0, 0, NSM_LINK_TLV_HW_ADDR, 0, NSM_TLV_HEAD + NSM_HW_ADDRESS,
                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    /* The address length, added to the TLV's length (its low byte: at
     * most 42) and into the value's length field (its low byte). */
    static const link_v32 lengths = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF,
                                     0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const link_v32 zero = {0};
    link_v32 a, b, c, d, e, f;
    link_v16 values, address;
    memcpy(&a, from, v);
    memcpy(&b, from + v, v);
    memcpy(&c, from + 2 * v, v);
    memcpy(&d, from + 3 * v, v);
    memcpy(&e, from + 4 * v, v);
    memcpy(&values, from + offsetof(struct ov_nsm_link, value2), sizeof values);
    memcpy(&address, from + offsetof(struct ov_nsm_link, hw_type), sizeof address);
    a = __builtin_shufflevector(a, a, 3, 2, 1, 0, 7, 6, 5, 4, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    /* The name's last 12 bytes, both attributes, flags (TLV 1's value). */
    e = (__builtin_shufflevector(e, e, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 14, 13, 12, 19, 18, 17, 16, 20,
                                 21, 22, 23, 27, 26, 25, 24, 28, 29, 30, 31) &
         keep_e) |
        heads_e;
    /* TLV 2's and 3's values; the address type and its first bytes. */
    f = __builtin_shufflevector(values, address, 3, 2, 1, 0, 4, 5, 6, 7, 7, 6, 5, 4, 12, 13, 14, 15, 17, 16, 18, 19,
                                20, 21, 24, 25, 26, 27, 28, 29, 30, 31, 30, 31);
    f = ((f & keep_f) | heads_f) + ((zero + (uint8_t)hw_len) & lengths);
    memcpy(to, &a, v);
    memcpy(to + v, &b, v);
    memcpy(to + 2 * v, &c, v);
    memcpy(to + 3 * v, &d, v);
    memcpy(to + 4 * v, &e, v);
    memcpy(to + 5 * v, &f, v);
}
#else
#define LINK_WIDE_STORES 0
#endif

/* The fixed part of a link record: both indexes, the name and both
 * attribute words (in the processor's 32-byte stores where it has them). */
static inline __attribute__((always_inline)) void encode_link_fixed(uint8_t *start, const struct ov_nsm_link *msg,
                                                                    int wide)
{
#if LINK_WIDE_STORES
    if (wide) {
        link_fixed_wide(start, (const uint8_t *)msg, 0);
        return;
    }
#endif
    (void)wide;
    link_put64(start + NSM_LINK_IFINDEX, (uint64_t)msg->system_ifindex << 32 | msg->id);
    memcpy(start + NSM_LINK_NAME, msg->name, NSM_IFNAME_SIZE);
    link_put64(start + NSM_LINK_ATTR1, (uint64_t)msg->attr1 << 32 | msg->attr2);
}

/* The TLVs the library writes (three values, a hardware address, a system
 * name), in one straight run: the layout is known but for the lengths of
 * the address and the name, and the writer keeps few values live. */
enum {
    link_library_tlvs = 1u << NSM_LINK_TLV_FLAGS | 1u << NSM_LINK_TLV_VALUE2 | 1u << NSM_LINK_TLV_VALUE3 |
                        1u << NSM_LINK_TLV_HW_ADDR | 1u << NSM_LINK_TLV_OPAQUE
};
/* A TLV 12 value longer than the in-place copies go: through the C library,
 * out of line, so that the library's straight run makes no call and keeps
 * its values in registers (a call in it had the run save registers and
 * realign its stack on every link). Answers `need`. */
__attribute__((noinline)) static int put_long_link_value(uint8_t *p, const uint8_t *opaque, size_t given,
                                                         size_t value_len, size_t need)
{
    if (given < value_len)
        memset(p, 0, value_len);
    if (given)
        memcpy(p, opaque, given);
    return (int)need;
}

static inline __attribute__((always_inline)) int encode_library_link(uint8_t **cursor, uint16_t *room,
                                                                     const struct ov_nsm_link *msg,
                                                                     const uint8_t *opaque, uint16_t opaque_len,
                                                                     uint16_t value_len, int wide)
{
    const uint32_t hw_len = msg->hw_len > NSM_LINK_HW_ADDR_MAX ? NSM_LINK_HW_ADDR_MAX : msg->hw_len;
    const size_t hw_value = NSM_HW_ADDRESS + (size_t)hw_len;
    const size_t need = NSM_LINK_FIXED_SIZE + 3 * (NSM_TLV_HEAD + 4) + NSM_TLV_HEAD + hw_value + NSM_TLV_HEAD +
                        (size_t)value_len;
    uint8_t *const start = *cursor;
    if (!start || need > *room)
        return -1;
    uint8_t *p;
#if LINK_WIDE_STORES
    if (wide && need >= link_library_head) {
        link_library_head_wide(start, (const uint8_t *)msg, hw_len);
        p = start + link_library_head - link_library_head_address;
        if (hw_len > link_library_head_copied)
            link_copy_short(p, msg->hw_addr, hw_len);
        p += hw_len;
    } else
#endif
    {
        encode_link_fixed(start, msg, wide);
        p = start + NSM_LINK_FIXED_SIZE;
        link_put64(p, (uint64_t)link_tlv_head(NSM_LINK_TLV_FLAGS, 4) << 32 | msg->flags);
        link_put64(p + 8, (uint64_t)link_tlv_head(NSM_LINK_TLV_VALUE2, 4) << 32 | msg->value2);
        link_put64(p + 16, (uint64_t)link_tlv_head(NSM_LINK_TLV_VALUE3, 4) << 32 | msg->value3);
        p += 24;
        /* The head, the type and the length's upper half in one store. */
        link_put64(p, (uint64_t)link_tlv_head(NSM_LINK_TLV_HW_ADDR, hw_value) << 32 | (uint32_t)msg->hw_type << 16 |
                          hw_len >> 16);
        link_put16(p + 8, (uint16_t)hw_len);
        /* An address of up to 16 bytes goes as 16 of the record's (it holds
         * 32) when the message runs on that far: the system name TLV written
         * next covers the bytes past the address. */
        if (hw_len <= 16 && hw_len + NSM_TLV_HEAD + (size_t)value_len >= 16)
            memcpy(p + 10, msg->hw_addr, 16);
        else
            link_copy(p + 10, msg->hw_addr, hw_len);
        p += NSM_TLV_HEAD + hw_value;
    }
    /* What the value does not give is written as zeros. */
    const size_t given = opaque ? (opaque_len < value_len ? opaque_len : value_len) : 0;
    advance(cursor, room, need);
#if LINK_WIDE_STORES
    if (wide && value_len >= 16 - NSM_TLV_HEAD && value_len <= 32 - NSM_TLV_HEAD) {
        /* The head and the zeros of the value in two 16-byte stores: zeros
         * ending with the value (the message), then the head with zeros
         * behind it, over them for a short value. */
        const uint32_t head = link_tlv_head(NSM_LINK_TLV_OPAQUE, value_len);
        const uint32_t words[4] = {__builtin_bswap32(head), 0, 0, 0};
        const link_v16 zeros = {0};
        memcpy(p + NSM_TLV_HEAD + value_len - sizeof zeros, &zeros, sizeof zeros);
        memcpy(p, words, sizeof words);
        link_copy_short(p + NSM_TLV_HEAD, opaque, given);
        return (int)need;
    }
#endif
    p = link_put_tlv_head(p, NSM_LINK_TLV_OPAQUE, value_len);
    if (value_len > 32)
        return put_long_link_value(p, opaque, given, value_len, need);
    if (given < value_len)
        link_zero(p, value_len);
    link_copy_short(p, opaque, given);
    return (int)need;
}

/* The TLVs go out in ascending type order, each written straight after the
 * other: a walk over a table of types with a switch per TLV cost more than
 * the writes themselves. The whole size is known and checked first, so
 * the writes need no bounds of their own. An encode waits on its stores,
 * not its bytes: a 32-bit TLV is one 64-bit store of its head and value,
 * and so are the two indexes and the two attribute words. TLV 12 is a
 * value of value_len bytes: the first opaque_len of them (at most) from
 * opaque, zeros behind. */
static inline __attribute__((always_inline)) int encode_link(uint8_t **cursor, uint16_t *room,
                                                             const struct ov_nsm_link *msg, uint32_t presence,
                                                             const uint8_t *opaque, uint16_t opaque_len,
                                                             uint16_t value_len, int wide)
{
    if (presence == link_library_tlvs)
        return encode_library_link(cursor, room, msg, opaque, opaque_len, value_len, wide);
#define LINK_TLV(type) ((presence >> (type)) & 1u)
    const uint32_t hw_len = msg->hw_len > NSM_LINK_HW_ADDR_MAX ? NSM_LINK_HW_ADDR_MAX : msg->hw_len;
    const size_t hw_value = NSM_HW_ADDRESS + (size_t)hw_len;
    const size_t pairs_value = NSM_PAIRS_FIRST + NSM_PAIR_LEN * (size_t)msg->pair_count;
    const size_t need = NSM_LINK_FIXED_SIZE + (LINK_TLV(NSM_LINK_TLV_FLAGS) ? NSM_TLV_HEAD + 4 : 0) +
                        (LINK_TLV(NSM_LINK_TLV_VALUE2) ? NSM_TLV_HEAD + 4 : 0) +
                        (LINK_TLV(NSM_LINK_TLV_VALUE3) ? NSM_TLV_HEAD + 4 : 0) +
                        (LINK_TLV(NSM_LINK_TLV_HW_ADDR) ? NSM_TLV_HEAD + hw_value : 0) +
                        (LINK_TLV(NSM_LINK_TLV_OPAQUE) ? NSM_TLV_HEAD + (size_t)value_len : 0) +
                        (LINK_TLV(NSM_LINK_TLV_PAIRS) ? NSM_TLV_HEAD + pairs_value : 0);
    uint8_t *const start = *cursor;
    if (!start || need > *room)
        return -1;
    encode_link_fixed(start, msg, wide);
    uint8_t *p = start + NSM_LINK_FIXED_SIZE;
    if (LINK_TLV(NSM_LINK_TLV_FLAGS))
        p = link_put64(p, (uint64_t)link_tlv_head(NSM_LINK_TLV_FLAGS, 4) << 32 | msg->flags);
    if (LINK_TLV(NSM_LINK_TLV_VALUE2))
        p = link_put64(p, (uint64_t)link_tlv_head(NSM_LINK_TLV_VALUE2, 4) << 32 | msg->value2);
    if (LINK_TLV(NSM_LINK_TLV_VALUE3))
        p = link_put64(p, (uint64_t)link_tlv_head(NSM_LINK_TLV_VALUE3, 4) << 32 | msg->value3);
    if (LINK_TLV(NSM_LINK_TLV_HW_ADDR)) {
        /* The head, the type and the length's upper half in one store. */
        p = link_put64(p, (uint64_t)link_tlv_head(NSM_LINK_TLV_HW_ADDR, hw_value) << 32 |
                              (uint32_t)msg->hw_type << 16 | hw_len >> 16);
        p = link_put16(p, (uint16_t)hw_len);
        link_copy(p, msg->hw_addr, hw_len);
        p += hw_len;
    }
    if (LINK_TLV(NSM_LINK_TLV_OPAQUE)) {
        p = link_put_tlv_head(p, NSM_LINK_TLV_OPAQUE, value_len);
        /* What the value does not give is written as zeros. */
        const size_t given = opaque ? (opaque_len < value_len ? opaque_len : value_len) : 0;
        if (given < value_len)
            link_zero(p, value_len);
        link_copy(p, opaque, given);
        p += value_len;
    }
    if (LINK_TLV(NSM_LINK_TLV_PAIRS)) {
        p = link_put_tlv_head(p, NSM_LINK_TLV_PAIRS, pairs_value);
        *p++ = msg->pair_count;
        for (unsigned i = 0; i < msg->pair_count; i++)
            p = link_put32(p, (uint32_t)msg->pairs[i].first << 16 | msg->pairs[i].second);
    }
#undef LINK_TLV
    return advance(cursor, room, need);
}

/* Each form out of line, the library's set of TLVs apart from the rest:
 * the entry point then only picks one and jumps to it, and a library link
 * is written by a function that saves only the few registers its straight
 * run uses (inlined into the entry point, the general form's saves and
 * restores were paid on every call). */
__attribute__((noinline)) static int encode_link_plain(uint8_t **cursor, uint16_t *room,
                                                       const struct ov_nsm_link *msg, uint32_t presence,
                                                       const uint8_t *opaque, uint16_t opaque_len,
                                                       uint16_t value_len)
{
    return encode_link(cursor, room, msg, presence, opaque, opaque_len, value_len, 0);
}
__attribute__((noinline)) static int encode_library_link_plain(uint8_t **cursor, uint16_t *room,
                                                               const struct ov_nsm_link *msg, const uint8_t *opaque,
                                                               uint16_t opaque_len, uint16_t value_len)
{
    return encode_library_link(cursor, room, msg, opaque, opaque_len, value_len, 0);
}

#if LINK_WIDE_STORES
__attribute__((target("avx2"), noinline)) static int encode_link_wide(uint8_t **cursor, uint16_t *room,
                                                                      const struct ov_nsm_link *msg,
                                                                      uint32_t presence, const uint8_t *opaque,
                                                                      uint16_t opaque_len, uint16_t value_len)
{
    return encode_link(cursor, room, msg, presence, opaque, opaque_len, value_len, 1);
}
__attribute__((target("avx2"), noinline)) static int encode_library_link_wide(uint8_t **cursor, uint16_t *room,
                                                                              const struct ov_nsm_link *msg,
                                                                              const uint8_t *opaque,
                                                                              uint16_t opaque_len,
                                                                              uint16_t value_len)
{
    return encode_library_link(cursor, room, msg, opaque, opaque_len, value_len, 1);
}
#endif

int nsm_encode_link_padded(uint8_t **cursor, uint16_t *room, const struct ov_nsm_link *msg, uint32_t presence,
                           const uint8_t *opaque, uint16_t opaque_len, uint16_t value_len)
{
    const int library = presence == link_library_tlvs;
#if LINK_WIDE_STORES
    if (nsm_link_wide_stores && __builtin_cpu_supports("avx2")) {
        if (library)
            return encode_library_link_wide(cursor, room, msg, opaque, opaque_len, value_len);
        return encode_link_wide(cursor, room, msg, presence, opaque, opaque_len, value_len);
    }
#endif
    if (library)
        return encode_library_link_plain(cursor, room, msg, opaque, opaque_len, value_len);
    return encode_link_plain(cursor, room, msg, presence, opaque, opaque_len, value_len);
}

int nsm_encode_link_as(uint8_t **cursor, uint16_t *room, const struct ov_nsm_link *msg, uint32_t presence,
                       const uint8_t *opaque, uint16_t opaque_len)
{
    return nsm_encode_link_padded(cursor, room, msg, presence, opaque, opaque_len, opaque_len);
}

int nsm_encode_link(uint8_t **cursor, uint16_t *room, const struct ov_nsm_link *msg)
{
    return nsm_encode_link_as(cursor, room, msg, msg->presence, msg->opaque, msg->opaque_len);
}

/* Every TLV from p to the end of the body, checked, with what the record
 * takes from it noted: 0, or -1 for one shorter than its head, one past
 * the body or one whose content does not fit its value. Each test is a
 * plain branch, which the processor learns from the message's order of
 * types. What it notes is kept in scalars: a struct zeroed as a block and
 * filled field by field made the processor wait on its stores. */
static inline int scan_link_tlvs(const uint8_t *p, const uint8_t *end, uint32_t *presence, uint32_t *flags,
                                 uint32_t *value2, uint32_t *value3, const uint8_t **hw, const uint8_t **opaque,
                                 const uint8_t **pairs, unsigned *lists)
{
    while (p != end) {
        const size_t left = (size_t)(end - p);
        if (left < NSM_TLV_HEAD)
            return -1;
        const uint16_t type = link_be16(p + NSM_TLV_TYPE);
        const uint16_t len = link_be16(p + NSM_TLV_LENGTH);
        if (len < NSM_TLV_HEAD || len > left)
            return -1;
        const uint8_t *const value = p + NSM_TLV_HEAD;
        const size_t n = (size_t)len - NSM_TLV_HEAD;
        p += len;
        if (type <= NSM_LINK_TLV_VALUE3) {
            if (type == 0)
                continue;
            if (n < 4)
                return -1;
            const uint32_t v = link_be32(value);
            if (type == NSM_LINK_TLV_FLAGS)
                *flags = v;
            else if (type == NSM_LINK_TLV_VALUE2)
                *value2 = v;
            else
                *value3 = v;
        } else if (type == NSM_LINK_TLV_HW_ADDR) {
            if (n < NSM_HW_ADDRESS || link_be32(value + NSM_HW_LENGTH) > n - NSM_HW_ADDRESS)
                return -1;
            *lists += (*hw != NULL);
            *hw = value;
        } else if (type == NSM_LINK_TLV_OPAQUE) {
            *opaque = value;
        } else if (type == NSM_LINK_TLV_PAIRS) {
            if (n < NSM_PAIRS_FIRST || (size_t)value[NSM_PAIRS_COUNT] * NSM_PAIR_LEN > n - NSM_PAIRS_FIRST)
                return -1;
            *lists += (*pairs != NULL);
            *pairs = value;
        } else {
            continue; /* skipped by its length, no presence bit */
        }
        *presence |= 1u << type;
    }
    return 0;
}

/* The TLVs as the library writes them: 1, 2 and 3 of 32 bits each, a
 * hardware address, a system name ending the body. Read straight from
 * their offsets, the heads of the first three in one compare, and true
 * only when the walk of scan_link_tlvs would note just the same; any other
 * message is walked. The walk costs a dependent load per TLV and a branch
 * per test, which for the busiest message were most of its decode. */
static inline int scan_library_link(const uint8_t *p, const uint8_t *end, uint32_t *flags, uint32_t *value2,
                                    uint32_t *value3, const uint8_t **hw, const uint8_t **opaque)
{
    enum {
        value_tlv = NSM_TLV_HEAD + 4,
        values = 3 * value_tlv,
        hw_head = NSM_TLV_HEAD + NSM_HW_ADDRESS,
    };
    /* Three values, a hardware head and a system name's head. */
    if ((size_t)(end - p) < values + hw_head + NSM_TLV_HEAD)
        return 0;
    static const uint8_t heads[values] = {0, NSM_LINK_TLV_FLAGS,  0, value_tlv, 0, 0, 0, 0,
                                          0, NSM_LINK_TLV_VALUE2, 0, value_tlv, 0, 0, 0, 0,
                                          0, NSM_LINK_TLV_VALUE3, 0, value_tlv, 0, 0, 0, 0};
    if (link_be32(p) != link_be32(heads) || link_be32(p + value_tlv) != link_be32(heads + value_tlv) ||
        link_be32(p + 2 * value_tlv) != link_be32(heads + 2 * value_tlv))
        return 0;
    const uint8_t *const h = p + values;
    const size_t hw_tlv = link_be16(h + NSM_TLV_LENGTH);
    if (link_be16(h + NSM_TLV_TYPE) != NSM_LINK_TLV_HW_ADDR || hw_tlv < hw_head ||
        hw_tlv > (size_t)(end - h) - NSM_TLV_HEAD ||
        link_be32(h + NSM_TLV_HEAD + NSM_HW_LENGTH) > hw_tlv - hw_head)
        return 0;
    const uint8_t *const o = h + hw_tlv;
    if (link_be16(o + NSM_TLV_TYPE) != NSM_LINK_TLV_OPAQUE || link_be16(o + NSM_TLV_LENGTH) < NSM_TLV_HEAD ||
        link_be16(o + NSM_TLV_LENGTH) != (size_t)(end - o))
        return 0;
    *flags = link_be32(p + NSM_TLV_HEAD);
    *value2 = link_be32(p + value_tlv + NSM_TLV_HEAD);
    *value3 = link_be32(p + 2 * value_tlv + NSM_TLV_HEAD);
    *hw = h + NSM_TLV_HEAD;
    *opaque = o + NSM_TLV_HEAD;
    return 1;
}

static void put_link_pairs(struct ov_nsm_pair *pairs, const uint8_t *value)
{
    const unsigned count = value[NSM_PAIRS_COUNT];
    const uint8_t *p = value + NSM_PAIRS_FIRST;
    for (unsigned i = 0; i < count; i++, p += NSM_PAIR_LEN) {
        pairs[i].first = link_be16(p);
        pairs[i].second = link_be16(p + 2);
    }
}

/* A message with more than one hardware address or pair list, again in
 * order: a shorter one given after a longer one overwrites only its own
 * bytes and pairs. The TLVs were checked. */
static void put_link_lists(struct ov_nsm_link *out, const uint8_t *p, const uint8_t *end)
{
    while (p != end) {
        const uint16_t type = link_be16(p + NSM_TLV_TYPE);
        const uint8_t *value = p + NSM_TLV_HEAD;
        p += link_be16(p + NSM_TLV_LENGTH);
        if (type == NSM_LINK_TLV_HW_ADDR) {
            const uint32_t hw_len = link_be32(value + NSM_HW_LENGTH);
            memcpy(out->hw_addr, value + NSM_HW_ADDRESS,
                   hw_len > NSM_LINK_HW_ADDR_MAX ? NSM_LINK_HW_ADDR_MAX : hw_len);
        } else if (type == NSM_LINK_TLV_PAIRS) {
            put_link_pairs(out->pairs, value);
        }
    }
}

/* Zeros over n bytes, through the C library: gcc, knowing n is the
 * record's tail of some 1,100 bytes, would write rep stos in place, which on the
 * lab's cores costs some 40 ns to start, more than the library's vector
 * stores take for the whole. */
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((noinline, noipa))
#endif
static void zero_bytes(void *to, size_t n)
{
    memset(to, 0, n);
}

/* Two 32-bit fields side by side in one store. */
static inline void link_put_words(uint8_t *at, uint32_t first, uint32_t second)
{
    const uint32_t words[2] = {first, second};
    memcpy(at, words, sizeof words);
}

/* Where the record's run of zeros starts, and the neighbours written in
 * one store. */
enum { link_zeros = offsetof(struct ov_nsm_link, hw_addr) };
_Static_assert(offsetof(struct ov_nsm_link, id) == offsetof(struct ov_nsm_link, system_ifindex) + 4, "link words");
_Static_assert(offsetof(struct ov_nsm_link, attr2) == offsetof(struct ov_nsm_link, attr1) + 4, "link words");
_Static_assert(offsetof(struct ov_nsm_link, flags) == offsetof(struct ov_nsm_link, presence) + 4, "link words");
_Static_assert(offsetof(struct ov_nsm_link, value2) == offsetof(struct ov_nsm_link, flags) + 4, "link words");
_Static_assert(offsetof(struct ov_nsm_link, value3) == offsetof(struct ov_nsm_link, value2) + 4, "link words");
_Static_assert(offsetof(struct ov_nsm_link, hw_type) == offsetof(struct ov_nsm_link, value3) + 4, "link words");
_Static_assert(offsetof(struct ov_nsm_link, hw_len) == offsetof(struct ov_nsm_link, hw_type) + 4, "link words");
_Static_assert(offsetof(struct ov_nsm_link, hw_addr) == offsetof(struct ov_nsm_link, hw_len) + 4, "link words");
_Static_assert(offsetof(struct ov_nsm_link, pair_count) == offsetof(struct ov_nsm_link, opaque_len) + 2, "link words");
_Static_assert(offsetof(struct ov_nsm_link, pairs) == offsetof(struct ov_nsm_link, pair_count) + 2, "link words");
_Static_assert(offsetof(struct ov_nsm_link, opaque) >= link_zeros, "link words");

_Static_assert(offsetof(struct ov_nsm_link, presence) == NSM_LINK_FIXED_SIZE, "link: the fixed part's end");

/* What the TLVs gave a record, checked and bounded. */
struct link_found {
    uint32_t presence, flags, value2, value3;
    const uint8_t *hw, *opaque, *pairs;
    uint32_t hw_len;
    uint8_t pair_count;
    unsigned lists; /* hardware addresses and pair lists after the first */
};

/* The record is some 1.2 KB, nearly all of it the 255 pairs, and a link
 * message mostly carries none. Every byte of it is written: zeros, and the
 * fields and the pairs a TLV 13 gives over them, so that it reads as a
 * fresh record whatever it held. The hardware address, the padding and the
 * pairs no TLV 13 reaches read as in a fresh record: one run of zeros from
 * the address to the end; neighbouring fields go in one store where they
 * share a word. `wide`: the caller runs on the 256-bit unit. */
static inline __attribute__((always_inline)) void put_link_record(struct ov_nsm_link *out, const uint8_t *body,
                                                                  const uint8_t *end, const struct link_found *f,
                                                                  int wide)
{
    uint8_t *const rec = (uint8_t *)out;
#if LINK_WIDE_STORES
    if (wide) {
        link_fixed_wide(rec, body, 1);
        enum { v = 32 };
        /* The zeros from the address to the record's end: the first and
         * the last 32 bytes as they fall, those between on 32-byte bounds
         * (a store across a cache line costs two). The pointer is hidden
         * from the compiler each step so that the stores stay these stores
         * (not a call, nor a string store that is slow to start). */
        const link_v32 zero = {0};
        uint8_t *const from = rec + link_zeros, *const tail = rec + sizeof *out;
        memcpy(from, &zero, v);
        uint8_t *z = from + (v - (uintptr_t)from % v) % v;
        for (; z + 4 * v <= tail; z += 4 * v) {
            memcpy(z, &zero, v);
            memcpy(z + v, &zero, v);
            memcpy(z + 2 * v, &zero, v);
            memcpy(z + 3 * v, &zero, v);
            __asm__("" : "+r"(z));
        }
        for (; z + v <= tail; z += v) {
            memcpy(z, &zero, v);
            __asm__("" : "+r"(z));
        }
        memcpy(tail - v, &zero, v);
    } else
#endif
    {
        (void)wide;
        zero_bytes(rec + link_zeros, sizeof *out - link_zeros);
        link_put_words(rec + offsetof(struct ov_nsm_link, system_ifindex), link_be32(body + NSM_LINK_IFINDEX),
                       link_be32(body + NSM_LINK_ID));
        memcpy(out->name, body + NSM_LINK_NAME, NSM_IFNAME_SIZE);
        out->name[NSM_IFNAME_SIZE - 1] = '\0';
        link_put_words(rec + offsetof(struct ov_nsm_link, attr1), link_be32(body + NSM_LINK_ATTR1),
                       link_be32(body + NSM_LINK_ATTR2));
    }
    link_put_words(rec + offsetof(struct ov_nsm_link, presence), f->presence, f->flags);
    link_put_words(rec + offsetof(struct ov_nsm_link, value2), f->value2, f->value3);
    const struct {
        uint16_t type, pad;
        uint32_t len;
    } hw_head = {f->hw ? link_be16(f->hw + NSM_HW_TYPE) : 0, 0, f->hw_len};
    memcpy(&out->hw_type, &hw_head, sizeof hw_head);
    out->opaque = f->opaque;
    const struct {
        uint16_t len;
        uint8_t pairs, pad;
    } counts = {f->opaque ? (uint16_t)(link_be16(f->opaque - NSM_TLV_HEAD + NSM_TLV_LENGTH) - NSM_TLV_HEAD) : 0,
                f->pair_count, 0};
    memcpy(&out->opaque_len, &counts, sizeof counts);
    if (f->lists) {
        put_link_lists(out, body + NSM_LINK_FIXED_SIZE, end);
    } else {
        if (f->hw)
            link_copy(out->hw_addr, f->hw + NSM_HW_ADDRESS, f->hw_len);
        if (f->pairs)
            put_link_pairs(out->pairs, f->pairs);
    }
}

/* The TLVs are checked first, so a refused message leaves the record
 * untouched; then the record is written whole (put_link_record). */

/* A message of the library's TLVs (scan_library_link), or
 * link_not_library for any other. Kept apart from the walk of the others,
 * which is out of line: a link decode waits on its stores, and the walk's
 * many values made the whole decode save and restore registers on the
 * stack, a dozen stores more for the busiest message. */
enum { link_not_library = -2 };
static inline __attribute__((always_inline)) int parse_library_link(const uint8_t **cursor, uint16_t *remaining,
                                                                    struct ov_nsm_link *out, uint32_t hw_max,
                                                                    int wide)
{
    const uint8_t *const body = *cursor;
    if (!body || *remaining < NSM_LINK_FIXED_SIZE)
        return -1;
    const uint8_t *const end = body + *remaining;
    struct link_found f = {0, 0, 0, 0, NULL, NULL, NULL, 0, 0, 0};
    if (!scan_library_link(body + NSM_LINK_FIXED_SIZE, end, &f.flags, &f.value2, &f.value3, &f.hw, &f.opaque))
        return link_not_library;
    f.presence = 1u << NSM_LINK_TLV_FLAGS | 1u << NSM_LINK_TLV_VALUE2 | 1u << NSM_LINK_TLV_VALUE3 |
                 1u << NSM_LINK_TLV_HW_ADDR | 1u << NSM_LINK_TLV_OPAQUE;
    f.hw_len = link_be32(f.hw + NSM_HW_LENGTH);
    if (f.hw_len > NSM_LINK_HW_ADDR_MAX)
        f.hw_len = NSM_LINK_HW_ADDR_MAX;
    /* No pair list: nothing for the caller's bound of pairs. */
    if (f.hw_len > hw_max)
        return -1;
    put_link_record(out, body, end, &f, wide);
    return consume(cursor, remaining, *remaining);
}

/* Any other message, walked TLV by TLV (its fixed part was checked). */
static inline __attribute__((always_inline)) int parse_other_link(const uint8_t **cursor, uint16_t *remaining,
                                                                  struct ov_nsm_link *out, uint32_t hw_max,
                                                                  unsigned pairs_max, int wide)
{
    const uint8_t *const body = *cursor;
    const uint8_t *const end = body + *remaining;
    struct link_found f = {0, 0, 0, 0, NULL, NULL, NULL, 0, 0, 0};
    if (scan_link_tlvs(body + NSM_LINK_FIXED_SIZE, end, &f.presence, &f.flags, &f.value2, &f.value3, &f.hw,
                       &f.opaque, &f.pairs, &f.lists) < 0)
        return -1;
    /* The last hardware address and pair list are what the caller bounds. */
    if (f.hw) {
        f.hw_len = link_be32(f.hw + NSM_HW_LENGTH);
        if (f.hw_len > NSM_LINK_HW_ADDR_MAX)
            f.hw_len = NSM_LINK_HW_ADDR_MAX;
    }
    f.pair_count = f.pairs ? f.pairs[NSM_PAIRS_COUNT] : 0;
    if (f.hw_len > hw_max || f.pair_count > pairs_max)
        return -1;
    put_link_record(out, body, end, &f, wide);
    return consume(cursor, remaining, *remaining);
}

__attribute__((noinline)) static int parse_other_link_plain(const uint8_t **cursor, uint16_t *remaining,
                                                            struct ov_nsm_link *out, uint32_t hw_max,
                                                            unsigned pairs_max)
{
    return parse_other_link(cursor, remaining, out, hw_max, pairs_max, 0);
}

static int parse_link_plain(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_link *out, uint32_t hw_max,
                            unsigned pairs_max)
{
    const int n = parse_library_link(cursor, remaining, out, hw_max, 0);
    if (n != link_not_library)
        return n;
    return parse_other_link_plain(cursor, remaining, out, hw_max, pairs_max);
}

#if LINK_WIDE_STORES
__attribute__((target("avx2"), noinline)) static int parse_other_link_wide(const uint8_t **cursor,
                                                                          uint16_t *remaining,
                                                                          struct ov_nsm_link *out, uint32_t hw_max,
                                                                          unsigned pairs_max)
{
    return parse_other_link(cursor, remaining, out, hw_max, pairs_max, 1);
}

__attribute__((target("avx2"))) static int parse_link_wide(const uint8_t **cursor, uint16_t *remaining,
                                                           struct ov_nsm_link *out, uint32_t hw_max,
                                                           unsigned pairs_max)
{
    const int n = parse_library_link(cursor, remaining, out, hw_max, 1);
    if (n != link_not_library)
        return n;
    return parse_other_link_wide(cursor, remaining, out, hw_max, pairs_max);
}
#endif

static inline int parse_link_any(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_link *out,
                                 uint32_t hw_max, unsigned pairs_max)
{
#if LINK_WIDE_STORES
    if (nsm_link_wide_stores && __builtin_cpu_supports("avx2"))
        return parse_link_wide(cursor, remaining, out, hw_max, pairs_max);
#endif
    return parse_link_plain(cursor, remaining, out, hw_max, pairs_max);
}

int nsm_parse_link(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_link *out)
{
    return parse_link_any(cursor, remaining, out, NSM_LINK_HW_ADDR_MAX, NSM_LINK_PAIRS_MAX);
}

int nsm_parse_link_within(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_link *out, uint32_t hw_max,
                          unsigned pairs_max)
{
    return parse_link_any(cursor, remaining, out, hw_max, pairs_max);
}

/* ---- address message ---------------------------------------------------------- */

/* The address and destination of a family, as the server writes them. */
struct address_layout {
    uint16_t family;
    uint8_t length; /* of the address, and of the destination behind it */
};
static const struct address_layout address_layouts[] = {{NSM_AF_IPV4, 4}, {NSM_AF_IPV6, 16}};

static const struct address_layout *address_layout_of(uint16_t family)
{
    for (size_t i = 0; i < sizeof address_layouts / sizeof address_layouts[0]; i++)
        if (address_layouts[i].family == family)
            return &address_layouts[i];
    return NULL;
}

int nsm_encode_address(uint8_t **cursor, uint16_t *room, const struct ov_nsm_address *msg)
{
    const struct address_layout *layout = address_layout_of(msg->family);
    const size_t need = layout ? NSM_ADDR_FIXED_SIZE + 2 * (size_t)layout->length : NSM_ADDR_ANY_SIZE;
    if (*room < need)
        return -1;
    struct ov_wr w;
    ov_wr_init(&w, *cursor, need);
    ov_wr_u32_at(&w, NSM_ADDR_ID, msg->id);
    ov_wr_bytes_at(&w, NSM_ADDR_NAME, msg->name, NSM_IFNAME_SIZE);
    ov_wr_u32_at(&w, NSM_ADDR_ATTR, msg->attr);
    ov_wr_bytes_at(&w, NSM_ADDR_FLAGS, msg->flags, sizeof msg->flags);
    ov_wr_u8_at(&w, NSM_ADDR_PREFIX_LENGTH, msg->prefix_length);
    ov_wr_u16_at(&w, NSM_ADDR_FAMILY, msg->family);
    if (layout) {
        ov_wr_bytes_at(&w, NSM_ADDR_ADDRESS, msg->address, layout->length);
        ov_wr_bytes_at(&w, NSM_ADDR_ADDRESS + layout->length, msg->destination, layout->length);
    } else {
        ov_wr_bytes_at(&w, NSM_ADDR_ADDRESS, msg->address, sizeof msg->address);
    }
    if (!ov_wr_ok(&w))
        return -1;
    return advance(cursor, room, need);
}

int nsm_parse_address(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_address *out)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    struct ov_nsm_address msg;
    memset(&msg, 0, sizeof msg);
    msg.id = ov_rd_u32_at(&r, NSM_ADDR_ID);
    ov_rd_bytes_at(&r, NSM_ADDR_NAME, msg.name, NSM_IFNAME_SIZE);
    msg.name[NSM_IFNAME_SIZE - 1] = '\0';
    msg.attr = ov_rd_u32_at(&r, NSM_ADDR_ATTR);
    ov_rd_bytes_at(&r, NSM_ADDR_FLAGS, msg.flags, sizeof msg.flags);
    msg.prefix_length = ov_rd_u8_at(&r, NSM_ADDR_PREFIX_LENGTH);
    msg.family = ov_rd_u16_at(&r, NSM_ADDR_FAMILY);
    size_t used = NSM_ADDR_FIXED_SIZE;
    const struct address_layout *layout = address_layout_of(msg.family);
    if (layout) {
        ov_rd_bytes_at(&r, NSM_ADDR_ADDRESS, msg.address, layout->length);
        ov_rd_bytes_at(&r, NSM_ADDR_ADDRESS + layout->length, msg.destination, layout->length);
        used += 2 * (size_t)layout->length;
    } else if (ov_rd_ok(&r) && ov_rd_left(&r) >= NSM_ADDR_ANY_SIZE) {
        ov_rd_bytes_at(&r, NSM_ADDR_ADDRESS, msg.address, sizeof msg.address);
        used = NSM_ADDR_ANY_SIZE;
    }
    if (!ov_rd_ok(&r))
        return -1;
    *out = msg;
    return consume(cursor, remaining, used);
}

/* ---- interface registration --------------------------------------------------- */

/* The registration's interface id is a fixed block of the kind the library
 * copies in the processor's own order (ov_wire_nsm.h), and the server reads
 * it so from every client: written big-endian, a daemon on a little-endian
 * processor registered an id the server read byte-reversed, and NSM's link
 * answer named an interface nobody waited for. */
static void put_host_u32(struct ov_wr *w, size_t at, uint32_t v) { ov_wr_bytes_at(w, at, &v, sizeof v); }

static uint32_t get_host_u32(struct ov_rd *r, size_t at)
{
    uint32_t v = 0;
    ov_rd_bytes_at(r, at, &v, sizeof v);
    return v;
}

int nsm_encode_if_reg(uint8_t **cursor, uint16_t *room, const struct ov_nsm_if_reg *msg)
{
    struct ov_wr w;
    ov_wr_init(&w, *cursor, *room);
    if (!ov_wr_has(&w, 0, NSM_IF_REG_SIZE))
        return -1;
    put_host_u32(&w, NSM_IFREG_ID, msg->id);
    ov_wr_bytes_at(&w, NSM_IFREG_NAME, msg->name, NSM_IFNAME_SIZE);
    return advance(cursor, room, NSM_IF_REG_SIZE);
}

int nsm_encode_if_dereg_flag(uint8_t **cursor, uint16_t *room, const struct ov_nsm_if_reg *msg)
{
    struct ov_wr w;
    ov_wr_init(&w, *cursor, *room);
    if (!ov_wr_has(&w, 0, NSM_IF_DEREG_FLAG_SIZE))
        return -1;
    ov_wr_u32_at(&w, NSM_IFDEREG_FLAG, 0x01000000u);
    put_host_u32(&w, NSM_IFDEREG_ID, msg->id);
    ov_wr_bytes_at(&w, NSM_IFDEREG_NAME, msg->name, NSM_IFNAME_SIZE);
    return advance(cursor, room, NSM_IF_DEREG_FLAG_SIZE);
}

/* ---- the daemons' records ----------------------------------------------------- */

int nsm_encode_cpdp_event(uint8_t **cursor, uint16_t *room, const struct ov_nsm_cpdp_event *msg)
{
    uint32_t ab = (uint32_t)msg->len_a + msg->len_b;
    uint32_t cd = (uint32_t)msg->len_c + msg->len_d;
    uint32_t need;
    /* The second part starts at a fixed offset: the first must end before it. */
    if (msg->flag) {
        if (NSM_CPDP_DATA_OFFSET + ab > NSM_CPDP_C_OFFSET)
            return -1;
        need = cd + NSM_CPDP_FLAGGED_HEAD;
    } else {
        need = ab + NSM_CPDP_DATA_OFFSET;
    }
    if (need > *room)
        return -1;
    struct ov_wr w;
    ov_wr_init(&w, *cursor, need);
    ov_wr_bytes_at(&w, 0, NULL, need);
    ov_wr_u8_at(&w, NSM_CPDP_KIND, msg->kind);
    ov_wr_u8_at(&w, NSM_CPDP_FLAG, msg->flag);
    ov_wr_bytes_at(&w, NSM_CPDP_NAME_OFFSET, msg->name, NSM_CPDP_NAME_SIZE - 1);
    ov_wr_u16_at(&w, NSM_CPDP_A_OFFSET, msg->len_a);
    ov_wr_u16_at(&w, NSM_CPDP_A_OFFSET + 2, msg->len_b);
    if (ab)
        ov_wr_bytes_at(&w, NSM_CPDP_DATA_OFFSET, msg->data, ab);
    if (msg->flag) {
        ov_wr_u16_at(&w, NSM_CPDP_C_OFFSET, msg->len_c);
        ov_wr_u16_at(&w, NSM_CPDP_C_OFFSET + 2, msg->len_d);
        if (cd)
            ov_wr_bytes_at(&w, NSM_CPDP_DATA2_OFFSET, msg->data2, cd);
    }
    if (!ov_wr_ok(&w))
        return -1;
    return advance(cursor, room, need);
}

/* The interface name's last byte is always 0. */
static void put_if_name(struct ov_wr *w, size_t at, const char *name)
{
    ov_wr_bytes_at(w, at, name, NSM_IFNAME_SIZE - 1);
    ov_wr_u8_at(w, at + NSM_IFNAME_SIZE - 1, 0);
}

int nsm_encode_lsp_add(uint8_t **cursor, uint16_t *room, const struct ov_nsm_lsp_add *msg)
{
    uint32_t need = NSM_LSP_ADD_SIZE + msg->tlv_length;
    if (msg->tlv_length > UINT16_MAX || *room < need || (msg->tlv_length && !msg->tlvs))
        return -1;
    struct ov_wr w;
    ov_wr_init(&w, *cursor, need);
    ov_wr_bytes_at(&w, 0, NULL, NSM_LSP_ADD_SIZE);
    ov_wr_u32_at(&w, NSM_LSPA_FLAGS, msg->word0);
    ov_wr_u32_at(&w, NSM_LSPA_KIND, msg->word4);
    ov_wr_u8_at(&w, NSM_LSPA_FUNCS, msg->byte8);
    ov_wr_u32_at(&w, NSM_LSPA_EGRESS_LABEL, msg->word12);
    ov_wr_u32_at(&w, NSM_LSPA_INGRESS_LABEL, msg->word16);
    ov_wr_bytes_at(&w, NSM_LSPA_WORDS, msg->address20, 16);
    ov_wr_u32_at(&w, NSM_LSPA_IF_ID, msg->if_id);
    put_if_name(&w, NSM_LSPA_IF_NAME, msg->if_name);
    ov_wr_u32_at(&w, NSM_LSPA_WORD172, msg->word172);
    ov_wr_bytes_at(&w, NSM_LSPA_FIRST, msg->address176, 16);
    ov_wr_bytes_at(&w, NSM_LSPA_SECOND, msg->address192, 16);
    ov_wr_u32_at(&w, NSM_LSPA_CC, msg->word208);
    ov_wr_u32_at(&w, NSM_LSPA_CV, msg->word212);
    ov_wr_u32_at(&w, NSM_LSPA_TLV_LENGTH, msg->tlv_length);
    if (msg->tlv_length)
        ov_wr_bytes_at(&w, NSM_LSP_ADD_SIZE, msg->tlvs, msg->tlv_length);
    if (!ov_wr_ok(&w))
        return -1;
    return advance(cursor, room, need);
}

int nsm_encode_lsp_del(uint8_t **cursor, uint16_t *room, const struct ov_nsm_lsp_del *msg)
{
    uint32_t need = NSM_LSP_DEL_SIZE + msg->tlv_length;
    if (msg->tlv_length > UINT16_MAX || *room < need || (msg->tlv_length && !msg->tlvs))
        return -1;
    struct ov_wr w;
    ov_wr_init(&w, *cursor, need);
    ov_wr_u32_at(&w, NSM_LSPD_FLAGS, msg->word0);
    ov_wr_u32_at(&w, NSM_LSPD_IF_ID, msg->if_id);
    put_if_name(&w, NSM_LSPD_IF_NAME, msg->if_name);
    ov_wr_u32_at(&w, NSM_LSPD_TLV_LENGTH, msg->tlv_length);
    if (msg->tlv_length)
        ov_wr_bytes_at(&w, NSM_LSP_DEL_SIZE, msg->tlvs, msg->tlv_length);
    if (!ov_wr_ok(&w))
        return -1;
    return advance(cursor, room, need);
}

int nsm_encode_u32(uint8_t **cursor, uint16_t *room, uint32_t value)
{
    struct ov_wr w;
    ov_wr_init(&w, *cursor, *room);
    if (!ov_wr_u32(&w, value))
        return -1;
    return advance(cursor, room, 4);
}

/* The record count of a type-32 head of NSM_COUNTED_HEAD_SIZE bytes. */
static uint32_t counted_size(const uint8_t *head)
{
    struct ov_rd r;
    ov_rd_init(&r, head, NSM_COUNTED_HEAD_SIZE);
    return ov_rd_u32_at(&r, NSM_COUNTED_COUNT);
}

int nsm_encode_counted(uint8_t **cursor, uint16_t *room, const uint8_t *head, const uint8_t *records)
{
    const uint64_t need = NSM_COUNTED_HEAD_SIZE + (uint64_t)counted_size(head) * NSM_COUNTED_RECORD_SIZE;
    if (need > *room)
        return -1;
    struct ov_wr w;
    ov_wr_init(&w, *cursor, (size_t)need);
    ov_wr_bytes(&w, head, NSM_COUNTED_HEAD_SIZE);
    ov_wr_bytes(&w, records, (size_t)need - NSM_COUNTED_HEAD_SIZE);
    if (!ov_wr_ok(&w))
        return -1;
    return advance(cursor, room, (size_t)need);
}

/* ---- fixed blocks --------------------------------------------------------------- */

int nsm_encode_bytes(uint8_t **cursor, uint16_t *room, const void *bytes, uint16_t length)
{
    struct ov_wr w;
    ov_wr_init(&w, *cursor, *room);
    if (!ov_wr_bytes(&w, bytes, length))
        return -1;
    return advance(cursor, room, length);
}

int nsm_parse_bytes(const uint8_t **cursor, uint16_t *remaining, void *out, uint16_t length)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    const uint8_t *bytes = ov_rd_take(&r, length);
    if (!bytes)
        return -1;
    if (length)
        memcpy(out, bytes, length);
    return consume(cursor, remaining, length);
}

/* ---- info block ----------------------------------------------------------------- */

int nsm_encode_info(uint8_t **cursor, uint16_t *room, const struct ov_nsm_info *msg)
{
    const struct nsm_msg_info_head *h = &msg->head;
    const size_t need = sizeof *h + (size_t)h->nameLength + h->dataLength + h->listLength;
    if (need > *room)
        return -1;
    struct ov_wr w;
    ov_wr_init(&w, *cursor, need);
    ov_wr_bytes(&w, h, sizeof *h);
    ov_wr_bytes(&w, msg->name, h->nameLength);
    ov_wr_bytes(&w, msg->data, h->dataLength);
    ov_wr_bytes(&w, msg->list, h->listLength);
    if (!ov_wr_ok(&w))
        return -1;
    return advance(cursor, room, need);
}

int nsm_parse_info(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_info *out)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    struct ov_nsm_info msg;
    ov_rd_bytes(&r, &msg.head, sizeof msg.head);
    msg.name = ov_rd_take(&r, msg.head.nameLength);
    msg.data = ov_rd_take(&r, msg.head.dataLength);
    msg.list = ov_rd_take(&r, msg.head.listLength);
    if (!ov_rd_ok(&r))
        return -1;
    /* Every entry lies within the list. */
    struct ov_rd list;
    ov_rd_init(&list, msg.list, msg.head.listLength);
    while (ov_rd_ok(&list) && ov_rd_left(&list) > 0)
        ov_rd_skip(&list, ov_rd_u8(&list));
    if (!ov_rd_ok(&list))
        return -1;
    *out = msg;
    return consume(cursor, remaining, ov_rd_pos(&r));
}

int nsm_info_next_entry(const struct ov_nsm_info *msg, uint16_t *offset, struct ov_nsm_raw *entry)
{
    struct ov_rd list;
    ov_rd_init(&list, msg->list, msg->head.listLength);
    if (!ov_rd_seek(&list, *offset) || ov_rd_left(&list) == 0)
        return 0;
    const uint8_t n = ov_rd_u8(&list);
    const uint8_t *bytes = ov_rd_take(&list, n);
    if (!bytes)
        return 0;
    entry->data = bytes;
    entry->length = n;
    *offset = (uint16_t)ov_rd_pos(&list);
    return 1;
}

/* ---- registration read back ------------------------------------------------------ */

static void get_if_name(struct ov_rd *r, size_t at, char *name)
{
    ov_rd_bytes_at(r, at, name, NSM_IFNAME_SIZE);
    name[NSM_IFNAME_SIZE - 1] = '\0';
}

int nsm_parse_if_reg(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_if_reg *out)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    struct ov_nsm_if_reg msg;
    msg.id = get_host_u32(&r, NSM_IFREG_ID);
    get_if_name(&r, NSM_IFREG_NAME, msg.name);
    if (!ov_rd_ok(&r))
        return -1;
    *out = msg;
    return consume(cursor, remaining, NSM_IF_REG_SIZE);
}

int nsm_parse_if_dereg_flag(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_if_reg *out)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    struct ov_nsm_if_reg msg;
    msg.id = get_host_u32(&r, NSM_IFDEREG_ID);
    get_if_name(&r, NSM_IFDEREG_NAME, msg.name);
    if (!ov_rd_ok(&r))
        return -1;
    *out = msg;
    return consume(cursor, remaining, NSM_IF_DEREG_FLAG_SIZE);
}

/* ---- the daemons' records read back ---------------------------------------------- */

int nsm_parse_cpdp_event(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_cpdp_event *out)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    struct ov_nsm_cpdp_event msg;
    memset(&msg, 0, sizeof msg);
    msg.kind = ov_rd_u8_at(&r, NSM_CPDP_KIND);
    msg.flag = ov_rd_u8_at(&r, NSM_CPDP_FLAG);
    ov_rd_bytes_at(&r, NSM_CPDP_NAME_OFFSET, msg.name, NSM_CPDP_NAME_SIZE);
    msg.name[NSM_CPDP_NAME_SIZE - 1] = '\0';
    msg.len_a = ov_rd_u16_at(&r, NSM_CPDP_A_OFFSET);
    msg.len_b = ov_rd_u16_at(&r, NSM_CPDP_A_OFFSET + 2);
    /* Both parts' data are bounded by the body, also where a lying first
     * pair would run over the second part's head. */
    msg.data = ov_rd_ptr_at(&r, NSM_CPDP_DATA_OFFSET, (size_t)msg.len_a + msg.len_b);
    if (msg.flag) {
        msg.len_c = ov_rd_u16_at(&r, NSM_CPDP_C_OFFSET);
        msg.len_d = ov_rd_u16_at(&r, NSM_CPDP_C_OFFSET + 2);
        msg.data2 = ov_rd_ptr_at(&r, NSM_CPDP_DATA2_OFFSET, (size_t)msg.len_c + msg.len_d);
        /* Four bytes between the second pair and its data: the flagged
         * head is 112 bytes. */
        ov_rd_has(&r, 0, NSM_CPDP_FLAGGED_HEAD + (size_t)msg.len_c + msg.len_d);
    }
    if (!ov_rd_ok(&r))
        return -1;
    *out = msg;
    return consume(cursor, remaining, *remaining);
}

/* The TLV area behind an LSP add or delete: as long as its length word
 * says, inside the body. */
static const uint8_t *lsp_tlvs(struct ov_rd *r, size_t at, uint32_t *length)
{
    *length = ov_rd_u32_at(r, at);
    return ov_rd_ptr_at(r, at + 4, *length);
}

int nsm_parse_lsp_add(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_lsp_add *out)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    struct ov_nsm_lsp_add msg;
    memset(&msg, 0, sizeof msg);
    msg.word0 = ov_rd_u32_at(&r, NSM_LSPA_FLAGS);
    msg.word4 = ov_rd_u32_at(&r, NSM_LSPA_KIND);
    msg.byte8 = ov_rd_u8_at(&r, NSM_LSPA_FUNCS);
    msg.word12 = ov_rd_u32_at(&r, NSM_LSPA_EGRESS_LABEL);
    msg.word16 = ov_rd_u32_at(&r, NSM_LSPA_INGRESS_LABEL);
    ov_rd_bytes_at(&r, NSM_LSPA_WORDS, msg.address20, 16);
    msg.if_id = ov_rd_u32_at(&r, NSM_LSPA_IF_ID);
    get_if_name(&r, NSM_LSPA_IF_NAME, msg.if_name);
    msg.word172 = ov_rd_u32_at(&r, NSM_LSPA_WORD172);
    ov_rd_bytes_at(&r, NSM_LSPA_FIRST, msg.address176, 16);
    ov_rd_bytes_at(&r, NSM_LSPA_SECOND, msg.address192, 16);
    msg.word208 = ov_rd_u32_at(&r, NSM_LSPA_CC);
    msg.word212 = ov_rd_u32_at(&r, NSM_LSPA_CV);
    msg.tlvs = lsp_tlvs(&r, NSM_LSPA_TLV_LENGTH, &msg.tlv_length);
    if (!ov_rd_ok(&r))
        return -1;
    *out = msg;
    return consume(cursor, remaining, NSM_LSP_ADD_SIZE + (size_t)msg.tlv_length);
}

int nsm_parse_lsp_del(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_lsp_del *out)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    struct ov_nsm_lsp_del msg;
    memset(&msg, 0, sizeof msg);
    msg.word0 = ov_rd_u32_at(&r, NSM_LSPD_FLAGS);
    msg.if_id = ov_rd_u32_at(&r, NSM_LSPD_IF_ID);
    get_if_name(&r, NSM_LSPD_IF_NAME, msg.if_name);
    msg.tlvs = lsp_tlvs(&r, NSM_LSPD_TLV_LENGTH, &msg.tlv_length);
    if (!ov_rd_ok(&r))
        return -1;
    *out = msg;
    return consume(cursor, remaining, NSM_LSP_DEL_SIZE + (size_t)msg.tlv_length);
}

int nsm_parse_counted(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_raw *out)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    const uint64_t need = NSM_COUNTED_HEAD_SIZE + (uint64_t)ov_rd_u32_at(&r, NSM_COUNTED_COUNT) * NSM_COUNTED_RECORD_SIZE;
    if (!ov_rd_ok(&r) || need > *remaining)
        return -1;
    out->data = *cursor;
    out->length = (uint16_t)need;
    return consume(cursor, remaining, (size_t)need);
}

int nsm_parse_length_pair(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_raw *out)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    const uint32_t ab = (uint32_t)ov_rd_u16_at(&r, NSM_PAIR_A) + ov_rd_u16_at(&r, NSM_PAIR_B);
    if (!ov_rd_ok(&r) || ab > NSM_LENGTH_PAIR_MAX || !ov_rd_has(&r, NSM_PAIR_DATA, ab))
        return -1;
    out->data = *cursor;
    out->length = *remaining;
    return consume(cursor, remaining, *remaining);
}

/* ---- message kinds -------------------------------------------------------------- */

#define DAEMON NSM_READ_DAEMON
#define LIBRARY NSM_READ_LIBRARY
#define SERVER NSM_READ_SERVER

/* One row per type that a side of this system writes or reads. The library
 * writes the registrations (8, 9) as the processor-order block of
 * ov_wire_nsm.h, the same bytes as this form on a big-endian port. */
static const struct nsm_kind kinds[] = {
    {NSM_MSG_SERVICE_REQUEST, "service request", NSM_FORM_SERVICE, NSM_SERVICE_SIZE, SERVER},
    {NSM_MSG_SERVICE_REPLY, "service reply", NSM_FORM_SERVICE, NSM_SERVICE_SIZE, DAEMON | LIBRARY},
    {NSM_MSG_LINK_ADD, "link add", NSM_FORM_LINK, NSM_LINK_FIXED_SIZE, DAEMON | LIBRARY},
    {NSM_MSG_LINK_ATTR_UPDATE, "link attribute update", NSM_FORM_LINK, NSM_LINK_FIXED_SIZE, DAEMON | LIBRARY},
    {NSM_MSG_ADDR_ADD, "address add", NSM_FORM_ADDRESS, NSM_ADDR_FIXED_SIZE, DAEMON | LIBRARY},
    {NSM_MSG_ADDR_DELETE, "address delete", NSM_FORM_ADDRESS, NSM_ADDR_FIXED_SIZE, DAEMON | LIBRARY},
    {NSM_MSG_IF_REGISTER, "interface register", NSM_FORM_IF_REG, NSM_IF_REG_SIZE, SERVER},
    {NSM_MSG_IF_DEREGISTER, "interface deregister", NSM_FORM_IF_REG, NSM_IF_REG_SIZE, SERVER},
    {12, "record 12", NSM_FORM_FIXED, NSM_REC12_SIZE, DAEMON | LIBRARY},
    {13, "record 13", NSM_FORM_FIXED, NSM_REC13_SIZE, DAEMON | LIBRARY},
    {NSM_MSG_BFD_SESSION_START, "BFD session start", NSM_FORM_FIXED, sizeof(struct nsm_msg_bfd_session), SERVER},
    {NSM_MSG_BFD_SESSION_STOP, "BFD session stop", NSM_FORM_FIXED, sizeof(struct nsm_msg_bfd_session), SERVER},
    {NSM_MSG_BFD_LINK_DOWN, "BFD link down", NSM_FORM_FIXED, NSM_REC22_SIZE, DAEMON | LIBRARY},
    {23, "record 23", NSM_FORM_FIXED, NSM_REC23_SIZE, DAEMON},
    {24, "record 24", NSM_FORM_FIXED, NSM_REC23_SIZE, DAEMON},
    {NSM_MSG_CPDP_EVENT, "CPDP event", NSM_FORM_CPDP_EVENT, NSM_CPDP_DATA_OFFSET, DAEMON | SERVER},
    {NSM_MSG_CPDP_TRACK_ADD, "CPDP track add", NSM_FORM_LENGTH_PAIR, NSM_PAIR_DATA, DAEMON | LIBRARY},
    {NSM_MSG_CPDP_TRACK_REMOVE, "CPDP track remove", NSM_FORM_LENGTH_PAIR, NSM_PAIR_DATA, DAEMON | LIBRARY},
    {NSM_MSG_CPDP_START, "CPDP start", NSM_FORM_OPEN, 0, DAEMON | LIBRARY},
    {NSM_MSG_COUNTED_RECORDS, "counted records", NSM_FORM_COUNTED, NSM_COUNTED_HEAD_SIZE, DAEMON},
    {33, "record 33", NSM_FORM_FIXED, NSM_REC33_SIZE, DAEMON},
    {34, "message 34", NSM_FORM_OPEN, 0, DAEMON},
    {NSM_MSG_LABEL_COMMAND, "label command", NSM_FORM_RAW, 0, DAEMON | LIBRARY},
    {NSM_MSG_LABEL_REPORT, "label report", NSM_FORM_RAW, 0, DAEMON},
    {NSM_MSG_IF_DEREGISTER_FLAG, "interface deregister with flag", NSM_FORM_IF_DEREG_FLAG, NSM_IF_DEREG_FLAG_SIZE,
     SERVER},
    {39, "message 39", NSM_FORM_RAW, 0, DAEMON},
    {40, "message 40", NSM_FORM_RAW, 0, DAEMON},
    {41, "message 41", NSM_FORM_RAW, 0, DAEMON},
    {42, "LSP add", NSM_FORM_LSP_ADD, NSM_LSP_ADD_SIZE, SERVER},
    {43, "LSP delete", NSM_FORM_LSP_DEL, NSM_LSP_DEL_SIZE, SERVER},
    {NSM_MSG_TUNNEL_ADD, "tunnel add", NSM_FORM_LSP_ADD, NSM_LSP_ADD_SIZE, DAEMON},
    {NSM_MSG_TUNNEL_DELETE, "tunnel delete", NSM_FORM_LSP_DEL, NSM_LSP_DEL_SIZE, DAEMON},
    {NSM_MSG_OUT_LABEL_REQUEST, "outgoing label request", NSM_FORM_FIXED, NSM_OUT_LABEL_REQ_SIZE, SERVER},
    {NSM_MSG_OUT_LABEL_RELEASE, "outgoing label release", NSM_FORM_FIXED, NSM_OUT_LABEL_REQ_SIZE, SERVER},
    {NSM_MSG_OUT_LABEL_REPLY, "outgoing label reply", NSM_FORM_RAW, 0, DAEMON},
    {NSM_MSG_IN_LABEL_REQUEST, "incoming label request", NSM_FORM_FIXED, NSM_IN_LABEL_REQ_SIZE, SERVER},
    {NSM_MSG_IN_LABEL_RELEASE, "incoming label release", NSM_FORM_FIXED, NSM_IN_LABEL_REQ_SIZE, SERVER},
    {NSM_MSG_IN_LABEL_REPLY, "incoming label reply", NSM_FORM_RAW, 0, DAEMON},
    {54, "info 54", NSM_FORM_INFO, sizeof(struct nsm_msg_info_head), SERVER},
    {55, "info 55", NSM_FORM_INFO, sizeof(struct nsm_msg_info_head), SERVER},
    {NSM_MSG_INFO, "info", NSM_FORM_INFO, sizeof(struct nsm_msg_info_head), DAEMON | LIBRARY | SERVER},
    {61, "message 61", NSM_FORM_RAW, 0, DAEMON},
    {65, "message 65", NSM_FORM_RAW, 0, DAEMON},
    {72, "message 72", NSM_FORM_RAW, 0, DAEMON},
    {75, "message 75", NSM_FORM_RAW, 0, DAEMON},
    {80, "message 80", NSM_FORM_RAW, 0, DAEMON},
    {81, "message 81", NSM_FORM_RAW, 0, DAEMON},
    {82, "message 82", NSM_FORM_RAW, 0, DAEMON},
    {NSM_MSG_SR_LABEL_REQUEST, "segment-routing label request", NSM_FORM_FIXED,
     sizeof(struct nsm_msg_sr_label_request), LIBRARY},
    {86, "record 86", NSM_FORM_FIXED, NSM_REC86_SIZE, DAEMON},
    {NSM_MSG_SR_UPDATE, "segment-routing update", NSM_FORM_FIXED, sizeof(struct nsm_msg_sr_update), SERVER},
};
#define KIND_COUNT (sizeof kinds / sizeof kinds[0])

const struct nsm_kind *nsm_kinds(size_t *count)
{
    *count = KIND_COUNT;
    return kinds;
}

const struct nsm_kind *nsm_kind_of(uint8_t type)
{
    for (size_t i = 0; i < KIND_COUNT; i++)
        if (kinds[i].type == type)
            return &kinds[i];
    return NULL;
}

/* A FIXED body: exactly the row's size, in place. */
static int parse_fixed(const uint8_t **cursor, uint16_t *remaining, uint16_t size, struct ov_nsm_raw *out)
{
    if (*remaining < size)
        return -1;
    out->data = *cursor;
    out->length = size;
    return consume(cursor, remaining, size);
}

static int parse_all(const uint8_t **cursor, uint16_t *remaining, struct ov_nsm_raw *out)
{
    out->data = *cursor;
    out->length = *remaining;
    return consume(cursor, remaining, *remaining);
}

int nsm_parse_body(const uint8_t **cursor, uint16_t *remaining, uint8_t type, struct ov_nsm_body *body)
{
    const struct nsm_kind *kind = nsm_kind_of(type);
    if (!kind)
        return -1;
    body->type = type;
    switch (kind->form) {
    case NSM_FORM_SERVICE:
        return nsm_parse_service(cursor, remaining, &body->u.service);
    case NSM_FORM_LINK:
        return nsm_parse_link(cursor, remaining, &body->u.link);
    case NSM_FORM_ADDRESS:
        return nsm_parse_address(cursor, remaining, &body->u.address);
    case NSM_FORM_IF_REG:
        return nsm_parse_if_reg(cursor, remaining, &body->u.if_reg);
    case NSM_FORM_IF_DEREG_FLAG:
        return nsm_parse_if_dereg_flag(cursor, remaining, &body->u.if_reg);
    case NSM_FORM_FIXED:
        return parse_fixed(cursor, remaining, kind->size, &body->u.raw);
    case NSM_FORM_CPDP_EVENT:
        return nsm_parse_cpdp_event(cursor, remaining, &body->u.cpdp);
    case NSM_FORM_LENGTH_PAIR:
        return nsm_parse_length_pair(cursor, remaining, &body->u.raw);
    case NSM_FORM_COUNTED:
        return nsm_parse_counted(cursor, remaining, &body->u.raw);
    case NSM_FORM_INFO:
        return nsm_parse_info(cursor, remaining, &body->u.info);
    case NSM_FORM_LSP_ADD:
        return nsm_parse_lsp_add(cursor, remaining, &body->u.lsp_add);
    case NSM_FORM_LSP_DEL:
        return nsm_parse_lsp_del(cursor, remaining, &body->u.lsp_del);
    case NSM_FORM_OPEN:
    case NSM_FORM_RAW:
        return parse_all(cursor, remaining, &body->u.raw);
    case NSM_FORM_COUNT:
        break;
    }
    return -1;
}

int nsm_encode_body(uint8_t **cursor, uint16_t *room, const struct ov_nsm_body *body)
{
    const struct nsm_kind *kind = nsm_kind_of(body->type);
    if (!kind)
        return -1;
    switch (kind->form) {
    case NSM_FORM_SERVICE:
        return nsm_encode_service(cursor, room, &body->u.service);
    case NSM_FORM_LINK:
        return nsm_encode_link(cursor, room, &body->u.link);
    case NSM_FORM_ADDRESS:
        return nsm_encode_address(cursor, room, &body->u.address);
    case NSM_FORM_IF_REG:
        return nsm_encode_if_reg(cursor, room, &body->u.if_reg);
    case NSM_FORM_IF_DEREG_FLAG:
        return nsm_encode_if_dereg_flag(cursor, room, &body->u.if_reg);
    case NSM_FORM_CPDP_EVENT:
        return nsm_encode_cpdp_event(cursor, room, &body->u.cpdp);
    case NSM_FORM_INFO:
        return nsm_encode_info(cursor, room, &body->u.info);
    case NSM_FORM_LSP_ADD:
        return nsm_encode_lsp_add(cursor, room, &body->u.lsp_add);
    case NSM_FORM_LSP_DEL:
        return nsm_encode_lsp_del(cursor, room, &body->u.lsp_del);
    case NSM_FORM_FIXED:
        if (body->u.raw.length != kind->size)
            return -1;
        return nsm_encode_bytes(cursor, room, body->u.raw.data, body->u.raw.length);
    case NSM_FORM_LENGTH_PAIR:
    case NSM_FORM_COUNTED:
    case NSM_FORM_OPEN:
    case NSM_FORM_RAW:
        return nsm_encode_bytes(cursor, room, body->u.raw.data, body->u.raw.length);
    case NSM_FORM_COUNT:
        break;
    }
    return -1;
}
