/* LISP control packets on the UDP 4342 sockets: reading a datagram and
 * handing it to the operation of the receiving router's role and the
 * packet's type, the per-thread queue of packets handed over from another
 * thread, sending what the engines build, and the port's 41 counters. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "ov_lisp.h"
#include "ov_lisp_db.h"
#include "ov_lisp_etr.h"
#include "ov_lisp_ms.h"
#include "pal_memory.h"

/* ---- counters ---------------------------------------------------------------- */

/* Counter type -> statistics column. */
const uint8_t ov_lisp_stat_slot[OV_LISP_STAT_TYPES] = {
    0,  1,  2,  3,  4,  5,  6,  7,  10, 12, 17, 19, 38, 23, 24, 8,  11, 13, 16, 18, 37,
    22, 25, 9,  14, 15, 20, 21, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 39, 40,
};

/* Adds to one column of the current thread's statistics cells. The type is mapped through
   ov_lisp_stat_slot first, so type 8 lands in column 10 and type 15 in column 8. */
void ov_lisp_stat_inc(int type, int32_t amount)
{
    /* The type indexes ov_lisp_stat_slot, so a value outside the table has to be dropped before
       the lookup. */
    if (type < 0 || type >= OV_LISP_STAT_TYPES)
        return;
    /* Without current cells the increment is lost silently; counting does not make a send or a
       receive fail. */
    uint32_t *cells = ov_counters_current();
    if (cells)
        ov_counter_add(cells, ov_lisp_stat_slot[type], amount);
}

/* Counters are numbered from 1 while the array starts at 0: number 1 raises counter[0]. A null
   record or a number out of range is ignored. */
void ov_lisp_learned_stat_inc(int number, struct ov_lisp_learned_stat *record)
{
    if (record && number >= 1 && number <= OV_LISP_LEARNED_COUNTERS)
        record->counter[number - 1]++;
}

/* ---- role tables ----------------------------------------------------------------- */

/* Slots the engines fill as they arrive: ITR 1 to 3, ETR 0 to 3, 7 and
 * 10, MS 1, MS/MR 1 and 8; an empty slot does nothing. */
ov_lisp_rx_fn ov_lisp_role_ops[OV_LISP_ROLES][OV_LISP_ROLE_SLOTS] = {
    [OV_LISP_ROLE_ITR] = {[2] = ov_lisp_itr_map_reply_receive},
    [OV_LISP_ROLE_ETR] = {[2] = ov_lisp_etr_map_notify_receive, [3] = ov_lisp_etr_map_request_receive,
                          [10] = ov_lisp_etr_ecm_receive},
    [OV_LISP_ROLE_MS] = {[1] = ov_lisp_ms_map_register_receive},
    [OV_LISP_ROLE_MSMR] = {[1] = ov_lisp_mr_map_request_receive, [3] = ov_lisp_mr_map_reply_receive,
                           [8] = ov_lisp_ms_ecm_receive},
};

/* Which slot of which table a packet type reaches, per router mode. */
struct dispatch_row {
    /* Compared with the high four bits of a packet's first byte. */
    uint8_t type;
    uint8_t role;
    /* Index within ov_lisp_role_ops[role], not a packet type: the same type can sit in different
       slots for different roles. */
    uint8_t slot;
};
static const struct dispatch_row itr_rows[] = {{OV_LISP_PKT_MAP_REPLY, OV_LISP_ROLE_ITR, 2}};
static const struct dispatch_row etr_rows[] = {{OV_LISP_PKT_MAP_NOTIFY, OV_LISP_ROLE_ETR, 2},
                                               {OV_LISP_PKT_ECM, OV_LISP_ROLE_ETR, 10},
                                               {OV_LISP_PKT_MAP_REQUEST, OV_LISP_ROLE_ETR, 3}};
/* The ITR row and the three ETR rows together. A type occurs once per table, because the search
   stops at the first match. */
static const struct dispatch_row xtr_rows[] = {{OV_LISP_PKT_MAP_REPLY, OV_LISP_ROLE_ITR, 2},
                                               {OV_LISP_PKT_MAP_NOTIFY, OV_LISP_ROLE_ETR, 2},
                                               {OV_LISP_PKT_ECM, OV_LISP_ROLE_ETR, 10},
                                               {OV_LISP_PKT_MAP_REQUEST, OV_LISP_ROLE_ETR, 3}};
/* Map-Registers go to the Map-Server role, while the other three types go to the combined role's
   own slots. */
static const struct dispatch_row msmr_rows[] = {{OV_LISP_PKT_MAP_REQUEST, OV_LISP_ROLE_MSMR, 1},
                                                {OV_LISP_PKT_MAP_REPLY, OV_LISP_ROLE_MSMR, 3},
                                                {OV_LISP_PKT_MAP_REGISTER, OV_LISP_ROLE_MS, 1},
                                                {OV_LISP_PKT_ECM, OV_LISP_ROLE_MSMR, 8}};
/* Indexed by router mode. A new mode needs an entry here as well as its rows. */
static const struct {
    const struct dispatch_row *rows;
    /* Written by hand, so it has to follow the length of the row array: a row added without
       raising it is not reached, and a count too high reads past the array. */
    size_t count;
    /* Used as a format string with the packet type as its single argument, so it must keep exactly
       one %u. */
    const char *unsupported;
} dispatch[4] = {
    [OV_LISP_MODE_ITR] = {itr_rows, 1, "Unsupported LISP packet type %u received on ITR/XTR\n"},
    [OV_LISP_MODE_ETR] = {etr_rows, 3, "Unsupported LISP packet type %u received on ETR/XTR\n"},
    [OV_LISP_MODE_XTR] = {xtr_rows, 4, "Unsupported LISP packet type %u received on ETR/XTR\n"},
    [OV_LISP_MODE_MS_MR] = {msmr_rows, 4, "Unsupported LISP packet type %u received on MS/MR\n"},
};

/* Text for the log lines of both directions. The strings are constants and must not be freed. */
const char *ov_lisp_pkt_type_name(uint8_t type)
{
    switch (type) {
    case OV_LISP_PKT_MAP_REQUEST:
        return "Map Request";
    case OV_LISP_PKT_MAP_REPLY:
        return "Map Reply";
    case OV_LISP_PKT_MAP_REGISTER:
        return "Map Register";
    case OV_LISP_PKT_MAP_NOTIFY:
        return "Map Notify";
    case OV_LISP_PKT_ECM:
        return "Encapsulated Control Message";
    default:
        return "Unknown";
    }
}

/* Gives the port in host byte order, or 0 when there is no address, the family is neither IPv4 nor
   IPv6, or the length is too short for the family. A 0 does not match the data port, so such a
   packet goes on to dispatch. */
static uint16_t source_port(const struct sockaddr *src, socklen_t len)
{
    if (!src)
        return 0;
    if (src->sa_family == AF_INET && len >= (socklen_t)sizeof(struct sockaddr_in))
        return ntohs(((const struct sockaddr_in *)src)->sin_port);
    if (src->sa_family == AF_INET6 && len >= (socklen_t)sizeof(struct sockaddr_in6))
        return ntohs(((const struct sockaddr_in6 *)src)->sin6_port);
    return 0;
}

/* Common entry for datagrams read from a socket and for those taken off the deferred queue. It
   returns -1 for a missing interface or an empty stream, 0 for a packet that is dropped, and
   otherwise whatever the operation returns. The bytes argument serves the log line; the operation
   gets the stream's own remaining length. */
int ov_lisp_packet_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                           socklen_t src_len, uint32_t bytes)
{
    if (!iface || !s || stream_get_remaining(s) == 0)
        return -1;
    struct ov_lisp_router *r = iface->router;
    /* The type is the upper half of the first byte: 0x28 gives 2. The byte is peeked at and the
       read position stays put, so the operation still sees the message from its start. */
    uint8_t type = (uint8_t)(stream_pnt(s)[0] >> 4);
    uint8_t mode = ov_lisp_router_mode(r);
    if (ov_lisp_log_on(7))
        ov_lisp_log(7, "LISP %s (%d bytes) received on %s[%s]\n", ov_lisp_pkt_type_name(type), (int)bytes,
                    ov_lisp_iface_name(iface), mode == OV_LISP_MODE_MS_MR ? "MS/MR" : "xTR/ITR/ETR");
    if (source_port(src, src_len) == OV_LISP_DATA_PORT) {
        /* 4341 is the data port (RFC 6830 5.2): nothing of the control
         * plane comes from it. */
        if (ov_lisp_log_on(7))
            ov_lisp_log(7, "Source UDP port of received packet is 4341, discarding packet\n");
        return 0;
    }
    /* An interface without a router has no role to dispatch to, so the packet is dropped without
       being an error. */
    if (!r)
        return 0;
    for (size_t i = 0; i < dispatch[mode].count; i++) {
        const struct dispatch_row *row = &dispatch[mode].rows[i];
        if (row->type != type)
            continue;
        ov_lisp_rx_fn op = ov_lisp_role_ops[row->role][row->slot];
        /* A row whose slot is empty drops the packet quietly, whereas a type with no row at all
           falls out of the loop and is logged as unsupported. */
        return op ? op(iface, s, src, stream_get_remaining(s)) : 0;
    }
    ov_lisp_log(2, dispatch[mode].unsupported, type);
    return 0;
}

/* ---- reading ----------------------------------------------------------------------- */

/* A readable socket is drained a batch of datagrams per system call, each
 * in a buffer of the receive stream's size: a Map-Register burst of an
 * ETR otherwise costs one read, one event-loop round and one poll of the
 * kernel per datagram. The buffers are the thread's own and live only for
 * the handler call. */
static __thread struct {
    uint8_t data[OV_LISP_RX_BATCH][OV_LISP_BUF_SIZE];
    struct sockaddr_storage src[OV_LISP_RX_BATCH];
    struct iovec iov[OV_LISP_RX_BATCH];
    struct mmsghdr msgs[OV_LISP_RX_BATCH];
} rx_batch;

/* Reads one batch and handles its datagrams in the order they arrived. It sets io->drained when
   the socket is known to be empty; after a full batch the flag is left alone, since more may be
   waiting. The result is 1 for nothing to read and -1 for a failed read, otherwise the outcome of
   the last datagram. */
int ov_lisp_sock_read(struct ov_io_ctx *io)
{
    struct ov_lisp_socket_info *sock = io->arg;
    struct ov_lisp_port_ctx *p = ov_lisp_port_ctx_current();
    if (!sock || !p || !p->buf)
        return -1;
    /* The port's stream buffer lends just its size here, capped so that a datagram cannot run past
       its row in rx_batch.data. */
    uint32_t size = stream_get_size(p->buf) < OV_LISP_BUF_SIZE ? stream_get_size(p->buf) : OV_LISP_BUF_SIZE;
    for (int i = 0; i < OV_LISP_RX_BATCH; i++) {
        memset(&rx_batch.src[i], 0, sizeof rx_batch.src[i]);
        rx_batch.iov[i].iov_base = rx_batch.data[i];
        rx_batch.iov[i].iov_len = size;
        memset(&rx_batch.msgs[i], 0, sizeof rx_batch.msgs[i]);
        rx_batch.msgs[i].msg_hdr.msg_name = &rx_batch.src[i];
        /* The kernel overwrites this with the real address length on each receive, so it has to be
           set again before every call. */
        rx_batch.msgs[i].msg_hdr.msg_namelen = OV_LISP_SRC_ADDR_LEN;
        rx_batch.msgs[i].msg_hdr.msg_iov = &rx_batch.iov[i];
        rx_batch.msgs[i].msg_hdr.msg_iovlen = 1;
    }
    int n;
    do {
        /* MSG_DONTWAIT makes an empty socket return EAGAIN instead of blocking the event loop. A
           signal before any datagram arrived just repeats the call. */
        n = recvmmsg(io->fd, rx_batch.msgs, OV_LISP_RX_BATCH, MSG_DONTWAIT, NULL);
    } while (n < 0 && errno == EINTR);
    uint32_t id = ov_lisp_iface_id(sock->iface);
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            io->drained = 1;
            return 1;
        }
        ov_lisp_log(2, "Interface %u: Receive Message failed: REASON %s\n", id, strerror(errno));
        return -1;
    }
    /* Fewer than asked for: the queue was empty when the call returned,
     * and the next datagram signals the loop anew. */
    if (n < OV_LISP_RX_BATCH)
        io->drained = 1;
    int rc = 0;
    /* From here to the matching end, IPv4 answers sent by the handlers are queued. The loop must
       not return early, or the batch would stay open and the clock held. */
    ov_lisp_tx_batch_begin();
    ov_lisp_db_clock_hold();
    for (int i = 0; i < n; i++) {
        uint32_t len = rx_batch.msgs[i].msg_len;
        /* A runt is logged and skipped, and the rest of the batch is still handled. Its -1
           survives only if no longer datagram follows, because each handled one sets rc back to 0. */
        if (len < OV_LISP_MIN_PACKET) {
            ov_lisp_log(2, "Interface %u: Failed to Retrieve LISP packet correctly\n", id);
            rc = -1;
            continue;
        }
        /* The stream is a local wrapper around the batch buffer, without a copy. A handler that
           needs the data later has to copy it, as the next read overwrites the buffer. */
        struct stream s = {.data = rx_batch.data[i], .size = size, .wrapped = 1};
        stream_set_put_position(&s, len);
        /* The end is set to the received length, so the parsers see len bytes and not the stale
           contents behind them. */
        s.endp = len;
        stream_set_getp(&s, 0);
        ov_lisp_packet_receive(sock->iface, &s, (struct sockaddr *)&rx_batch.src[i],
                               rx_batch.msgs[i].msg_hdr.msg_namelen, len);
        rc = 0;
    }
    ov_lisp_db_clock_release();
    /* Closing the batch sends the queued answers, unless a caller further out has a batch of its
       own open. */
    ov_lisp_tx_batch_end();
    return rc;
}

/* ---- the deferred queue -------------------------------------------------------------- */

void ov_lisp_packet_info_free(void *rec)
{
    struct ov_lisp_packet_info *pi = rec;
    if (!pi)
        return;
    /* The record owns its stream, so both go together. This function is also the del callback of
       the packet lists, which is why it takes a void pointer. */
    stream_destroy(pi->s);
    pal_mem_free(MTYPE_OV_LISP_PACKET_INFO, pi);
}

void ov_lisp_list_join(struct list *dst, struct list *src)
{
    if (!src)
        return;
    /* Takes the nodes and frees the emptied source list. */
    list_concat(dst, src);
}

/* Keeps at most one drain event outstanding: a non-null rx->drain means a run is already due and
   will find the newly added packets. */
static void deferred_schedule(struct ov_lisp_recv_ctx *rx)
{
    if (!rx->drain)
        rx->drain = thread_add_event(ov_lisp_deferred_rx_run, rx, 0);
}

/* Wakeup side of the handover from other threads. It empties the pipe, takes the whole shared list
   under the lock, joins it to this thread's pending list and leaves the handling to a scheduled
   run. */
int ov_lisp_deferred_rx_wakeup(struct ov_io_ctx *io)
{
    struct ov_lisp_recv_ctx *rx = io->arg;
    uint8_t chunk[OV_LISP_PIPE_CHUNK];
    for (;;) {
        /* The bytes carry no information, so they are read and thrown away. A short read means the
           pipe was emptied; a full chunk means there may be more. */
        ssize_t n = read(io->fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            io->drained = 1;
            break;
        }
        if (n < (ssize_t)sizeof chunk)
            break;
    }
    if (!rx)
        return 0;
    pthread_mutex_lock(&rx->lock);
    struct list *taken = rx->shared;
    /* A new empty list is swapped in, so the lock is held for a pointer exchange and not for the
       packets' processing. If the list cannot be created, the shared one stays where it is with
       its packets. */
    struct list *fresh = list_create();
    if (fresh) {
        fresh->del = ov_lisp_packet_info_free;
        rx->shared = fresh;
    } else {
        taken = NULL;
    }
    pthread_mutex_unlock(&rx->lock);
    if (!taken)
        return 0;
    if (!rx->pending) {
        rx->pending = list_create();
        if (!rx->pending) {
            /* With no pending list to join, the packets taken cannot be kept and are given up with
               their list. */
            list_destroy(taken);
            return 0;
        }
        rx->pending->del = ov_lisp_packet_info_free;
    }
    ov_lisp_list_join(rx->pending, taken);
    deferred_schedule(rx);
    return 0;
}

/* Handles up to OV_LISP_DEFERRED_BATCH packets and schedules itself again if some remain, so a
   long queue does not hold up the thread's other events. */
int ov_lisp_deferred_rx_run(struct thread *t)
{
    struct ov_lisp_recv_ctx *rx = t->arg;
    /* The event has fired, so the handle is stale. It is cleared first because deferred_schedule
       refuses to add an event while it is set. */
    rx->drain = NULL;
    /* A stop request is consumed by the run that sees it. That run ends without rescheduling and
       leaves the remaining packets in pending. */
    if (rx->stop) {
        rx->stop = 0;
        return 0;
    }
    for (int done = 0; rx->pending && rx->pending->head && done < OV_LISP_DEFERRED_BATCH; done++) {
        struct listnode *n = rx->pending->head;
        struct ov_lisp_packet_info *pi = n->data;
        /* The node is taken off before the packet is handled; from here on this function holds the
           record and frees it below. */
        listnode_free(rx->pending, n);
        ov_lisp_packet_receive(pi->iface, pi->s, (const struct sockaddr *)pi->src, OV_LISP_SRC_ADDR_LEN,
                               stream_get_remaining(pi->s));
        ov_lisp_packet_info_free(pi);
        /* Tested again after each packet, since the handler just called may have asked for the
           stop. The current record has been freed by then. */
        if (rx->stop) {
            rx->stop = 0;
            return 0;
        }
    }
    if (rx->pending && rx->pending->head)
        deferred_schedule(rx);
    return 0;
}

/* ---- sending ----------------------------------------------------------------------- */

int ov_lisp_sendto_ipv4(struct ov_lisp_interface *iface, struct ov_lisp_socket_info *sock, struct stream *s,
                        uint32_t length, uint16_t port, const struct prefix *dst)
{
    (void)iface;
    struct sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    memcpy(&to.sin_addr, dst->u.val, 4);
    /* The data goes out from the start of the buffer, whatever the read position, and length is
       cut to what was written: asking for 200 with 120 bytes in the stream sends 120. */
    uint32_t avail = stream_get_endp(s);
    if (length > avail)
        length = avail;
    return (int)sendto(sock->fd, s->data, length, 0, (struct sockaddr *)&to, sizeof to);
}

/* Sends over IPv6 with source address, outgoing interface and hop limit given per packet as
   control data. Unlike the IPv4 path it sends from the stream's read position to its end and takes
   no notice of length. */
int ov_lisp_sendmsg_ipv6(struct ov_lisp_interface *iface, struct ov_lisp_socket_info *sock, struct stream *s,
                         uint32_t length, uint16_t port, const struct prefix *src, const struct prefix *dst)
{
    (void)iface;
    (void)length;
    struct sockaddr_in6 to;
    memset(&to, 0, sizeof to);
    to.sin6_family = AF_INET6;
    to.sin6_port = htons(port);
    memcpy(&to.sin6_addr, dst->u.val, 16);
    struct iovec iov = {stream_pnt(s), stream_get_remaining(s)};
    /* The union gives the byte buffer the alignment of a cmsghdr. Its 64 bytes are just enough on
       64-bit Linux: 40 for the 20-byte in6_pktinfo and 24 for the int, headers and padding
       included. Another control item needs a larger buffer. */
    union {
        uint8_t bytes[64];
        struct cmsghdr align;
    } control;
    /* Zeroed beforehand because CMSG_NXTHDR may look at the length field of the next header before
       it has been filled in. */
    memset(&control, 0, sizeof control);
    struct msghdr mh;
    memset(&mh, 0, sizeof mh);
    mh.msg_name = &to;
    mh.msg_namelen = sizeof to;
    mh.msg_iov = &iov;
    mh.msg_iovlen = 1;
    mh.msg_control = control.bytes;
    mh.msg_controllen = CMSG_SPACE(sizeof(struct in6_pktinfo)) + CMSG_SPACE(sizeof(int));
    struct cmsghdr *c = CMSG_FIRSTHDR(&mh);
    c->cmsg_level = IPPROTO_IPV6;
    c->cmsg_type = IPV6_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(struct in6_pktinfo));
    struct in6_pktinfo pi;
    memset(&pi, 0, sizeof pi);
    memcpy(&pi.ipi6_addr, src->u.val, 16);
    /* Ties the packet to the socket's interface, which a link-local source or destination needs. */
    pi.ipi6_ifindex = sock->ifindex;
    memcpy(CMSG_DATA(c), &pi, sizeof pi);
    c = CMSG_NXTHDR(&mh, c);
    c->cmsg_level = IPPROTO_IPV6;
    c->cmsg_type = IPV6_HOPLIMIT;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    /* Hop limit 255 on every control message we send. */
    int hops = 255;
    memcpy(CMSG_DATA(c), &hops, sizeof hops);
    /* MSG_CONFIRM tells the kernel that the neighbour is known to be reachable, which spares a
       neighbour probe. */
    return (int)sendmsg(sock->fd, &mh, MSG_CONFIRM);
}

/* When set, it takes the place of the sockets and of the batch queue in ov_lisp_pkt_send. It is
   shared by all threads, unlike the queue, and setting it to null restores normal sending. */
static ov_lisp_send_hook_fn send_hook;
void ov_lisp_set_send_hook(ov_lisp_send_hook_fn fn) { send_hook = fn; }

/* IPv4 packets sent while a batch is open (a received batch's answers, a
 * registration pass's Map-Registers) wait in the thread's queue and leave
 * in one sendmmsg per socket, in the order they were given; any other send
 * lets the queue go first. What a sent packet logs and counts is done as
 * it leaves. Not while packets are traced one by one (level 7). */
struct tx_item {
    uint32_t len;
    /* Kept with the packet because counting waits until the kernel has accepted it. */
    int counter_type;
    struct sockaddr_in to;
    struct prefix dst;
    uint8_t data[OV_LISP_BUF_SIZE];
};

static __thread struct {
    /* Number of open begin calls; batches may nest. */
    int depth;
    unsigned count;
    /* The queued items share one interface and one descriptor. ov_lisp_pkt_send flushes before it
       queues an item for another pair. */
    struct ov_lisp_interface *iface;
    int fd;
    struct tx_item items[OV_LISP_TX_BATCH];
} tx_batch;

/* What a send takes of the socket record under the interface's lock: the
 * send itself runs outside it, counted in the interface's `sending`. */
static int sock_take(struct ov_lisp_interface *iface, struct ov_lisp_socket_info *sock, struct ov_lisp_socket_info *out)
{
    *out = *sock;
    /* Raised before the lock is released, so whoever takes the lock next already sees the send in
       progress. The caller must hold the lock on entry, no longer has it on return, and must call
       sock_give_back once the send is over. */
    __atomic_add_fetch(&iface->sending, 1, __ATOMIC_ACQ_REL);
    pthread_mutex_unlock(&iface->lock);
    return out->fd;
}

static void sock_give_back(struct ov_lisp_interface *iface) { __atomic_sub_fetch(&iface->sending, 1, __ATOMIC_ACQ_REL); }

/* Logs and counts a packet that has left, for queued and direct sends alike. The rc printed is the
   byte count the kernel reported; an empty packet is logged as type 0. */
static void sent_one(const struct ov_lisp_socket_info *sock, const uint8_t *data, uint32_t len, int rc,
                     int counter_type)
{
    char a[INET6_ADDRSTRLEN];
    /* The address's text only for the line that prints it: every packet
     * sent goes through here. */
    if (ov_lisp_log_on(7))
        ov_lisp_log(7, "LISP %s packet (%d bytes) sent on interface %s[%s]\n",
                    ov_lisp_pkt_type_name(len ? (uint8_t)(data[0] >> 4) : 0), rc, sock->name,
                    ov_lisp_prefix_text(&sock->addr, a, sizeof a));
    ov_lisp_stat_inc(counter_type, 1);
}

static void send_failed(const struct ov_lisp_socket_info *sock, const struct prefix *dst, int err)
{
    char a[INET6_ADDRSTRLEN], d[INET6_ADDRSTRLEN];
    ov_lisp_log(2, "Interface %s[%s] sendto() failed to [%s]... REASON: %s\n", sock->name,
                ov_lisp_prefix_text(&sock->addr, a, sizeof a), ov_lisp_prefix_text(dst, d, sizeof d), strerror(err));
}

/* Sends what is queued and then reports each packet. It takes the interface's lock itself, so it
   must be called without it. */
static void tx_flush(void)
{
    unsigned count = tx_batch.count;
    struct ov_lisp_interface *iface = tx_batch.iface;
    /* The queue is marked empty before anything can return, so packets whose socket has gone are
       dropped and not tried again. The items themselves stay readable until the next packet is
       queued. */
    tx_batch.count = 0;
    tx_batch.iface = NULL;
    if (!count || !iface)
        return;
    pthread_mutex_lock(&iface->lock);
    struct ov_lisp_thread_socks *ts = ov_lisp_iface_thread_socks(iface);
    struct ov_lisp_socket_info *sock = ts ? ts->v4 : NULL;
    if (!sock || sock->fd != tx_batch.fd) {
        /* The socket the packets were queued for went meanwhile. */
        pthread_mutex_unlock(&iface->lock);
        char a[INET6_ADDRSTRLEN];
        ov_lisp_log(2, "Interface:[%s] Socket not yet available for writing for %s destination\n",
                    ov_lisp_prefix_text(&iface->started_addr, a, sizeof a), "IP4");
        return;
    }
    /* A copy, so the reports after the send can still name the socket although the lock is gone. */
    struct ov_lisp_socket_info taken;
    int fd = sock_take(iface, sock, &taken);
    struct mmsghdr msgs[OV_LISP_TX_BATCH];
    struct iovec iov[OV_LISP_TX_BATCH];
    memset(msgs, 0, count * sizeof msgs[0]);
    for (unsigned i = 0; i < count; i++) {
        struct tx_item *it = &tx_batch.items[i];
        iov[i].iov_base = it->data;
        iov[i].iov_len = it->len;
        msgs[i].msg_hdr.msg_name = &it->to;
        msgs[i].msg_hdr.msg_namelen = sizeof it->to;
        msgs[i].msg_hdr.msg_iov = &iov[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
    }
    int err[OV_LISP_TX_BATCH];
    unsigned at = 0;
    while (at < count) {
        /* The call may accept just part of the queue, and an error shows only when the first
           packet of a call fails. With 5 queued: 2 are sent, the next call fails and marks index
           2, and a third call starts at index 3. */
        int n = sendmmsg(fd, msgs + at, count - at, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            /* The packet at the head failed: it is reported, the rest go. */
            err[at] = errno;
            msgs[at].msg_len = 0;
            at++;
            continue;
        }
        for (unsigned i = at; i < at + (unsigned)n; i++)
            err[i] = 0;
        at += (unsigned)n;
    }
    sock_give_back(iface);
    /* Logging and counting come after sock_give_back, so they do not prolong the time the socket
       counts as in use. */
    for (unsigned i = 0; i < count; i++) {
        struct tx_item *it = &tx_batch.items[i];
        if (err[i])
            send_failed(&taken, &it->dst, err[i]);
        else
            sent_one(&taken, it->data, it->len, (int)msgs[i].msg_len, it->counter_type);
    }
}

void ov_lisp_tx_batch_begin(void) { tx_batch.depth++; }

/* Only the outermost end flushes, so a batch opened inside a handler does not break up the batch
   of the read around it. An end without a begin is ignored. */
void ov_lisp_tx_batch_end(void)
{
    if (tx_batch.depth > 0 && --tx_batch.depth == 0)
        tx_flush();
}

/* Sends one control packet from the current thread's socket of the given family. It returns the
   byte count or a negative value on failure, and 0 when an argument or the socket is missing. For
   a queued packet the count means accepted into the queue: a later failure is logged at the flush
   and does not reach the caller. */
int ov_lisp_pkt_send(struct ov_lisp_interface *iface, struct stream *s, uint32_t length, uint16_t port,
                     const struct prefix *dst, int ipv4, int counter_type)
{
    if (!iface || !s || !dst)
        return 0;
    if (send_hook) {
        /* The hook's result is passed on unchanged, and anything not negative counts as sent. */
        int rc = send_hook(iface, s, length, port, dst, ipv4);
        if (rc >= 0)
            ov_lisp_stat_inc(counter_type, 1);
        return rc;
    }
    /* Traced packet by packet, a send's line stays next to the lines of
     * the packet that made it: no packet waits then. */
    int queue = tx_batch.depth > 0 && ipv4 && !ov_lisp_log_on(7);
    /* A packet that does not wait lets the queue go first. */
    if (tx_batch.count && !queue)
        tx_flush();
    char a[INET6_ADDRSTRLEN];
    pthread_mutex_lock(&iface->lock);
    struct ov_lisp_thread_socks *ts = ov_lisp_iface_thread_socks(iface);
    struct ov_lisp_socket_info *sock = !ts ? NULL : ipv4 ? ts->v4 : ts->v6;
    if (!sock) {
        pthread_mutex_unlock(&iface->lock);
        ov_lisp_log(2, "Interface:[%s] Socket not yet available for writing for %s destination\n",
                    ov_lisp_prefix_text(&iface->started_addr, a, sizeof a), ipv4 ? "IP4" : "IP6");
        return 0;
    }
    if (sock->fd < 0) {
        /* Descriptor and address text are both taken while the lock is held, because the record
           may change once it is released. */
        int fd = sock->fd;
        ov_lisp_prefix_text(&sock->addr, a, sizeof a);
        pthread_mutex_unlock(&iface->lock);
        ov_lisp_log(2, "Interface:[%s] Socket not yet available for writing\n", a);
        return fd;
    }
    if (queue) {
        int fd = sock->fd;
        /* The lock has to go before the flush below, which takes an interface lock itself and
           would otherwise wait for its own thread. */
        pthread_mutex_unlock(&iface->lock);
        /* A flush sends to one socket, so a change of interface or descriptor empties the queue
           first, as does a full one. Afterwards there is room for at least one item. */
        if (tx_batch.count && (tx_batch.iface != iface || tx_batch.fd != fd || tx_batch.count == OV_LISP_TX_BATCH))
            tx_flush();
        uint32_t avail = stream_get_endp(s);
        if (length > avail)
            length = avail;
        /* The stream may be larger than the item's buffer, so the copy is bounded by both. */
        if (length > OV_LISP_BUF_SIZE)
            length = OV_LISP_BUF_SIZE;
        struct tx_item *it = &tx_batch.items[tx_batch.count++];
        tx_batch.iface = iface;
        tx_batch.fd = fd;
        it->len = length;
        it->counter_type = counter_type;
        it->dst = *dst;
        memset(&it->to, 0, sizeof it->to);
        it->to.sin_family = AF_INET;
        it->to.sin_port = htons(port);
        memcpy(&it->to.sin_addr, dst->u.val, 4);
        /* Data and destination are copied, so the caller may reuse or free its stream and prefix
           as soon as this returns. */
        memcpy(it->data, s->data, length);
        return (int)length;
    }
    struct ov_lisp_socket_info taken;
    (void)sock_take(iface, sock, &taken);
    int rc = ipv4 ? ov_lisp_sendto_ipv4(iface, &taken, s, length, port, dst)
                  : ov_lisp_sendmsg_ipv6(iface, &taken, s, length, port, &taken.addr, dst);
    /* Saved at once, since later calls may overwrite errno before the failure is logged. */
    int err = errno;
    sock_give_back(iface);
    if (rc < 0) {
        send_failed(&taken, dst, err);
        return rc;
    }
    sent_one(&taken, s->data, stream_get_endp(s), rc, counter_type);
    return rc;
}
