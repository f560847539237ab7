/* Stand-in NIC driver, link-layer calls and packet taps (see ovnam_sim.h). */
#define _GNU_SOURCE
#include <kapi/ovnam_sim.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

int hdr_bad_crc = 0;
int hdr_preamble = 8;
int hdr_gap = 12;

#define ETH_P_ALL 0x0003
#define RING 8192
#define MAX_QUEUES 4
#define HISTORY 64
#define TX_KEEP 512
#define CAP_KEEP 64
#define MAX_FRAME 10000

struct slot {
    void *cookie;
    void *buf;
    unsigned int len;
    unsigned int queue;
};

struct fifo {
    struct slot s[RING];
    unsigned int head, count;
};

static int fifo_push(struct fifo *f, struct slot v)
{
    if (f->count == RING)
        return -1;
    f->s[(f->head + f->count) % RING] = v;
    f->count++;
    return 0;
}

static int fifo_pop(struct fifo *f, struct slot *v)
{
    if (!f->count)
        return -1;
    *v = f->s[f->head];
    f->head = (f->head + 1) % RING;
    f->count--;
    return 0;
}

struct frame {
    unsigned int len;
    int type;
    unsigned char *data;
};

static pthread_mutex_t nic_lock = PTHREAD_MUTEX_INITIALIZER;
static struct ovnam_sim_config cfg;
static struct ovnam_user *user;
static unsigned int depth[MAX_QUEUES], size[MAX_QUEUES];
static struct fifo posted[MAX_QUEUES];
static struct fifo done; /* frames received, waiting for a poll */
static int irq_enabled;
static unsigned long drops;
static int history[HISTORY], history_count;
static void *last_rx_cookie, *last_fill_cookie;
static unsigned long fill_count;
static int tx_full_times, tx_fail_result;
static void *tx_inflight[RING];
static unsigned int tx_inflight_count;
static unsigned long tx_complete_calls;
static struct frame tx_frames[TX_KEEP];
static unsigned int tx_frame_count;
static struct frame captured[CAP_KEEP];
static unsigned int captured_count;
static unsigned long injected;
static struct {
    u32 ifindex;
    SLinkMgrSimVlans v;
    int used;
} vlan_table[16];
static int pkt_fd = -1;
#define RX_THREADS_MAX 4
static pthread_t pkt_thread[RX_THREADS_MAX];
static int pkt_threads;
static int pkt_running;
/* One frame at a time from the socket to the driver, in arrival order. */
static pthread_mutex_t pkt_rx_lock = PTHREAD_MUTEX_INITIALIZER;

static void frames_free(struct frame *f, unsigned int n)
{
    for (unsigned int i = 0; i < n; i++) {
        free(f[i].data);
        f[i].data = NULL;
    }
}

void ovnam_sim_reset(const struct ovnam_sim_config *c)
{
    static const struct ovnam_sim_config defaults = {1, 512, 9600, 64, 2, 256};
    pthread_mutex_lock(&nic_lock);
    cfg = c ? *c : defaults;
    if (cfg.queues == 0 || cfg.queues > MAX_QUEUES)
        cfg.queues = 1;
    if (cfg.depth_max > RING)
        cfg.depth_max = RING;
    if (cfg.align_base == 0)
        cfg.align_base = 1;
    if (cfg.tx_ring == 0 || cfg.tx_ring > RING)
        cfg.tx_ring = 256;
    for (unsigned int q = 0; q < MAX_QUEUES; q++) {
        depth[q] = 64;
        size[q] = cfg.buf_size;
        posted[q].head = posted[q].count = 0;
    }
    done.head = done.count = 0;
    user = NULL;
    irq_enabled = 0;
    drops = 0;
    history_count = 0;
    last_rx_cookie = last_fill_cookie = NULL;
    fill_count = 0;
    tx_full_times = tx_fail_result = 0;
    tx_inflight_count = 0;
    tx_complete_calls = 0;
    frames_free(tx_frames, tx_frame_count < TX_KEEP ? tx_frame_count : TX_KEEP);
    tx_frame_count = 0;
    frames_free(captured, captured_count < CAP_KEEP ? captured_count : CAP_KEEP);
    captured_count = 0;
    injected = 0;
    memset(vlan_table, 0, sizeof vlan_table);
    pthread_mutex_unlock(&nic_lock);
}

/* ---- the driver's interface ------------------------------------------- */
unsigned int ovnam_version(void) { return OVNAM_VERSION; }

int ovnam_user_init(struct ovnam_user *u)
{
    pthread_mutex_lock(&nic_lock);
    if (user) {
        pthread_mutex_unlock(&nic_lock);
        return -EBUSY;
    }
    if (cfg.queues == 0) {
        pthread_mutex_unlock(&nic_lock);
        ovnam_sim_reset(NULL);
        pthread_mutex_lock(&nic_lock);
    }
    user = u;
    pthread_mutex_unlock(&nic_lock);
    /* the driver reports readiness through the activate callback */
    u->activate(u, OVNAM_OK);
    return 0;
}

int ovnam_user_exit(struct ovnam_user *u)
{
    struct slot s;
    pthread_mutex_lock(&nic_lock);
    if (user != u) {
        pthread_mutex_unlock(&nic_lock);
        return -EINVAL;
    }
    user = NULL;
    irq_enabled = 0;
    /* the buffers the user posted go back to it: they are its skbs */
    for (unsigned int q = 0; q < MAX_QUEUES; q++)
        while (fifo_pop(&posted[q], &s) == 0)
            kfree_skb(s.cookie);
    while (fifo_pop(&done, &s) == 0)
        kfree_skb(s.cookie);
    pthread_mutex_unlock(&nic_lock);
    u->activate(u, OVNAM_DOWN);
    return 0;
}

unsigned int ovnam_rx_queue_count(void) { return cfg.queues; }
unsigned int ovnam_rx_queue_depth_max(unsigned int q)
{
    (void)q;
    return cfg.depth_max;
}
unsigned int ovnam_rx_queue_depth_get(unsigned int q) { return q < MAX_QUEUES ? depth[q] : 0; }
int ovnam_rx_queue_depth_set(struct ovnam_user *u, unsigned int q, unsigned int d)
{
    (void)u;
    if (q >= MAX_QUEUES || d > cfg.depth_max)
        return -EINVAL;
    depth[q] = d;
    return 0;
}
unsigned int ovnam_rx_queue_size_get(unsigned int q) { return q < MAX_QUEUES ? size[q] : 0; }
int ovnam_rx_queue_size_set(struct ovnam_user *u, unsigned int q, unsigned int s)
{
    (void)u;
    if (q >= MAX_QUEUES)
        return -EINVAL;
    size[q] = s;
    return 0;
}
unsigned int ovnam_rx_align_base(unsigned int q)
{
    (void)q;
    return cfg.align_base;
}
unsigned int ovnam_rx_align_remainder(unsigned int q)
{
    (void)q;
    return cfg.align_remainder;
}

static void raise_irq(void)
{
    struct ovnam_user *u;
    unsigned long flags;
    pthread_mutex_lock(&nic_lock);
    u = (irq_enabled && done.count) ? user : NULL;
    pthread_mutex_unlock(&nic_lock);
    if (u) {
        local_irq_save(flags);
        u->rx_irq(u);
        local_irq_restore(flags);
    }
}

int ovnam_rx_irq_enable(struct ovnam_user *u)
{
    (void)u;
    pthread_mutex_lock(&nic_lock);
    irq_enabled = 1;
    pthread_mutex_unlock(&nic_lock);
    /* frames that arrived while it was off interrupt at once */
    raise_irq();
    return 0;
}

int ovnam_rx_irq_disable(struct ovnam_user *u)
{
    (void)u;
    pthread_mutex_lock(&nic_lock);
    irq_enabled = 0;
    pthread_mutex_unlock(&nic_lock);
    return 0;
}

int ovnam_rx_fill(struct ovnam_user *u, struct ovnam_rx_status *f)
{
    (void)u;
    int r;
    pthread_mutex_lock(&nic_lock);
    if (f->queue >= cfg.queues)
        r = OVNAM_ERROR;
    else if (posted[f->queue].count >= depth[f->queue])
        r = OVNAM_FULL;
    else {
        fifo_push(&posted[f->queue], (struct slot){f->cookie, f->buf, f->len, f->queue});
        last_fill_cookie = f->cookie;
        fill_count++;
        r = OVNAM_OK;
    }
    pthread_mutex_unlock(&nic_lock);
    return r;
}

int ovnam_rx_poll(struct ovnam_user *u, int budget)
{
    int n = 0;
    struct slot s;
    while (n < budget) {
        pthread_mutex_lock(&nic_lock);
        int got = fifo_pop(&done, &s);
        pthread_mutex_unlock(&nic_lock);
        if (got)
            break;
        struct ovnam_rx_status st = {OVNAM_OK, s.cookie, s.buf, s.len, s.queue};
        u->rx_done(u, &st);
        n++;
    }
    pthread_mutex_lock(&nic_lock);
    if (history_count == HISTORY) {
        memmove(history, history + 1, sizeof(int) * (HISTORY - 1));
        history_count--;
    }
    history[history_count++] = n;
    pthread_mutex_unlock(&nic_lock);
    return n;
}

int ovnam_rx_drop_count_get(struct ovnam_user *u, unsigned long *count)
{
    (void)u;
    pthread_mutex_lock(&nic_lock);
    *count = drops;
    pthread_mutex_unlock(&nic_lock);
    return 0;
}

int ovnam_tx_sg2(struct ovnam_user *u, struct ovnam_tx_data2 *txp)
{
    (void)u;
    unsigned char frame[MAX_FRAME];
    unsigned int len = 0;
    int fd;
    pthread_mutex_lock(&nic_lock);
    if (tx_fail_result) {
        int r = tx_fail_result;
        tx_fail_result = 0;
        pthread_mutex_unlock(&nic_lock);
        return r;
    }
    if (tx_full_times != 0 || tx_inflight_count >= cfg.tx_ring) {
        if (tx_full_times > 0)
            tx_full_times--;
        pthread_mutex_unlock(&nic_lock);
        return OVNAM_FULL;
    }
    for (unsigned int i = 0; i < txp->item_count && i < OVNAM_SG_MAX; i++) {
        unsigned int n = txp->sg[i].len;
        if (len + n > MAX_FRAME)
            n = MAX_FRAME - len;
        memcpy(frame + len, txp->sg[i].buf, n);
        len += n;
    }
    /* the wire sees the frame without the transmit header and the CRC room */
    unsigned int wire = len > 16 + OVNAM_SIM_CRC_LEN ? len - 16 - OVNAM_SIM_CRC_LEN : 0;
    struct frame *f = &tx_frames[tx_frame_count % TX_KEEP];
    free(f->data);
    f->data = malloc(wire ? wire : 1);
    memcpy(f->data, frame + 16, wire);
    f->len = wire;
    tx_frame_count++;
    tx_inflight[tx_inflight_count++] = txp->tc;
    fd = pkt_fd;
    pthread_mutex_unlock(&nic_lock);
    if (fd >= 0 && wire)
        (void)send(fd, frame + 16, wire, MSG_DONTWAIT);
    return OVNAM_OK;
}

int ovnam_tx_complete(struct ovnam_user *u)
{
    void *done_now[RING];
    unsigned int n;
    pthread_mutex_lock(&nic_lock);
    n = tx_inflight_count;
    memcpy(done_now, tx_inflight, sizeof(void *) * n);
    tx_inflight_count = 0;
    tx_complete_calls++;
    pthread_mutex_unlock(&nic_lock);
    for (unsigned int i = 0; i < n; i++)
        u->tx_done(u, done_now[i]);
    return (int)n;
}

unsigned int ovnam_llm_crc_len_get(void) { return OVNAM_SIM_CRC_LEN; }
unsigned int ovnam_llm_min_len_get(void) { return OVNAM_SIM_MIN_LEN; }

int ovnam_llm_rx_inject_skb(struct sk_buff *skb, struct ovnam_rx_status *status)
{
    (void)status;
    /* into the link-layer module's receive processing, hooks first */
    ovnam_sim_llm_deliver(skb);
    return 0;
}

void dev_enqueue_pf_packet(struct sk_buff *skb)
{
    pthread_mutex_lock(&nic_lock);
    struct frame *f = &captured[captured_count % CAP_KEEP];
    free(f->data);
    f->data = malloc(skb->len ? skb->len : 1);
    memcpy(f->data, skb->data, skb->len);
    f->len = skb->len;
    f->type = skb->pkt_type;
    captured_count++;
    pthread_mutex_unlock(&nic_lock);
}

int getSimnetVlans(u32 if_index, SLinkMgrSimVlans *vlans)
{
    int r = -ENODEV;
    pthread_mutex_lock(&nic_lock);
    for (int i = 0; i < 16; i++)
        if (vlan_table[i].used && vlan_table[i].ifindex == if_index) {
            *vlans = vlan_table[i].v;
            r = 0;
        }
    pthread_mutex_unlock(&nic_lock);
    return r;
}

/* ---- test and host controls ------------------------------------------- */
int ovnam_sim_receive(const void *frame, unsigned int len)
{
    struct slot s;
    pthread_mutex_lock(&nic_lock);
    if (!user || fifo_pop(&posted[0], &s) != 0) {
        drops++;
        pthread_mutex_unlock(&nic_lock);
        return -1;
    }
    unsigned int n = len + OVNAM_SIM_CRC_LEN;
    if (n > s.len) {
        /* longer than the buffer: the NIC drops it and keeps the buffer */
        drops++;
        posted[0].head = (posted[0].head + RING - 1) % RING;
        posted[0].s[posted[0].head] = s;
        posted[0].count++;
        pthread_mutex_unlock(&nic_lock);
        return -1;
    }
    memcpy(s.buf, frame, len);
    memset((char *)s.buf + len, 0, OVNAM_SIM_CRC_LEN);
    s.len = n;
    fifo_push(&done, s);
    last_rx_cookie = s.cookie;
    pthread_mutex_unlock(&nic_lock);
    raise_irq();
    return 0;
}

unsigned int ovnam_sim_posted(unsigned int q)
{
    pthread_mutex_lock(&nic_lock);
    unsigned int n = q < MAX_QUEUES ? posted[q].count : 0;
    pthread_mutex_unlock(&nic_lock);
    return n;
}

unsigned int ovnam_sim_rx_pending(void)
{
    pthread_mutex_lock(&nic_lock);
    unsigned int n = done.count;
    pthread_mutex_unlock(&nic_lock);
    return n;
}

int ovnam_sim_irq_enabled(void) { return irq_enabled; }

int ovnam_sim_poll_history(int *out, int max)
{
    pthread_mutex_lock(&nic_lock);
    int n = history_count < max ? history_count : max;
    memcpy(out, history + history_count - n, sizeof(int) * (size_t)n);
    pthread_mutex_unlock(&nic_lock);
    return n;
}

void *ovnam_sim_last_rx_cookie(void) { return last_rx_cookie; }
void *ovnam_sim_last_fill_cookie(void) { return last_fill_cookie; }
unsigned long ovnam_sim_fill_count(void) { return fill_count; }

void ovnam_sim_tx_full(int times)
{
    pthread_mutex_lock(&nic_lock);
    tx_full_times = times;
    pthread_mutex_unlock(&nic_lock);
}

void ovnam_sim_tx_fail_once(int result)
{
    pthread_mutex_lock(&nic_lock);
    tx_fail_result = result;
    pthread_mutex_unlock(&nic_lock);
}

unsigned int ovnam_sim_tx_count(void) { return tx_frame_count; }

int ovnam_sim_tx_frame(unsigned int i, unsigned char *out, unsigned int max)
{
    pthread_mutex_lock(&nic_lock);
    if (i >= tx_frame_count || tx_frame_count - i > TX_KEEP) {
        pthread_mutex_unlock(&nic_lock);
        return -1;
    }
    struct frame *f = &tx_frames[i % TX_KEEP];
    unsigned int n = f->len < max ? f->len : max;
    memcpy(out, f->data, n);
    pthread_mutex_unlock(&nic_lock);
    return (int)n;
}

unsigned int ovnam_sim_tx_in_flight(void) { return tx_inflight_count; }
unsigned long ovnam_sim_tx_complete_calls(void) { return tx_complete_calls; }

void ovnam_sim_tx_clear(void)
{
    pthread_mutex_lock(&nic_lock);
    frames_free(tx_frames, tx_frame_count < TX_KEEP ? tx_frame_count : TX_KEEP);
    tx_frame_count = 0;
    pthread_mutex_unlock(&nic_lock);
}

unsigned long ovnam_sim_injected(void) { return injected; }
unsigned int ovnam_sim_captured(void) { return captured_count; }

int ovnam_sim_captured_frame(unsigned int i, unsigned char *out, unsigned int max, int *pkt_type)
{
    pthread_mutex_lock(&nic_lock);
    if (i >= captured_count || captured_count - i > CAP_KEEP) {
        pthread_mutex_unlock(&nic_lock);
        return -1;
    }
    struct frame *f = &captured[i % CAP_KEEP];
    unsigned int n = f->len < max ? f->len : max;
    memcpy(out, f->data, n);
    if (pkt_type)
        *pkt_type = f->type;
    pthread_mutex_unlock(&nic_lock);
    return (int)n;
}

void ovnam_sim_set_vlans(u32 if_index, const SLinkMgrSimVlans *v)
{
    pthread_mutex_lock(&nic_lock);
    for (int i = 0; i < 16; i++)
        if (vlan_table[i].used && vlan_table[i].ifindex == if_index)
            vlan_table[i].used = 0;
    for (int i = 0; v && i < 16; i++)
        if (!vlan_table[i].used) {
            vlan_table[i].used = 1;
            vlan_table[i].ifindex = if_index;
            vlan_table[i].v = *v;
            break;
        }
    pthread_mutex_unlock(&nic_lock);
}

/* ---- AF_PACKET back end ------------------------------------------------ */
/* The port's NIC interrupts whichever work its core is doing. The frames
 * arrive here on threads instead, and a busy host can leave a runnable
 * thread waiting for its CPU for tens of milliseconds, longer than a BFD
 * detection time: so one reader is bound to each of a few CPUs, and the
 * first one the host schedules takes the frame. */
static void *pkt_main(void *arg)
{
    unsigned char buf[MAX_FRAME];
    (void)arg;
    while (READ_ONCE(pkt_running)) {
        struct pollfd p = {pkt_fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        struct sockaddr_ll from;
        socklen_t fl = sizeof from;
        pthread_mutex_lock(&pkt_rx_lock);
        ssize_t n = recvfrom(pkt_fd, buf, sizeof buf, MSG_DONTWAIT, (struct sockaddr *)&from, &fl);
        if (n > 0 && from.sll_pkttype != PACKET_OUTGOING)
            ovnam_sim_receive(buf, (unsigned int)n);
        pthread_mutex_unlock(&pkt_rx_lock);
    }
    return NULL;
}

int ovnam_sim_attach(const char *ifname)
{
    int fd = socket(AF_PACKET, SOCK_RAW, htons(ETH_P_ALL));
    if (fd < 0)
        return -errno;
    struct sockaddr_ll sll;
    memset(&sll, 0, sizeof sll);
    sll.sll_family = AF_PACKET;
    sll.sll_protocol = htons(ETH_P_ALL);
    sll.sll_ifindex = (int)if_nametoindex(ifname);
    if (!sll.sll_ifindex || bind(fd, (struct sockaddr *)&sll, sizeof sll) < 0) {
        int e = sll.sll_ifindex ? errno : ENODEV;
        close(fd);
        return -e;
    }
    int cpus[RX_THREADS_MAX];
    int n = kapi_spread_cpus(cpus, RX_THREADS_MAX);
    if (n == 0)
        cpus[n++] = -1;
    pkt_fd = fd;
    pkt_running = 1;
    pkt_threads = 0;
    for (int i = 0; i < n; i++)
        if (kapi_thread_create_on(&pkt_thread[pkt_threads], cpus[i], "ovnam-rx", pkt_main, NULL) == 0)
            pkt_threads++;
    if (pkt_threads == 0) {
        close(fd);
        pkt_fd = -1;
        pkt_running = 0;
        return -EAGAIN;
    }
    return 0;
}

void ovnam_sim_detach(void)
{
    if (!pkt_running)
        return;
    WRITE_ONCE(pkt_running, 0);
    for (int i = 0; i < pkt_threads; i++)
        pthread_join(pkt_thread[i], NULL);
    pkt_threads = 0;
    pthread_mutex_lock(&nic_lock);
    close(pkt_fd);
    pkt_fd = -1;
    pthread_mutex_unlock(&nic_lock);
}

/* ---- link-layer module hooks ------------------------------------------- */
static LLM_ReceiveCallback llm_rx_hook;
static LLM_SendCallback llm_tx_hook;

int LLM_RegisterPriorityReceiveCallback(LLM_ReceiveCallback cb, int flags)
{
    (void)flags;
    if (llm_rx_hook)
        return -EBUSY;
    llm_rx_hook = cb;
    return 0;
}

int LLM_UnregisterSpecificReceiveCallback(LLM_ReceiveCallback cb)
{
    if (llm_rx_hook != cb)
        return -EINVAL;
    llm_rx_hook = NULL;
    return 0;
}

int LLM_RegisterSendCallback(LLM_SendCallback cb)
{
    if (llm_tx_hook)
        return -EBUSY;
    llm_tx_hook = cb;
    return 0;
}

int LLM_UnregisterSendCallback(void)
{
    llm_tx_hook = NULL;
    return 0;
}

int ovnam_sim_llm_deliver(struct sk_buff *skb)
{
    if (llm_rx_hook && llm_rx_hook(skb) != LLM_RX_NOT_TAKEN)
        return 0; /* the hook took and freed it */
    pthread_mutex_lock(&nic_lock);
    injected++;
    pthread_mutex_unlock(&nic_lock);
    kfree_skb(skb);
    return 1;
}

int ovnam_sim_llm_xmit(struct sk_buff *skb)
{
    return ovnam_sim_llm_xmit_on(skb, NULL);
}

int ovnam_sim_llm_xmit_on(struct sk_buff *skb, void *iface)
{
    if (llm_tx_hook)
        return llm_tx_hook(skb, iface);
    kfree_skb(skb);
    return 0;
}
