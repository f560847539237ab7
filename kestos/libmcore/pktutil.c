/* Opaque value TLV lists and the small text and socket utilities of the
 * daemon core. */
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
#include "pktutil.h"
#include "sockunion.h"
#include "stream.h"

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
