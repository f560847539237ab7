/* Receive rings of packet sockets mapped into memory (version-1 frames). */
#ifndef OV_RING_H
#define OV_RING_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct tpacket_hdr;

struct ov_ring {
    int version;
    int fd;
    uint8_t *start;
    uint8_t *end;
    uint8_t *current;
    uint32_t frame_size;
    void *map;
    size_t map_len;
};

struct ov_ring_attr {
    uint32_t frame_size;  /* rounded up to a multiple of 16 and written back */
    uint32_t frame_count; /* a power of two */
};

/* Layout the kernel is asked for; exposed so the rule can be checked. */
struct ov_ring_layout {
    uint32_t block_size;
    uint32_t block_nr;
    uint32_t frame_size;
    uint32_t frame_nr;
};
void ov_ring_plan(struct ov_ring_attr *attr, struct ov_ring_layout *out);

/* 0; -3 when the kernel refuses the ring, -2 when it cannot be mapped. */
int ov_ring_initialize(int fd, int version, struct ov_ring_attr *attr, struct ov_ring **out);
void ov_ring_destroy(struct ov_ring *ring);

typedef int (*ov_ring_fn)(const uint8_t *data, uint32_t length, void *arg);
typedef int (*ov_ring_ts_fn)(const uint8_t *data, uint32_t length, void *arg, uint64_t msec);
typedef int (*ov_ring_peek_fn)(const uint8_t *data, uint32_t length, void *arg, const struct tpacket_hdr *hdr);

int ov_ring_rx(struct ov_ring *ring, ov_ring_fn fn, void *arg);
int ov_ring_rx_n(struct ov_ring *ring, ov_ring_fn fn, void *arg, int count, int *empty);
int ov_ring_rx_n_ts(struct ov_ring *ring, ov_ring_ts_fn fn, void *arg, int count, int *empty);
int ov_ring_rx_n_peek(struct ov_ring *ring, ov_ring_peek_fn fn, void *arg, int count, int *empty);
int ov_ring_release_all(struct ov_ring *ring);
int ov_ring_current_ts(struct ov_ring *ring, uint32_t *sec, uint32_t *usec);
uint64_t ov_ring_frame_ts_msec(const struct tpacket_hdr *hdr);
int ov_ring_get_fd(const struct ov_ring *ring);
void ov_ring_set_fd(struct ov_ring *ring, int fd);
void ov_ring_clear_fd(struct ov_ring *ring);

#ifdef __cplusplus
}
#endif

#endif
