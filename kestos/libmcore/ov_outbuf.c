/* Chunked output buffer of the command-line sessions: text is appended in
 * fixed-size chunks and written with gathered writes, never copied into
 * one area. */
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

#include "ov_vty.h"
#include "pal_memory.h"

/* Segments per gathered write. */
#define OUTBUF_IOV_MAX 1024

/* Ten backspaces, ten blanks and ten backspaces, 30 bytes in all, wipe the ten characters of the
   prompt below. The flush functions pass 30 and 10 as plain numbers, so a new prompt text needs
   all of them changed together. */
static const char outbuf_erase_seq[] = "\b\b\b\b\b\b\b\b\b\b          \b\b\b\b\b\b\b\b\b\b";
static const char outbuf_more_seq[] = " --More-- ";

struct outbuf *outbuf_create(size_t size)
{
    struct outbuf *b = pal_mem_zalloc(MTYPE_BUFFER, sizeof *b);
    /* A size of 0 selects chunks of 100 bytes. The size is fixed from here on, as every chunk is
       allocated with it. */
    if (b)
        b->size = size ? size : 100;
    return b;
}

static void outbuf_chunk_free(struct outbuf_chunk *c)
{
    pal_mem_free(MTYPE_BUFFER_DATA, c->data);
    pal_mem_free(MTYPE_BUFFER_BUCKET, c);
}

/* Needs a non-empty list. It leaves b->length alone; outbuf_consume and outbuf_reset keep that
   total right. */
static void outbuf_chunk_unlink_head(struct outbuf *b)
{
    struct outbuf_chunk *c = b->head;
    b->head = c->next;
    if (b->head)
        b->head->prev = NULL;
    else
        b->tail = NULL;
    b->count--;
    outbuf_chunk_free(c);
}

void outbuf_reset(struct outbuf *b)
{
    if (!b)
        return;
    while (b->head)
        outbuf_chunk_unlink_head(b);
    b->count = 0;
    b->length = 0;
}

void outbuf_free(struct outbuf *b)
{
    if (!b)
        return;
    outbuf_reset(b);
    pal_mem_free(MTYPE_BUFFER, b);
}

static struct outbuf_chunk *outbuf_chunk_add(struct outbuf *b)
{
    struct outbuf_chunk *c = pal_mem_zalloc(MTYPE_BUFFER_BUCKET, sizeof *c);
    if (!c)
        return NULL;
    c->data = pal_mem_alloc(MTYPE_BUFFER_DATA, b->size);
    if (!c->data) {
        pal_mem_free(MTYPE_BUFFER_BUCKET, c);
        return NULL;
    }
    c->prev = b->tail;
    if (b->tail)
        b->tail->next = c;
    else
        b->head = c;
    b->tail = c;
    b->count++;
    return c;
}

/* Fills the last chunk before adding new ones: with chunks of 100, 40 of them used, 250 bytes are
   split into 60, 100 and 90. Returns the bytes stored, which is less than length when a chunk
   cannot be allocated; what was stored stays. */
size_t outbuf_put(struct outbuf *b, const void *data, size_t length)
{
    if (!b || !data || !length)
        return 0;
    const unsigned char *p = data;
    size_t left = length;
    while (left) {
        struct outbuf_chunk *c = b->tail;
        if (!c || c->end == b->size) {
            c = outbuf_chunk_add(b);
            if (!c)
                break;
        }
        size_t n = b->size - c->end;
        if (n > left)
            n = left;
        memcpy(c->data + c->end, p, n);
        c->end += n;
        p += n;
        left -= n;
        b->length += n;
    }
    return length - left;
}

size_t outbuf_put_string(struct outbuf *b, const char *s) { return s ? outbuf_put(b, s, strlen(s)) : 0; }

size_t outbuf_put_char(struct outbuf *b, char c) { return outbuf_put(b, &c, 1); }

/* The two bytes go out in the byte order of the host. */
size_t outbuf_put_word(struct outbuf *b, uint16_t w) { return outbuf_put(b, &w, 2); }

int outbuf_is_empty(struct outbuf *b)
{
    return !b || !b->head || b->tail->start == b->tail->end;
}

/* Drops count written bytes from the front, freeing finished chunks. */
static void outbuf_consume(struct outbuf *b, size_t count)
{
    /* With chunks of 100 and 50 bytes and a count of 120, the first is freed and the second starts
       at 20. A written-out chunk is freed even if it had space left. */
    while (b->head) {
        struct outbuf_chunk *c = b->head;
        size_t n = c->end - c->start;
        if (n > count)
            n = count;
        c->start += n;
        count -= n;
        b->length -= n;
        if (c->start != c->end)
            break;
        outbuf_chunk_unlink_head(b);
    }
}

/* One or more gathered writes of pre (optional), data bytes from the
 * buffer and post (optional). Returns the data bytes written, or -1. */
static int outbuf_blocked;

static ssize_t outbuf_gathered_write(struct outbuf *b, int fd, const char *pre, size_t pre_len, size_t data,
                              const char *post, size_t post_len)
{
    /* Shared by the whole file and cleared on each call, so callers must read it before the next
       write. */
    outbuf_blocked = 0;
    struct iovec small[3];
    struct iovec *iov = small;
    /* One segment per chunk plus pre and post. The local array of three is enough for up to one
       chunk; three chunks need 5 segments from the heap. */
    size_t nseg = 2 + (b ? b->count : 0);
    if (b && b->count > 1) {
        iov = pal_mem_alloc(MTYPE_BUFFER_IOV, nseg * sizeof *iov);
        if (!iov)
            return -1;
    }
    size_t n = 0;
    if (pre_len) {
        iov[n].iov_base = (void *)pre;
        iov[n++].iov_len = pre_len;
    }
    size_t left = data;
    for (struct outbuf_chunk *c = b ? b->head : NULL; c && left; c = c->next) {
        size_t l = c->end - c->start;
        if (l > left)
            l = left;
        if (!l)
            continue;
        iov[n].iov_base = c->data + c->start;
        iov[n++].iov_len = l;
        left -= l;
    }
    if (post_len) {
        iov[n].iov_base = (void *)post;
        iov[n++].iov_len = post_len;
    }
    size_t done_pre = 0, done_data = 0;
    size_t i = 0;
    ssize_t result = 0;
    while (i < n) {
        /* writev limits the segments per call, so 1500 of them go out as 1024 and then 476. */
        int cnt = (int)(n - i > OUTBUF_IOV_MAX ? OUTBUF_IOV_MAX : n - i);
        ssize_t w = writev(fd, iov + i, cnt);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            /* A full socket is not an error: the loop stops, the flag is set and the unsent data
               stays in the buffer. */
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                result = -1;
            else
                outbuf_blocked = 1;
            break;
        }
        /* Account the written bytes segment by segment. */
        size_t wl = (size_t)w;
        /* With segments of 30 (pre), 100 (data) and 10 (post) and 80 bytes written, pre is
           finished and 50 remain. These count as data, and the data segment is then cut to its
           last 50. Only data bytes may be counted, since the count is later removed from the
           buffer. */
        while (i < n && wl >= iov[i].iov_len) {
            wl -= iov[i].iov_len;
            if (iov[i].iov_base == pre && pre_len)
                done_pre += iov[i].iov_len;
            else if (!(post_len && iov[i].iov_base == post))
                done_data += iov[i].iov_len;
            i++;
        }
        if (i < n && wl) {
            if (!(iov[i].iov_base == pre && pre_len) && !(post_len && iov[i].iov_base == post))
                done_data += wl;
            iov[i].iov_base = (char *)iov[i].iov_base + wl;
            iov[i].iov_len -= wl;
            outbuf_blocked = 1; /* the socket took less than offered: it is full */
            break;
        }
    }
    (void)done_pre;
    if (iov != small)
        pal_mem_free(MTYPE_BUFFER_IOV, iov);
    /* Done after an error too, so that bytes already written are not sent twice. */
    if (b)
        outbuf_consume(b, done_data);
    return result < 0 ? -1 : (ssize_t)done_data;
}

int outbuf_flush_all(struct outbuf *b, int fd, int erase, int no_more)
{
    if (!b)
        return 0;
    /* Taken before the write, which may empty the buffer. Unlike outbuf_flush_window, this
       function writes the erase sequence even when there is no text. */
    int had = !outbuf_is_empty(b);
    ssize_t r = outbuf_gathered_write(b, fd, erase ? outbuf_erase_seq : NULL, erase ? 30 : 0, b->length,
                               (had && !no_more) ? outbuf_more_seq : NULL, (had && !no_more) ? 10 : 0);
    if (r < 0)
        return -1;
    if (outbuf_is_empty(b))
        return 0;
    return outbuf_blocked ? 2 : 1;
}

int outbuf_flush_window(struct outbuf *b, int fd, int width, int height, int erase, int no_more)
{
    if (!b || outbuf_is_empty(b))
        return 0;
    size_t window = b->length;
    if (height > 0) {
        /* The window holds height - 1 rows and leaves one for the prompt. For 24, the search stops
           when 22 rows have ended and the next one ends, which makes 23. A height of 1 is raised
           to 2 so that one row still goes out; 0 or less sends everything. */
        int target = height + (height < 2 ? 1 : 0);
        int ended = 0, column = 0;
        size_t count = 0;
        int found = 0;
        for (struct outbuf_chunk *c = b->head; c && !found; c = c->next) {
            for (size_t i = c->start; i < c->end; i++) {
                count++;
                column++;
                /* A row ends at a newline or when the width is used up: 200 characters and a
                   newline at width 80 take three rows. A width of 0 turns wrapping off. */
                if (c->data[i] == '\n' || (width > 0 && column == width)) {
                    column = 0;
                    if (ended + 2 == target) {
                        found = 1;
                        break;
                    }
                    ended++;
                }
            }
        }
        if (found)
            window = count;
    }
    int left = window < b->length;
    ssize_t r = outbuf_gathered_write(b, fd, erase ? outbuf_erase_seq : NULL, erase ? 30 : 0, window,
                               (left && !no_more) ? outbuf_more_seq : NULL, (left && !no_more) ? 10 : 0);
    if (r < 0)
        return -1;
    if (outbuf_is_empty(b))
        return 0;
    /* 0 means that all was written, 1 that more text waits for the next window, and 2 that the
       descriptor took less than was offered. */
    return outbuf_blocked ? 2 : 1;
}

int outbuf_write_all(struct outbuf *b, int fd)
{
    if (!b)
        return 0;
    ssize_t r = outbuf_gathered_write(b, fd, NULL, 0, b->length, NULL, 0);
    /* Whatever the descriptor did not take is dropped, even when it was merely full; only a real
       write error gives -1. */
    outbuf_reset(b);
    return r < 0 ? -1 : 0;
}

int outbuf_write_bytes(struct outbuf *b, int fd, size_t count)
{
    if (!b)
        return 0;
    /* A larger count is cut to what the buffer holds. */
    if (count > b->length)
        count = b->length;
    ssize_t r = outbuf_gathered_write(b, fd, NULL, 0, count, NULL, 0);
    if (r < 0)
        return -1;
    if (outbuf_is_empty(b))
        return 0;
    return outbuf_blocked ? 2 : 1;
}

/* Copies only the unwritten part of the first chunk, not the whole text, and leaves the buffer as
   it is. The caller owns the string, which is allocated under MTYPE_TMP. NULL means no chunk or no
   memory. */
char *outbuf_copy_first(struct outbuf *b)
{
    if (!b || !b->head)
        return NULL;
    struct outbuf_chunk *c = b->head;
    size_t n = c->end - c->start;
    char *s = pal_mem_alloc(MTYPE_TMP, n + 1);
    if (!s)
        return NULL;
    memcpy(s, c->data + c->start, n);
    s[n] = 0;
    return s;
}
