#include "ov_ring.h"

#include <errno.h>
#include <linux/if_packet.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/socket.h>

#include "pal_memory.h"

#define OV_SOL_PACKET 263
#define OV_PACKET_RX_RING 5
#define OV_RING_MAX_FRAMES_PER_BLOCK 1024

void ov_ring_plan(struct ov_ring_attr *attr, struct ov_ring_layout *out)
{
    attr->frame_size = (attr->frame_size + 15u) & ~15u;
    uint32_t per_block = attr->frame_count < OV_RING_MAX_FRAMES_PER_BLOCK ? attr->frame_count
                                                                          : OV_RING_MAX_FRAMES_PER_BLOCK;
    out->frame_size = attr->frame_size;
    out->frame_nr = attr->frame_count;
    out->block_nr = attr->frame_count / per_block;
    out->block_size = attr->frame_size * per_block;
}

int ov_ring_initialize(int fd, int version, struct ov_ring_attr *attr, struct ov_ring **out)
{
    /* Our own callers' errors: only version-1 rings of power-of-two size. */
    if (version != 1 || attr->frame_count == 0 || (attr->frame_count & (attr->frame_count - 1)) != 0)
        abort();
    struct ov_ring_layout l;
    ov_ring_plan(attr, &l);
    printf("tp_block_size %u tp_block_nr %u tp_frame_size %u tp_frame_nr %u\n", l.block_size, l.block_nr,
           l.frame_size, l.frame_nr);
    struct tpacket_req req = {l.block_size, l.block_nr, l.frame_size, l.frame_nr};
    if (setsockopt(fd, OV_SOL_PACKET, OV_PACKET_RX_RING, &req, sizeof req) < 0) {
        printf("setsocketopt() failed for PACKET_RX_RING :[%d]:: [%s]\n", errno, strerror(errno));
        return -3;
    }
    struct ov_ring *ring = pal_mem_zalloc(MTYPE_TMP, sizeof *ring);
    if (!ring)
        exit(254);
    size_t len = (size_t)l.block_size * l.block_nr;
    void *map = mmap(NULL, len, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        pal_mem_free(MTYPE_TMP, ring);
        printf(" mmap() failed for PACKET_RX_RING.[%d]:: [%s] \n", errno, strerror(errno));
        return -2;
    }
    ring->version = version;
    ring->fd = fd;
    ring->map = map;
    ring->map_len = len;
    ring->start = map;
    ring->end = ring->start + len;
    ring->current = ring->start;
    ring->frame_size = l.frame_size;
    *out = ring;
    return 0;
}

void ov_ring_destroy(struct ov_ring *ring)
{
    if (!ring)
        return;
    munmap(ring->map, ring->map_len);
    pal_mem_free(MTYPE_TMP, ring);
}

static inline struct tpacket_hdr *frame_hdr(struct ov_ring *ring)
{
    return (struct tpacket_hdr *)ring->current;
}

/* The status word hands the frame between the kernel and us: the frame is
 * read only after an acquire load sees it ours, and handed back with a
 * release store once we are done with it. */
static inline int frame_owned(struct ov_ring *ring)
{
    return __atomic_load_n(&frame_hdr(ring)->tp_status, __ATOMIC_ACQUIRE) != TP_STATUS_KERNEL;
}

static void frame_release(struct ov_ring *ring)
{
    __atomic_store_n(&frame_hdr(ring)->tp_status, TP_STATUS_KERNEL, __ATOMIC_RELEASE);
    ring->current += ring->frame_size;
    if (ring->current >= ring->end)
        ring->current = ring->start;
}

/* The kernel's offsets and lengths are checked against the frame before
 * the data is handed out. */
static int frame_data(struct ov_ring *ring, const uint8_t **data, uint32_t *len)
{
    const struct tpacket_hdr *h = (const struct tpacket_hdr *)ring->current;
    if (h->tp_mac >= ring->frame_size || h->tp_snaplen > ring->frame_size - h->tp_mac)
        return -1;
    *data = ring->current + h->tp_mac;
    *len = h->tp_snaplen;
    return 0;
}

uint64_t ov_ring_frame_ts_msec(const struct tpacket_hdr *hdr)
{
    return (uint64_t)hdr->tp_sec * 1000u + hdr->tp_usec / 1000u;
}

enum ring_mode { RING_PLAIN, RING_TS, RING_PEEK };

static int ring_rx(struct ov_ring *ring, int mode, void *fn, void *arg, int count, int *empty)
{
    int n = 0;
    while ((count <= 0 || n < count) && frame_owned(ring)) {
        const uint8_t *data;
        uint32_t len;
        const struct tpacket_hdr *h = (const struct tpacket_hdr *)ring->current;
        int rc = 0;
        if (frame_data(ring, &data, &len) == 0) {
            if (mode == RING_TS)
                rc = ((ov_ring_ts_fn)fn)(data, len, arg, ov_ring_frame_ts_msec(h));
            else if (mode == RING_PEEK)
                rc = ((ov_ring_peek_fn)fn)(data, len, arg, h);
            else
                rc = ((ov_ring_fn)fn)(data, len, arg);
        }
        n++;
        if (mode == RING_PEEK) {
            ring->current += ring->frame_size;
            if (ring->current >= ring->end)
                ring->current = ring->start;
        } else {
            frame_release(ring);
        }
        if (rc < 0)
            break;
    }
    if (empty && !frame_owned(ring))
        *empty = 1;
    return n;
}

int ov_ring_rx(struct ov_ring *ring, ov_ring_fn fn, void *arg)
{
    /* One lap at most: a kernel refilling behind us must not keep us here. */
    return ring_rx(ring, RING_PLAIN, (void *)fn, arg, (int)((ring->end - ring->start) / ring->frame_size), NULL);
}

int ov_ring_rx_n(struct ov_ring *ring, ov_ring_fn fn, void *arg, int count, int *empty)
{
    return ring_rx(ring, RING_PLAIN, (void *)fn, arg, count, empty);
}

int ov_ring_rx_n_ts(struct ov_ring *ring, ov_ring_ts_fn fn, void *arg, int count, int *empty)
{
    return ring_rx(ring, RING_TS, (void *)fn, arg, count, empty);
}

int ov_ring_rx_n_peek(struct ov_ring *ring, ov_ring_peek_fn fn, void *arg, int count, int *empty)
{
    return ring_rx(ring, RING_PEEK, (void *)fn, arg, count, empty);
}

int ov_ring_release_all(struct ov_ring *ring)
{
    int n = 0;
    int frames = (int)((ring->end - ring->start) / ring->frame_size);
    while (n < frames && frame_owned(ring)) {
        frame_release(ring);
        n++;
    }
    return n;
}

int ov_ring_current_ts(struct ov_ring *ring, uint32_t *sec, uint32_t *usec)
{
    const struct tpacket_hdr *h = (const struct tpacket_hdr *)ring->current;
    if (!frame_owned(ring))
        return -1;
    *sec = h->tp_sec;
    *usec = h->tp_usec;
    return 0;
}

int ov_ring_get_fd(const struct ov_ring *ring) { return ring->fd; }
void ov_ring_set_fd(struct ov_ring *ring, int fd) { ring->fd = fd; }
void ov_ring_clear_fd(struct ov_ring *ring) { ring->fd = -1; }
