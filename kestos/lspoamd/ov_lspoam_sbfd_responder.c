/* The S-BFD reflector of an OAM interface (RFC 7880, 7881): one local
 * discriminator, answered on UDP port 7784 without any session state; the
 * node-specific incoming label through which requests reach it over an
 * LSP; the checks on a request and the response packet. */
#include <arpa/inet.h>
#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "ov_bfd.h"
#include "ov_bytes.h"
#include "pal_memory.h"
#include "pal_sock.h"

/* Answers S-BFD requests that arrive on an interface and keeps the state this needs. Initialising
   the reflector allocates it, hangs it on the interface, opens a raw socket for the answers and,
   once an IPv4 address is known, asks for the incoming label. A received request is checked,
   counted and, unless its initiator is paused, turned into a packet in the reflector's single
   buffer, which the send step transmits right after. Deletion undoes these steps and frees the
   learned initiators along with the reflector. */
#define SBFD_RESP_BUF 68

static struct interface *iface_ifp(const struct ov_bfd_iface *i) { return i->gen ? i->gen->ifp : NULL; }

/* Returns 0 for a newly opened socket, 1 if one was open already and a negative value on failure.
   write_fd is set last, so a failure at an earlier step leaves it at -1 and a later call can start
   again. */
int ov_lspoam_sbfd_responder_open_socket(struct ov_bfd_iface *i)
{
    struct ov_sbfd_responder *r = i->bfd ? i->bfd->responder : NULL;
    struct interface *ifp = iface_ifp(i);
    const char *name = ifp ? ifp->name : "";
    if (!r)
        return -1;
    if (r->write_fd >= 0) {
        ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Router %u Interface %u (%s) SBFD UDP write Socket already open.\n",
                       i->router_id, i->iface_id, name);
        return 1;
    }
    /* On a raw UDP socket the sender supplies the UDP header itself, as create_sbfd_response_pkt
       does. Answers can so carry source port 7784 without a socket bound to it. */
    int fd = ov_sock(AF_INET, SOCK_RAW, IPPROTO_UDP);
    if (fd < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_SBFD, "Interface %u (%s) Failed to open SBFD socket:  REASON: %s\n\n", i->iface_id,
                       name, strerror(errno));
        return -1;
    }
    int rc = pal_sock_set_bindtodevice(fd, name);
    if (rc < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_SBFD, "Router %u Interface %u Failed to bind to %s  REASON: %s\n\n", i->router_id,
                       i->iface_id, name, strerror(errno));
        close(fd);
        return rc;
    }
    pal_sock_set_ttl(fd, 255);
    /* A raw UDP socket is also handed copies of incoming UDP datagrams. This one is used for
       sending, so it asks for the smallest receive buffer and flushes below what has queued up
       already. */
    if (pal_sock_set_rcvbuf(fd, 0) < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_SBFD, "Failed to set buffer size to 0 for socket %u. Reason [%s]\n\n", fd,
                       strerror(errno));
        close(fd);
        return -1;
    }
    pal_sock_set_nonblocking(fd, 1);
    pal_sock_flush_rx(fd);
    r->write_fd = fd;
    return 0;
}

/* ---- the incoming label ------------------------------------------------------------------ */

static void labels_added(void *object, const uint32_t *labels, uint32_t count, int had_none)
{
    (void)had_none;
    struct ov_bfd_iface *i = object;
    for (uint32_t k = 0; k < count; k++)
        ov_lspoam_install_incoming_label(i, labels[k]);
}

static void labels_removed(void *object, const uint32_t *labels, uint32_t count, int had_none)
{
    (void)had_none;
    struct ov_bfd_iface *i = object;
    for (uint32_t k = 0; k < count; k++) {
        ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "In Labels delete : Removing in label %d \n", labels[k]);
        ov_lspoam_uninstall_incoming_label(i, labels[k]);
    }
}

/* The request for the label and its withdrawal both build their prefix here, so the two match. The
   caller must have checked i->bfd; the address is copied in network byte order. */
static void responder_prefix(const struct ov_bfd_iface *i, struct ov_mpls_addr *a)
{
    memset(a, 0, sizeof *a);
    a->family = OV_MPLS_AF_IPV4;
    a->prefixlen = 32;
    memcpy(a->addr, &i->bfd->ipv4_src.u.prefix4, 4);
}

/* Requests sent over an LSP to the reflector's address reach it through a
 * node-specific label of that address. */
void lspoam_sbfd_responder_start_if_needed(struct ov_bfd_iface *i)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    struct ov_lspoam_port *port = ov_lspoam_port_current();
    struct ov_lspoam_thread_port *tp = ov_lspoam_thread_port_current();
    /* A non-null label_req means the label has been asked for already, so repeated calls do
       nothing. */
    if (!b || !b->responder || !port || !port->sbfd_route_option || !b->ipv4_ready || b->responder->label_req)
        return;
    if (!tp || !tp->in_labels)
        return;
    struct ov_mpls_addr a;
    responder_prefix(i, &a);
    /* The address of label_req is handed over so that the request's handle ends up in the
       reflector, where the deletion needs it for the withdrawal. */
    add_get_in_label_request_node_specific(tp->in_labels, &a, &b->responder->label_req, i, labels_added,
                                           labels_removed);
}

/* ---- creation and deletion ------------------------------------------------------------------ */

int ov_lspoam_init_sbfd_responder(struct ov_bfd_iface *i, uint32_t local_index, uint32_t local_disc,
                                  uint32_t required_min_rx, uint32_t pause_check, uint32_t state)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b)
        return -1;
    /* A second enable replaces the reflector of the interface. */
    if (b->responder)
        ov_lspoam_sbfd_responder_delete(i, b->responder->local_index);
    struct ov_sbfd_responder *r = pal_mem_zalloc(MTYPE_OV_SBFD_RESPONDER, sizeof *r);
    if (!r)
        return -1;
    r->resp = stream_create(SBFD_RESP_BUF);
    if (!r->resp) {
        pal_mem_free(MTYPE_OV_SBFD_RESPONDER, r);
        return -1;
    }
    r->local_index = local_index;
    r->local_disc = local_disc;
    r->required_min_rx = required_min_rx;
    r->pause_check = pause_check;
    r->state = state;
    /* Must come before the open: the zero left by the allocation is a valid descriptor number and
       would pass for a socket already open. */
    r->write_fd = -1;
    /* open_socket finds the reflector through the interface, so it is attached first. */
    b->responder = r;
    /* A failed open does not fail the creation: write_fd stays -1 and the send step then refuses
       to write. */
    ov_lspoam_sbfd_responder_open_socket(i);
    if (ov_bfd_enable_mpls_on_interface(i, NULL, 0) == 1)
        ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "LSPOAM Interface rx from kernel is ready for SBFD with disc %d.\n",
                       local_disc);
    if (b->ipv4_ready)
        lspoam_sbfd_responder_start_if_needed(i);
    ov_lspoam_logf(6, LSPOAM_TRC_SBFD, "Initialized sbfd response for intf %p with local disc %d. \n", (void *)i,
                   local_disc);
    return 0;
}

/* Returns 0 whether or not there was a reflector, so the call can be repeated. A differing index
   is logged but does not stop the deletion. */
int ov_lspoam_sbfd_responder_delete(struct ov_bfd_iface *i, uint32_t local_index)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    struct ov_sbfd_responder *r = b ? b->responder : NULL;
    if (!r) {
        ov_lspoam_logf(6, LSPOAM_TRC_SBFD, "SBFD Info already destroyed for iface %p, Ignored disable for index %d .\n",
                       (void *)i, local_index);
        return 0;
    }
    if (r->local_index != local_index)
        ov_lspoam_logf(6, LSPOAM_TRC_ANY,
                       "SBFD Responder disable: Ignoring mismatched localindex (%d , receieved %d ) for local "
                       "discriminator %d . Still destroying.\n",
                       r->local_index, local_index, r->local_disc);
    struct ov_lspoam_thread_port *tp = ov_lspoam_thread_port_current();
    if (b->ipv4_ready && r->label_req && tp && tp->in_labels) {
        struct ov_mpls_addr a;
        responder_prefix(i, &a);
        delete_in_label_request_node_specific(tp->in_labels, &a, r->label_req);
    }
    r->label_req = NULL;
    stream_destroy(r->resp);
    if (r->write_fd >= 0) {
        /* Unregistered before the close, because the descriptor number may be given out again as
           soon as it is closed. */
        ov_unregister_fd(r->write_fd);
        close(r->write_fd);
    }
    if (r->learned) {
        ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Deleting %d SBFD Initiator learned sessions for Responder at  %p local disc %d.\n",
                       r->learned->count, (void *)i, r->local_disc);
        /* The learned entries are reached through r and also sit in the port's table, so they go
           before r is freed. */
        ov_lspoam_responder_learned_free(r);
    }
    ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Deleted SBFD Responder for intf %p local disc %d.\n", (void *)i, r->local_disc);
    pal_mem_free(MTYPE_OV_SBFD_RESPONDER, r);
    b->responder = NULL;
    return 0;
}

/* ---- requests and responses ------------------------------------------------------------------ */

void create_sbfd_response_pkt(struct ov_bfd_iface *i, const struct ov_bfd_rx_info *rx, const struct ov_bfd_ctrl *c)
{
    struct ov_sbfd_responder *r = i->bfd->responder;
    struct stream *b = r->resp;
    stream_reset(b);
    /* UDP header first: the answer leaves from the S-BFD port and goes to the port the request
       came from, where the initiator's socket listens. */
    stream_putw(b, SBFD_UDP_PORT);
    stream_putw(b, rx->src_port);
    stream_putw(b, 8 + OV_BFD_CTRL_LEN);
    /* Checksum 0 means "not computed", which UDP over IPv4 permits. */
    stream_putw(b, 0);
    /* The state takes the top two bits of the byte, the flags the lower six. Reflector state 2
       answers Up (3 in RFC 5880, giving 0xC0); other values answer AdminDown (0). */
    uint8_t flags = (uint8_t)((r->state == 2 ? BFD_UP : BFD_ADMIN_DOWN) << 6);
    /* RFC 5880 6.5: a Poll is answered with a Final. */
    if (c->state_flags & OV_BFD_FLAG_P)
        flags |= OV_BFD_FLAG_F;
    /* The initiator's Desired Min TX goes back as it came, in microseconds. */
    struct ov_rd q;
    /* The raw packet is read because c holds milliseconds: 1500 microseconds would return as 1000.
       A short packet gets length 0, so the read fails and the value from c is used instead. */
    ov_rd_init(&q, rx->ctrl, rx->ctrl_len >= OV_BFD_CTRL_LEN ? rx->ctrl_len : 0);
    uint32_t desired = ov_rd_u32_at(&q, BFD_OFF_MIN_TX);
    if (!ov_rd_ok(&q))
        desired = c->desired_min_tx * 1000u;
    /* Milliseconds to microseconds, held at the maximum instead of wrapping: 4294967 still gives
       4294967000, while 4294968 gives UINT32_MAX. */
    uint32_t rx_us = r->required_min_rx > UINT32_MAX / 1000u ? UINT32_MAX : r->required_min_rx * 1000u;
    /* The discriminators swap roles: the initiator's own one goes back as Your Discriminator,
       which it compares with its local one. */
    bfd_packet_build(b, BFD_DIAG_NONE, flags, c->mult, r->local_disc, c->my_disc, desired, rx_us, 0);
}

/* Sends what create_sbfd_response_pkt last left in r->resp, so that call must come directly
   before. dest is in host byte order. */
int ov_lspoam_sbfd_responder_send(struct ov_bfd_iface *i, uint32_t dest)
{
    struct ov_sbfd_responder *r = i->bfd->responder;
    struct interface *ifp = iface_ifp(i);
    if (r->write_fd < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_SBFD, "Write failed for iface %s , fd %d dest_ip %X : write fd is not opened.\n\n",
                       ifp ? ifp->name : "", r->write_fd, dest);
        return -1;
    }
    struct sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    to.sin_port = htons(SBFD_UDP_PORT);
    to.sin_addr.s_addr = htonl(dest);
    uint32_t len = stream_get_endp(r->resp);
    /* MSG_CONFIRM tells the kernel that the neighbour is reachable, which spares it an ARP probe. */
    ssize_t n = ov_lspoam_bfd_sendto(r->write_fd, r->resp->data, len, MSG_CONFIRM, (struct sockaddr *)&to, sizeof to);
    if (n < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_SBFD, "SBFD write failed for iface %s , fd %d dest_ip %X errno %d(%s)\n\n",
                       ifp ? ifp->name : "", r->write_fd, dest, errno, strerror(errno));
        return -1;
    }
    UpdateCpfLspoamSessionStat(i, SBFD_PSS_RESP_TX, 1);
    return 0;
}

void ov_lspoam_sbfd_responder_rx(struct ov_bfd_iface *i, const struct ov_bfd_rx_info *rx,
                                 const struct ov_bfd_ctrl *c, int basic)
{
    struct ov_sbfd_responder *r = i->bfd ? i->bfd->responder : NULL;
    if (!r) {
        ov_lspoam_logf(4, LSPOAM_TRC_SBFD, "SBFD Drop due to responder not enabled on interface.\n");
        return;
    }
    /* The checks run to the end instead of stopping at the first failure, so the log names each
       reason while the request counts as dropped once. */
    int drop = 0;
    if (basic < 0) {
        ov_lspoam_logf(4, LSPOAM_TRC_SBFD,
                       "SBFD Drop due to basic issue error code %d (-1:Bad version, -2:Auth enabled, -3:Bad Length, "
                       "-4:My Disc=0, -5:Multiplier = 0)\n",
                       basic);
        drop = 1;
    }
    /* RFC 7881 / 5884: a request that came through an LSP is addressed to
     * a 127/8 address. */
    if ((rx->dst >> 24) != 127) {
        ov_lspoam_logf(4, LSPOAM_TRC_SBFD, "SBFD Drop due to dest IP not in 127/8 subnet (rx 0x%X )\n", rx->dst);
        drop = 1;
    }
    if (!(c->state_flags & OV_BFD_FLAG_D)) {
        ov_lspoam_logf(4, LSPOAM_TRC_SBFD, "SBFD Drop due to D flag not set for initiator\n");
        drop = 1;
    }
    if (c->your_disc != r->local_disc) {
        ov_lspoam_logf(4, LSPOAM_TRC_SBFD, "SBFD Drop due to non matching discriminator [rx %d , expected %d] \n",
                       c->your_disc, r->local_disc);
        drop = 1;
    }
    if (ov_bfd_ctrl_state(c) == BFD_INIT) {
        ov_lspoam_logf(4, LSPOAM_TRC_SBFD, "SBFD Drop due to INIT state (not expected) in Initiator Rx PDU.\n");
        drop = 1;
    }
    if (drop) {
        UpdateCpfLspoamSessionStat(i, SBFD_PSS_REQ_DROPPED, 1);
        return;
    }
    UpdateCpfLspoamSessionStat(i, SBFD_PSS_REQ_ACCEPTED, 1);
    /* A paused initiator's request has been counted as accepted by now; it just gets no answer.
       With pause_check other than 1, nothing is learned about initiators. */
    if (r->pause_check == 1 && add_locate_responder_learned_info_return_pause_state(i, rx->src, rx->ctrl))
        return;
    create_sbfd_response_pkt(i, rx, c);
    ov_lspoam_sbfd_responder_send(i, rx->src);
}
