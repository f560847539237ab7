/* The daemon core's bounded reader and writer of outside bytes: frames from
 * the library, NSM messages and packets from the wire are read through an
 * ov_rd, replies and packets are written through an ov_wr.
 *
 * Both keep the bytes they may touch (the data's size, never a buffer's
 * spare room) and a failure flag that sticks: a read or write that does not
 * fit wholly touches nothing, yields 0 and marks the cursor failed, and
 * every later operation fails as well. A decoder reads what it needs, then
 * asks ov_rd_ok once before it acts on any value.
 *
 * Sequential operations work at the position and advance it; the _at forms
 * work at an offset from the start and leave the position alone. Integers
 * are big-endian unless the name says ne (the processor's own order, for
 * the few library fields that are written so).
 *
 * It sits beside the wire headers because the NSM codec, which libprotoemu
 * links as well as the daemons, reads and writes through it. */
#ifndef OVBASE_OV_CURSOR_H
#define OVBASE_OV_CURSOR_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ov_rd {
    const uint8_t *data;
    size_t size;
    size_t pos;
    int failed;
};

struct ov_wr {
    uint8_t *data;
    size_t size;
    size_t pos;
    int failed;
};

static inline void ov_rd_init(struct ov_rd *r, const void *data, size_t size)
{
    r->data = (const uint8_t *)data;
    r->size = data ? size : 0;
    r->pos = 0;
    r->failed = 0;
}

static inline int ov_rd_ok(const struct ov_rd *r) { return !r->failed; }
static inline size_t ov_rd_left(const struct ov_rd *r) { return r->failed ? 0 : r->size - r->pos; }
static inline size_t ov_rd_pos(const struct ov_rd *r) { return r->pos; }
/* Marks the reader failed: a field read whole but out of its range. */
static inline void ov_rd_fail(struct ov_rd *r) { r->failed = 1; }

/* 1 when n bytes from off lie inside the data; otherwise the reader fails. */
static inline int ov_rd_has(struct ov_rd *r, size_t off, size_t n)
{
    if (r->failed || off > r->size || n > r->size - off) {
        r->failed = 1;
        return 0;
    }
    return 1;
}

static inline uint64_t ov_rd_be(const uint8_t *p, unsigned n)
{
    uint64_t v = 0;
    for (unsigned i = 0; i < n; i++)
        v = v << 8 | p[i];
    return v;
}

static inline uint8_t ov_rd_u8_at(struct ov_rd *r, size_t off)
{
    return ov_rd_has(r, off, 1) ? r->data[off] : 0;
}
static inline uint16_t ov_rd_u16_at(struct ov_rd *r, size_t off)
{
    return ov_rd_has(r, off, 2) ? (uint16_t)ov_rd_be(r->data + off, 2) : 0;
}
static inline uint32_t ov_rd_u32_at(struct ov_rd *r, size_t off)
{
    return ov_rd_has(r, off, 4) ? (uint32_t)ov_rd_be(r->data + off, 4) : 0;
}
static inline uint64_t ov_rd_u64_at(struct ov_rd *r, size_t off)
{
    return ov_rd_has(r, off, 8) ? ov_rd_be(r->data + off, 8) : 0;
}
static inline uint16_t ov_rd_ne16_at(struct ov_rd *r, size_t off)
{
    uint16_t v = 0;
    if (ov_rd_has(r, off, 2))
        memcpy(&v, r->data + off, 2);
    return v;
}
static inline uint32_t ov_rd_ne32_at(struct ov_rd *r, size_t off)
{
    uint32_t v = 0;
    if (ov_rd_has(r, off, 4))
        memcpy(&v, r->data + off, 4);
    return v;
}
static inline uint64_t ov_rd_ne64_at(struct ov_rd *r, size_t off)
{
    uint64_t v = 0;
    if (ov_rd_has(r, off, 8))
        memcpy(&v, r->data + off, 8);
    return v;
}
/* Copies n bytes from off; zero-fills out when they are not there. */
static inline int ov_rd_bytes_at(struct ov_rd *r, size_t off, void *out, size_t n)
{
    if (!ov_rd_has(r, off, n)) {
        if (out && n)
            memset(out, 0, n);
        return 0;
    }
    if (n)
        memcpy(out, r->data + off, n);
    return 1;
}
/* The n bytes from off in place, or NULL. */
static inline const uint8_t *ov_rd_ptr_at(struct ov_rd *r, size_t off, size_t n)
{
    return ov_rd_has(r, off, n) ? r->data + off : NULL;
}

static inline uint8_t ov_rd_u8(struct ov_rd *r)
{
    uint8_t v = ov_rd_u8_at(r, r->pos);
    if (!r->failed)
        r->pos += 1;
    return v;
}
static inline uint16_t ov_rd_u16(struct ov_rd *r)
{
    uint16_t v = ov_rd_u16_at(r, r->pos);
    if (!r->failed)
        r->pos += 2;
    return v;
}
static inline uint32_t ov_rd_u32(struct ov_rd *r)
{
    uint32_t v = ov_rd_u32_at(r, r->pos);
    if (!r->failed)
        r->pos += 4;
    return v;
}
static inline uint64_t ov_rd_u64(struct ov_rd *r)
{
    uint64_t v = ov_rd_u64_at(r, r->pos);
    if (!r->failed)
        r->pos += 8;
    return v;
}
static inline int ov_rd_bytes(struct ov_rd *r, void *out, size_t n)
{
    if (!ov_rd_bytes_at(r, r->pos, out, n))
        return 0;
    r->pos += n;
    return 1;
}
static inline const uint8_t *ov_rd_take(struct ov_rd *r, size_t n)
{
    const uint8_t *p = ov_rd_ptr_at(r, r->pos, n);
    if (p)
        r->pos += n;
    return p;
}
static inline int ov_rd_skip(struct ov_rd *r, size_t n) { return ov_rd_take(r, n) != NULL; }
/* Moves the position to off (at most the size). */
static inline int ov_rd_seek(struct ov_rd *r, size_t off)
{
    if (!ov_rd_has(r, off, 0))
        return 0;
    r->pos = off;
    return 1;
}
/* A reader over the n bytes at the position, which then moves past them;
 * a failed reader when they are not all there. */
static inline struct ov_rd ov_rd_sub(struct ov_rd *r, size_t n)
{
    struct ov_rd sub;
    const uint8_t *p = ov_rd_take(r, n);
    ov_rd_init(&sub, p, p ? n : 0);
    sub.failed = p == NULL;
    return sub;
}

static inline void ov_wr_init(struct ov_wr *w, void *data, size_t size)
{
    w->data = (uint8_t *)data;
    w->size = data ? size : 0;
    w->pos = 0;
    w->failed = 0;
}

static inline int ov_wr_ok(const struct ov_wr *w) { return !w->failed; }
static inline size_t ov_wr_pos(const struct ov_wr *w) { return w->pos; }
static inline size_t ov_wr_left(const struct ov_wr *w) { return w->failed ? 0 : w->size - w->pos; }

static inline int ov_wr_has(struct ov_wr *w, size_t off, size_t n)
{
    if (w->failed || off > w->size || n > w->size - off) {
        w->failed = 1;
        return 0;
    }
    return 1;
}

static inline void ov_wr_be(uint8_t *p, uint64_t v, unsigned n)
{
    for (unsigned i = 0; i < n; i++)
        p[i] = (uint8_t)(v >> (8 * (n - 1 - i)));
}

static inline int ov_wr_u8_at(struct ov_wr *w, size_t off, uint8_t v)
{
    if (!ov_wr_has(w, off, 1))
        return 0;
    w->data[off] = v;
    return 1;
}
static inline int ov_wr_u16_at(struct ov_wr *w, size_t off, uint16_t v)
{
    if (!ov_wr_has(w, off, 2))
        return 0;
    ov_wr_be(w->data + off, v, 2);
    return 1;
}
static inline int ov_wr_u32_at(struct ov_wr *w, size_t off, uint32_t v)
{
    if (!ov_wr_has(w, off, 4))
        return 0;
    ov_wr_be(w->data + off, v, 4);
    return 1;
}
static inline int ov_wr_u64_at(struct ov_wr *w, size_t off, uint64_t v)
{
    if (!ov_wr_has(w, off, 8))
        return 0;
    ov_wr_be(w->data + off, v, 8);
    return 1;
}
static inline int ov_wr_ne32_at(struct ov_wr *w, size_t off, uint32_t v)
{
    if (!ov_wr_has(w, off, 4))
        return 0;
    memcpy(w->data + off, &v, 4);
    return 1;
}
/* n bytes from bytes, or n zeros when bytes is NULL. */
static inline int ov_wr_bytes_at(struct ov_wr *w, size_t off, const void *bytes, size_t n)
{
    if (!ov_wr_has(w, off, n))
        return 0;
    if (n) {
        if (bytes)
            memcpy(w->data + off, bytes, n);
        else
            memset(w->data + off, 0, n);
    }
    return 1;
}

/* The n bytes from off in place, for an encoder that fills a fixed part
 * itself, or NULL (and the writer failed) when they are not there. */
static inline uint8_t *ov_wr_ptr_at(struct ov_wr *w, size_t off, size_t n)
{
    return ov_wr_has(w, off, n) ? w->data + off : NULL;
}

static inline int ov_wr_u8(struct ov_wr *w, uint8_t v) { return ov_wr_u8_at(w, w->pos, v) ? (w->pos += 1, 1) : 0; }
static inline int ov_wr_u16(struct ov_wr *w, uint16_t v)
{
    return ov_wr_u16_at(w, w->pos, v) ? (w->pos += 2, 1) : 0;
}
static inline int ov_wr_u32(struct ov_wr *w, uint32_t v)
{
    return ov_wr_u32_at(w, w->pos, v) ? (w->pos += 4, 1) : 0;
}
static inline int ov_wr_u64(struct ov_wr *w, uint64_t v)
{
    return ov_wr_u64_at(w, w->pos, v) ? (w->pos += 8, 1) : 0;
}
static inline int ov_wr_bytes(struct ov_wr *w, const void *bytes, size_t n)
{
    return ov_wr_bytes_at(w, w->pos, bytes, n) ? (w->pos += n, 1) : 0;
}

#ifdef __cplusplus
}
#endif

#endif
