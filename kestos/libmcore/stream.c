/* Streams and stream FIFOs. */
#include "stream.h"

#include <assert.h>
#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "pal_memory.h"
#include "prefix.h"

/* Keeps byte buffers that are written at one position and read at another, and queues of such
   buffers. Puts write at putp and reads take from getp; endp is the highest point putp has
   reached, and reads stop there. The code keeps getp within endp and putp within size, and the
   subtractions for room and remaining bytes rely on that. Integers are stored most significant
   byte first. A read past the end sets failed, and later reads then fail too until stream_reset
   clears it. How a stream was created decides which function must free it. */
struct stream *stream_create(uint32_t size)
{
    struct stream *s = pal_mem_zalloc(MTYPE_STREAM, sizeof *s);
    if (s == NULL) {
        return NULL;
    }
    s->data = pal_mem_alloc(MTYPE_STREAM_DATA, size ? size : 1);
    if (s->data == NULL) {
        pal_mem_free(MTYPE_STREAM, s);
        return NULL;
    }
    s->size = size;
    return s;
}

/* Header and data share one block, so it must go back through stream_free_contiguous.
   stream_destroy would free data separately, and here data points into the middle of the block. */
struct stream *stream_create_contiguous(uint32_t size)
{
    struct stream *s = pal_mem_zalloc(MTYPE_CONTG_STREAM, sizeof *s + size);
    if (s == NULL) {
        return NULL;
    }
    s->data = (uint8_t *)(s + 1);
    s->size = size;
    return s;
}

/* Borrows buffer, which must outlive the stream and is not released with it. The end starts at 0,
   so bytes already in buffer become readable only after stream_set_put_position has raised it. */
struct stream *stream_wrap(uint8_t *buffer, uint32_t size)
{
    struct stream *s = pal_mem_zalloc(MTYPE_STREAM, sizeof *s);
    if (s == NULL) {
        return NULL;
    }
    s->data = buffer;
    s->size = size;
    s->wrapped = 1;
    return s;
}

/* The copy has the full size but takes only the bytes below putp. It starts with getp at 0 and
   without the failed mark. */
struct stream *stream_dup(const struct stream *s)
{
    struct stream *copy = stream_create(s->size);
    if (copy == NULL) {
        return NULL;
    }
    memcpy(copy->data, s->data, s->putp);
    copy->putp = copy->endp = s->putp;
    return copy;
}

void stream_destroy(struct stream *s)
{
    if (s == NULL) {
        return;
    }
    if (!s->wrapped) {
        pal_mem_free(MTYPE_STREAM_DATA, s->data);
    }
    pal_mem_free(MTYPE_STREAM, s);
}

void stream_free_contiguous(struct stream *s)
{
    pal_mem_free(MTYPE_CONTG_STREAM, s);
}

void stream_reset(struct stream *s)
{
    s->putp = s->getp = s->endp = 0;
    s->failed = 0;
}

int stream_failed(const struct stream *s) { return s->failed; }

/* True only while all positions are 0. A stream that has been read to its end is not empty in this
   sense; stream_get_remaining shows that. */
int stream_is_empty(const struct stream *s)
{
    return s->putp == 0 && s->endp == 0 && s->getp == 0;
}

uint32_t stream_get_getp(const struct stream *s) { return s->getp; }
uint32_t stream_put_position(const struct stream *s) { return s->putp; }
uint32_t stream_get_endp(const struct stream *s) { return s->endp; }
uint32_t stream_get_size(const struct stream *s) { return s->size; }
uint8_t *stream_pnt(const struct stream *s) { return s->data + s->getp; }

uint32_t stream_get_remaining(const struct stream *s)
{
    return s->endp > s->getp ? s->endp - s->getp : 0;
}

void stream_set_getp(struct stream *s, uint32_t pos)
{
    s->getp = pos <= s->endp ? pos : s->endp;
}

static void stream_raise_end(struct stream *s)
{
    if (s->endp < s->putp) {
        s->endp = s->putp;
    }
}

/* Moving back does not lower endp, so bytes put earlier stay readable. Moving forward makes the
   skipped bytes readable as they are, written or not. */
void stream_set_put_position(struct stream *s, uint32_t pos)
{
    s->putp = pos <= s->size ? pos : s->size;
    stream_raise_end(s);
}

void stream_forward_getp(struct stream *s, uint32_t n)
{
    /* Comparing n with the space left avoids the sum getp + n, which a large n could wrap to a
       smaller position. */
    stream_set_getp(s, n <= s->endp - s->getp ? s->getp + n : s->endp);
}

void stream_forward_putp(struct stream *s, uint32_t n)
{
    stream_set_put_position(s, n <= s->size - s->putp ? s->putp + n : s->size);
}

static uint32_t stream_room(const struct stream *s)
{
    return s->size - s->putp;
}

/* Puts a whole field at the put position, or nothing. */
static int stream_put_field(struct stream *s, const void *bytes, uint32_t n)
{
    if (stream_room(s) < n) {
        return 0;
    }
    memcpy(s->data + s->putp, bytes, n);
    s->putp += n;
    stream_raise_end(s);
    return (int)n;
}

static void be_store(uint8_t *out, uint64_t v, unsigned n)
{
    for (unsigned i = 0; i < n; ++i) {
        /* For 0x1234 and n = 2 the shifts are 8 and 0, which gives 0x12 and then 0x34. */
        out[i] = (uint8_t)(v >> (8 * (n - 1 - i)));
    }
}

static uint64_t be_load(const uint8_t *in, unsigned n)
{
    uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i) {
        v = (v << 8) | in[i];
    }
    return v;
}

int stream_putc(struct stream *s, uint8_t c)
{
    return stream_put_field(s, &c, 1);
}

int stream_putw(struct stream *s, uint16_t w)
{
    uint8_t b[2];
    be_store(b, w, 2);
    return stream_put_field(s, b, 2);
}

int stream_putl(struct stream *s, uint32_t l)
{
    uint8_t b[4];
    be_store(b, l, 4);
    return stream_put_field(s, b, 4);
}

int stream_putll(struct stream *s, uint64_t q)
{
    /* Lack of room stops the program here, where the shorter puts return 0. With assertions
       compiled out, stream_put_field still refuses. */
    assert((s->size - s->putp) >= 8);
    uint8_t b[8];
    be_store(b, q, 8);
    return stream_put_field(s, b, 8);
}

/* The bytes go out as they lie in memory, without be_store, so address must already be in network
   order. stream_get_ipv4 returns it the same way. */
int stream_put_ipv4(struct stream *s, uint32_t address)
{
    return stream_put_field(s, &address, 4);
}

int stream_put_in_addr(struct stream *s, const struct in_addr *address)
{
    return stream_put_field(s, address, 4);
}

int stream_put_in6_addr(struct stream *s, const struct in6_addr *address)
{
    return stream_put_field(s, address, 16);
}

/* Writes what fits and returns that count, where stream_put_field would refuse: 10 bytes with room
   for 4 gives 4. NULL bytes writes zeros, which can hold a place for a later positioned put. */
int stream_put(struct stream *s, const void *bytes, uint32_t length)
{
    uint32_t n = length < stream_room(s) ? length : stream_room(s);
    if (bytes != NULL) {
        memcpy(s->data + s->putp, bytes, n);
    } else {
        memset(s->data + s->putp, 0, n);
    }
    s->putp += n;
    stream_raise_end(s);
    return (int)n;
}

int stream_write(struct stream *s, const void *bytes, uint32_t length)
{
    if (bytes == NULL) {
        return 0;
    }
    return stream_put(s, bytes, length);
}

int stream_put_prefix(struct stream *s, const struct prefix *p)
{
    /* Rounds up to whole bytes: /20 takes 3 and /0 takes none. The length byte goes in front of
       them, so room is checked for both before either is written. The return value counts the
       address bytes alone. */
    uint32_t psize = ((uint32_t)p->prefixlen + 7) / 8;
    if (psize > sizeof p->u.val || stream_room(s) < 1 + psize) {
        return 0;
    }
    s->data[s->putp++] = p->prefixlen;
    memcpy(s->data + s->putp, p->u.val, psize);
    s->putp += psize;
    stream_raise_end(s);
    return (int)psize;
}

/* Positioned puts: the whole value below the size, or nothing. */
static int stream_put_field_at(struct stream *s, uint32_t pos, const void *bytes, uint32_t n)
{
    /* Testing pos first keeps size - pos from wrapping. Neither putp nor endp moves, so this suits
       patching bytes put earlier, such as a length that is known only at the end. */
    if (pos > s->size || s->size - pos < n) {
        return 0;
    }
    memcpy(s->data + pos, bytes, n);
    return (int)n;
}

int stream_putc_at(struct stream *s, uint32_t pos, uint8_t c)
{
    return stream_put_field_at(s, pos, &c, 1);
}

int stream_putw_at(struct stream *s, uint32_t pos, uint16_t w)
{
    uint8_t b[2];
    be_store(b, w, 2);
    return stream_put_field_at(s, pos, b, 2);
}

int stream_putl_at(struct stream *s, uint32_t pos, uint32_t l)
{
    uint8_t b[4];
    be_store(b, l, 4);
    return stream_put_field_at(s, pos, b, 4);
}

int stream_putq_at(struct stream *s, uint32_t pos, uint64_t q)
{
    uint8_t b[8];
    be_store(b, q, 8);
    return stream_put_field_at(s, pos, b, 8);
}

int stream_put_in6_addr_at(struct stream *s, uint32_t pos, const struct in6_addr *address)
{
    return stream_put_field_at(s, pos, address, 16);
}

int stream_put_at(struct stream *s, uint32_t pos, const void *bytes, uint32_t length)
{
    if (pos > s->size) {
        return 0;
    }
    uint32_t n = length < s->size - pos ? length : s->size - pos;
    memcpy(s->data + pos, bytes, n);
    return (int)n;
}

/* 1 when n bytes lie between pos and the end; otherwise the stream is
 * marked failed, for good: a read past the end is never taken for 0. */
static int stream_has(struct stream *s, uint32_t pos, uint32_t n)
{
    if (s->failed || pos > s->endp || s->endp - pos < n) {
        s->failed = 1;
        return 0;
    }
    return 1;
}

/* On failure returns 0 and leaves getp in place. As the mark stays set, a caller can read several
   fields and check stream_failed once afterwards. */
static uint64_t stream_get_be(struct stream *s, unsigned n)
{
    if (!stream_has(s, s->getp, n)) {
        return 0;
    }
    uint64_t v = be_load(s->data + s->getp, n);
    s->getp += n;
    return v;
}

static uint64_t stream_get_be_from(struct stream *s, uint32_t pos, unsigned n)
{
    return stream_has(s, pos, n) ? be_load(s->data + pos, n) : 0;
}

uint8_t stream_getc(struct stream *s) { return (uint8_t)stream_get_be(s, 1); }
uint8_t stream_getc_from(struct stream *s, uint32_t pos) { return (uint8_t)stream_get_be_from(s, pos, 1); }
uint16_t stream_getw(struct stream *s) { return (uint16_t)stream_get_be(s, 2); }
uint16_t stream_getw_from(struct stream *s, uint32_t pos) { return (uint16_t)stream_get_be_from(s, pos, 2); }
uint32_t stream_getl(struct stream *s) { return (uint32_t)stream_get_be(s, 4); }
uint32_t stream_getl_from(struct stream *s, uint32_t pos) { return (uint32_t)stream_get_be_from(s, pos, 4); }
uint64_t stream_getq(struct stream *s) { return stream_get_be(s, 8); }
uint64_t stream_getq_from(struct stream *s, uint32_t pos) { return stream_get_be_from(s, pos, 8); }

float stream_getf(struct stream *s)
{
    uint32_t bits = stream_getl(s);
    float f;
    /* Carries over the bit pattern, where a cast would convert the number: 0x3f800000 has to
       become 1.0, not 1065353216.0. */
    memcpy(&f, &bits, sizeof f);
    return f;
}

float stream_getf_from(struct stream *s, uint32_t pos)
{
    uint32_t bits = stream_getl_from(s, pos);
    float f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

uint32_t stream_get_ipv4(struct stream *s)
{
    uint32_t address = 0;
    stream_get(&address, s, 4);
    return address;
}

void stream_get_in6_addr(struct stream *s, struct in6_addr *out)
{
    if (!stream_get(out, s, 16)) {
        memset(out, 0, 16);
    }
}

void stream_get_in6_addr_from(struct stream *s, uint32_t pos, struct in6_addr *out)
{
    if (!stream_get_from(out, s, pos, 16)) {
        memset(out, 0, 16);
    }
}

int stream_get(void *dst, struct stream *s, uint32_t length)
{
    if (!stream_has(s, s->getp, length)) {
        return 0;
    }
    memcpy(dst, s->data + s->getp, length);
    s->getp += length;
    return 1;
}

/* Leaves getp alone, but asking for more than remains marks the stream failed, just as a read
   does. */
int stream_peek(void *dst, struct stream *s, uint32_t length)
{
    return stream_get_from(dst, s, s->getp, length);
}

int stream_get_from(void *dst, struct stream *s, uint32_t pos, uint32_t length)
{
    /* The start must not lie beyond putp, a limit on top of endp that counts once the put position
       has been moved back. */
    if (pos > s->putp) {
        s->failed = 1;
        return 0;
    }
    if (!stream_has(s, pos, length)) {
        return 0;
    }
    memcpy(dst, s->data + pos, length);
    return 1;
}

int stream_read(struct stream *s, int fd, uint32_t count, int *read_out)
{
    /* With a full stream n is 0, so a result of 0 can mean no room as well as end of input. */
    uint32_t n = count < stream_room(s) ? count : stream_room(s);
    ssize_t got;
    do {
        got = read(fd, s->data + s->putp, n);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return errno == EAGAIN || errno == EWOULDBLOCK ? STREAM_EAGAIN : -errno;
    }
    s->putp += (uint32_t)got;
    stream_raise_end(s);
    if (read_out != NULL) {
        *read_out = (int)got;
    }
    return (int)got;
}

/* Repeats the write at once, without waiting, while it is interrupted or would block. A tries of 0
   sets no limit, and 3 allows three writes in all. A short write is returned as it is and getp
   does not move, so the caller has to advance it by the result before writing the rest. */
static int stream_flush_tries(struct stream *s, int fd, int tries)
{
    uint32_t n = stream_get_remaining(s);
    ssize_t wrote;
    for (;;) {
        wrote = write(fd, s->data + s->getp, n);
        if (wrote >= 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            break;
        }
        if (tries > 0 && --tries == 0) {
            break;
        }
    }
    return (int)wrote;
}

int stream_flush(struct stream *s, int fd)
{
    return stream_flush_tries(s, fd, 0);
}

int stream_flush_retry(struct stream *s, int fd, int tries)
{
    /* Zero would mean no limit in stream_flush_tries, so it becomes a single attempt. */
    return stream_flush_tries(s, fd, tries > 0 ? tries : 1);
}

struct stream_fifo *stream_fifo_new(void)
{
    return pal_mem_zalloc(MTYPE_STREAM_FIFO, sizeof(struct stream_fifo));
}

/* Links s through its own next field, so a stream can be in only one queue at a time. The queue
   frees what is still in it when cleaned. */
void stream_fifo_push(struct stream_fifo *fifo, struct stream *s)
{
    s->next = NULL;
    if (fifo->tail != NULL) {
        fifo->tail->next = s;
    } else {
        fifo->head = s;
    }
    fifo->tail = s;
    fifo->count++;
}

struct stream *stream_fifo_pop(struct stream_fifo *fifo)
{
    struct stream *s = fifo->head;
    if (s == NULL) {
        return NULL;
    }
    fifo->head = s->next;
    /* tail has to go together with head, or the next push would link onto a stream that has
       already left. */
    if (fifo->head == NULL) {
        fifo->tail = NULL;
    }
    s->next = NULL;
    fifo->count--;
    return s;
}

struct stream *stream_fifo_head(struct stream_fifo *fifo)
{
    return fifo->head;
}

/* func sees each stream just before it is destroyed, so it must neither free it nor keep the
   pointer. The next link is read beforehand because s is gone afterwards. */
void stream_fifo_clean_with(struct stream_fifo *fifo, void (*func)(struct stream *, void *),
                            void *arg)
{
    struct stream *s = fifo->head;
    while (s != NULL) {
        struct stream *next = s->next;
        if (func != NULL) {
            func(s, arg);
        }
        stream_destroy(s);
        s = next;
    }
    fifo->head = fifo->tail = NULL;
    fifo->count = 0;
}

void stream_fifo_clean(struct stream_fifo *fifo)
{
    stream_fifo_clean_with(fifo, NULL, NULL);
}

void stream_fifo_free(struct stream_fifo *fifo)
{
    if (fifo == NULL) {
        return;
    }
    stream_fifo_clean(fifo);
    pal_mem_free(MTYPE_STREAM_FIFO, fifo);
}

/* For queues filled from stream_create_contiguous, whose streams stream_fifo_clean would release
   the wrong way. The queue itself stays and can be filled again. */
void stream_fifo_clean_contiguous(struct stream_fifo *fifo)
{
    struct stream *s = fifo->head;
    while (s != NULL) {
        struct stream *next = s->next;
        stream_free_contiguous(s);
        s = next;
    }
    fifo->head = fifo->tail = NULL;
    fifo->count = 0;
}
