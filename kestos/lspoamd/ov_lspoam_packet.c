/* Received OAM packets: a captured MPLS frame is routed from its connected
 * interface to the OAM interface that owns its label (and so to that
 * interface's worker); on the worker each packet is parsed once into its
 * map. An echo packet's tunnel service is found by target FEC or sender's
 * handle and the packet goes to ping or traceroute; BFD and S-BFD control
 * packets go to the BFD receive path. Also the reader of the Downstream
 * Mapping TLV (RFC 8029 section 3.3). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ov_bfd.h"
#include "ov_bytes.h"
#include "ov_lspoam_oam.h"
#include "pal_memory.h"

/* ---- routing of captured frames (master thread) ------------------------------ */

static void hex_dump(const uint8_t *frame, uint32_t length)
{
    /* Each byte takes three characters, two hex digits and a space, so 256 bytes fill 768 and the
       last place holds the terminator. A longer frame is cut to its first 256 bytes. */
    char text[3 * 256 + 1];
    uint32_t n = length < 256 ? length : 256;
    for (uint32_t k = 0; k < n; k++)
        snprintf(text + 3 * k, 4, "%02x ", frame[k]);
    /* With a length of 0 the loop writes nothing, so this store is what makes the text an empty
       string. */
    text[3 * n] = 0;
    ov_lspoam_logf(8, LSPOAM_TRC_CAPTURE, "Received Packet Dump : \n %s \n\n", text);
}

/* Looks at no more than the first two entries of the list, which is enough because the caller asks
   when the list holds exactly two. If the owner is not the first entry, that entry is returned;
   otherwise the second is, or NULL when there is none. */
static struct ov_bfd_iface *other_user(const struct ov_lspoam_unconf_iface *c, const struct ov_bfd_iface *owner)
{
    struct listnode *n = c->users->head;
    if (!n)
        return NULL;
    if (n->data != owner)
        return n->data;
    return n->next ? n->next->data : NULL;
}

/* Takes over the label stack copy from the router: the caller must not touch or free it
   afterwards. Run in place, the packet is finished when the call returns, so the copy is freed
   here; on the queued path the pointer goes along with the packet and this function leaves it
   alone. */
static void deliver(struct ov_bfd_iface *target, const uint8_t *payload, uint32_t length, uint32_t bottom,
                    uint32_t routing, uint32_t depth, uint32_t *stack, uint8_t ra, uint16_t info)
{
    if (ov_lspoam_workers() == 0) {
        /* Without workers the master thread owns every OAM interface. */
        ov_lspoam_worker_packet_rx(target, payload, length, bottom, depth, routing, stack, ra, LSPOAM_UDP_NONE, 0, 0,
                                   info);
        free(stack);
        return;
    }
    /* The queue takes routing before depth, while ov_lspoam_worker_packet_rx takes depth before
       routing. Both are uint32_t, so the compiler will not notice if they are swapped. */
    ov_lspoam_queue_packet_to_iface_thread(target, payload, length, bottom, routing, depth, stack, ra, info);
}

/* Returns -1 for a frame that is rejected as malformed or unsupported. It returns 0 both when the
   packet was delivered and when no OAM interface was found for it, so 0 does not mean that anyone
   received it. */
int ov_bfd_route_lspoam_packet_to_pe_router_iface(const uint8_t *frame, uint32_t length,
                                                  struct ov_lspoam_unconf_iface *con)
{
    if (ov_lspoam_trace_on(8, LSPOAM_TRC_CAPTURE))
        hex_dump(frame, length);
    /* The capture module appends a 16-bit packet-information word. */
    if (!frame || !con || length < 3)
        return -1;
    struct ov_rd f;
    ov_rd_init(&f, frame, length);
    /* The information word is the last two bytes. A capture of 102 bytes has it at offset 100,
       which leaves a body of 100 bytes. The length check above keeps the subtraction from wrapping
       and leaves at least one byte of body. */
    uint16_t info = ov_rd_u16_at(&f, length - 2);
    uint32_t body = length - 2;
    /* These values stand for an unlabelled packet: no depth, the implicit null label for routing
       and an all-ones bottom label that no 20-bit label can equal. The IPv4 branch below leaves
       them as they are. */
    uint32_t depth = 0, routing = LSPOAM_LABEL_IMPLICIT_NULL, bottom = 0xFFFFFFFFu;
    uint8_t ra = 0, ra_pos = 0;
    uint32_t *stack = NULL;
    const uint8_t *payload = frame;
    int sbfd = (info & LSPOAM_PI_SBFD) != 0;
    if (info & LSPOAM_PI_IPV4) {
        /* The module sets the loopback bit with every unlabelled frame it
         * hands over; one without it did not come from there. */
        if (!(info & LSPOAM_PI_LOOPBACK))
            return -1;
        ov_lspoam_logf(4, LSPOAM_TRC_CAPTURE, "Received an IP Packet with Destination IP as Loopback.\n");
    } else if (!sbfd) {
        /* The classifier is given whole four-byte entries, so up to three odd bytes at the end of
           the body are not counted as a label. This branch makes no copy of the stack, which is
           why its returns have nothing to free. */
        int d = ov_lspoam_classify_label_stack(frame, body / 4, &routing, &bottom, &ra, &ra_pos);
        if (d == 0)
            return -1; /* the bottom entry is not within the frame */
        if (d > 3) {
            ov_lspoam_logf(4, LSPOAM_TRC_CAPTURE, "Rejecting !! Do not support packets with label stack depth > 3.\n");
            return -1;
        }
        depth = (uint32_t)d;
        payload = frame + 4 * depth;
    } else {
        /* For S-BFD the stack is copied to memory that this function owns until deliver is called,
           so the returns after this point free it. */
        int n = ov_lspoam_copy_label_stack(frame, body, &stack);
        if (n == 0)
            return -1;
        depth = (uint32_t)n;
        /* The label is the top 20 bits of an entry: 0x00064140 >> 12 gives 100. An S-BFD packet is
           routed by its bottom label, so both values are the same here, whereas the classifier
           above fills them separately. */
        routing = bottom = stack[n - 1] >> 12;
        if ((info & LSPOAM_PI_CC_RA) && bottom == LSPOAM_LABEL_RA) {
            ov_lspoam_logf(4, LSPOAM_TRC_CAPTURE,
                           "Rejecting!! Router Alert Label [Value = 1] is at the bottom of the stack!\n");
            free(stack);
            return -1;
        }
        ov_lspoam_logf(8, LSPOAM_TRC_CAPTURE, "SBFD Responder outer label set to %d\n", routing);
        payload = frame + 4 * depth;
    }
    /* S-BFD is left out because its own branch has already compared the bottom label with the
       Router Alert value. The stack pointer is still NULL on this path, so nothing has to be
       freed. */
    if ((info & LSPOAM_PI_CC_RA) && !sbfd && ra && ra_pos == 1) {
        ov_lspoam_logf(4, LSPOAM_TRC_CAPTURE,
                       "Rejecting!! Router Alert Label [Value = 1] is at the bottom of the stack!\n");
        return -1;
    }
    /* The payload length leaves out both the labels and the information word. A capture of 102
       bytes with two labels has a body of 100 bytes and a payload of 92. */
    uint32_t plen = (uint32_t)(frame + body - payload);
    struct ov_lspoam_port *port = ov_lspoam_port_current();
    struct ov_bfd_iface *first = NULL, *second = NULL;
    /* Labels 0 (explicit null) and implicit null are shared by all routers and cannot name an
       owner, so such packets fall through to the interface choice below. An S-BFD label is looked
       up when the port has sbfd_route_option set; without it the packet also goes by interface. */
    if (routing != 0 && routing != LSPOAM_LABEL_IMPLICIT_NULL && (!sbfd || (port && port->sbfd_route_option))) {
        struct ov_bfd_iface *owner = ov_lspoam_find_label_owner(con, routing);
        if (!owner) {
            ov_lspoam_logf(4, LSPOAM_TRC_CAPTURE,
                           "Could not route received Packet to PE routers based on LSP label value = %d from %s-%d\n\n",
                           routing, con->proto_id, con->id);
            free(stack);
            return 0;
        }
        /* An LSP ping to a loopback address on the connected interface
         * itself belongs to it, whoever owns the label. */
        if (depth == 1 && con->owner && !(info & LSPOAM_PI_VCCV) && (info & LSPOAM_PI_LOOPBACK) && !sbfd)
            first = con->owner;
        else
            first = owner;
        if (ov_lspoam_trace_on(8, LSPOAM_TRC_CAPTURE)) {
            struct interface *ifp = first->gen ? first->gen->ifp : NULL;
            ov_lspoam_logf(8, LSPOAM_TRC_CAPTURE,
                           "Destination PE router Interface for outer label value = %d is Interface [Id: %d, Protocol "
                           "Id: %s] from connected int %s-%d\n\n",
                           routing, ifp ? ifp->id : 0, ifp ? ifp->proto_id : "", con->proto_id, con->id);
        }
    } else if (con->owner) {
        first = con->owner;
        /* With no usable label and two users on the connected interface, nothing tells which one
           the packet is for, so both receive it. An S-BFD packet goes to the owner alone. */
        if (con->users && con->users->count == 2 && !sbfd)
            second = other_user(con, con->owner);
    } else if (con->users && con->users->count == 1) {
        /* Without an owner, a single user is the one possible receiver. With several users and no
           owner the choice would be arbitrary, so the packet is logged and dropped in the branch
           below. */
        first = con->users->head->data;
    } else {
        ov_lspoam_logf(4, LSPOAM_TRC_CAPTURE,
                       "Could not route received Packet to PE routers.Looks like interface is  not configured in "
                       "LSPOAM : %s-%d\n",
                       con->proto_id, con->id);
        free(stack);
        return 0;
    }
    deliver(first, payload, plen, bottom, routing, depth, stack, ra, info);
    /* The first delivery has already taken over the stack, so the second gets NULL and the same
       memory cannot be freed twice. No labels are lost by this, since a second receiver is chosen
       for non-S-BFD packets, which have no copy. */
    if (second)
        deliver(second, payload, plen, bottom, routing, depth, NULL, ra, info);
    return 0;
}

/* ---- worker side --------------------------------------------------------------- */

static const char *svc_text(const struct ov_lspoam_svc *svc, char *buf, size_t size)
{
    /* A missing service or tunnel gives an empty string, so callers can pass the result straight
       to a %s without a check of their own. */
    if (!svc || !svc->tunnel) {
        buf[0] = 0;
        return buf;
    }
    return ov_lspoam_fec_text(svc->tunnel, buf, size);
}

static uint32_t svc_router(const struct ov_lspoam_svc *svc)
{
    return svc && svc->tunnel && svc->tunnel->iface ? svc->tunnel->iface->router_id : 0;
}

/* BFD (kind 1) and S-BFD (kind 3) control packets: the BFD receive path
 * checks them, finds their session (or the reflector) and runs it. */
static int bfd_packet(const struct ov_lspoam_pkt_map *m, struct ov_bfd_iface *iface)
{
    /* A datagram from the UDP socket carries no label information, so it takes a shorter entry
       with just the payload and the source address. A captured packet needs the full record below. */
    if (m->arrival == LSPOAM_ARRIVAL_UDP)
        return ov_lspoam_bfd_udp_rx(iface, m->payload, m->payload_len, m->ip_src);
    struct ov_bfd_rx_info rx;
    memset(&rx, 0, sizeof rx);
    /* The control packet is not copied: the record points into the received buffer and holds as
       long as that buffer does. */
    rx.ctrl = m->payload;
    rx.ctrl_len = m->payload_len;
    rx.src = m->ip_src;
    rx.dst = m->ip_dst;
    rx.src_port = m->udp_sport;
    rx.dst_port = m->udp_dport;
    rx.depth = m->depth;
    rx.routing_label = m->in_label;
    rx.bottom_label = m->bottom_label;
    rx.info = m->info;
    return ov_lspoam_bfd_rx(iface, &rx);
}

/* Entry point for both captured packets and socket datagrams. A missing interface, a packet that
   cannot be parsed or a failing BFD path gives -1; echo and unknown packets give 0 whatever their
   handler decided. The map is a local of this call, so a handler must not keep a pointer to it. */
int ov_lspoam_worker_packet_rx(struct ov_bfd_iface *iface, const uint8_t *packet, uint32_t length,
                               uint32_t bottom, uint32_t depth, uint32_t routing, const uint32_t *stack,
                               uint8_t router_alert, uint8_t udp_kind, uint32_t sender, uint16_t sender_port,
                               uint16_t info)
{
    (void)router_alert;
    if (!iface)
        return -1;
    struct ov_lspoam_pkt_map map;
    if (ov_lspoam_get_pkt_map(packet, length, routing, bottom, depth, stack, udp_kind, sender, info, &map) < 0)
        return -1;
    /* A datagram's IP and UDP headers are the socket's: the reply to an
     * echo request goes back to the port it came from (RFC 8029 4.5). */
    if (map.arrival == LSPOAM_ARRIVAL_UDP)
        map.udp_sport = sender_port;
    switch (map.kind) {
    case LSPOAM_PKT_BFD:
    case LSPOAM_PKT_SBFD:
        return bfd_packet(&map, iface) < 0 ? -1 : 0;
    case LSPOAM_PKT_ECHO:
        /* The lookup runs first and may return NULL. That is not an error here, because the echo
           handler treats a request without a service differently from a reply without one. */
        ov_lspoam_echo_packet_handler(&map, ov_lspoam_find_tunnel_from_packet_map(&map, iface), iface);
        return 0;
    default:
        ov_lspoam_unknown_packet_handler(&map, ov_lspoam_find_tunnel_from_packet_map(&map, iface), iface);
        return 0;
    }
}

/* The target FEC as the tunnel database keys it: the core's sub-TLV
 * record, host order but for addresses. */
static int fec_key_of(struct ov_rd tlv, uint32_t words[OV_MPLS_OAM_FEC_MAX_SIZE / 4], struct ov_lspoam_fec_key *key)
{
    uint16_t len = ov_lspoam_tlv_length(&tlv);
    /* The value needs at least the type and length of one sub-TLV, four bytes, and must be a
       multiple of four because the key counts 32-bit words. A 12-byte value gives a key of 3
       words; one of 10 bytes is refused. */
    if (len < 4 || len > OV_MPLS_OAM_FEC_MAX_SIZE || (len & 3))
        return -1;
    struct ov_mpls_oam_fec_tlv fec;
    memset(&fec, 0, sizeof fec);
    /* The target FEC stack's first sub-TLV fills the value. */
    ov_rd_seek(&tlv, MPLS_ECHO_TLV_HDR_LEN);
    fec.type = ov_rd_u16(&tlv);
    fec.length = ov_rd_u16(&tlv);
    if (!ov_rd_bytes(&tlv, fec.value, len - 4u))
        return -1;
    ov_mpls_oam_fec_flip_order(&fec);
    /* The whole array is cleared before the record is copied in, so words past the key are zero
       rather than stack contents. The key points at this array of the caller's and is valid no
       longer than the array is. */
    memset(words, 0, OV_MPLS_OAM_FEC_MAX_SIZE);
    memcpy(words, &fec, len);
    key->size = len / 4u;
    key->fec = words;
    return 0;
}

/* Requests and replies meet this router in opposite roles. A request arrives where the LSP ends,
   so it is matched to the egress service of its FEC; a reply answers a request sent from here, so
   it is matched to the ingress service. NULL means that no service was found, and the reason has
   been logged. */
struct ov_lspoam_svc *ov_lspoam_find_tunnel_from_packet_map(const struct ov_lspoam_pkt_map *m,
                                                            struct ov_bfd_iface *iface)
{
    ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "Demuxor to find tunnel: %u\n", m->result);
    switch (m->result) {
    case LSPOAM_RES_ECHO_REQ: {
        /* All three conditions must hold before the FEC is read: it was parsed without error, it
           was present, and its reader refers to a real TLV. */
        if ((m->errors & LSPOAM_ERR_FEC) || !(m->present & LSPOAM_HAS_FEC) || !ov_lspoam_has_tlv(&m->fec_tlv)) {
            ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "FEC information is invalid. Cannot find any OAM Tunnel.\n");
            return NULL;
        }
        uint32_t words[OV_MPLS_OAM_FEC_MAX_SIZE / 4];
        struct ov_lspoam_fec_key key;
        struct ov_lspoam_tunnel_fec_entry *fe = NULL;
        if (fec_key_of(m->fec_tlv, words, &key) == 0)
            fe = ov_mpls_oam_tunnel_accessor_via_fec_find(&iface->tunnels, &key);
        if (!fe) {
            ov_lspoam_logf(6, LSPOAM_TRC_ECHO, "No FEC entry found in OAM [%u]\n", ov_lspoam_tlv_length(&m->fec_tlv) / 4u);
            return NULL;
        }
        /* An FEC entry can exist with no egress side, for instance when just the ingress is
           configured. The result is then NULL, and the echo handler passes the request to
           ov_lspoam_echo_req_no_tunnel. */
        struct ov_lspoam_svc *svc = ov_lspoam_service_of(fe->egress);
        if (!svc)
            ov_lspoam_logf(6, LSPOAM_TRC_ECHO,
                           "FEC found. But OAM has no Egress configuration available for this FEC. Reply packet will "
                           "have appropriate return code.\n");
        return svc;
    }
    case LSPOAM_RES_ECHO_REPLY: {
        /* The handle stays all ones when the payload is shorter than an echo header, so that
           unread header fields are not used; the lookup then runs with that value. A genuine reply
           brings back the unique_tunnel_id that ov_mpls_oam_create_echo_req wrote into the
           request. */
        uint32_t handle = 0xFFFFFFFFu;
        if (m->payload && m->payload_len >= MPLS_ECHO_HDR_LEN)
            handle = m->echo.handle;
        else
            ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "No echo packet found in packet map\n");
        struct ov_lspoam_tunnel_key_entry *e = ov_mpls_oam_tunnel_accessor_via_unique_tunnel_id_find(&iface->tunnels,
                                                                                                    handle);
        if (!e) {
            ov_lspoam_logf(6, LSPOAM_TRC_ECHO, "No entry found in OAM with sender handle: %u\n", handle);
            return NULL;
        }
        struct ov_lspoam_svc *svc = ov_lspoam_service_of(e->ingress);
        if (!svc)
            ov_lspoam_logf(6, LSPOAM_TRC_ECHO,
                           "FEC found. But OAM has no Ingress configuration available for this FEC. Looks like OAM "
                           "received spurious packet.\n");
        return svc;
    }
    default:
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "Can not find oam tunnel for this packet.\n");
        return NULL;
    }
}

/* An unknown packet is logged and changes no state. The service, if one was found, serves to name
   the LSP in the message. */
void ov_lspoam_unknown_packet_handler(struct ov_lspoam_pkt_map *m, struct ov_lspoam_svc *svc,
                                      struct ov_bfd_iface *iface)
{
    (void)m, (void)iface;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    if (svc)
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Received Unknown Packet.\n", svc_router(svc),
                       svc_text(svc, text, sizeof text));
    else
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Received Unknown Packet.\n");
}

/* Pseudowire kinds lie below 2048, such as 256, 512 and 1024, and the LSP kinds start there. A new
   kind has to respect this order or the control channel check below will apply to the wrong
   services. */
static int is_pw_kind(uint32_t kind) { return kind < 2048; }

static void echo_reply_for_service(const struct ov_lspoam_pkt_map *m, struct ov_lspoam_svc *svc,
                                   struct ov_bfd_iface *iface)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    uint32_t rtr = svc_router(svc);
    svc_text(svc, text, sizeof text);
    if (is_pw_kind(svc->kind) && m->cc_type != LSPOAM_CC_NONE && m->cc_type != svc->tunnel->cc) {
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Received Echo Reply packet with CC Type: %u, Interface is configured to use CC "
                       "Type: %u. Reply packet will be ignored.\n",
                       rtr, text, m->cc_type, iface->cc);
        return;
    }
    struct ov_lspoam_configured_tunnel *ct = svc->ct;
    struct ov_lspoam_ingress_ping_data *ping = ov_lspoam_svc_ping_data(svc);
    /* The traceroute slot is read when the service bit is set; otherwise the pointer is NULL and
       the tests below treat traceroute as absent. */
    struct ov_lspoam_ingress_tr_data *tr =
        (ct->services & LSPOAM_FN_TRACEROUTE) ? ct->service_data[OV_LSPOAM_SERVICE_LSP_TRACEROUTE] : NULL;
    if (!ping && !tr) {
        ov_lspoam_logf(6, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Both Ping and Traceroute services are disabled on tunnel. Received MPLS Echo Reply "
                       "message looks to be spurious and is ignored.\n",
                       rtr, text);
        return;
    }
    /* Ping is asked first. If a ping is outstanding while a traceroute is running, the reply goes
       to ping; traceroute gets it when no ping is waiting. A reply that neither expects is logged
       and dropped. */
    if (ping && ping->outstanding) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Received Echo Reply message will be forwarded to Ping Service to handle.\n", rtr,
                       text);
        ov_mpls_oam_ping_handle_echo_reply_msg(m, ping, iface);
    } else if (tr && tr->running) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Received Echo Reply message will be forwarded to Traceroute Service to handle.\n",
                       rtr, text);
        ov_lspoam_tr_sm_handle_echo_reply_msg(m, tr, iface);
    } else {
        ov_lspoam_logf(6, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]Received MPLS Echo Reply message looks to be spurious and is ignored.\n", rtr,
                       text);
    }
}

void ov_lspoam_echo_packet_handler(struct ov_lspoam_pkt_map *m, struct ov_lspoam_svc *svc,
                                   struct ov_bfd_iface *iface)
{
    uint8_t type = ov_lspoam_pkt_map_echo_type(m);
    if (svc) {
        char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Received MPLS Echo Packet. Type: %u\n", svc_router(svc),
                       svc_text(svc, text, sizeof text), type);
    } else if (type == 1 || type == 2) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "Received MPLS Echo Packet. Type: %u\n", type);
    }
    switch (type) {
    case 1:
        /* Requests are counted before the service is looked at, so the totals and the interface's
           own statistics include those for which no tunnel was found. The same holds for replies
           below. */
        ov_lspoam_stat_add(LSPOAM_STAT_PING_REQ_RX, 1);
        UpdateCpfLspoamSessionStat(iface, LSPOAM_STAT_PING_REQ_RX, 1);
        /* A request without a service still needs handling, since the sender may expect a return
           code that says so. A reply without one has nobody waiting for it and is ignored. */
        if (svc)
            ov_lspoam_handle_mpls_echo_req_packet_for_tunnel(m, svc, iface);
        else
            ov_lspoam_echo_req_no_tunnel(m, iface);
        break;
    case 2:
        ov_lspoam_stat_add(LSPOAM_STAT_PING_REPLY_RX, 1);
        UpdateCpfLspoamSessionStat(iface, LSPOAM_STAT_PING_REPLY_RX, 1);
        if (svc)
            echo_reply_for_service(m, svc, iface);
        else
            ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                           "No OAM tunnel found for Received MPLS Echo Reply message. Ignoring the message.\n");
        break;
    default:
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Received MPLS Echo Packet type %u is unknown. Ignoring the packet.\n", type);
        break;
    }
}

/* ---- Downstream Mapping TLV --------------------------------------------------- */

int ov_lspoam_parse_dsmap_tlv(struct ov_lspoam_pkt_map *m, struct ov_rd tlv)
{
    /* The caller checked that the TLV lies within the packet and that its
     * value is at least the 16 fixed bytes. */
    static const struct ov_rd none;
    /* The earlier results are cleared before anything is checked, so a malformed TLV cannot leave
       labels or multipath data from before. Returns 1 for a well-formed TLV and 0 for a malformed
       one; dsm_tlv is set in both cases. */
    m->dsm_tlv = tlv;
    m->dsm_multipath = none;
    m->dsm_labels = none;
    m->dsm_label_count = 0;
    const uint32_t tlv_len = ov_lspoam_tlv_length(&tlv);
    /* Bytes after the fixed part, first shared by multipath data and labels. A TLV length of 28
       with 4 bytes of multipath data gives 12 here, then 8, which is two labels. The caller's
       check for 16 bytes keeps this from wrapping. */
    uint32_t left = tlv_len - MPLS_ECHO_MAP_LEN;
    /* RFC 8029 section 3.4: the multipath type and length end the fixed part. */
    uint8_t mp_type = ov_rd_u8_at(&tlv, MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_MAP_MULTIPATH_TYPE);
    uint16_t mp_len = ov_rd_u16_at(&tlv, MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_MAP_MULTIPATH_LEN);
    if (left < mp_len) {
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                       "Malformed Downstream TLV. Length remaining: %u is insufficient for multipath len: %u\n", left,
                       mp_len);
        return 0;
    }
    /* Type and length must agree: type 0 means no multipath information and so no bytes, and any
       other type must bring some. */
    if ((mp_type != 0 && mp_len == 0) || (mp_type == 0 && mp_len != 0)) {
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Malformed Downstream TLV. Mmultipath Length = %u, Multipath Type = %u.\n",
                       mp_len, mp_type);
        return 0;
    }
    ov_rd_seek(&tlv, MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_MAP_LEN);
    /* The multipath bytes are taken before the labels because the label reader further down
       continues where this one ends. */
    struct ov_rd multipath = ov_rd_sub(&tlv, mp_len);
    if (mp_type != 0) {
        m->dsm_multipath = multipath;
        left -= mp_len;
    } else {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "No Multipath information in received DSM TLV.\n");
    }
    if (left == 0) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "No Label stack information in received DSM TLV\n");
        return 1;
    }
    if (left % 4) {
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                       "Malformed Downstream TLV. Length remaining for lebel stack is: %u, which is invalid (not a "
                       "multiple of four).\n",
                       left);
        return 0;
    }
    struct ov_rd labels = ov_rd_sub(&tlv, left);
    m->dsm_labels = labels;
    uint32_t count = left / 4;
    for (uint32_t k = 0; k < count; k++) {
        uint32_t e = ov_rd_u32_at(&labels, 4 * (size_t)k);
        /* Bit 0x100 is the bottom-of-stack bit and must be set in the last entry alone. With two
           labels, the first must have it clear and the second must have it set; any other pattern
           makes the TLV malformed. */
        int bos = (e & 0x100u) != 0;
        ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "DSM Label:%u-%u, BOS Set: %s, len remaining: %u\n", e, e & 0x00FFFFF0u,
                       bos ? "yes" : "no", left - 4 * k);
        if (k + 1 == count) {
            if (!bos) {
                ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                               "Malformed Downstream TLV. Parsed all the labels in the received DSM TLV but no label "
                               "was found with BOS set.\n");
                m->dsm_labels = none;
                return 0;
            }
            /* The count is stored after the last entry has passed, so it is nonzero only for a
               complete, valid stack. */
            m->dsm_label_count = count;
            return 1;
        }
        if (bos) {
            ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                           "Malformed Downstream TLV. Found label with BOS set, but there are more labels to follow.\n");
            m->dsm_labels = none;
            return 0;
        }
    }
    return 1;
}

/* ---- the seams ------------------------------------------------------------------ */

static void rx_seam(struct ov_bfd_iface *iface, const uint8_t *packet, uint32_t length, uint32_t bottom,
                    uint32_t routing, uint32_t depth, const uint32_t *stack, uint8_t ra, uint16_t info)
{
    /* Depth and routing change places here: the hook receives routing first, the worker function
       takes depth first. */
    ov_lspoam_worker_packet_rx(iface, packet, length, bottom, depth, routing, stack, ra, LSPOAM_UDP_NONE, 0, 0, info);
}

static int mpls_seam(struct ov_lspoam_unconf_iface *con, const uint8_t *frame, uint32_t length)
{
    /* The router's result is dropped, so the capture side sees 0 even for a rejected frame. */
    ov_bfd_route_lspoam_packet_to_pe_router_iface(frame, length, con);
    return 0;
}

static void udp_seam(struct ov_bfd_iface *iface, int kind, const uint8_t *data, uint32_t length, uint32_t src,
                     uint16_t src_port)
{
    /* A datagram has no labels and no information word, so these are passed as zero and NULL. The
       kind tells the parser that the data came from a socket. */
    ov_lspoam_worker_packet_rx(iface, data, length, 0, 0, 0, NULL, 0, (uint8_t)kind, src, src_port, 0);
}

static void *hook_start_ping(struct ov_lspoam_svc *svc, int egress);
static void hook_stop_ping(struct ov_lspoam_svc *svc);
static void *hook_start_tr(struct ov_lspoam_svc *svc) { return ov_lspoam_start_tr_for_tunnel(svc); }
static void hook_stop_tr(struct ov_lspoam_svc *svc) { ov_lspoam_stop_tr_for_tunnel(svc); }

static void *hook_start_ping(struct ov_lspoam_svc *svc, int egress)
{
    struct ov_lspoam_configured_tunnel *ct = svc->ct;
    struct ov_bfd_iface *iface = svc->tunnel ? svc->tunnel->iface : NULL;
    if (!ct || !iface)
        return NULL;
    /* LSP ping takes the slot if its bit is set; otherwise the data goes to the VCCV ping slot. */
    int slot = (ct->services & LSPOAM_FN_PING) ? OV_LSPOAM_SERVICE_LSP_PING : OV_LSPOAM_SERVICE_VCCV_PING;
    void *data;
    if (egress) {
        struct ov_lspoam_egress_ping_data *eg = pal_mem_zalloc(MTYPE_LSPOAM_EGRESS_PING_DATA, sizeof *eg);
        struct ov_lspoam_egress_ping_config *cfg = pal_mem_zalloc(MTYPE_LSPOAM_EGRESS_PING_CONFIG, sizeof *cfg);
        /* Both blocks are requested before the single check, so if one allocation fails the other
           is released as well and no half-built service is stored. */
        if (!eg || !cfg) {
            pal_mem_free(MTYPE_LSPOAM_EGRESS_PING_DATA, eg);
            pal_mem_free(MTYPE_LSPOAM_EGRESS_PING_CONFIG, cfg);
            return NULL;
        }
        /* The service's own copy of the interface's reply settings. */
        cfg->periodic = iface->ping.periodic;
        eg->cfg = cfg;
        eg->svc = svc;
        data = eg;
    } else {
        data = ov_lspoam_ingress_ping_data_new(svc, iface);
        if (!data)
            return NULL;
    }
    /* The data is placed in its slot before the ping is started, so code reached from the start
       call can find it through the service. */
    ct->service_data[slot] = data;
    ov_lspoam_start_ping_for_tunnel(svc, egress);
    return data;
}

static void hook_stop_ping(struct ov_lspoam_svc *svc)
{
    /* Stopping a service that has no ping data is a harmless no-op, and the egress bit of its kind
       tells the stop function which side it is on. */
    if (ov_lspoam_svc_ping_data(svc))
        ov_lspoam_stop_ping_for_tunnel(svc, (svc->kind & OV_LSPOAM_TUNNEL_EGRESS_BIT) != 0);
}

/* The LSP-ping bootstrap of BFD over an LSP (RFC 5884 6): periodic echo
 * requests with the session's BFD Discriminator TLV, on data of their own
 * that the session's holder keeps beside the service's LSP ping. */
static void *bootstrap_start(struct ov_lspoam_svc *svc, struct ov_lspoam_ping_config *cfg, uint32_t disc)
{
    struct ov_bfd_iface *iface = svc && svc->tunnel ? svc->tunnel->iface : NULL;
    if (!iface || !cfg)
        return NULL;
    struct ov_lspoam_ingress_ping_data *d = ov_lspoam_ingress_ping_data_new(svc, iface);
    if (!d)
        return NULL;
    /* The configuration belongs to the session's holder and is used without a copy, so it must
       outlive this data; cfg_borrowed records that. All three fields are set before the start
       call, which needs them for the first request. */
    d->cfg = cfg;
    d->cfg_borrowed = 1;
    d->bfd_disc = disc;
    if (ov_lspoam_start_periodic_ping_for_tunnel(svc, d, 0, 1) < 0) {
        /* On failure the data is destroyed here and the caller gets NULL, so it has nothing to
           clean up. */
        ov_lspoam_ingress_ping_data_destroy(d);
        return NULL;
    }
    return d;
}

/* Stopping ends the timers but keeps the data, so the holder must still call the destroy hook to
   release it. */
static void bootstrap_stop(void *ping) { ov_lspoam_ingress_ping_stop_timers(ping); }
static void bootstrap_destroy(void *ping) { ov_lspoam_ingress_ping_data_destroy(ping); }

void ov_lspoam_oam_init(void)
{
    const struct ov_lspoam_bfd_ping_hooks bootstrap = {bootstrap_start, bootstrap_stop, bootstrap_destroy};
    ov_lspoam_bfd_set_ping_hooks(&bootstrap);
    ov_lspoam_set_rx_hook(rx_seam);
    ov_lspoam_set_mpls_rx_hook(mpls_seam);
    ov_lspoam_set_udp_rx_hook(udp_seam);
    /* The current table is copied and four entries are replaced, so hooks that other modules have
       installed stay in place. */
    struct ov_lspoam_oam_hooks h = *ov_lspoam_get_oam_hooks();
    h.start_ping = hook_start_ping;
    h.stop_ping = hook_stop_ping;
    h.start_traceroute = hook_start_tr;
    h.stop_traceroute = hook_stop_tr;
    ov_lspoam_set_oam_hooks(&h);
}
