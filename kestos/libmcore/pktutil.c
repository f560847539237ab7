/* Checksums, frame-header byte order, the BFD control packet, opaque value
 * TLV lists and the small text and socket utilities of the daemon core. */
#include <arpa/inet.h>
#include <ctype.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "linklist.h"
#include "pal_memory.h"
#include "prefix.h"
#include "sockunion.h"
#include "stream.h"

/* RFC 1071: ones' complement sum of big-endian 16-bit words; an odd last
 * byte is the high byte of a final word. */
static uint32_t in_sum(uint32_t sum, const uint8_t *p, size_t length)
{
    size_t i = 0;
    for (; i + 1 < length; i += 2) {
        sum += (uint32_t)p[i] << 8 | p[i + 1];
    }
    if (i < length) {
        sum += (uint32_t)p[i] << 8;
    }
    return sum;
}

static uint16_t in_fold(uint32_t sum)
{
    while (sum >> 16) {
        sum = (sum & 0xffff) + (sum >> 16);
    }
    return (uint16_t)~sum;
}

uint16_t in_checksum(const void *bytes, size_t length)
{
    return in_fold(in_sum(0, bytes, length));
}

uint16_t in_checksum_pseudo(uint8_t protocol, const void *bytes, size_t length, const void *source,
                            const void *destination, size_t address_length)
{
    uint32_t sum = in_sum(0, source, address_length);
    sum = in_sum(sum, destination, address_length);
    sum += protocol;
    /* The IPv6 pseudo-header carries a 32-bit length: both halves count. */
    sum += (uint32_t)(length & 0xffff) + (uint32_t)((length >> 16) & 0xffff);
    sum = in_sum(sum, bytes, length);
    return in_fold(sum);
}

uint16_t tcp_checksum(const void *bytes, size_t length, const void *source, const void *destination,
                      size_t address_length)
{
    return in_checksum_pseudo(6, bytes, length, source, destination, address_length);
}

uint16_t udp_checksum(const void *bytes, size_t length, const void *source, const void *destination,
                      size_t address_length)
{
    return in_checksum_pseudo(17, bytes, length, source, destination, address_length);
}

static uint32_t crc32_table[256];
static pthread_once_t crc32_once = PTHREAD_ONCE_INIT;

static void crc32_make_table(void)
{
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        crc32_table[i] = c;
    }
}

uint32_t crc32_update(uint32_t crc, const void *bytes, size_t length)
{
    pthread_once(&crc32_once, crc32_make_table);
    const uint8_t *p = bytes;
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) {
        crc = crc32_table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    }
    return ~crc;
}

void ov_frame_hdr_set(struct ov_frame_hdr *h, uint8_t kind, uint16_t length)
{
    h->kind = kind;
    h->length = length;
}

void ov_frame_hdr_set_port(struct ov_frame_hdr *h, uint8_t kind, uint16_t length, uint8_t port)
{
    ov_frame_hdr_set(h, kind, length);
    h->port = port;
}

void ov_frame_hdr_hton(struct ov_frame_hdr *h) { h->length = htons(h->length); }
void ov_frame_hdr_ntoh(struct ov_frame_hdr *h) { h->length = ntohs(h->length); }

void ov_msg_hdr_hton(struct ov_msg_hdr *h)
{
    h->seq = htons(h->seq);
    h->length = htons(h->length);
}

void ov_msg_hdr_ntoh(struct ov_msg_hdr *h)
{
    h->seq = ntohs(h->seq);
    h->length = ntohs(h->length);
}

int bfd_packet_build(struct stream *s, uint8_t diagnostic, uint8_t state_flags, uint8_t multiplier,
                     uint32_t my_disc, uint32_t your_disc, uint32_t min_tx, uint32_t min_rx,
                     uint32_t echo_ms)
{
    if (s->size - s->putp < BFD_CTRL_LEN) {
        return 0;
    }
    /* RFC 5880 section 4.1: Vers(3) Diag(5) | Sta Flags | Detect Mult |
     * Length, then five 32-bit words; intervals in microseconds. */
    stream_putc(s, (uint8_t)(diagnostic | BFD_VERSION_BITS));
    stream_putc(s, state_flags);
    stream_putc(s, multiplier);
    stream_putc(s, BFD_CTRL_LEN);
    stream_putl(s, my_disc);
    stream_putl(s, your_disc);
    stream_putl(s, min_tx);
    stream_putl(s, min_rx);
    stream_putl(s, echo_ms * 1000u);
    return BFD_CTRL_LEN;
}

int bfd_packet_check(const uint8_t *packet, size_t length)
{
    if (length < BFD_CTRL_LEN) {
        return BFD_CHECK_BAD_LENGTH;
    }
    /* RFC 5880 section 6.8.6: a packet whose Vers field (the top three
     * bits) is not 1 is discarded; bit 0x20 alone would take 3, 5 and 7. */
    if ((packet[0] & BFD_VERSION_MASK) != BFD_VERSION_BITS) {
        return BFD_CHECK_BAD_VERSION;
    }
    if (packet[1] & BFD_AUTH_BIT) {
        return BFD_CHECK_AUTH;
    }
    if (packet[3] != BFD_CTRL_LEN) {
        return BFD_CHECK_BAD_LENGTH;
    }
    if ((packet[4] | packet[5] | packet[6] | packet[7]) == 0) {
        return BFD_CHECK_NO_DISCRIMINATOR;
    }
    if (packet[2] == 0) {
        return BFD_CHECK_NO_MULTIPLIER;
    }
    return BFD_CHECK_OK;
}

static void opaque_tlv_free(void *data)
{
    struct opaque_tlv *t = data;
    if (t == NULL) {
        return;
    }
    pal_mem_free(MTYPE_BUFFER, t->value);
    pal_mem_free(MTYPE_BUFFER, t->step);
    pal_mem_free(MTYPE_OV_MLDP_P2MP_OPAQUE_TLV, t);
}

struct list *opaque_tlv_list_parse(const uint8_t *bytes, uint32_t *remaining, uint32_t max_count,
                                   int with_steps)
{
    struct list *list = list_create();
    if (list == NULL) {
        return NULL;
    }
    list->del = opaque_tlv_free;
    uint32_t left = *remaining;
    const uint8_t *p = bytes;
    for (uint32_t n = 0; n < max_count; ++n) {
        if (left < 5) {
            break;
        }
        uint16_t length = (uint16_t)(p[1] << 8 | p[2]);
        uint16_t padded = (uint16_t)(p[3] << 8 | p[4]);
        uint32_t need = 5u + length + (with_steps ? length : 0u);
        if (need > left) {
            break;
        }
        struct opaque_tlv *t = pal_mem_zalloc(MTYPE_OV_MLDP_P2MP_OPAQUE_TLV, sizeof *t);
        if (t == NULL) {
            break;
        }
        t->type = p[0];
        t->length = length;
        t->padded_length = padded;
        if (length > 0) {
            t->value = pal_mem_alloc(MTYPE_BUFFER, length);
            if (with_steps) {
                t->step = pal_mem_alloc(MTYPE_BUFFER, length);
            }
            if (t->value == NULL || (with_steps && t->step == NULL)) {
                opaque_tlv_free(t);
                break;
            }
            memcpy(t->value, p + 5, length);
            if (with_steps) {
                memcpy(t->step, p + 5 + length, length);
            }
        }
        if (listnode_append(list, t) == NULL) {
            opaque_tlv_free(t);
            break;
        }
        p += need;
        left -= need;
    }
    *remaining = left;
    return list;
}

/* value += step as big-endian numbers of n bytes; the carry out of the
 * first byte is dropped. */
static void be_add(uint8_t *value, const uint8_t *step, size_t n)
{
    unsigned carry = 0;
    for (size_t i = n; i-- > 0;) {
        unsigned sum = value[i] + step[i] + carry;
        value[i] = (uint8_t)sum;
        carry = sum >> 8;
    }
}

uint32_t opaque_tlv_list_write(struct list *list, uint8_t *buffer, uint32_t size, int apply_steps)
{
    uint32_t at = 0;
    for (struct listnode *n = list->head; n != NULL; n = n->next) {
        struct opaque_tlv *t = n->data;
        if (t == NULL) {
            continue;
        }
        /* The value area is as long as the padded length says, so that the
         * length field and the bytes that follow agree. */
        uint32_t body = t->value != NULL ? t->padded_length : 0;
        if (size - at < 3u + body) {
            break;
        }
        buffer[at] = t->type;
        buffer[at + 1] = (uint8_t)(t->padded_length >> 8);
        buffer[at + 2] = (uint8_t)t->padded_length;
        at += 3;
        if (t->value == NULL) {
            continue;
        }
        if (apply_steps && t->step != NULL) {
            be_add(t->value, t->step, t->length);
        }
        uint32_t copy = t->length < body ? t->length : body;
        memcpy(buffer + at, t->value, copy);
        memset(buffer + at + copy, 0, body - copy);
        at += body;
    }
    return at;
}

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

double timeval_seconds(const struct timeval *t)
{
    return (double)t->tv_sec + (double)t->tv_usec / 1000000.0;
}

double timeval_diff(const struct timeval *a, const struct timeval *b)
{
    return timeval_seconds(a) - timeval_seconds(b);
}

double interval_seconds(const struct timeval_pair *interval)
{
    return interval == NULL ? 0.0 : timeval_diff(&interval->end, &interval->start);
}

char *bandwidth_to_text(char *out, float bytes_per_second)
{
    double bps = (double)bytes_per_second * 8.0;
    char unit = '\0';
    if (bps / 1000000000.0 >= 1) {
        bps /= 1000000000.0;
        unit = 'g';
    } else if (bps / 1000000.0 >= 1) {
        bps /= 1000000.0;
        unit = 'm';
    } else if (bps / 1000.0 >= 1) {
        bps /= 1000.0;
        unit = 'k';
    }
    snprintf(out, 16, "%f", bps);
    size_t n = strlen(out);
    if (strchr(out, '.') != NULL) {
        while (n > 0 && out[n - 1] == '0') {
            out[--n] = '\0';
        }
        if (n > 0 && out[n - 1] == '.') {
            out[--n] = '\0';
        }
    }
    if (unit != '\0' && n + 1 < 16) {
        out[n] = unit;
        out[n + 1] = '\0';
    }
    return out;
}

int bandwidth_parse(const char *text, float *bytes_per_second)
{
    char *end;
    double value = strtod(text, &end);
    if (end == text) {
        return -1;
    }
    for (; *end != '\0'; ++end) {
        switch (tolower((unsigned char)*end)) {
        case 'k': value *= 1000.0; break;
        case 'm': value *= 1000000.0; break;
        case 'g': value *= 1000000000.0; break;
        default: return -1;
        }
    }
    if (!(value > 0) || value > 10000000000.0) {
        return -1;
    }
    *bytes_per_second = (float)(value * 0.125);
    return 0;
}

char *interface_flags_text(char *buffer, size_t size, uint32_t flags)
{
    static const struct { uint32_t bit; const char *name; } names[] = {
        { 0x1, "UP" }, { 0x2, "BROADCAST" }, { 0x4, "DEBUG" }, { 0x8, "LOOPBACK" },
        { 0x10, "POINTOPOINT" }, { 0x20, "NOTRAILERS" }, { 0x40, "RUNNING" },
        { 0x80, "NOARP" }, { 0x100, "PROMISC" }, { 0x200, "ALLMULTI" }, { 0x1000, "MULTICAST" },
    };
    if (size == 0) {
        return buffer;
    }
    size_t len = 0;
    buffer[0] = '\0';
#define FLAGS_APPEND(text)                                              \
    do {                                                                \
        int w_ = snprintf(buffer + len, size - len, "%s", (text));      \
        len = (size_t)w_ >= size - len ? size - 1 : len + (size_t)w_;   \
    } while (0)
    FLAGS_APPEND("  <");
    int first = 1;
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        if (flags & names[i].bit) {
            if (!first) {
                FLAGS_APPEND(",");
            }
            FLAGS_APPEND(names[i].name);
            first = 0;
        }
    }
    FLAGS_APPEND(">");
#undef FLAGS_APPEND
    return buffer;
}

int socket_rcvbuf_min(int fd)
{
    int size = 0;
    socklen_t len = sizeof size;
    int rc = getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, &len);
    if (rc < 0) {
        return rc;
    }
    if (size < 8192) {
        size = 8192;
        return setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    return 0;
}

int sockunion_bind_test(const union sockunion *su, uint16_t port)
{
    if (su == NULL || (su->sa.sa_family != AF_INET && su->sa.sa_family != AF_INET6)) {
        return -1;
    }
    int fd = socket(su->sa.sa_family, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    union sockunion copy = *su;
    int rc = sockunion_bind(fd, &copy, port, 1);
    close(fd);
    return rc == 0 ? 0 : -1;
}

struct ov_stat_record *ov_stat_record_new(void)
{
    return pal_mem_zalloc(MTYPE_OV_STAT, sizeof(struct ov_stat_record));
}

void ov_stat_record_free(struct ov_stat_record *r)
{
    pal_mem_free(MTYPE_OV_STAT, r);
}

struct ov_stat_record *ov_stat_record_array_new(uint32_t count)
{
    return calloc(count, sizeof(struct ov_stat_record));
}

void ov_free_if_set(void *p)
{
    if (p != NULL) {
        free(p);
    }
}

void ov_free(void *p)
{
    free(p);
}
