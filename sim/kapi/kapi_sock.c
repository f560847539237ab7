/* Packet queues, kernel UDP sockets, routes and IP output, the wall clock
 * and /proc/net of the stand-in kernel. */
#define _GNU_SOURCE
#include <kapi/kapi.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

/* ---- packet queues ------------------------------------------------------ */
/* The stand-in's queue is a plain NULL-ended list: first in q->next, last
 * in q->prev. */
void skb_queue_head_init(struct sk_buff_head *q)
{
    q->next = q->prev = NULL;
    q->qlen = 0;
    spin_lock_init(&q->lock);
}

/* Takes over the caller's reference; no new one is added. */
void skb_queue_tail(struct sk_buff_head *q, struct sk_buff *skb)
{
    spin_lock(&q->lock);
    skb->next = NULL;
    skb->prev = q->prev;
    if (q->prev)
        q->prev->next = skb;
    else
        q->next = skb;
    q->prev = skb;
    /* WRITE_ONCE pairs with readers that look at qlen without taking the lock. */
    WRITE_ONCE(q->qlen, q->qlen + 1);
    spin_unlock(&q->lock);
}

/* Hands the queue's reference to the caller, or returns NULL if the queue is empty. The links are
   cleared so that the buffer can be queued again. */
struct sk_buff *skb_dequeue(struct sk_buff_head *q)
{
    struct sk_buff *skb;

    spin_lock(&q->lock);
    skb = q->next;
    if (skb) {
        q->next = skb->next;
        if (q->next)
            q->next->prev = NULL;
        else
            q->prev = NULL;
        skb->next = skb->prev = NULL;
        WRITE_ONCE(q->qlen, q->qlen - 1);
    }
    spin_unlock(&q->lock);
    return skb;
}

void skb_queue_purge(struct sk_buff_head *q)
{
    struct sk_buff *skb;

    while ((skb = skb_dequeue(q)) != NULL)
        kfree_skb(skb);
}

int net_ratelimit(void)
{
    return 1;
}

/* ---- wall clock ---------------------------------------------------------- */
/* 2026-01-01 00:00:00 UTC: wall time moves with jiffies, so tests that set the
 * manual clock also set the time of day. */
#define KAPI_WALL_EPOCH 1767225600LL

void ktime_get_real_ts64(struct timespec64 *ts)
{
    /* Millisecond resolution: 1500 ms gives one second past the epoch and 500000000 ns. */
    unsigned long ms = jiffies_to_msecs(jiffies);

    ts->tv_sec = KAPI_WALL_EPOCH + (s64)(ms / 1000);
    ts->tv_nsec = (long)(ms % 1000) * 1000000L;
}

/* ---- /proc/net ------------------------------------------------------------ */
static void __attribute__((constructor(150))) proc_net_init(void)
{
    /* Priority 150 runs this before constructors without a priority and before main, so they can
       already use proc_net as a parent. */
    init_net.proc_net = proc_mkdir("net", NULL);
}

/* ---- kernel sockets --------------------------------------------------------- */
static int sock_virtual;
static int sock_bind_failures;
/* The latest socket created, or NULL after its release; it does not fall back to an older one. */
static struct socket *sock_last;
static pthread_mutex_t sock_lock = PTHREAD_MUTEX_INITIALIZER;

void kapi_sock_virtual(int on)
{
    sock_virtual = on;
}

void kapi_sock_fail_bind(int n)
{
    sock_bind_failures = n;
}

struct socket *kapi_sock_last(void)
{
    return sock_last;
}

/* Creates a socket with an empty receive queue. In virtual mode there is no system socket behind
   it, and datagrams arrive through kapi_sock_inject alone. On failure *res stays NULL. */
int sock_create_kern(struct net *net, int family, int type, int protocol, struct socket **res)
{
    struct socket *s;

    (void)net;
    *res = NULL;
    s = kzalloc(sizeof *s, GFP_KERNEL);
    if (!s) return -ENOMEM;
    s->sk = kzalloc(sizeof *s->sk, GFP_KERNEL);
    if (!s->sk) {
        kfree(s);
        return -ENOMEM;
    }
    skb_queue_head_init(&s->sk->sk_receive_queue);
    rwlock_init(&s->sk->sk_callback_lock);
    s->sk->sk_socket = s;
    /* Zero from kzalloc would be a valid descriptor, so -1 marks the virtual case. */
    s->kapi_fd = -1;
    if (!sock_virtual) {
        s->kapi_fd = socket(family, type | SOCK_CLOEXEC, protocol);
        if (s->kapi_fd < 0) {
            /* Saved first, because the frees may change errno. */
            int e = errno;
            kfree(s->sk);
            kfree(s);
            return -e;
        }
    }
    pthread_mutex_lock(&sock_lock);
    sock_last = s;
    pthread_mutex_unlock(&sock_lock);
    *res = s;
    return 0;
}

static u16 csum_fold32(u32 sum)
{
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    /* The carries are folded back before inverting: 0x1fffe becomes 0xffff, and the result is 0. */
    return (u16)~sum;
}

/* Adds big-endian 16-bit words, an odd last byte as the high half: 01 02 03 adds 0x0102 + 0x0300 =
   0x0402. Just the last piece of a sum may have an odd length. */
static u32 csum_add_bytes(u32 sum, const unsigned char *p, unsigned int n)
{
    for (unsigned int i = 0; i + 1 < n; i += 2) sum += (u32)(p[i] << 8 | p[i + 1]);
    if (n & 1) sum += (u32)(p[n - 1] << 8);
    return sum;
}

/* Puts one datagram into the receive queue and notifies the owner. udp starts at the UDP header
   and len includes it; the addresses are in network order. */
int kapi_sock_inject(struct socket *sock, __be32 saddr, __be32 daddr, const void *udp, unsigned int len)
{
    struct sk_buff *skb;
    struct iphdr *iph;
    struct sock *sk;

    if (!sock || !sock->sk) return -EINVAL;
    sk = sock->sk;
    /* Of the 64 extra bytes 32 are headroom and 20 hold the IP header. */
    skb = alloc_skb(len + 64, GFP_ATOMIC);
    if (!skb) return -ENOMEM;
    skb_reserve(skb, 32);
    iph = (struct iphdr *)skb_put(skb, sizeof *iph);
    memset(iph, 0, sizeof *iph);
    iph->version = 4;
    iph->ihl = 5;
    iph->ttl = 64;
    iph->protocol = 17;
    iph->tot_len = cpu_to_be16((u16)(len + sizeof *iph));
    iph->saddr = saddr;
    iph->daddr = daddr;
    skb_reset_network_header(skb);
    /* Hides the IP header, so data begins at the UDP header while network_header still points at
       the IP header. */
    skb_pull(skb, sizeof *iph);
    memcpy(skb_put(skb, len), udp, len);
    skb_reset_transport_header(skb);
    skb_queue_tail(&sk->sk_receive_queue, skb);
    /* The datagram is queued before the callback, which can thus dequeue it at once. Holding the
       callback lock for reading makes an owner that changes sk_data_ready under the write lock
       wait until a running callback has returned. */
    local_bh_disable();
    read_lock_bh(&sk->sk_callback_lock);
    if (sk->sk_data_ready) sk->sk_data_ready(sk);
    read_unlock_bh(&sk->sk_callback_lock);
    local_bh_enable();
    return 0;
}

/* Reader of a real socket: each datagram is queued as the kernel would,
 * with a UDP header whose checksum is valid (the system checked it). */
static void *sock_reader(void *arg)
{
    struct socket *s = arg;
    static const unsigned int max = 65536;
    /* The 8 bytes in front take the UDP header, which recvfrom does not deliver, so header and
       payload form one block. */
    unsigned char *buf = malloc(max + 8);
    struct sockaddr_in local = {0};
    socklen_t ll = sizeof local;

    if (!buf) return NULL;
    /* Asks for the real port, which differs from the requested one after a bind to port 0. */
    getsockname(s->kapi_fd, (struct sockaddr *)&local, &ll);
    while (READ_ONCE(s->kapi_running)) {
        struct pollfd p = {s->kapi_fd, POLLIN, 0};
        struct sockaddr_in from;
        socklen_t fl = sizeof from;
        ssize_t n;

        /* The timeout lets the thread see a cleared kapi_running within about 50 ms, which bounds
           the join in sock_release. */
        if (poll(&p, 1, 50) <= 0) continue;
        n = recvfrom(s->kapi_fd, buf + 8, max, MSG_DONTWAIT, (struct sockaddr *)&from, &fl);
        if (n < 0) continue;
        struct udphdr *uh = (struct udphdr *)buf;
        uh->source = from.sin_port;
        uh->dest = local.sin_port;
        uh->len = cpu_to_be16((u16)(n + 8));
        uh->check = 0;
        u32 sum = csum_add_bytes(0, (const unsigned char *)&from.sin_addr.s_addr, 4);
        sum = csum_add_bytes(sum, (const unsigned char *)&local.sin_addr.s_addr, 4);
        /* Protocol number 17 and the UDP length complete the pseudo header, after the two
           addresses. */
        sum += 17 + (u32)(n + 8);
        sum = csum_add_bytes(sum, buf, (unsigned int)n + 8);
        u16 c = csum_fold32(sum);
        /* In UDP over IPv4 a checksum field of 0 means none was computed, so a result of 0 is
           stored as 0xffff. */
        uh->check = cpu_to_be16(c ? c : 0xffff);
        kapi_sock_inject(s, from.sin_addr.s_addr, local.sin_addr.s_addr, buf, (unsigned int)n + 8);
    }
    free(buf);
    return NULL;
}

/* For a real socket this also starts the reader thread; a virtual one accepts any address. */
int kernel_bind(struct socket *sock, struct sockaddr *addr, int addrlen)
{
    if (sock_bind_failures > 0) {
        sock_bind_failures--;
        return -EADDRNOTAVAIL;
    }
    if (sock->kapi_fd < 0) return 0;
    if (bind(sock->kapi_fd, addr, (socklen_t)addrlen) < 0) return -errno;
    /* Set before the thread starts, as its loop would otherwise end at once. It is cleared again
       on failure so that sock_release does not join a thread that does not exist. */
    sock->kapi_running = 1;
    if (pthread_create(&sock->kapi_reader, NULL, sock_reader, sock) != 0) {
        sock->kapi_running = 0;
        return -EAGAIN;
    }
    return 0;
}

void sock_set_rcvbuf(struct sock *sk, int val)
{
    sk->sk_rcvbuf = val;
    if (sk->sk_socket && sk->sk_socket->kapi_fd >= 0)
        setsockopt(sk->sk_socket->kapi_fd, SOL_SOCKET, SO_RCVBUF, &val, sizeof val);
}

/* The reader uses the descriptor, the queue and sk, so it is stopped and joined before any of them
   goes away. */
void sock_release(struct socket *sock)
{
    if (!sock) return;
    if (sock->kapi_running) {
        WRITE_ONCE(sock->kapi_running, 0);
        pthread_join(sock->kapi_reader, NULL);
    }
    if (sock->kapi_fd >= 0) close(sock->kapi_fd);
    pthread_mutex_lock(&sock_lock);
    if (sock_last == sock) sock_last = NULL;
    pthread_mutex_unlock(&sock_lock);
    skb_queue_purge(&sock->sk->sk_receive_queue);
    kfree(sock->sk);
    kfree(sock);
}

/* ---- routes and IP output ------------------------------------------------- */
static int route_failures;
static int ip_capture;
/* The next out_result_n calls of dst_output return out_result. */
static int out_result_n, out_result;
static u16 ip_ident;
#define KAPI_CAPTURE_MAX 256
/* Slots 0 to captured_n - 1 hold malloc copies, oldest first, until kapi_ip_capture_clear frees
   them. */
static unsigned char *captured[KAPI_CAPTURE_MAX];
static unsigned int captured_len[KAPI_CAPTURE_MAX];
static unsigned int captured_n;
static int raw_fd = -1;
static pthread_mutex_t out_lock = PTHREAD_MUTEX_INITIALIZER;

void kapi_route_fail(int n)
{
    route_failures = n;
}

void kapi_ip_capture(int on)
{
    ip_capture = on;
}

void kapi_ip_output_result(int n, int result)
{
    out_result_n = n;
    out_result = result;
}

unsigned int kapi_ip_captured(void)
{
    return captured_n;
}

/* Returns the full length even when less was copied: a 100-byte datagram with max 40 copies 40
   bytes and returns 100. An index past the end gives -1. */
int kapi_ip_captured_datagram(unsigned int i, unsigned char *out, unsigned int max)
{
    unsigned int n;

    if (i >= captured_n) return -1;
    n = captured_len[i] < max ? captured_len[i] : max;
    memcpy(out, captured[i], n);
    return (int)captured_len[i];
}

void kapi_ip_capture_clear(void)
{
    pthread_mutex_lock(&out_lock);
    for (unsigned int i = 0; i < captured_n; i++) free(captured[i]);
    captured_n = 0;
    pthread_mutex_unlock(&out_lock);
}

/* Every destination counts as reachable unless a failure was requested. Errors come as ERR_PTR
   values, so callers test with IS_ERR and not for NULL. The caller owns the one reference. */
struct rtable *ip_route_output(struct net *net, __be32 daddr, __be32 saddr, u8 tos, int oif)
{
    struct rtable *rt;

    (void)net;
    (void)tos;
    if (route_failures > 0) {
        route_failures--;
        return ERR_PTR(-ENETUNREACH);
    }
    rt = kzalloc(sizeof *rt, GFP_ATOMIC);
    if (!rt) return ERR_PTR(-ENOMEM);
    rt->dst.daddr = daddr;
    rt->dst.saddr = saddr;
    (void)oif;
    atomic_set(&rt->dst.refcnt, 1);
    return rt;
}

void dst_release(struct dst_entry *d)
{
    /* Frees the whole rtable through its dst, so dst must remain the first member. */
    if (d && atomic_dec_and_test(&d->refcnt)) kfree(d);
}

void ip_rt_put(struct rtable *rt)
{
    if (rt) dst_release(&rt->dst);
}

void ip_select_ident(struct net *net, struct sk_buff *skb, struct sock *sk)
{
    (void)net;
    (void)sk;
    pthread_mutex_lock(&out_lock);
    /* The first identifier is 1; after 65535 the 16-bit counter wraps to 0. */
    ip_hdr(skb)->id = cpu_to_be16(++ip_ident);
    pthread_mutex_unlock(&out_lock);
}

/* Expects data to start at the IP header. On every outcome it uses up the buffer and the route
   reference in kapi_dst. */
int dst_output(struct net *net, struct sock *sk, struct sk_buff *skb)
{
    int r = NET_XMIT_SUCCESS;
    const struct iphdr *iph = (const struct iphdr *)skb->data;

    (void)net;
    (void)sk;
    pthread_mutex_lock(&out_lock);
    /* A requested result takes precedence: the datagram is neither captured nor sent. */
    if (out_result_n > 0) {
        out_result_n--;
        r = out_result;
    } else if (ip_capture) {
        /* Once the table is full, further datagrams are dropped but still reported as sent. */
        if (captured_n < KAPI_CAPTURE_MAX) {
            captured[captured_n] = malloc(skb->len);
            if (captured[captured_n]) {
                memcpy(captured[captured_n], skb->data, skb->len);
                captured_len[captured_n++] = skb->len;
            }
        }
    } else {
        /* Opened on first use and then kept. With IPPROTO_RAW the system takes the IP header from
           the data; if the socket cannot be opened, the result is NET_XMIT_DROP. */
        if (raw_fd < 0) raw_fd = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_RAW);
        struct sockaddr_in to = {0};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = iph->daddr;
        if (raw_fd < 0 || sendto(raw_fd, skb->data, skb->len, 0, (struct sockaddr *)&to, sizeof to) < 0)
            r = NET_XMIT_DROP;
    }
    pthread_mutex_unlock(&out_lock);
    dst_release(skb->kapi_dst);
    skb->kapi_dst = NULL;
    kfree_skb(skb);
    return r;
}
