/* Streams: fixed-size byte buffers with separate put and get positions and
 * big-endian put/get operations; stream FIFOs queue them. Puts refuse (0)
 * or shorten when the room is too small. Gets never read past the end: a
 * get that does not fit reads nothing, leaves the position, yields 0 and
 * marks the stream failed; the mark sticks (every later get fails too)
 * until the stream is reset, so a parser reads its fields and then asks
 * stream_failed once. */
#ifndef MCORE_STREAM_H
#define MCORE_STREAM_H

#include <netinet/in.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct prefix;

struct stream {
    struct stream *next;
    uint8_t *data;
    uint32_t putp;
    uint32_t getp;
    uint32_t endp; /* one past the highest byte written */
    uint32_t size;
    uint8_t wrapped; /* data belongs to the caller */
    uint8_t failed;  /* a get did not fit; cleared by stream_reset */
};

struct stream_fifo {
    uint32_t count;
    struct stream *head;
    struct stream *tail;
};

/* Creation returns NULL when memory ran out. */
struct stream *stream_create(uint32_t size);
struct stream *stream_create_contiguous(uint32_t size);
struct stream *stream_wrap(uint8_t *buffer, uint32_t size);
struct stream *stream_dup(const struct stream *s);
void stream_destroy(struct stream *s);
void stream_free_contiguous(struct stream *s);
void stream_reset(struct stream *s);
int stream_is_empty(const struct stream *s);
/* 1 once a get has not fitted. */
int stream_failed(const struct stream *s);

uint32_t stream_get_getp(const struct stream *s);
uint32_t stream_put_position(const struct stream *s);
uint32_t stream_get_endp(const struct stream *s);
uint32_t stream_get_size(const struct stream *s);
/* Positions are kept within the size (get position within the end). */
void stream_set_getp(struct stream *s, uint32_t pos);
void stream_set_put_position(struct stream *s, uint32_t pos);
void stream_forward_getp(struct stream *s, uint32_t n);
void stream_forward_putp(struct stream *s, uint32_t n);
uint8_t *stream_pnt(const struct stream *s);
/* Bytes between the get position and the end. */
uint32_t stream_get_remaining(const struct stream *s);

int stream_putc(struct stream *s, uint8_t c);
int stream_putw(struct stream *s, uint16_t w);
int stream_putl(struct stream *s, uint32_t l);
int stream_putll(struct stream *s, uint64_t q);
int stream_put_ipv4(struct stream *s, uint32_t address);
int stream_put_in_addr(struct stream *s, const struct in_addr *address);
int stream_put_in6_addr(struct stream *s, const struct in6_addr *address);
int stream_put(struct stream *s, const void *bytes, uint32_t length);
int stream_write(struct stream *s, const void *bytes, uint32_t length);
int stream_put_prefix(struct stream *s, const struct prefix *p);

int stream_putc_at(struct stream *s, uint32_t pos, uint8_t c);
int stream_putw_at(struct stream *s, uint32_t pos, uint16_t w);
int stream_putl_at(struct stream *s, uint32_t pos, uint32_t l);
int stream_putq_at(struct stream *s, uint32_t pos, uint64_t q);
int stream_put_in6_addr_at(struct stream *s, uint32_t pos, const struct in6_addr *address);
int stream_put_at(struct stream *s, uint32_t pos, const void *bytes, uint32_t length);

uint8_t stream_getc(struct stream *s);
uint8_t stream_getc_from(struct stream *s, uint32_t pos);
uint16_t stream_getw(struct stream *s);
uint16_t stream_getw_from(struct stream *s, uint32_t pos);
uint32_t stream_getl(struct stream *s);
uint32_t stream_getl_from(struct stream *s, uint32_t pos);
uint64_t stream_getq(struct stream *s);
uint64_t stream_getq_from(struct stream *s, uint32_t pos);
float stream_getf(struct stream *s);
float stream_getf_from(struct stream *s, uint32_t pos);
uint32_t stream_get_ipv4(struct stream *s);
/* Address reads zero-fill the output when the bytes are not there. */
void stream_get_in6_addr(struct stream *s, struct in6_addr *out);
void stream_get_in6_addr_from(struct stream *s, uint32_t pos, struct in6_addr *out);
/* Copy length bytes; 1 when copied, 0 (nothing copied, position kept) when
 * fewer than length bytes lie before the end. */
int stream_get(void *dst, struct stream *s, uint32_t length);
int stream_peek(void *dst, struct stream *s, uint32_t length);
int stream_get_from(void *dst, struct stream *s, uint32_t pos, uint32_t length);

/* Descriptor input/output. */
#define STREAM_EAGAIN (-11)
int stream_read(struct stream *s, int fd, uint32_t count, int *read_out);
int stream_flush(struct stream *s, int fd);
int stream_flush_retry(struct stream *s, int fd, int tries);

struct stream_fifo *stream_fifo_new(void);
void stream_fifo_push(struct stream_fifo *fifo, struct stream *s);
struct stream *stream_fifo_pop(struct stream_fifo *fifo);
struct stream *stream_fifo_head(struct stream_fifo *fifo);
void stream_fifo_clean(struct stream_fifo *fifo);
void stream_fifo_clean_with(struct stream_fifo *fifo, void (*func)(struct stream *, void *),
                            void *arg);
void stream_fifo_free(struct stream_fifo *fifo);
void stream_fifo_clean_contiguous(struct stream_fifo *fifo);

#ifdef __cplusplus
}
#endif

#endif
