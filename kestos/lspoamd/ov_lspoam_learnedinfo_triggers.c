/* Learned information of an OAM interface's tunnels and the host triggers
 * (interface message code 2, sub-codes 3 and 4) in the plain form: a
 * 144-byte reply header and fixed-layout big-endian records in frames of
 * 2556 bytes. Triggered pings and traceroutes are reported when the last
 * of them has ended. */
#include <arpa/inet.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bintree.h"
#include "ov_bfd.h"
#include "ov_bytes.h"
#include "ov_lspoam_oam.h"
#include "pal_memory.h"

/* Records per answer frame. */
#define PING_PER_FRAME 15
/* Must satisfy OV_LSPOAM_LI_HDR + TUNNELS_PER_FRAME * OV_LSPOAM_GR_LEN <= LSPOAM_LI_FRAME_PAYLOAD.
   plain_emit works out record addresses from this number and checks the frame index, not the byte
   range. */
#define TUNNELS_PER_FRAME 10

/* ---- the interface's record ------------------------------------------------------ */

struct ov_lspoam_iface_oam *ov_lspoam_iface_oam_get(struct ov_bfd_iface *i)
{
    if (!i)
        return NULL;
    /* The record is created on first use, so an interface without triggers carries none. When the
       allocation fails the result is NULL, and callers have to check for it. */
    if (!i->oam)
        i->oam = pal_mem_zalloc(MTYPE_LSPOAM_IFACE_OAM, sizeof *i->oam);
    return i->oam;
}

static void record_release(void *data) { pal_mem_free(MTYPE_LSPOAM_TRIGGERED_LSP_PING_DB_DATA_T, data); }

/* Drops the list of finished traceroutes together with their hop lists. Anything that still reads
   the hops has to run before this. */
static void completed_release(struct ov_lspoam_iface_oam *o)
{
    if (!o->completed)
        return;
    struct listnode *n;
    struct ov_lspoam_ingress_tr_data *d;
    LIST_LOOP(o->completed, d, n)
    {
        if (d->hops)
            list_destroy(d->hops);
        /* The traceroute data outlives this list, so the pointer is cleared to keep its owner from
           following a destroyed hop list. Clearing the completed mark as well takes the entry back
           to the unreported state. */
        d->hops = NULL;
        d->completed = 0;
    }
    /* The traceroutes themselves belong to their services: only the
     * list's nodes go. */
    list_destroy(o->completed);
    o->completed = NULL;
}

static void triggered_release(struct ov_lspoam_iface_oam *o)
{
    if (!o->triggered)
        return;
    /* The records go first, while the table can still reach them. hash_free releases the table
       itself, not the data stored in it. */
    hash_clean(o->triggered, record_release);
    hash_free(o->triggered);
    o->triggered = NULL;
}

/* Releases everything hanging off the record before the record itself, including requests that
   were stored but not yet answered. Clearing i->oam lets ov_lspoam_iface_oam_get start afresh, and
   makes a second call return early. */
void ov_lspoam_iface_oam_free(struct ov_bfd_iface *i)
{
    struct ov_lspoam_iface_oam *o = i->oam;
    if (!o)
        return;
    completed_release(o);
    triggered_release(o);
    pal_mem_free(MTYPE_LSPOAM_STORED_REQUEST, o->ping_req);
    pal_mem_free(MTYPE_LSPOAM_STORED_REQUEST, o->tr_req);
    pal_mem_free(MTYPE_LSPOAM_IFACE_OAM, o);
    i->oam = NULL;
}

/* Resolves router and interface ids to the BFD interface. On failure the result is NULL and *rc
   tells which of the two was missing; callers use that to pick the log text. rc must not be NULL,
   since it is written on every path. */
struct ov_bfd_iface *ov_lspoam_li_find_iface(uint32_t router_id, uint32_t iface_id, int *rc)
{
    struct ov_gen_router *r = ov_gen_router_get(router_id, NULL, NULL, NULL);
    if (!r) {
        *rc = OV_LSPOAM_RC_UNKNOWN_ROUTER;
        return NULL;
    }
    struct ov_gen_iface *gen = ov_gen_router_find_iface(r, iface_id);
    /* A generic interface without a BFD interface attached in its user pointer is treated the same
       as an interface that does not exist. */
    struct ov_bfd_iface *i = gen ? gen->user : NULL;
    if (!i) {
        *rc = OV_LSPOAM_RC_ROUTER_EXISTS;
        return NULL;
    }
    *rc = 0;
    return i;
}

/* ---- triggers -------------------------------------------------------------------- */

int ov_lspoam_format_trigger_ping_params(const uint8_t *p, char *text, size_t size)
{
    struct ov_rd m;
    ov_rd_init(&m, p, OV_LSPOAM_TRG_PARAMS_LEN);
    char dest[INET_ADDRSTRLEN];
    /* The reader yields host order while inet_ntop expects network order, hence htonl. For example
       0x0A000001 read from the message prints as 10.0.0.1. */
    struct in_addr a = {htonl(ov_rd_u32_at(&m, OV_LSPOAM_TP_DEST))};
    inet_ntop(AF_INET, &a, dest, sizeof dest);
    const uint8_t flags = ov_rd_u8_at(&m, OV_LSPOAM_TP_FLAGS);
    int n = snprintf(text, size,
                     "Triggerd Ping parameters: Validate FEC TLV: %s, Include Pad TLV: %s, Ask replier to drop Pad TLV: "
                     "%s,Include VEN TLV: %s, Pad TLV length: %u, VEN TLV value: %u, Reply Mode: %u, Dest IP Addr: %s\n",
                     (flags & OV_LSPOAM_TP_VALIDATE) ? "on" : "off", (flags & OV_LSPOAM_TP_PAD) ? "on" : "off",
                     (flags & OV_LSPOAM_TP_DROP_PAD) ? "yes" : "no", (flags & OV_LSPOAM_TP_VENDOR_ON) ? "on" : "off",
                     ov_rd_u32_at(&m, OV_LSPOAM_TP_PAD_LEN), ov_rd_u32_at(&m, OV_LSPOAM_TP_VENDOR),
                     ov_rd_u8_at(&m, OV_LSPOAM_TP_REPLY_MODE), dest);
    /* snprintf returns the length the full text would have had, so a result of size or more means
       the text was cut. An encoding error is reported as 0. */
    return n < 0 ? 0 : n;
}

/* Keeps a copy of the request so that the report, sent much later, can carry its header and
   identity. The caller owns the result; the report functions and ov_lspoam_iface_oam_free release
   it. */
static struct ov_lspoam_stored_request *store_request(const struct ov_msg_hdr *hdr, const uint8_t *payload,
                                                      uint32_t length)
{
    struct ov_lspoam_stored_request *r = pal_mem_zalloc(MTYPE_LSPOAM_STORED_REQUEST, sizeof *r);
    if (!r)
        return NULL;
    r->hdr = *hdr;
    /* A longer message is cut to the size of the copy. After a shorter one the rest stays zero,
       because the block was allocated zeroed. */
    memcpy(r->payload, payload, length < sizeof r->payload ? length : sizeof r->payload);
    return r;
}

/* Sends whichever reports are due. Pings and traceroutes share the more and dispatch gates, so
   tunnels of one kind still waiting to be dispatched hold back the report of the other kind too.
   Only the pending counters are kept per kind. */
void ov_lspoam_li_check_reports(struct ov_bfd_iface *i)
{
    struct ov_lspoam_iface_oam *o = i ? i->oam : NULL;
    if (!o || o->more || o->dispatch)
        return;
    if (o->ping_req && !o->pending_pings)
        ov_lspoam_send_triggered_ping_learned_info(i);
    if (o->tr_req && !o->pending_tr)
        ov_lspoam_send_learned_info_for_traceroute(i);
}

/* Parses one trigger message and applies it to each listed tunnel. Only a malformed length yields
   an error code; an unknown router, interface or trigger type is logged and returns 0. */
int ov_lspoam_handle_learned_info_trigger(const uint8_t *payload, uint32_t length, const struct ov_msg_hdr *hdr)
{
    /* The library writes the tunnel count and then 12-byte entries, the
     * tunnel id last in each. */
    struct ov_rd m;
    ov_rd_init(&m, payload, length);
    if (length < OV_LSPOAM_TRG_TUNNELS)
        return OV_LSPOAM_RC_SHORT;
    uint32_t count = ov_rd_u32_at(&m, OV_LSPOAM_TRG_COUNT);
    /* Dividing the remaining length, instead of multiplying the count, keeps a huge count from
       wrapping around and passing the test. The subtraction cannot go below zero because of the
       length check before it. With 30 bytes left and 12-byte entries, at most 2 tunnels are
       accepted. */
    if (count > (length - OV_LSPOAM_TRG_TUNNELS) / OV_LSPOAM_TRG_ENTRY_LEN)
        return OV_LSPOAM_RC_SHORT;
    uint32_t router_id = ov_rd_u32_at(&m, OV_LSPOAM_REQ_ROUTER), iface_id = ov_rd_u32_at(&m, OV_LSPOAM_REQ_IFACE);
    int rc;
    struct ov_bfd_iface *i = ov_lspoam_li_find_iface(router_id, iface_id, &rc);
    if (!i) {
        if (rc == OV_LSPOAM_RC_UNKNOWN_ROUTER)
            ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Process Trigger: No Router found with id: %u, unable to proceed.\n",
                           router_id);
        else
            ov_lspoam_logf(2, LSPOAM_TRC_ANY,
                           "Process Trigger: No interface found with id: %u, against router with id: %u, unable to "
                           "proceed. \n",
                           iface_id, router_id);
        return 0;
    }
    uint32_t type = ov_rd_u32_at(&m, OV_LSPOAM_TRG_TYPE);
    /* The range test relies on the ping and traceroute triggers being the lowest and highest type
       values. A new type outside that range would be rejected here before it reached the switch. */
    if (type < OV_LSPOAM_TRIGGER_PING || type > OV_LSPOAM_TRIGGER_TRACEROUTE) {
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Process Trigger: Unknown trigger type %d received.\n", (int)type);
        return 0;
    }
    struct ov_lspoam_iface_oam *o = ov_lspoam_iface_oam_get(i);
    if (!o)
        return 0;
    const uint8_t *params = ov_rd_ptr_at(&m, OV_LSPOAM_TRG_PARAMS, OV_LSPOAM_TRG_PARAMS_LEN);
    /* Only pings and traceroutes produce a report later. The pause, return-code and BFD triggers
       take effect in the loop below and leave the request slots and counters alone. */
    const int reported = type == OV_LSPOAM_TRIGGER_PING || type == OV_LSPOAM_TRIGGER_TRACEROUTE;
    if (reported) {
        /* Each kind has its own slot, so a ping request and a traceroute request can be
           outstanding together. The slot becomes empty again when its report has been sent. */
        struct ov_lspoam_stored_request **slot = type == OV_LSPOAM_TRIGGER_PING ? &o->ping_req : &o->tr_req;
        /* Every message of one request is answered under the first one's
         * identity. */
        if (!*slot)
            *slot = store_request(hdr, payload, length);
        /* All tunnels are counted up front, and those without an ingress service are taken off
           again in the loop. With 5 tunnels of which 2 are unknown, the loop itself removes 2. The
           total adds up over the messages of a split request. */
        o->dispatch += count;
        int last = (ov_rd_u16_at(&m, OV_LSPOAM_TRG_FLAGS) & OV_LSPOAM_TRG_LAST) != 0;
        /* While the last-message flag is missing, ov_lspoam_li_check_reports holds the report
           back, even if every tunnel named so far has already finished. */
        o->more = (uint8_t)!last;
        const char *what = type == OV_LSPOAM_TRIGGER_PING ? "Triggered Ping" : "Traceroute";
        if (last)
            ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "Received %s request message for %u Tunnels. Pending Requests: %u\n", what,
                           count, o->dispatch);
        else
            ov_lspoam_logf(8, LSPOAM_TRC_ECHO,
                           "Received %s request message for %u Tunnels. More requests to follow. Pending Requests: %u\n",
                           what, count, o->dispatch);
    }
    for (uint32_t t = 0; t < count; t++) {
        /* The third tunnel (t = 2) has its id at OV_LSPOAM_TRG_TUNNELS + 24 +
           OV_LSPOAM_TRG_TUNNEL_ID. The count check above guarantees that the entry lies within the
           message. */
        uint32_t id = ov_rd_u32_at(&m, OV_LSPOAM_TRG_TUNNELS + OV_LSPOAM_TRG_ENTRY_LEN * (size_t)t +
                                           OV_LSPOAM_TRG_TUNNEL_ID);
        /* The last argument picks the side: 0 for the ingress service, 1 for the egress one.
           Either may be missing, and each case below checks the side it needs. */
        struct ov_lspoam_svc *in = ov_lspoam_gen_db_find_service(i, id, 0);
        struct ov_lspoam_svc *eg = ov_lspoam_gen_db_find_service(i, id, 1);
        switch (type) {
        case OV_LSPOAM_TRIGGER_PING:
            if (in) {
                ov_lspoam_ping_sm_send_triggered_ping_from_ingress_tunnel(in, params);
            } else {
                ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Process Triggered Ping: No Ingress OAM Tunnel found with id: %u.\n", id);
                /* A tunnel that cannot be started must not keep the report waiting, so it is taken
                   off the count. The guard keeps the counter from dropping below zero. */
                if (o->dispatch)
                    o->dispatch--;
            }
            break;
        case OV_LSPOAM_TRIGGER_PAUSE_REPLY:
            if (eg)
                ov_lspoam_ping_sm_pause_resume_echo_reply(eg, params);
            else
                ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Process Ping Pause/Resume Reply: No Egress OAM Tunnel found with id: %u.\n",
                               id);
            break;
        case OV_LSPOAM_TRIGGER_RETURN_CODE:
            if (eg)
                ov_lspoam_ping_sm_set_return_code(eg, params);
            else
                ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Process Ping Set Return Code: No Egress OAM Tunnel found with id: %u.\n",
                               id);
            break;
        case OV_LSPOAM_TRIGGER_PAUSE_BFD:
            /* Both ends are tried independently: a tunnel with both services gets the change on
               each, and the log line appears only when neither exists. */
            if (eg)
                ov_lspoam_ping_sm_bfd_pause_resume(eg, params);
            if (in)
                ov_lspoam_ping_sm_bfd_pause_resume(in, params);
            if (!eg && !in)
                ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Process BFD Pause/Resume: No Ingress/Egress Tunnel found with id: %u.\n",
                               id);
            break;
        case OV_LSPOAM_TRIGGER_TRACEROUTE:
            if (in) {
                ov_lspoam_tr_sm_send_triggered_traceroute_from_ingress_tunnel(in, params);
            } else {
                ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Process Traceroute: No Ingress OAM Tunnel found with id: %u.\n", id);
                if (o->dispatch)
                    o->dispatch--;
            }
            break;
        default:
            break;
        }
    }
    /* A request none of whose tunnels started anything is answered at once
     * with an empty report. */
    if (reported)
        ov_lspoam_li_check_reports(i);
    return 0;
}

/* ---- frames ---------------------------------------------------------------------- */

static struct ov_lib_frame *li_frame(const struct ov_msg_hdr *hdr, uint8_t subcode, const uint8_t *identity,
                                     uint32_t identity_len, uint32_t router_id, uint32_t iface_id, uint16_t payload)
{
    /* The payload size sets the room in the frame, not the length announced in its header. That
       one starts at the bare reply header and grows with each frame_add. */
    struct ov_lib_frame *f = ov_lib_new_frame(LSPOAM_APP_ID, (uint16_t)(OV_LIB_MSG_HDR_SIZE + payload));
    if (!f)
        return NULL;
    *f->msg_hdr = *hdr;
    f->msg_hdr->subcode = subcode;
    f->msg_hdr->length = OV_LSPOAM_LI_HDR;
    struct ov_wr w;
    ov_wr_init(&w, f->payload, payload);
    /* The requester's bytes are echoed first and the fixed fields written afterwards, so the fixed
       fields win wherever the copied range covers them. */
    ov_wr_bytes_at(&w, OV_LSPOAM_REQ_REQUESTER, identity, identity_len);
    ov_wr_u32_at(&w, OV_LSPOAM_LI_ROUTER, router_id);
    ov_wr_u32_at(&w, OV_LSPOAM_LI_IFACE, iface_id);
    ov_wr_u16_at(&w, OV_LSPOAM_LI_COUNT, 0);
    ov_wr_u16_at(&w, OV_LSPOAM_LI_FLAGS, 0);
    return f;
}

/* The records of the answer being filled: what its head says. */
static uint16_t frame_count(const struct ov_lib_frame *f)
{
    struct ov_rd r;
    ov_rd_init(&r, f->payload, OV_LSPOAM_LI_HDR);
    return ov_rd_u16_at(&r, OV_LSPOAM_LI_COUNT);
}

/* Accounts for one record of the given size: the count in the reply head and the message length
   must move together. After three records of size s the length is OV_LSPOAM_LI_HDR + 3 * s. The
   record's own bytes are written by the caller. */
static void frame_add(struct ov_lib_frame *f, uint32_t size)
{
    struct ov_wr w;
    ov_wr_init(&w, f->payload, OV_LSPOAM_LI_HDR);
    ov_wr_u16_at(&w, OV_LSPOAM_LI_COUNT, (uint16_t)(frame_count(f) + 1));
    f->msg_hdr->length = (uint16_t)(f->msg_hdr->length + size);
}

/* Hands the frame over for sending; callers do not touch or free it afterwards. The last flag
   marks the end of an answer that may span several frames, so it belongs on the final one only. */
static void frame_send(struct ov_lib_frame *f, int last)
{
    if (last) {
        struct ov_wr w;
        ov_wr_init(&w, f->payload, OV_LSPOAM_LI_HDR);
        ov_wr_u16_at(&w, OV_LSPOAM_LI_FLAGS, OV_LSPOAM_LI_LAST);
    }
    ov_lib_reply(f, 0, 2);
}

/* A negative label means there is none and goes out as all ones, which keeps it distinct from
   label 0. */
static void put_label(struct ov_wr *w, size_t at, int64_t label)
{
    ov_wr_u32_at(w, at, label < 0 ? 0xFFFFFFFFu : (uint32_t)label);
}

/* The FEC text, NUL-terminated in its field. */
static void put_fec_text(struct ov_wr *w, size_t at, const struct ov_lspoam_svc *svc)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    ov_lspoam_fec_text(svc->tunnel, text, sizeof text);
    /* The copy stops one byte short of the field so that the terminator written after it still
       fits, even when the text is longer than the field. */
    size_t n = strnlen(text, OV_LSPOAM_FEC_TEXT_LEN - 1);
    ov_wr_bytes_at(w, at, text, n);
    ov_wr_u8_at(w, at + n, 0);
}

/* ---- tunnel records ------------------------------------------------------------------ */

static int is_lsp(uint32_t kind) { return kind >= 2048; }

static uint8_t signalling(uint32_t kind)
{
    /* The egress bit is masked off first, so both ends of a tunnel report the same value. Kind 256
       gives 1, kind 4096 gives 3, and anything else gives 2. */
    switch (kind & ~OV_LSPOAM_TUNNEL_EGRESS_BIT) {
    case 256:
        return 1;
    case 4096:
        return 3;
    default:
        return 2;
    }
}

/* Tests a function bit on a service that may be absent; NULL counts as not having it. The result
   is the masked bit and not necessarily 1, so use it only as a truth value. */
static int fn(const struct ov_lspoam_svc *s, uint8_t bit) { return s && (s->ct->services & bit); }

/* Collects into t what a record says about a tunnel. With bidirectional set, both ends are merged
   into one description and at least one of in and eg must exist. Otherwise ingress_side picks the
   end described, and that service must exist. The pointers left in t refer to live service data,
   so t is meant for immediate use. */
void ov_lspoam_li_describe(struct ov_lspoam_svc *in, struct ov_lspoam_svc *eg, int bidirectional, int ingress_side,
                           struct ov_lspoam_li_tunnel *t)
{
    /* The branches below only add to t. Clearing it first makes missing ping data a NULL pointer
       and an unknown peer 0. */
    memset(t, 0, sizeof *t);
    struct ov_lspoam_svc *side = bidirectional ? (in ? in : eg) : (ingress_side ? in : eg);
    t->named = side;
    /* The slots are, in order, incoming LSP, incoming pseudo-wire, outgoing LSP and outgoing
       pseudo-wire label. The code filling the records relies on this order. */
    ov_lspoam_gen_db_get_tunnel_label_stack(side, &t->labels[0], &t->labels[1], &t->labels[2], &t->labels[3]);
    if (bidirectional) {
        /* The egress session is preferred and the ingress one is asked only when the first gives
           nothing, since || stops at the first success. */
        t->has_session =
            ov_lspoam_bfd_session_info(eg, 1, &t->session) || ov_lspoam_bfd_session_info(in, 1, &t->session);
        int ping_cfg = fn(in, LSPOAM_FN_VCCV_PING) || fn(eg, LSPOAM_FN_VCCV_PING);
        if (ping_cfg)
            t->services |= 0x02;
        if (fn(in, LSPOAM_FN_VCCV_BFD) || fn(eg, LSPOAM_FN_VCCV_BFD))
            t->services |= 0x01;
        if (fn(in, LSPOAM_FN_VCCV_PING))
            t->ping = ov_lspoam_svc_ping_data(in);
        if (eg)
            t->egress = ov_lspoam_svc_ping_data(eg);
        t->endpoint = 3;
        t->type = 2;
        struct ov_lspoam_tunnel *tun = side->tunnel;
        static const uint16_t cc_bits[] = {0, 0x0008, 0x0010, 0x0020};
        /* The table is indexed by the cc value, so cc = 2 sets 0x0010 and cc = 0 adds nothing. The
           check keeps values above 3 from reading past its end. */
        if (tun->cc <= 3)
            t->features |= cc_bits[tun->cc];
        struct ov_lspoam_svc *bfd_side = in ? in : eg;
        if (fn(bfd_side, LSPOAM_FN_VCCV_BFD))
            t->features |= tun->cv == LSPOAM_CV_IPUDP ? 0x0200 : tun->cv == LSPOAM_CV_PWACH ? 0x0400 : 0;
        /* The ping feature bit needs more than configuration: at least one end must also have ping
           data. The service bit 0x02 above is set from configuration alone. */
        if (ping_cfg && (ov_lspoam_svc_ping_data(in) || ov_lspoam_svc_ping_data(eg)))
            t->features |= 0x0100;
    } else {
        t->has_session = ov_lspoam_bfd_session_info(side, 0, &t->session);
        if (fn(side, LSPOAM_FN_PING))
            t->services |= 0x02;
        if (fn(side, LSPOAM_FN_LSP_BFD))
            t->services |= 0x01;
        if (ingress_side && fn(side, LSPOAM_FN_PING))
            t->ping = ov_lspoam_svc_ping_data(side);
        if (!ingress_side)
            t->egress = ov_lspoam_svc_ping_data(side);
        t->endpoint = ingress_side ? 1 : 2;
        t->type = 1;
    }
    t->signalling = signalling(side->kind);
    t->tunnel_id = in ? in->ct->unique_tunnel_id : eg->ct->unique_tunnel_id;
    /* The peer address known from pings takes precedence; the BFD session's address is the
       fallback. With neither, the peer stays 0. */
    if (t->ping && t->ping->peer)
        t->peer = t->ping->peer;
    else if (t->has_session)
        t->peer = t->session.peer_addr;
}

/* Lays a description out as one fixed-size record. The ping block and the egress counters are
   written only when their data exists, so with a NULL pointer those bytes keep what the frame held
   before. */
static void fill_tunnel_record(uint8_t *r, const struct ov_lspoam_li_tunnel *t)
{
    struct ov_wr w;
    ov_wr_init(&w, r, OV_LSPOAM_GR_LEN);
    const struct ov_lspoam_li_session *s = &t->session;
    ov_wr_u8_at(&w, OV_LSPOAM_GR_CLIENTS, s->clients);
    ov_wr_u8_at(&w, OV_LSPOAM_GR_MY_STATE, s->state);
    ov_wr_u8_at(&w, OV_LSPOAM_GR_PEER_STATE, s->peer_state);
    /* Only the low six bits of the flags are reported: 0xC5 goes out as 0x05. */
    ov_wr_u8_at(&w, OV_LSPOAM_GR_PEER_FLAGS, (uint8_t)(s->peer_flags & 0x3F));
    ov_wr_u8_at(&w, OV_LSPOAM_GR_PEER_MULT, s->peer_mult);
    ov_wr_u8_at(&w, OV_LSPOAM_GR_SERVICES, t->services);
    ov_wr_u32_at(&w, OV_LSPOAM_GR_MY_ADDR, s->my_addr);
    ov_wr_u32_at(&w, OV_LSPOAM_GR_PEER_ADDR, t->peer);
    ov_wr_u32_at(&w, OV_LSPOAM_GR_MY_DISC, s->my_disc);
    ov_wr_u32_at(&w, OV_LSPOAM_GR_PEER_DISC, s->peer_disc);
    ov_wr_u32_at(&w, OV_LSPOAM_GR_PEER_MIN_RX, s->peer_min_rx);
    ov_wr_u32_at(&w, OV_LSPOAM_GR_PEER_MIN_TX, s->peer_min_tx);
    ov_wr_u32_at(&w, OV_LSPOAM_GR_UP_SECONDS, s->up_seconds);
    put_label(&w, OV_LSPOAM_GR_OUT_PW_LABEL, t->labels[3]);
    put_label(&w, OV_LSPOAM_GR_IN_PW_LABEL, t->labels[1]);
    put_label(&w, OV_LSPOAM_GR_OUT_LSP_LABEL, t->labels[2]);
    put_label(&w, OV_LSPOAM_GR_IN_LSP_LABEL, t->labels[0]);
    put_fec_text(&w, OV_LSPOAM_GR_FEC, t->named);
    const struct ov_lspoam_ingress_ping_data *p = t->ping;
    if (p) {
        ov_wr_u8_at(&w, OV_LSPOAM_GR_REACHABILITY, p->last_result ? 0 : 1);
        ov_wr_u8_at(&w, OV_LSPOAM_GR_RC, p->last_rc);
        ov_wr_u8_at(&w, OV_LSPOAM_GR_RSC, p->last_rsc);
        /* Each round-trip time takes eight bytes, seconds first and microseconds four bytes later. */
        ov_wr_u32_at(&w, OV_LSPOAM_GR_MIN_RTT, p->min.sec);
        ov_wr_u32_at(&w, OV_LSPOAM_GR_MIN_RTT + 4, p->min.usec);
        ov_wr_u32_at(&w, OV_LSPOAM_GR_MAX_RTT, p->max.sec);
        ov_wr_u32_at(&w, OV_LSPOAM_GR_MAX_RTT + 4, p->max.usec);
        ov_wr_u32_at(&w, OV_LSPOAM_GR_AVG_RTT, p->avg.sec);
        ov_wr_u32_at(&w, OV_LSPOAM_GR_AVG_RTT + 4, p->avg.usec);
        ov_wr_u32_at(&w, OV_LSPOAM_GR_PINGS_SENT, p->sent);
        ov_wr_u32_at(&w, OV_LSPOAM_GR_PINGS_ANSWERED, p->received);
        ov_wr_u32_at(&w, OV_LSPOAM_GR_PINGS_FAILED, p->failures);
    }
    ov_wr_u8_at(&w, OV_LSPOAM_GR_ENDPOINT, t->endpoint);
    if (t->egress) {
        ov_wr_u32_at(&w, OV_LSPOAM_GR_REQUESTS_RECEIVED, t->egress->received);
        ov_wr_u32_at(&w, OV_LSPOAM_GR_REPLIES_SENT, t->egress->replies_sent);
    }
    ov_wr_u32_at(&w, OV_LSPOAM_GR_TUNNEL_ID, t->tunnel_id);
    ov_wr_u8_at(&w, OV_LSPOAM_GR_SIGNALLING, t->signalling);
    ov_wr_u8_at(&w, OV_LSPOAM_GR_TYPE, t->type);
    ov_wr_u16_at(&w, OV_LSPOAM_GR_FEATURES, t->type == 2 ? t->features : 0);
}

/* Calls emit for the tunnels that are ready, with at most limit records, and returns how many were
   accepted. When emit returns 0 the walk ends, and the refused record is not counted. The
   description lives on this function's stack, so emit must not keep the pointer. */
int ov_lspoam_li_walk(struct ov_bfd_iface *i, ov_lspoam_li_emit_fn emit, void *arg, uint32_t limit)
{
    struct bintree *tree = i->tunnels.access_point_two.ov_lspoam_fec_tree;
    uint32_t done = 0;
    if (!tree)
        return 0;
    /* Pre-order: a node, then its left subtree, then its right subtree. */
    for (struct bintree_node *n = tree->root; n && done < limit; n = bintree_next(n)) {
        struct ov_lspoam_tunnel_fec_entry *fe = n->data;
        struct ov_lspoam_svc *in = ov_lspoam_service_of(fe->ingress), *eg = ov_lspoam_service_of(fe->egress);
        struct ov_lspoam_svc *s = in ? in : eg;
        if (!s)
            continue;
        /* Skipped tunnels produce no record, so the walk can deliver fewer records than there are
           entries in the tree. */
        if (!ov_lspoam_fec_tunnels_ready(s)) {
            char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
            ov_lspoam_logf(7, LSPOAM_TRC_LEARNED,
                           "[Rtr%u:LSP %s]Tunnel is not ready for OAM. Learned Information will not be sent.\n",
                           i->router_id, ov_lspoam_fec_text(s->tunnel, text, sizeof text));
            continue;
        }
        struct ov_lspoam_li_tunnel t;
        /* Kinds below 2048 carry both directions in one record. From 2048 on, ingress and egress
           are described separately: an entry of kind 256 yields one record, while one of kind 4096
           with both ends yields two. */
        if (!is_lsp(s->kind)) {
            ov_lspoam_li_describe(in, eg, 1, 0, &t);
            if (!emit(arg, &t))
                return (int)done;
            done++;
            continue;
        }
        if (in && done < limit) {
            ov_lspoam_li_describe(in, eg, 0, 1, &t);
            if (!emit(arg, &t))
                return (int)done;
            done++;
        }
        /* The limit is tested again because the ingress record may just have used the last place.
           With limit 1 and both ends present, only the ingress one is emitted. */
        if (eg && done < limit) {
            ov_lspoam_li_describe(in, eg, 0, 0, &t);
            if (!emit(arg, &t))
                return (int)done;
            done++;
        }
    }
    return (int)done;
}

struct plain_walk {
    struct ov_lib_frame **frames;
    uint32_t frame_count;
    /* Running number of the next record over all frames; both the frame and the place within it
       are derived from it. */
    uint32_t index;
};

static int plain_emit(void *arg, const struct ov_lspoam_li_tunnel *t)
{
    struct plain_walk *w = arg;
    /* Record 23 goes to frame 2 (23 / 10) at place 3 (23 % 10), both counted from zero. */
    uint32_t f = w->index / TUNNELS_PER_FRAME;
    /* Returning 0 stops the walk when the frames are full, so a tree with more tunnels than were
       counted beforehand cannot write past the array. */
    if (f >= w->frame_count)
        return 0;
    uint8_t *r = w->frames[f]->payload + OV_LSPOAM_LI_HDR + OV_LSPOAM_GR_LEN * (w->index % TUNNELS_PER_FRAME);
    fill_tunnel_record(r, t);
    frame_add(w->frames[f], OV_LSPOAM_GR_LEN);
    w->index++;
    return 1;
}

/* Answers a request for the learned information of one interface. A short request or a missing
   router or interface gives its code and sends nothing from here. Once the interface is found the
   result is 1, even when there was no memory for the frames. */
int ov_lspoam_send_iface_learned_info(const uint8_t *payload, uint32_t length, const struct ov_msg_hdr *hdr)
{
    if (length < OV_LSPOAM_LI_REQ_LEN)
        return OV_LSPOAM_RC_SHORT;
    struct ov_rd m;
    ov_rd_init(&m, payload, length);
    uint32_t router_id = ov_rd_u32_at(&m, OV_LSPOAM_REQ_ROUTER), iface_id = ov_rd_u32_at(&m, OV_LSPOAM_REQ_IFACE);
    int rc;
    struct ov_bfd_iface *i = ov_lspoam_li_find_iface(router_id, iface_id, &rc);
    if (!i) {
        if (rc == OV_LSPOAM_RC_UNKNOWN_ROUTER)
            ov_lspoam_logf(2, LSPOAM_TRC_ANY, "No Router found with id: %u, unable to generate learned info\n", router_id);
        else
            ov_lspoam_logf(2, LSPOAM_TRC_ANY,
                           "No interface found with id: %u, against router with id: %u. Unable to generate learned "
                           "info\n",
                           iface_id, router_id);
        return rc;
    }
    uint32_t rows = ov_lspoam_gen_db_get_num_tunnel_entries_for_gen_learned_info(&i->tunnels);
    if (rows == 0) {
        ov_lspoam_logf(7, LSPOAM_TRC_LEARNED, "LSPOAM Tunnel DB is empty.\n");
        /* The requester still gets an answer when there are no tunnels: a frame holding just the
           header, with count 0 and the last flag set. */
        struct ov_lib_frame *f = li_frame(hdr, OV_LSPOAM_SUB_LEARNED, payload, OV_LSPOAM_LI_REQ_LEN, router_id, iface_id,
                                          OV_LSPOAM_LI_HDR);
        if (f)
            frame_send(f, 1);
        ov_lspoam_logf(7, LSPOAM_TRC_LEARNED, "Rtr %d (Iface %d) , No Records.\n", (int)router_id, (int)iface_id);
        return 1;
    }
    /* The number of frames is rounded up: 23 rows need (23 + 9) / 10 = 3 frames, and 20 rows need
       2. */
    struct plain_walk w = {NULL, (rows + TUNNELS_PER_FRAME - 1) / TUNNELS_PER_FRAME, 0};
    w.frames = pal_mem_calloc(MTYPE_TMP, w.frame_count, sizeof *w.frames);
    if (!w.frames)
        return 1;
    for (uint32_t k = 0; k < w.frame_count; k++)
        w.frames[k] = li_frame(hdr, OV_LSPOAM_SUB_LEARNED, payload, OV_LSPOAM_LI_REQ_LEN, router_id, iface_id,
                               LSPOAM_LI_FRAME_PAYLOAD);
    int ok = 1;
    /* It is all or nothing. If one frame is missing, none is filled or sent and the loop below
       frees them, so no partial answer without an end goes out. */
    for (uint32_t k = 0; k < w.frame_count; k++)
        ok = ok && w.frames[k];
    if (ok)
        ov_lspoam_li_walk(i, plain_emit, &w, rows);
    for (uint32_t k = 0; k < w.frame_count; k++) {
        if (!ok) {
            ov_lib_frame_free(w.frames[k]);
            continue;
        }
        int last = k + 1 == w.frame_count;
        /* The count is read before sending because frame_send gives the frame away. If the walk
           produced fewer records than rows, the later frames go out with a smaller count, possibly
           0. */
        uint16_t count = frame_count(w.frames[k]);
        frame_send(w.frames[k], last);
        ov_lspoam_logf(7, LSPOAM_TRC_LEARNED, "Rtr %d (Iface %d),%s %d Records sent.\n", (int)router_id, (int)iface_id,
                       last ? "[*END]" : "", count);
    }
    pal_mem_free(MTYPE_TMP, w.frames);
    return 1;
}

/* ---- triggered-ping report --------------------------------------------------------- */

struct ping_walk {
    struct ov_bfd_iface *iface;
    struct ov_lib_frame **frames;
    uint32_t frame_count;
    uint32_t index;
};

/* Called by hash_iterate for each triggered ping, so the records follow the table's order and not
   the order of the request. */
static void ping_record(struct hash_backet *b, void *arg)
{
    struct ping_walk *w = arg;
    const struct ov_lspoam_triggered_ping_record *rec = b->data;
    uint32_t f = w->index / PING_PER_FRAME;
    if (f >= w->frame_count)
        return;
    struct ov_wr r;
    ov_wr_init(&r, w->frames[f]->payload + OV_LSPOAM_LI_HDR + OV_LSPOAM_PR_LEN * (w->index % PING_PER_FRAME),
               OV_LSPOAM_PR_LEN);
    /* The record is counted before the tunnel is looked up, so a tunnel that has vanished still
       takes its place in the report. */
    frame_add(w->frames[f], OV_LSPOAM_PR_LEN);
    w->index++;
    /* The table keeps only the tunnel's id to go by here, and the service may have been removed
       since the ping was triggered. It is therefore looked up anew, on the ingress side. */
    struct ov_lspoam_svc *svc = ov_lspoam_gen_db_find_service(w->iface, rec->tunnel_id, 0);
    struct ov_lspoam_ingress_ping_data *p = svc ? ov_lspoam_svc_ping_data(svc) : NULL;
    if (!p) {
        static const char gone[] = "Fec Unavailable, Pseudo-wire not found";
        /* sizeof includes the terminating NUL, so the text ends properly within its field. */
        ov_wr_bytes_at(&r, OV_LSPOAM_PR_FEC, gone, sizeof gone);
        ov_wr_u8_at(&r, OV_LSPOAM_PR_REACHABILITY, 1);
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Ping: Fec Unavailable, Tunnel not found.\n");
        return;
    }
    int64_t labels[4];
    ov_lspoam_gen_db_get_tunnel_label_stack(svc, &labels[0], &labels[1], &labels[2], &labels[3]);
    ov_wr_u32_at(&r, OV_LSPOAM_PR_PEER_ADDR, p->peer);
    put_label(&r, OV_LSPOAM_PR_OUT_PW_LABEL, labels[3]);
    put_label(&r, OV_LSPOAM_PR_IN_PW_LABEL, labels[1]);
    put_label(&r, OV_LSPOAM_PR_OUT_LSP_LABEL, labels[2]);
    put_label(&r, OV_LSPOAM_PR_IN_LSP_LABEL, labels[0]);
    put_fec_text(&r, OV_LSPOAM_PR_FEC, svc);
    ov_wr_u8_at(&r, OV_LSPOAM_PR_REACHABILITY, p->last_result ? 0 : 1);
    ov_wr_u8_at(&r, OV_LSPOAM_PR_RC, p->last_rc);
    ov_wr_u8_at(&r, OV_LSPOAM_PR_RSC, p->last_rsc);
    ov_wr_u32_at(&r, OV_LSPOAM_PR_RTT_SEC, p->last.sec);
    ov_wr_u32_at(&r, OV_LSPOAM_PR_RTT_USEC, p->last.usec);
}

/* Builds an answer frame from a stored request instead of a live message. Router and interface ids
   are read back from the copied payload, and only the requester's part is echoed. */
static struct ov_lib_frame *stored_frame(const struct ov_lspoam_stored_request *req, uint8_t subcode)
{
    struct ov_rd m;
    ov_rd_init(&m, req->payload, sizeof req->payload);
    return li_frame(&req->hdr, subcode, req->payload, OV_LSPOAM_REQUESTER_LEN, ov_rd_u32_at(&m, OV_LSPOAM_REQ_ROUTER),
                    ov_rd_u32_at(&m, OV_LSPOAM_REQ_IFACE), LSPOAM_LI_FRAME_PAYLOAD);
}

/* Reports all triggered pings of the interface and closes the request. It does not check for pings
   still running; ov_lspoam_li_check_reports does that before calling. */
void ov_lspoam_send_triggered_ping_learned_info(struct ov_bfd_iface *i)
{
    struct ov_lspoam_iface_oam *o = i ? i->oam : NULL;
    if (!o || !o->ping_req) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO,
                       "No record of the Triggered Request msg header available. Skipping sending of reply.\n");
        return;
    }
    uint32_t n = o->triggered ? o->triggered->count : 0;
    if (!o->triggered)
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "DB for Triggered LSP Ping DB is not found. Unable to create Learned Info.\n");
    else if (n == 0)
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "DB for Triggered LSP Ping DB is empty. Skipping sending of Learned Info to GUI.\n");
    /* 31 pings need (31 + 14) / 15 = 3 frames. With no pings there is still one frame, so the
       requester receives an empty report with the last flag. */
    struct ping_walk w = {i, NULL, n ? (n + PING_PER_FRAME - 1) / PING_PER_FRAME : 1, 0};
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "num_reply_msg: %u, num_pw: %u\n", w.frame_count, n);
    w.frames = pal_mem_calloc(MTYPE_TMP, w.frame_count, sizeof *w.frames);
    if (w.frames) {
        int ok = 1;
        for (uint32_t k = 0; k < w.frame_count; k++) {
            w.frames[k] = stored_frame(o->ping_req, OV_LSPOAM_SUB_TRIGGER);
            ok = ok && w.frames[k];
        }
        if (ok && n)
            hash_iterate(o->triggered, ping_record, &w);
        for (uint32_t k = 0; k < w.frame_count; k++) {
            if (ok)
                frame_send(w.frames[k], k + 1 == w.frame_count);
            else
                ov_lib_frame_free(w.frames[k]);
        }
        pal_mem_free(MTYPE_TMP, w.frames);
    }
    /* The results and the request are dropped even if the frames could not be allocated. The next
       request then starts with a clean table and stores its own identity. */
    triggered_release(o);
    pal_mem_free(MTYPE_LSPOAM_STORED_REQUEST, o->ping_req);
    o->ping_req = NULL;
}

/* ---- traceroute report ---------------------------------------------------------------- */

void ov_lspoam_send_learned_info_for_traceroute(struct ov_bfd_iface *i)
{
    struct ov_lspoam_iface_oam *o = i ? i->oam : NULL;
    /* Unlike the ping report, this one checks for itself that no traceroute is still pending, so
       an early call changes nothing. */
    if (!o || !o->tr_req || o->pending_tr)
        return;
    struct ov_lib_frame *f = stored_frame(o->tr_req, OV_LSPOAM_SUB_TRACEROUTE);
    /* Without a first frame the request and results are kept, so a later call can still send the
       report. */
    if (!f)
        return;
    if (!o->completed || o->completed->count == 0) {
        if (!o->completed)
            ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "Traceroute: No record of completed traceroutes available.\n");
        else
            ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "Traceroute: All Traceroutes Failed.\n");
        ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "Traceroute: Sending blank reply message to GUI\n");
        frame_send(f, 1);
    } else {
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "Traceroute: Packing Traceroute learned info message to GUI\n");
        uint32_t used = 0;
        struct listnode *n;
        struct ov_lspoam_ingress_tr_data *d;
        LIST_LOOP(o->completed, d, n)
        {
            /* The size covers the fixed part and the hops together, so records differ in length
               and are packed one after another instead of at fixed places. An entry of size 0 is
               left out of the report. */
            uint32_t size = ov_lspoam_tr_completed_learned_info_get_size(d);
            if (size == 0)
                continue;
            /* A record is not split across frames: when it does not fit in what is left, the
               current frame goes out without the last flag and the record opens a new one. The
               test is >=, so a record that would exactly fill the rest also moves on. */
            if (size >= OV_LSPOAM_LI_AREA - used) {
                ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "Traceroute: Sending Traceroute learned info message to GUI...\n");
                frame_send(f, 0);
                used = 0;
                f = stored_frame(o->tr_req, OV_LSPOAM_SUB_TRACEROUTE);
                if (!f)
                    break;
            }
            struct ov_wr r;
            /* The writer covers just this record, so the offsets below are relative to its start,
               whatever was packed before it. */
            ov_wr_init(&r, f->payload + OV_LSPOAM_LI_HDR + used, size);
            int64_t labels[4];
            ov_lspoam_gen_db_get_tunnel_label_stack(d->svc, &labels[0], &labels[1], &labels[2], &labels[3]);
            put_label(&r, OV_LSPOAM_TRR_IN_LSP_LABEL, labels[0]);
            put_label(&r, OV_LSPOAM_TRR_IN_PW_LABEL, labels[1]);
            put_label(&r, OV_LSPOAM_TRR_OUT_LSP_LABEL, labels[2]);
            put_label(&r, OV_LSPOAM_TRR_OUT_PW_LABEL, labels[3]);
            ov_wr_u32_at(&r, OV_LSPOAM_TRR_TUNNEL_ID, d->svc->ct->unique_tunnel_id);
            put_fec_text(&r, OV_LSPOAM_TRR_FEC, d->svc);
            ov_wr_u8_at(&r, OV_LSPOAM_TRR_FAILED, d->failed);
            ov_wr_u8_at(&r, OV_LSPOAM_TRR_HOP_COUNT, (uint8_t)d->hops->count);
            char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
            ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Number of Hops: %u\n", i->router_id,
                           ov_lspoam_fec_text(d->svc->tunnel, text, sizeof text), d->hops->count);
            uint32_t h = 0;
            struct listnode *hn;
            struct ov_lspoam_tr_hop *hop;
            LIST_LOOP(d->hops, hop, hn)
            {
                /* The hops follow the fixed part directly. The third hop (h = 2) starts at
                   OV_LSPOAM_TRR_LEN + 2 * OV_LSPOAM_HOP_LEN; h is advanced only after its use. */
                const size_t at = OV_LSPOAM_TRR_LEN + OV_LSPOAM_HOP_LEN * (size_t)h++;
                ov_wr_u8_at(&r, at + OV_LSPOAM_HOP_TTL, hop->ttl);
                ov_wr_u8_at(&r, at + OV_LSPOAM_HOP_RC, hop->rc);
                ov_wr_u8_at(&r, at + OV_LSPOAM_HOP_RSC, hop->rsc);
                ov_wr_u32_at(&r, at + OV_LSPOAM_HOP_ADDR, hop->addr);
            }
            frame_add(f, size);
            /* used must grow by the same size that frame_add put into the message length,
               otherwise the next record would leave a gap or overwrite this one. */
            used += size;
        }
        /* f is NULL here only when a follow-up frame could not be allocated and the loop was left
           early. */
        if (f) {
            ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "Traceroute: Sending Last Traceroute learned info message to GUI...\n");
            frame_send(f, 1);
        }
    }
    /* This comes after the packing because it destroys the hop lists that the loop above reads.
       Emptying the request slot lets the next traceroute request store its own identity. */
    completed_release(o);
    pal_mem_free(MTYPE_LSPOAM_STORED_REQUEST, o->tr_req);
    o->tr_req = NULL;
}
