/* BFD transmission: a session's packet is built once per change of
 * service, labels or mode (label stack, IPv4 and UDP headers where the
 * encapsulation has them, the control packet of RFC 5880 4.1), refreshed
 * in place for state and flag changes, and sent once on demand or
 * periodically from a timer array of the interface or a timer of its own.
 * Detection of a silent peer is done here too: a periodic send that finds
 * too many transmissions since the last reception raises the timeout
 * instead of sending (there is no separate receive timer). */
#include <arpa/inet.h>
#include <errno.h>
#include <net/ethernet.h>
#include <string.h>
#include <unistd.h>

#include "ov_bfd.h"
#include "ov_bytes.h"
#include "ov_checksum.h"

static ov_bfd_sendto_fn sendto_hook;
void ov_lspoam_bfd_set_sendto(ov_bfd_sendto_fn fn) { sendto_hook = fn; }

ssize_t ov_lspoam_bfd_sendto(int fd, const void *buf, size_t len, int flags, const struct sockaddr *to,
                          socklen_t tolen)
{
    if (sendto_hook)
        return sendto_hook(fd, buf, len, flags, to, tolen);
    return sendto(fd, buf, len, flags, to, tolen);
}

static struct interface *iface_ifp(const struct ov_bfd_iface *i) { return i->gen ? i->gen->ifp : NULL; }

int ov_lspoam_bfd_is_sbfd(const struct ov_bfd_session *s)
{
    return s->mpls && s->mpls->svc && s->mpls->svc->kind == BFD_SERVICE_SBFD;
}

static int pw_kind(uint32_t kind)
{
    switch (kind) {
    case 256:
    case 257:
    case 512:
    case 513:
    case 1024:
    case 1025:
        return 1;
    default:
        return 0;
    }
}

static int lsp_kind(uint32_t kind) { return kind == 2048 || kind == 2049 || kind == 4096 || kind == 4097; }

/* The ingress service of the session's tunnel: its labels go out. */
static struct ov_lspoam_svc *ingress_of(struct ov_lspoam_svc *svc)
{
    if (!svc)
        return NULL;
    if (!(svc->kind & OV_LSPOAM_TUNNEL_EGRESS_BIT))
        return svc;
    struct ov_lspoam_tunnel_fec_entry *fe = svc->ct ? svc->ct->fec_entry : NULL;
    return fe ? ov_lspoam_service_of(fe->ingress) : NULL;
}

static uint32_t ms_to_us(uint32_t ms) { return ms > UINT32_MAX / 1000u ? UINT32_MAX : ms * 1000u; }

uint8_t ov_lspoam_bfd_state_flags(const struct ov_bfd_session *s)
{
    /* A session waiting for its address does not send; as a wire state it
     * would be Down. */
    uint32_t wire = ov_bfd_state(s) <= BFD_UP ? ov_bfd_state(s) : BFD_DOWN;
    uint8_t b = (uint8_t)(wire << 6);
    /* RFC 5880 6.5: a Final answers a Poll and the two never go together. */
    if (s->flags & BFD_SESS_FINAL)
        b |= OV_BFD_FLAG_F;
    else if ((s->flags & BFD_SESS_POLL) && (ov_bfd_state(s) == BFD_INIT || ov_bfd_state(s) == BFD_UP))
        b |= OV_BFD_FLAG_P;
    /* RFC 7880 7.2: an initiator sets D, it never expects packets unasked. */
    if (ov_lspoam_bfd_is_sbfd(s))
        b |= OV_BFD_FLAG_D;
    return b;
}

static void put_ctrl(struct ov_bfd_session *s)
{
    int sbfd = ov_lspoam_bfd_is_sbfd(s);
    uint8_t mult = (uint8_t)s->iface->mult;
    if (sbfd && s->mpls->initiator && s->mpls->initiator->cfg)
        mult = (uint8_t)s->mpls->initiator->cfg->mult;
    bfd_packet_build(s->tx_buf, s->local_diag, ov_lspoam_bfd_state_flags(s), mult, s->my_disc, s->your_disc,
                     ms_to_us(s->desired_min_tx), sbfd ? 0 : ms_to_us(s->iface->rx_ms), 0);
}

static void put_ip_udp(struct ov_bfd_session *s, uint8_t ttl, uint32_t dst, uint16_t dport)
{
    struct stream *b = s->tx_buf;
    uint32_t at = stream_put_position(b);
    stream_putc(b, 0x45);
    stream_putc(b, 0);
    stream_putw(b, BFD_IP_UDP_HDR + OV_BFD_CTRL_LEN);
    stream_putw(b, 0);
    stream_putw(b, 0);
    stream_putc(b, ttl);
    stream_putc(b, IPPROTO_UDP);
    stream_putw(b, 0);
    stream_put(b, &s->local.u.prefix4, 4);
    stream_putl(b, dst);
    stream_putw_at(b, at + 10, in_checksum(b->data + at, 20));
    stream_putw(b, (uint16_t)s->udp_src_port);
    stream_putw(b, dport);
    stream_putw(b, 8 + OV_BFD_CTRL_LEN);
    stream_putw(b, 0);
}

void ov_lspoam_make_mpls_bfd_pkt(struct ov_bfd_session *s)
{
    if (!s->tx_buf || !s->mpls || !s->mpls->svc)
        return;
    stream_reset(s->tx_buf);
    struct ov_lspoam_svc *svc = s->mpls->svc;
    struct ov_lspoam_svc *in = ingress_of(svc);
    struct ov_bfd_iface *i = s->iface;
    uint32_t kind = svc->kind;
    uint32_t label_len = 0, ip_len = 0;
    int sbfd = kind == BFD_SERVICE_SBFD;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE] = "";
    if (svc->tunnel)
        ov_lspoam_fec_text(svc->tunnel, text, sizeof text);
    if (pw_kind(kind)) {
        /* A pseudowire's stack needs the transport label of its tunnel; a
         * tunnel without one has nothing to build yet. */
        if (!in || !ov_lspoam_has_transport_label(in) || !(in->tunnel->flags & LSPOAM_TUN_PROVIDER)) {
            ov_lspoam_logf(2, LSPOAM_TRC_BFD, "[Rtr%u:LSP %s]No transport label for the BFD VCCV packet yet.\n",
                           i->router_id, text);
            return;
        }
        label_len = (uint32_t)ov_mpls_oam_bfd_vccv_get_label_stack_len(in);
        ip_len = ov_bfd_vccv_ip_udp_hdr_len(in);
        ov_lspoam_logf(8, LSPOAM_TRC_ANY, "[Rtr%u:LSP %s]label_stack_len = %u\n", i->router_id, text, label_len);
        ov_lspoam_logf(8, LSPOAM_TRC_ANY, "[Rtr%u:LSP %s]ip_udp_hdr_len: %u\n", i->router_id, text, ip_len);
    } else if (lsp_kind(kind)) {
        label_len = in && in->own_label != LSPOAM_LABEL_IMPLICIT_NULL ? 4 : 0;
        ip_len = label_len ? BFD_IP_UDP_HDR : 0;
    } else if (sbfd) {
        label_len = 4 * ov_lspoam_sbfd_label_count(s);
        ip_len = BFD_IP_UDP_HDR;
    } else {
        BFD_ASSERT(!"BFD session on a service of unknown kind");
    }
    uint32_t dst = sbfd && s->mpls->initiator ? s->mpls->initiator->cfg->dest : BFD_LOOPBACK;
    s->mpls->raw_ip_mode = 0;
    if (label_len) {
        if (pw_kind(kind))
            ov_mpls_oam_bfd_vccv_add_mpls_label_stack(s->tx_buf, in, 255, 1);
        else if (sbfd)
            ov_lspoam_sbfd_insert_labels(s->tx_buf, s, label_len / 4);
        else
            ov_mpls_oam_encode_mpls_label_stack(s->tx_buf, in->own_label, 0, 1, 0, 0, 0, 255, 0, 0);
        s->mpls->udp_mode = 0;
        /* RFC 5884 7: TTL 1 and a 127/8 destination keep the packet from
         * being forwarded on if it leaves the LSP; a pseudowire (RFC 5085)
         * uses 255. */
        if (ip_len)
            put_ip_udp(s, pw_kind(kind) ? 255 : 1, dst, sbfd ? SBFD_UDP_PORT : BFD_MPLS_UDP_PORT);
    } else if (sbfd) {
        put_ip_udp(s, 1, dst, SBFD_UDP_PORT);
        s->mpls->raw_ip_mode = 1;
        s->mpls->udp_mode = 0;
    } else {
        /* The raw UDP socket adds the IPv4 header (TTL 255, RFC 5881 5). */
        s->mpls->udp_mode = 1;
        stream_putw(s->tx_buf, (uint16_t)s->udp_src_port);
        stream_putw(s->tx_buf, BFD_IP_UDP_PORT);
        stream_putw(s->tx_buf, 8 + OV_BFD_CTRL_LEN);
        stream_putw(s->tx_buf, 0);
    }
    put_ctrl(s);
}

void ov_lspoam_bfd_refresh_ctrl(struct ov_bfd_session *s)
{
    if (!s->tx_buf)
        return;
    uint32_t end = stream_get_endp(s->tx_buf);
    if (end < OV_BFD_CTRL_LEN)
        return;
    stream_set_put_position(s->tx_buf, end - OV_BFD_CTRL_LEN);
    put_ctrl(s);
}

/* ---- sockets and destinations ------------------------------------------------------- */

static int send_ifindex(const struct ov_bfd_iface *i)
{
    if (i->con_ifindex >= 0)
        return i->con_ifindex;
    struct interface *ifp = iface_ifp(i);
    return ifp ? (int)ifp->ifindex : -1;
}

static void fill_ll(struct ov_bfd_session *s, uint16_t protocol)
{
    struct ov_bfd_iface *i = s->iface;
    memset(&s->ll_dst, 0, sizeof s->ll_dst);
    s->ll_dst.sll_family = AF_PACKET;
    s->ll_dst.sll_protocol = htons(protocol);
    s->ll_dst.sll_ifindex = send_ifindex(i);
    s->ll_dst.sll_halen = 6;
    memcpy(s->ll_dst.sll_addr, i->nh_mac, 6);
}

/* The implicit-null writer serves an ingress LSP whose label is 3. */
static int implicit_null(const struct ov_bfd_session *s)
{
    const struct ov_lspoam_svc *svc = s->mpls->svc;
    if (svc->kind != 2048 && svc->kind != 4096)
        return 0;
    return ov_lspoam_gen_db_tunnel_outgoing_label_is_implicit_null_only(svc);
}

static int raw_ip_fd(struct ov_bfd_session *s)
{
    struct ov_bfd_iface *i = s->iface;
    /* A pending interface has no connected interface to bind to. */
    if (i->inull_wfd < 0 && !i->pending && i->mpls_enabled) {
        struct interface *ifp = iface_ifp(i);
        if (ov_bfd_open_mpls_implicit_null_write_socket_per_uncon_iface(i) != 1 || i->inull_wfd < 0) {
            char addr[INET_ADDRSTRLEN] = "";
            inet_ntop(AF_INET, &s->peer.u.prefix4, addr, sizeof addr);
            ov_lspoam_logf(2, LSPOAM_TRC_ANY,
                           "Opening RAW IP socket for SBFD failed [%d]: reason = %s; addr = %s; iface = %s; ifindex "
                           "= %d;\n\n",
                           errno, strerror(errno), addr, ifp ? ifp->name : "", ifp ? (int)ifp->ifindex : -1);
        }
    }
    return i->inull_wfd;
}

static int udp_fd(struct ov_bfd_session *s)
{
    struct ov_bfd_iface *i = s->iface;
    if (i->bfd_raw_fd < 0 && i->addr.sin_family == AF_INET)
        ov_lspoam_open_bfd_raw_udp_write_socket(i);
    return i->bfd_raw_fd;
}

int ov_lspoam_bfd_send_params(struct ov_bfd_session *s)
{
    if (!s->mpls)
        return -1;
    if (s->mpls->udp_mode) {
        s->send_fd = udp_fd(s);
        memset(&s->ip_dst, 0, sizeof s->ip_dst);
        s->ip_dst.sin_family = AF_INET;
        s->ip_dst.sin_port = htons(BFD_IP_UDP_PORT);
        s->ip_dst.sin_addr = s->peer.u.prefix4;
    } else if (s->mpls->raw_ip_mode) {
        s->send_fd = raw_ip_fd(s);
        fill_ll(s, ETHERTYPE_IP);
    } else {
        int null_only = implicit_null(s);
        s->send_fd = null_only ? s->iface->inull_wfd : s->iface->mpls_wfd;
        fill_ll(s, null_only ? ETHERTYPE_IP : LSPOAM_ETH_MPLS);
    }
    return s->send_fd >= 0 ? 0 : -1;
}

static void count_sent(struct ov_bfd_session *s, int port_stat)
{
    s->tx_count++;
    if (port_stat)
        ov_lspoam_stat_add(LSPOAM_STAT_BFD_TX, 1);
    UpdateCpfLspoamSessionStat(s->iface, ov_lspoam_bfd_is_sbfd(s) ? SBFD_PSS_TX : BFD_PSS_TX, 1);
}

int ov_lspoam_send_triggered_bfd(struct ov_bfd_session *s)
{
    if (!s->tx_buf || !s->mpls)
        return -1;
    uint32_t len = stream_get_endp(s->tx_buf);
    if (len < OV_BFD_CTRL_LEN)
        return -1;
    ssize_t n;
    if (s->mpls->udp_mode) {
        if (ov_lspoam_bfd_send_params(s) < 0)
            return -1;
        n = ov_lspoam_bfd_sendto(s->send_fd, s->tx_buf->data, len, MSG_CONFIRM, (struct sockaddr *)&s->ip_dst,
                       sizeof s->ip_dst);
    } else if (s->mpls->raw_ip_mode) {
        if (ov_lspoam_bfd_send_params(s) < 0) {
            ov_lspoam_logf(2, LSPOAM_TRC_ANY,
                           "Send fd for session with IP RAW packet(SBFD initiator no labels) was not opened yet!\n");
            return -1;
        }
        n = ov_lspoam_bfd_sendto(s->send_fd, s->tx_buf->data, len, 0, (struct sockaddr *)&s->ll_dst, sizeof s->ll_dst);
    } else {
        if (s->start_event) {
            thread_cancel(s->start_event);
            s->start_event = NULL;
        }
        if (ov_lspoam_bfd_send_params(s) < 0)
            return -1;
        n = ov_lspoam_bfd_sendto(s->send_fd, s->tx_buf->data, len, 0, (struct sockaddr *)&s->ll_dst, sizeof s->ll_dst);
    }
    if (n != (ssize_t)len)
        return -1;
    count_sent(s, 1);
    s->flags &= (uint16_t)~BFD_SESS_FINAL;
    return (int)n;
}

/* ---- periodic sending --------------------------------------------------------------------- */

/* Nine tenths of the interval (RFC 5880 6.8.7 asks for 75 to 100 percent
 * without jitter here); an interval of 1 ms still sends every 1 ms. */
uint32_t ov_lspoam_bfd_periodic_period(uint32_t tx_interval)
{
    uint32_t p = (uint32_t)((uint64_t)tx_interval * 9u / 10u);
    return p ? p : 1;
}

static void udp_recover(struct ov_bfd_session *s, int err)
{
    struct ov_bfd_iface *i = s->iface;
    switch (err) {
    case EINTR:
    case EAGAIN:
    case EPIPE:
        return;
    case EINVAL:
        ov_lspoam_close_bfd_raw_udp_write_socket(i);
        break;
    case EBADF:
    case ENOTSOCK:
        i->bfd_raw_fd = -1;
        break;
    default:
        break;
    }
    if (ov_lspoam_bfd_send_params(s) < 0) {
        char addr[INET_ADDRSTRLEN] = "";
        struct interface *ifp = iface_ifp(i);
        inet_ntop(AF_INET, &s->peer.u.prefix4, addr, sizeof addr);
        ov_lspoam_logf(2, LSPOAM_TRC_ANY,
                       "compute send params failed first try [%d]:fd = %d; reason = %s; addr = %s; name = %s;\n\n",
                       s->tx_count, s->send_fd, strerror(errno), addr, ifp ? ifp->name : "");
        s->send_fd = -1;
    }
}

int ov_lspoam_bfd_periodic_send(struct ov_bfd_session *s)
{
    /* RFC 5880 6.8.4: detection time passes without a packet; counted in
     * transmissions since the last reception. */
    if (s->rx_count > 0) {
        if (s->missed > s->missed_limit) {
            ov_bfd_detect_timeout(s);
            return 1;
        }
        s->missed++;
    }
    if (!s->tx_buf || !s->mpls)
        return -1;
    uint32_t len = stream_get_endp(s->tx_buf);
    if (len < OV_BFD_CTRL_LEN)
        return -1;
    ssize_t n;
    char addr[INET_ADDRSTRLEN] = "";
    if (s->mpls->udp_mode) {
        if (s->send_fd < 0 && ov_lspoam_bfd_send_params(s) < 0)
            return -1;
        n = ov_lspoam_bfd_sendto(s->send_fd, s->tx_buf->data, len, MSG_CONFIRM, (struct sockaddr *)&s->ip_dst,
                       sizeof s->ip_dst);
        if (n == (ssize_t)len) {
            count_sent(s, 1);
            return 0;
        }
        int err = errno;
        inet_ntop(AF_INET, &s->peer.u.prefix4, addr, sizeof addr);
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "ip sendto failed [%u]: fd = %d; reason = %s; addr = %s len = %d ptr = %p;\n\n",
                       s->tx_count, s->send_fd, strerror(err), addr, (int)len, (void *)s->tx_buf->data);
        udp_recover(s, err);
        return -1;
    }
    if (s->mpls->raw_ip_mode) {
        BFD_ASSERT(ov_lspoam_bfd_is_sbfd(s));
        if (ov_lspoam_bfd_send_params(s) < 0)
            return -1;
        ov_lspoam_logf(8, LSPOAM_TRC_ANY, "Setting sll_addr during send to %02x:%02x:%02x:%02x:%02x:%02x .\n",
                       s->ll_dst.sll_addr[0], s->ll_dst.sll_addr[1], s->ll_dst.sll_addr[2], s->ll_dst.sll_addr[3],
                       s->ll_dst.sll_addr[4], s->ll_dst.sll_addr[5]);
        n = ov_lspoam_bfd_sendto(s->send_fd, s->tx_buf->data, len, 0, (struct sockaddr *)&s->ll_dst, sizeof s->ll_dst);
        if (n == (ssize_t)len) {
            count_sent(s, 0);
            return 0;
        }
        inet_ntop(AF_INET, &s->peer.u.prefix4, addr, sizeof addr);
        ov_lspoam_logf(2, LSPOAM_TRC_ANY,
                       "ip raw sendto failed [%u]: fd = %d; reason = %s; addr = %s len = %d ptr = %p;\n\n",
                       s->tx_count, s->send_fd, strerror(errno), addr, (int)len, (void *)s->tx_buf->data);
        return -1;
    }
    if (ov_lspoam_bfd_send_params(s) < 0)
        return -1;
    n = ov_lspoam_bfd_sendto(s->send_fd, s->tx_buf->data, len, 0, (struct sockaddr *)&s->ll_dst, sizeof s->ll_dst);
    if (n != (ssize_t)len)
        return -1;
    count_sent(s, 1);
    return 0;
}

static uint32_t array_cb(void *arg)
{
    ov_lspoam_bfd_periodic_send(arg);
    return 0;
}

static int timer_cb(struct thread *t)
{
    ov_lspoam_bfd_periodic_send(t->arg);
    return 0;
}

/* While up, a flapping session sends its countdown of packets and then
 * falls silent so that the peer's detection time runs out; in any other
 * state it sends as usual, so that it can come up again. */
static int flap_tick(struct thread *t)
{
    struct ov_bfd_session *s = t->arg;
    if (ov_bfd_state(s) != BFD_UP) {
        ov_lspoam_bfd_periodic_send(s);
        return 0;
    }
    if (s->flap_count > 0) {
        s->flap_count--;
        ov_lspoam_send_triggered_bfd(s);
        return 0;
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Session[Disc: %u] Flapping enabled, STOP Sending Packets\n", s->my_disc);
    return 0;
}

static void drop_entry(struct ov_bfd_session *s)
{
    if (s->tx_entry) {
        ov_tarray_event_remove(s->tx_entry);
        s->tx_entry = NULL;
        s->tx_array = NULL;
    }
}

static void drop_timer(struct ov_bfd_session *s)
{
    if (s->tx_timer) {
        thread_cancel(s->tx_timer);
        s->tx_timer = NULL;
    }
}

void ov_lspoam_bfd_stop_periodic(struct ov_bfd_session *s)
{
    drop_entry(s);
    drop_timer(s);
}

void ov_lspoam_initiate_periodic_bfd(struct ov_bfd_session *s)
{
    struct ov_bfd_iface *i = s->iface;
    /* A paused session stays silent whatever the peer sends. */
    if (s->flags & BFD_SESS_TX_PAUSE) {
        ov_lspoam_bfd_stop_periodic(s);
        return;
    }
    uint32_t period = ov_lspoam_bfd_periodic_period(s->tx_interval);
    ov_lspoam_bfd_send_params(s);
    thread_func own = timer_cb;
    if (s->flap_count) {
        own = flap_tick;
        drop_entry(s);
    } else {
        struct ov_tarray *arr = NULL;
        if (s->tx_interval == i->tx_ms)
            arr = i->tarrays[0];
        else if (s->tx_interval == i->slow_ms)
            arr = i->tarrays[1];
        if (arr) {
            if (s->tx_entry && s->tx_array == arr) {
                ov_tarray_event_resume(s->tx_entry);
                return;
            }
            drop_entry(s);
            drop_timer(s);
            s->tx_entry = ov_tarray_event_add(arr, array_cb, s);
            if (s->tx_entry) {
                s->tx_array = arr;
                return;
            }
        }
        drop_entry(s);
    }
    ov_lspoam_send_triggered_bfd(s);
    /* A new timer each time: a kept one would keep its old period. */
    drop_timer(s);
    s->tx_timer = ov_timer_add_msec(own, s, (int32_t)(period > INT32_MAX ? INT32_MAX : period));
}
