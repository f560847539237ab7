/*
 * Interface of the port NIC driver "ovnam" (interface version 18) and of the
 * port kernel's own additions that pktstack calls. Both live outside this
 * tree: on the port card the symbols come from the driver and the kernel,
 * in user space from the stand-in NIC of sim/kapi.
 */
#ifndef OVNAM_H
#define OVNAM_H

#include <linux/types.h>
#include <linux/skbuff.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OVNAM_VERSION 18

/* Results of the driver's calls and of the activate callback. */
enum ovnam_result {
    OVNAM_OK = 0,
    OVNAM_ERROR = 1,
    OVNAM_DOWN = 2,
    OVNAM_FULL = 3,
};

struct ovnam_user;

/* Receive status (receive done) and fill request share one layout. */
struct ovnam_rx_status {
    int result;
    void *cookie;
    void *buf;
    unsigned int len;
    unsigned int queue;
};
#define ovnam_rx_fill_req ovnam_rx_status

struct ovnam_prio {
    unsigned int tx_limit;
    unsigned int tx_pending;
};

struct ovnam_user {
    int (*activate)(struct ovnam_user *user, int result);
    void (*tx_done)(struct ovnam_user *user, void *cookie);
    void (*rx_irq)(struct ovnam_user *user);
    void (*rx_done)(struct ovnam_user *user, struct ovnam_rx_status *status);
    void *user_cookie;
    void *driver_cookie;
    struct ovnam_prio prio[2];
};

#define OVNAM_SG_MAX 63
struct ovnam_sg {
    void *buf;
    unsigned int len;
};

struct ovnam_tx_data2 {
    void *tc; /* cookie handed back in transmit done */
    struct ovnam_sg sg[OVNAM_SG_MAX];
    unsigned int item_count;
    unsigned int priority;
    unsigned int flags;
    u8 egress_ts[8];
};

/* Transmit header knobs of the driver (frame type 3 header, see pktstack). */
extern int hdr_bad_crc;
extern int hdr_preamble;
extern int hdr_gap;

unsigned int ovnam_version(void);
int ovnam_user_init(struct ovnam_user *user);
int ovnam_user_exit(struct ovnam_user *user);
unsigned int ovnam_rx_queue_count(void);
unsigned int ovnam_rx_queue_depth_max(unsigned int q);
unsigned int ovnam_rx_queue_depth_get(unsigned int q);
int ovnam_rx_queue_depth_set(struct ovnam_user *user, unsigned int q, unsigned int depth);
unsigned int ovnam_rx_queue_size_get(unsigned int q);
int ovnam_rx_queue_size_set(struct ovnam_user *user, unsigned int q, unsigned int size);
unsigned int ovnam_rx_align_base(unsigned int q);
unsigned int ovnam_rx_align_remainder(unsigned int q);
int ovnam_rx_irq_enable(struct ovnam_user *user);
int ovnam_rx_irq_disable(struct ovnam_user *user);
int ovnam_rx_fill(struct ovnam_user *user, struct ovnam_rx_status *fill);
int ovnam_rx_poll(struct ovnam_user *user, int budget);
int ovnam_rx_drop_count_get(struct ovnam_user *user, unsigned long *count);
int ovnam_tx_sg2(struct ovnam_user *user, struct ovnam_tx_data2 *txp);
int ovnam_tx_complete(struct ovnam_user *user);
unsigned int ovnam_llm_crc_len_get(void);
unsigned int ovnam_llm_min_len_get(void);
int ovnam_llm_rx_inject_skb(struct sk_buff *skb, struct ovnam_rx_status *status);

/* Port kernel: hand a frame to the packet taps (the caller keeps its
 * reference). */
void dev_enqueue_pf_packet(struct sk_buff *skb);

/* The port's DMA is cache-coherent on the targets this tree builds for;
 * the cache maintenance calls are kept as markers of where the port's
 * non-coherent boards need them. */
static inline void ov_dcache_clean(const void *p, unsigned int len)
{
    (void)p;
    (void)len;
}
static inline void ov_dcache_inval(const void *p, unsigned int len)
{
    (void)p;
    (void)len;
}

#ifdef __cplusplus
}
#endif
#endif
