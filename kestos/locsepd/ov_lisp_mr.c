/* The map resolver: Map-Requests, plain or inside an Encapsulated Control
 * Message (RFC 6833 5.3, 6.1), answered from db5's proxy registrations,
 * on behalf of an ETR of this port from its site database, negatively, or
 * forwarded as an ECM to the ETR that registered the EID; the ECM receiver
 * also serves the ETR, which answers itself. */
#include <arpa/inet.h>
#include <stdio.h>
#include <string.h>

#include "ov_checksum.h"
#include "ov_lisp_locator.h"
#include "ov_lisp_db.h"
#include "ov_lisp_etr.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_port.h"
#include "ov_lisp_table.h"
#include "pal_memory.h"

/* Byte offsets, each counted from the start of its own header: IP4_ and IP6_ from the IP header,
   UDP_ from the UDP header, MSG_ and MREQ_ from the LISP message. */
#define IP4_CHECKSUM 10
#define IP4_SRC 12
#define IP4_DST 16
#define IP6_SRC 8
#define IP6_DST 24
#define UDP_DST_PORT 2
#define UDP_LEN 4
#define UDP_CHECKSUM 6
#define MSG_RECORD_COUNT 3
#define MREQ_IRC 2
/* A byte count, not an offset: the room a Map-Reply must still have below OV_LISP_PKT_MAX after
   its last record. */
#define MREP_BUDGET_TAIL 24

/* The ETR engine answers by default; NULL puts the default back. */
static ov_lisp_etr_map_reply_send_fn etr_map_reply_send = ov_lisp_etr_map_reply_send;
void ov_lisp_set_etr_map_reply_send(ov_lisp_etr_map_reply_send_fn fn)
{
    etr_map_reply_send = fn ? fn : ov_lisp_etr_map_reply_send;
}

/* Reads byte by byte, high byte first, so it needs no alignment and works on header fields at odd
   addresses; put16 is its inverse. */
static uint16_t get16(const uint8_t *p) { return (uint16_t)(p[0] << 8 | p[1]); }
static void put16(uint8_t *p, uint16_t v)
{
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
}

/* ---- Map-Reply records ------------------------------------------------------------------- */

/* `p` cut to its first `len` bits. */
static void prefix_cut(struct prefix *p, uint8_t len)
{
    p->prefixlen = len;
    if (p->family == AF_INET) {
        /* The IPv4 address is a host-order number here, so the mask applies directly: a length of
           20 keeps 0xFFFFF000. Length 0 is handled apart because shifting a 32-bit value by 32 is
           undefined in C. The length must not exceed 32. */
        p->u.prefix4.s_addr &= len ? ~0u << (32 - len) : 0;
        return;
    }
    /* `bits` is how much of the prefix is left at byte i. For a length of 20, bytes 0 and 1 have
       20 and 12 bits left and stay whole, byte 2 has 4 and is masked with 0xF0, and byte 3 onwards
       is at or below zero and is cleared. */
    for (int i = 0; i < 16; i++) {
        int bits = (int)len - 8 * i;
        p->u.prefix6.s6_addr[i] &= bits >= 8 ? 0xFF : bits <= 0 ? 0 : (uint8_t)(0xFF << (8 - bits));
    }
}

/* `p` and the requested EID share their leading bits up to the shorter of
 * the two prefix lengths: `p` covers the request or lies in it. */
static int within_request(const struct prefix *eid, const struct prefix *p)
{
    struct prefix a = *eid, b = *p;
    uint8_t len = a.prefixlen < b.prefixlen ? a.prefixlen : b.prefixlen;
    prefix_cut(&a, len);
    prefix_cut(&b, len);
    return memcmp(a.u.val, b.u.val, a.family == AF_INET ? 4 : 16) == 0;
}

uint8_t ov_lisp_map_reply_records_put(struct stream *s, struct list *runs, uint32_t instance,
                                      const struct prefix *eid, uint32_t ttl, int on_behalf, int probe,
                                      uint16_t version)
{
    uint8_t records = 0;
    /* The record count of the message is a single byte, so both loops stop at 255 records. */
    for (struct listnode *n = runs ? runs->head : NULL; n && records < UINT8_MAX; n = n->next) {
        struct ov_lisp_db_range *run = n->data;
        if (!run || run->start.family != eid->family)
            continue;
        struct list *locs = run->set ? run->set->locators : NULL;
        /* The first prefix of the run in the request: the one holding the
         * request's first address, or the run's first when the request
         * begins before the run. The records end at the first prefix past
         * the request. */
        struct prefix at = *eid;
        /* A request longer than the run's prefixes is shortened to their length, which gives the
           prefix that would hold it. A shorter request keeps its address and only takes on the
           run's length, naming its first possible prefix. */
        if (at.prefixlen > run->start.prefixlen)
            prefix_cut(&at, run->start.prefixlen);
        at.prefixlen = run->start.prefixlen;
        int64_t from = ov_lisp_addr_belong_to_range(&run->start, run->count, &at);
        if (from < 0)
            from = within_request(eid, &run->start) ? 0 : -1;
        for (uint32_t k = from < 0 ? run->count : (uint32_t)from; k < run->count && records < UINT8_MAX; k++) {
            struct prefix p;
            ov_lisp_prefix_increment_by(&run->start, k, &p);
            if (!within_request(eid, &p))
                break;
            uint32_t used = stream_get_endp(s);
            uint32_t need = ov_lisp_record_len_get(instance, &p, locs);
            /* The first test must come first: it keeps the unsigned subtraction in the second from
               wrapping. A record that does not fit ends the reply, and the records already written
               are still counted and sent. */
            if (used + need > OV_LISP_PKT_MAX || OV_LISP_PKT_MAX - used - need < MREP_BUDGET_TAIL)
                return records;
            /* A reply on behalf of an ETR carries no authoritative action word and no probe
               marking; only the ETR's own answer gets OV_LISP_ACT_A_WORD and, for a probe, the
               probe flag. */
            if (ov_lisp_mapping_record_encode(s, instance, ttl, version, &p, locs, on_behalf ? 0 : OV_LISP_ACT_A_WORD,
                                              on_behalf, probe && !on_behalf, 0) < 0)
                return records;
            records++;
        }
    }
    return records;
}

/* Needs a stream that already holds the 12-byte header from reply_header, and appends the records
   to it. It empties `runs` before sending, so the caller can reuse the list for its next record.
   The message goes out even when no record was written, with a count of zero. */
int ov_lisp_map_reply_records_build(struct stream *s, struct list *runs, uint32_t ttl, int on_behalf, int ipv4,
                                    struct ov_lisp_interface *iface, const struct prefix *dst,
                                    const struct ov_lisp_map_request_record *record, uint8_t request_flags,
                                    const struct ov_lisp_record *reply_record)
{
    int probe = (request_flags & OV_LISP_MREQ_F_PROBE) != 0;
    /* A map version is echoed only when the request carried a Map-Reply record of its own and it
       was decoded; otherwise the records carry version 0. */
    uint16_t version =
        (request_flags & OV_LISP_MREQ_F_REPLY_RECORD) && reply_record ? reply_record->map_version : 0;
    uint8_t records =
        ov_lisp_map_reply_records_put(s, runs, record->instance, &record->eid, ttl, on_behalf, probe, version);
    if (runs)
        list_remove_all(runs);
    /* The count is known only after the records are encoded, so it is patched into the header,
       which reply_header left at zero. */
    stream_putc_at(s, MSG_RECORD_COUNT, records);
    return ov_lisp_pkt_send(iface, s, stream_get_endp(s), OV_LISP_CONTROL_PORT, dst, ipv4,
                            probe ? OV_LISP_ST_RLOC_PROBE_REPLY_TX : OV_LISP_ST_MAP_REPLY_TX);
}

/* ---- answering ------------------------------------------------------------------------------ */

static void reply_header(struct stream *s, const struct ov_lisp_map_request_msg *req)
{
    /* The reset discards whatever the stream held, so each reply starts at offset 0 and the fixed
       offset of the record count stays valid. The type goes into the high four bits of the first
       byte with the probe bit below it, and the request's nonce is copied back so that the
       requester can match the reply. */
    stream_reset(s);
    uint8_t head[12] = {(uint8_t)(OV_LISP_PKT_MAP_REPLY << 4 | ((req->flags & OV_LISP_MREQ_F_PROBE) ? OV_LISP_MREP_P : 0))};
    memcpy(head + 4, req->nonce, 8);
    stream_put(s, head, sizeof head);
}

/* The first ITR-RLOC of the family the request arrived over, else of the
 * other one. */
static const struct prefix *dest_rloc(const struct ov_lisp_map_request_msg *req, int arrived_v4)
{
    /* The result points into the request's own lists, so it must not be used after
       ov_lisp_map_request_msg_clear. NULL means that neither list has an entry and there is
       nowhere to reply to. */
    struct list *first = arrived_v4 ? req->itr_rlocs4 : req->itr_rlocs6;
    struct list *second = arrived_v4 ? req->itr_rlocs6 : req->itr_rlocs4;
    if (first && first->head)
        return &((struct ov_lisp_rloc_prefix *)first->head->data)->addr;
    if (second && second->head)
        return &((struct ov_lisp_rloc_prefix *)second->head->data)->addr;
    return NULL;
}

/* Answers one requested EID with a single record that has no locators, which is what makes the
   reply negative. `t` may be NULL for an instance without a table; the defaults then apply. */
static void negative_reply(struct stream *s, struct ov_lisp_interface *iface, const struct prefix *dst,
                           const struct ov_lisp_map_request_msg *req, const struct ov_lisp_map_request_record *rec,
                           struct ov_lisp_table *t, uint32_t default_ttl)
{
    reply_header(s, req);
    uint32_t ttl = default_ttl;
    uint16_t act_word = OV_LISP_NEG_ACT_NATIVE << 13;
    uint8_t rsvd = 0;
    uint16_t version = req->reply_record ? req->reply_record->map_version : 0;
    /* A table that does not auto-compose supplies its own TTL, action and version in place of the
       defaults. The action fills the top three bits, the authoritative flag bit 12, and the
       reserved value the low twelve: action 2 with the authoritative flag and nothing reserved
       gives 0x4000 | 0x1000 = 0x5000. */
    if (t && !(t->auth_flags & OV_LISP_TBL_A_AUTO_COMPOSE)) {
        ttl = t->neg_ttl;
        act_word = (uint16_t)((t->neg_act & 0x07) << 13 | ((t->auth_flags & OV_LISP_TBL_A_AUTHORITATIVE) ? 1u << 12 : 0) |
                              (t->neg_reserved & 0x0fff));
        rsvd = t->neg_rsvd;
        version = t->map_version;
    }
    /* When the record cannot be encoded, nothing is sent for this EID. */
    if (ov_lisp_mapping_record_encode(s, rec->instance, ttl, version, &rec->eid, NULL, act_word, 0, 0, rsvd) < 0)
        return;
    stream_putc_at(s, MSG_RECORD_COUNT, 1);
    ov_lisp_pkt_send(iface, s, stream_get_endp(s), OV_LISP_CONTROL_PORT, dst, dst->family == AF_INET,
                     OV_LISP_ST_NEG_MAP_REPLY_TX);
}

static struct ov_lisp_interface *router_iface_by_kernel_index(struct ov_lisp_router *r, uint32_t index)
{
    /* Walks the router's generic interfaces and skips those with no LISP interface attached. NULL
       also covers a missing router or one without a generic part. */
    struct list *l = r && r->gen ? r->gen->ifaces : NULL;
    for (struct listnode *n = l ? l->head : NULL; n; n = n->next) {
        struct ov_gen_iface *g = n->data;
        struct ov_lisp_interface *li = g ? g->user : NULL;
        if (li && ov_lisp_iface_kernel_index(li) == index)
            return li;
    }
    return NULL;
}

/* The prefix record of an RLOC (network order) as the inner header's
 * encoder reads addresses (the daemon's EID order). */
static struct prefix as_eid_order(const struct prefix *rloc)
{
    struct prefix p;
    ov_lisp_prefix_from_wire(rloc, &p);
    return p;
}

/* The received request again inside a fresh ECM: the received ECM's
 * headers, or for a plain request inner headers from the ITR-RLOC to the
 * EID asked for. Its length, 0 when it could not be built. */
static uint32_t forward_build(struct stream *s, const struct ov_lisp_map_request_msg *req, const uint8_t *req_head,
                              const struct ov_lisp_ecm_in *ecm, const struct prefix *dst, uint8_t *family)
{
    /* Writes the parts in wire order: ECM header, inner IP header, inner UDP header, Map-Request.
       Counts inside the Map-Request are patched once their lists are written, and
       ov_lisp_ecm_finish comes last because it needs the total length. The caller must ensure that
       the request has at least one record. */
    stream_reset(s);
    if (ov_lisp_ecm_hdr_encode(s) < 0)
        return 0;
    if (ecm && ecm->ip) {
        stream_put(s, ecm->ip, ecm->family == AF_INET ? OV_LISP_IPV4_HDR : OV_LISP_IPV6_HDR);
        /* Options of a received IPv4 header do not travel on. */
        if (ecm->family == AF_INET)
            s->data[OV_LISP_ECM_HDR] = 0x45;
        /* The UDP header is copied separately because in the received packet IPv4 options may lie
           between it and the fixed IP header. */
        stream_put(s, ecm->udp, OV_LISP_UDP_HDR);
        *family = ecm->family;
    } else {
        const struct ov_lisp_map_request_record *first = req->records->head->data;
        struct prefix from = as_eid_order(dst);
        /* One inner IP header cannot mix families, so a plain request is forwarded only if the
           chosen ITR-RLOC and the first EID are of the same family. */
        if (from.family != first->eid.family || ov_lisp_inner_ip_hdr_encode(s, &from, &first->eid) < 0 ||
            ov_lisp_udp_hdr_encode(s, OV_LISP_CONTROL_PORT, OV_LISP_CONTROL_PORT) < 0)
            return 0;
        *family = first->eid.family;
    }
    /* The Map-Request starts at a different offset behind an IPv4 and an IPv6 inner header, so its
       position is remembered for the later patches. */
    uint32_t head_at = stream_get_endp(s);
    uint8_t head[OV_LISP_MREQ_HEAD] = {0};
    /* With the received bytes at hand the fixed header is copied as it came. Callers that have
       only the decoded message pass NULL, and the header is then rebuilt from the flags and the
       nonce. */
    if (req_head) {
        memcpy(head, req_head, sizeof head);
    } else {
        head[0] = (uint8_t)(OV_LISP_PKT_MAP_REQUEST << 4 | ((req->flags & OV_LISP_MREQ_F_REPLY_RECORD) ? OV_LISP_MREQ_M : 0) |
                            ((req->flags & OV_LISP_MREQ_F_PROBE) ? OV_LISP_MREQ_P : 0) |
                            ((req->flags & OV_LISP_MREQ_F_SMR) ? OV_LISP_MREQ_S : 0));
        memcpy(head + 4, req->nonce, 8);
    }
    stream_put(s, head, sizeof head);
    /* A source EID with family 0 means the request named none, and NULL is passed to the encoder. */
    if (ov_lisp_eid_afi_lcaf_encode(s, req->src_instance, req->src_eid.family ? &req->src_eid : NULL) < 0)
        return 0;
    uint32_t rlocs = 0;
    struct list *lists[2] = {req->itr_rlocs4, req->itr_rlocs6};
    /* IPv4 ITR-RLOCs are written before IPv6 ones, and the limit applies to both lists together;
       entries beyond it are left out. */
    for (int i = 0; i < 2; i++)
        for (struct listnode *n = lists[i] ? lists[i]->head : NULL; n && rlocs < OV_LISP_IRC_MAX; n = n->next, rlocs++)
            if (ov_lisp_rloc_afi_encode(s, &((struct ov_lisp_rloc_prefix *)n->data)->addr) < 0)
                return 0;
    /* The count field holds one less than the number of ITR-RLOCs, so a request with none cannot
       be expressed. */
    if (rlocs == 0)
        return 0;
    /* The low five bits take the count minus one, so three ITR-RLOCs are written as 2; the mask
       keeps the three upper bits of the byte. */
    s->data[head_at + MREQ_IRC] = (uint8_t)((s->data[head_at + MREQ_IRC] & 0xe0) | (rlocs - 1));
    uint32_t records = 0;
    for (struct listnode *n = req->records->head; n; n = n->next, records++) {
        const struct ov_lisp_map_request_record *r = n->data;
        if (ov_lisp_eid_record_encode(s, r->instance, &r->eid) < 0)
            return 0;
    }
    /* Replaces the count copied from the received header with the number of records actually
       written. */
    s->data[head_at + MSG_RECORD_COUNT] = (uint8_t)records;
    const struct ov_lisp_record *rr = req->reply_record;
    if ((req->flags & OV_LISP_MREQ_F_REPLY_RECORD) && rr &&
        ov_lisp_mapping_record_encode(s, rr->instance, rr->ttl, rr->map_version, &rr->eid, rr->locators, 0, 0, 0, 0) <
            0)
        return 0;
    uint32_t len = stream_get_endp(s);
    if (len > OV_LISP_PKT_MAX || ov_lisp_ecm_finish(s->data, len) < 0)
        return 0;
    if (*family == AF_INET6) {
        put16(s->data + OV_LISP_ECM_HDR + OV_LISP_IPV6_HDR + UDP_CHECKSUM, 0);
        ov_lisp_log(7, "+++UDP checksum for IPv6 is not supported yet\n");
    }
    return len;
}

/* Sends the request on to the ETR behind registration `reg`. The message is built first because
   the family of its inner header decides which of the registration's locators may be chosen. Each
   failure is logged and the request dropped; the requester gets no reply from here. */
static void forward(struct stream *s, struct ov_lisp_interface *iface, const struct ov_lisp_map_request_msg *req,
                    const uint8_t *req_head, const struct ov_lisp_ecm_in *ecm, const struct prefix *dst,
                    struct ov_lisp_db_range *reg)
{
    uint8_t family = 0;
    uint32_t len = forward_build(s, req, req_head, ecm, dst, &family);
    if (!len) {
        ov_lisp_log(2, "Could not rebuild the Map Request to forward from MS\n");
        return;
    }
    /* Only locators of the inner header's family are asked for, so an IPv4 inner packet is not
       sent to an IPv6 RLOC. */
    struct ov_lisp_locator *loc = reg->set ? ov_lisp_locator_select(reg->set->locators, OV_LISP_LOCATOR_ANY,
                                                                    family == AF_INET, family == AF_INET6)
                                           : NULL;
    if (!loc) {
        ov_lisp_log(7, "No reachable ETR found to send Map Request from MS\n");
        return;
    }
    if (loc->addr.family != AF_INET && loc->addr.family != AF_INET6) {
        ov_lisp_log(7, "No reachable RLOC found to send Map Request from MS\n");
        return;
    }
    /* A registration that recorded the interface it came in on is answered through that interface,
       looked up by kernel index. Index 0 means none was recorded, and the interface that received
       the request is used. */
    struct ov_lisp_interface *out = iface;
    if (reg->reg_iface) {
        out = router_iface_by_kernel_index(iface->router, reg->reg_iface);
        if (!out) {
            ov_lisp_log(7, "The interface (index %u) on which Map Register was received is not available\nto "
                           "forward Map Request\n",
                        reg->reg_iface);
            return;
        }
    }
    /* The registration holds the ETR's IPv4 locator as a host-order number. */
    struct prefix to;
    ov_lisp_prefix_to_wire(&loc->addr, &to);
    ov_lisp_pkt_send(out, s, len, OV_LISP_CONTROL_PORT, &to, family == AF_INET, OV_LISP_ST_ENCAP_MAP_REQ_TX);
}

/* Decides the answer for each requested EID in turn: negative if it is outside the site ranges,
   then a db5 registration, then the site database, and negative again if neither knows it. Every
   direct answer is a separate Map-Reply built in the one shared stream. Forwarding is only noted
   in the loop and done after it, because it carries the whole request and reuses that stream. */
static void send_map_rply(struct ov_lisp_interface *iface, const struct ov_lisp_map_request_msg *req,
                          const uint8_t *req_head, const struct sockaddr *src, const struct ov_lisp_ecm_in *ecm)
{
    struct prefix from;
    ov_lisp_sockaddr_rloc(src, &from);
    /* A missing source, or one that is neither IPv4 nor IPv6, leaves the family at 0 and is
       treated as IPv4. */
    const struct prefix *dst = dest_rloc(req, from.family != AF_INET6);
    if (!dst) {
        ov_lisp_log(2, "Dest RLOC is either not found in the received Map Request from ETR or it's family is not "
                       "ipv4/ipv6\n");
        return;
    }
    struct ov_lisp_router *r = iface->router;
    struct stream *s = stream_create(OV_LISP_BUF_SIZE);
    struct list *runs = list_create();
    if (!s || !runs) {
        stream_destroy(s);
        list_destroy(runs);
        return;
    }
    /* Only the last matching registration without the proxy flag is kept, so the request is
       forwarded at most once however many of its records need it. */
    struct ov_lisp_db_range *forward_reg = NULL;
    char e[INET6_ADDRSTRLEN + 8];
    int v4 = dst->family == AF_INET;
    for (struct listnode *n = req->records ? req->records->head : NULL; n; n = n->next) {
        const struct ov_lisp_map_request_record *rec = n->data;
        struct ov_lisp_table *t = r ? ov_lisp_router_table_find(r, rec->instance) : NULL;
        if (!ov_lisp_site_eid_range_check(&rec->eid, rec->instance)) {
            ov_lisp_log(2, "EID Prefix %s not found in Site EID range data base\n",
                        ov_lisp_eid_text(&rec->eid, e, sizeof e));
            negative_reply(s, iface, dst, req, rec, t, OV_LISP_NEG_TTL_OUTSIDE_SITE);
            continue;
        }
        struct ov_lisp_db_range *reg = t ? ov_lisp_ms_db_match(r, t, &rec->eid) : NULL;
        if (reg) {
            /* With the proxy flag set at registration, the server answers in the ETR's place,
               using the registered TTL. `runs` is empty at this point, as every earlier pass that
               reached the next record emptied it, so the reply covers this registration alone. */
            if (reg->rec.flags & OV_LISP_REC_F_PROXY_REPLY) {
                reply_header(s, req);
                listnode_append(runs, reg);
                ov_lisp_map_reply_records_build(s, runs, reg->rec.ttl, 1, v4, iface, dst, rec, req->flags,
                                                req->reply_record);
            } else {
                forward_reg = reg;
            }
            continue;
        }
        list_remove_all(runs);
        if (ov_lisp_site_db_lookup(&iface->started_addr, rec->instance, &rec->eid, runs) && runs->head) {
            struct ov_lisp_db_range *first = runs->head->data;
            /* The first run found decides for the whole lookup: its proxy flag selects the kind of
               answer and its TTL is used for all records of the reply. */
            if (first->rec.flags & OV_LISP_REC_F_PROXY_REPLY) {
                reply_header(s, req);
                ov_lisp_map_reply_records_build(s, runs, first->rec.ttl, 1, v4, iface, dst, rec, req->flags,
                                                req->reply_record);
                continue;
            }
            /* Either family will do here, as the locator is only used to find the emulated ETR.
               The cast relies on the site database keeping ov_lisp_db_locator entries that can be
               handled as ov_lisp_locator. */
            struct ov_lisp_db_locator *loc =
                first->set ? (struct ov_lisp_db_locator *)ov_lisp_locator_select(first->set->locators,
                                                                                  OV_LISP_LOCATOR_ANY, 1, 1)
                           : NULL;
            /* Leaves the loop, so later records of this request get no answer, but a forward noted
               earlier still takes place below. */
            if (!loc) {
                ov_lisp_log(7, "No reachable locator found to send Map Reply\n");
                break;
            }
            /* The locator's ETR is emulated on this port: it answers, as
             * the authority for its EIDs, through its own interface. */
            struct ov_lisp_interface *etr = ov_lisp_locator_advertising_iface(loc);
            if (!etr)
                break;
            reply_header(s, req);
            ov_lisp_map_reply_records_build(s, runs, first->rec.ttl, 0, v4, etr, dst, rec, req->flags,
                                            req->reply_record);
            continue;
        }
        list_remove_all(runs);
        ov_lisp_log(7, "EID Prefix %s not found in database (db3 and db5)\n", ov_lisp_eid_text(&rec->eid, e, sizeof e));
        negative_reply(s, iface, dst, req, rec, t, OV_LISP_NEG_TTL_UNKNOWN);
    }
    /* The list can go before the forward: `forward_reg` was taken from the db5 match and not from
       this list. */
    list_destroy(runs);
    if (forward_reg && req->records && req->records->head)
        forward(s, iface, req, req_head, ecm, dst, forward_reg);
    stream_destroy(s);
}

/* Entry for callers that hold only a decoded request. Without the raw header bytes, a forwarded
   copy gets a header rebuilt by forward_build. */
void ov_lisp_mr_send_map_rply(struct ov_lisp_interface *iface, const struct ov_lisp_map_request_msg *req,
                              const struct sockaddr *src, const struct ov_lisp_ecm_in *ecm)
{
    send_map_rply(iface, req, NULL, src, ecm);
}

/* ---- receivers -------------------------------------------------------------------------------- */

static int request_answer(struct ov_lisp_interface *iface, const uint8_t *head, uint32_t length,
                          const struct sockaddr *src, const struct ov_lisp_ecm_in *ecm, int forwarding)
{
    struct ov_lisp_map_request_msg req;
    if (ov_lisp_map_request_msg_init(&req) < 0)
        return -1;
    if (!ov_lisp_map_request_decode(length, head, &req)) {
        ov_lisp_stat_inc(OV_LISP_ST_MAP_REQ_FMT_ERR, 1);
        ov_lisp_map_request_msg_clear(&req);
        return ecm ? 0 : -1;
    }
    /* Each request is counted once. A probe is counted as a probe even inside an ECM, and is then
       not marked as encapsulated. */
    if (req.flags & OV_LISP_MREQ_F_PROBE) {
        ov_lisp_stat_inc(OV_LISP_ST_RLOC_PROBE_REQ_RX, 1);
    } else if (ecm) {
        req.flags |= OV_LISP_MREQ_F_ENCAPSULATED;
        ov_lisp_stat_inc(OV_LISP_ST_ENCAP_MAP_REQ_RX, 1);
    } else {
        ov_lisp_stat_inc(OV_LISP_ST_MAP_REQ_RX, 1);
    }
    /* `head` goes along so that a forwarded copy can keep the original header bytes; the ETR
       engine works from the decoded message alone. */
    if (forwarding)
        send_map_rply(iface, &req, head, src, ecm);
    else if (etr_map_reply_send)
        etr_map_reply_send(iface, &req, src, req.reply_record);
    /* Releases the lists that the destination RLOC and the reply record point into, so it must
       follow the answer. */
    ov_lisp_map_request_msg_clear(&req);
    return 0;
}

int ov_lisp_mr_map_request_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                                   uint32_t length)
{
    if (!iface || !s)
        return -1;
    return request_answer(iface, stream_pnt(s), ov_lisp_rx_length(s, length), src, NULL, 1);
}

int ov_lisp_mr_map_reply_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                                 uint32_t length)
{
    (void)iface, (void)s, (void)src, (void)length;
    ov_lisp_log(7, "MR should not receive Map Reply as caching is not supported yet\n");
    return 0;
}

/* Common exit for ECMs that fail a check: counts a Map-Request format error and gives the receiver
   its -1. */
static int ecm_drop(void)
{
    ov_lisp_stat_inc(OV_LISP_ST_MAP_REQ_FMT_ERR, 1);
    return -1;
}

/* Peels the message from outside in: ECM header, inner IP header, inner UDP header, LISP type.
   Each length is checked before the bytes it covers are read. `in` collects pointers into the
   received buffer for a later forward, so the buffer must stay unchanged until request_answer
   returns. */
int ov_lisp_ecm_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                        uint32_t length, int forwarding)
{
    if (!iface || !s)
        return -1;
    length = ov_lisp_rx_length(s, length);
    uint8_t *ecm = stream_pnt(s);
    if (length < OV_LISP_ECM_HDR) {
        ov_lisp_log(7, "Insufficient data in Encapsualted Map Request header\n");
        return ecm_drop();
    }
    if (length == OV_LISP_ECM_HDR) {
        ov_lisp_log(7, "Insufficient data in Encapsualted Map Request data\n");
        return ecm_drop();
    }
    uint8_t *ip = ecm + OV_LISP_ECM_HDR;
    uint32_t left = length - OV_LISP_ECM_HDR;
    uint8_t version = ip[0] >> 4;
    uint32_t ip_len;
    struct ov_lisp_ecm_in in = {ip, NULL, 0};
    if (version == 4) {
        /* The low four bits count 32-bit words: a first byte of 0x46 means a 24-byte header, 20
           fixed bytes and 4 of options. The checks reject a header shorter than 20 bytes or longer
           than what arrived. */
        ip_len = (uint32_t)(ip[0] & 0x0f) * 4;
        if (left < OV_LISP_IPV4_HDR || ip_len < OV_LISP_IPV4_HDR || ip_len > left) {
            ov_lisp_log(7, "Insufficient data in Encapsualted Map Request IP header\n");
            return ecm_drop();
        }
        /* Summed with the field zero; the received bytes stay as they came
         * (the forwarded ECM sums its header anew). */
        uint16_t received = get16(ip + IP4_CHECKSUM);
        put16(ip + IP4_CHECKSUM, 0);
        uint16_t computed = in_checksum(ip, ip_len);
        /* The field is restored before the comparison, so both the accepted and the rejected
           packet are left as received. */
        put16(ip + IP4_CHECKSUM, received);
        if (received != computed) {
            ov_lisp_log(7,
                        "Received IP checksum does not match with calculated checksum, discarding packet,recv check "
                        "sum %x, calculated checksum %x\n",
                        received, computed);
            return ecm_drop();
        }
        in.family = AF_INET;
    } else if (version == 6) {
        ip_len = OV_LISP_IPV6_HDR;
        if (left < OV_LISP_IPV6_HDR) {
            ov_lisp_log(7, "Insufficient data in Encapsualted Map Request IPv6 header\n");
            return ecm_drop();
        }
        char a[INET6_ADDRSTRLEN], b[INET6_ADDRSTRLEN];
        inet_ntop(AF_INET6, ip + IP6_SRC, a, sizeof a);
        inet_ntop(AF_INET6, ip + IP6_DST, b, sizeof b);
        ov_lisp_log(7, "Received Packet has Source IP =  %s and Destination IP = %s\n", a, b);
        in.family = AF_INET6;
    } else {
        /* Nothing but IPv4 and IPv6 can carry the inner Map-Request. */
        ov_lisp_log(7, "Unsupported IP version %u in Encapsulated Map Request, discarding packet\n", version);
        return ecm_drop();
    }
    uint8_t *udp = ip + ip_len;
    in.udp = udp;
    left -= ip_len;
    if (left < OV_LISP_UDP_HDR) {
        ov_lisp_log(7, "Insufficient data in Encapsualted Map Request UDP header\n");
        return ecm_drop();
    }
    uint16_t udp_len = get16(udp + UDP_LEN);
    /* A UDP length below the bytes left is accepted, and the excess is ignored from here on. With
       60 bytes left, a length of 48 passes and leaves 40 bytes for the LISP message, while 61 is
       dropped. */
    if (udp_len < OV_LISP_UDP_HDR || udp_len > left) {
        /* The checksum and the message are read over UDP Length bytes:
         * never past what arrived. */
        ov_lisp_log(7, "UDP length %u in Encapsulated Map Request does not fit the received %u bytes, discarding "
                       "packet\n",
                    udp_len, left);
        return ecm_drop();
    }
    uint16_t received = get16(udp + UDP_CHECKSUM);
    if (received == 0) {
        ov_lisp_log(7, "Ignoring UDP checksum verification as UDP checksum is set to zero\n");
    } else {
        put16(udp + UDP_CHECKSUM, 0);
        int v4 = in.family == AF_INET;
        /* The source and destination addresses of the inner IP header enter the sum as part of the
           UDP pseudo-header, 4 bytes each for IPv4 and 16 for IPv6. */
        uint16_t computed = udp_checksum(udp, udp_len, ip + (v4 ? IP4_SRC : IP6_SRC), ip + (v4 ? IP4_DST : IP6_DST),
                                         v4 ? 4 : 16);
        /* Must be put back before the request is answered, since forward_build copies this UDP
           header into the forwarded ECM. */
        put16(udp + UDP_CHECKSUM, received);
        /* A sum of zero is sent as all ones (RFC 768). */
        if (computed == 0)
            computed = 0xffff;
        if (received != computed) {
            if (v4) {
                uint32_t sa, da;
                memcpy(&sa, ip + IP4_SRC, 4);
                memcpy(&da, ip + IP4_DST, 4);
                ov_lisp_log(7,
                            "Received UDP checksum does not match with calculated checksum, discarding packet.\n"
                            "Received UDP checksum %x, Calculated UDP checksum %x, src addr %x,dst addr %x, len %u\n",
                            received, computed, ntohl(sa), ntohl(da), udp_len);
            } else {
                ov_lisp_log(7,
                            "Received UDPv6 checksum does not match with calculated checksum, discarding packet.\n"
                            "Received UDPv6 checksum %x, Calculated UDPv6 checksum %x\n",
                            received, computed);
            }
            return ecm_drop();
        }
    }
    uint16_t port = get16(udp + UDP_DST_PORT);
    if (port != OV_LISP_CONTROL_PORT) {
        ov_lisp_log(7, "Unsupported UDP destination port (%u) in Encapsulated Map Request\n", port);
        return ecm_drop();
    }
    /* The message size comes from the UDP length, not from the bytes left, so trailing bytes never
       reach the decoder. */
    uint32_t inner = (uint32_t)udp_len - OV_LISP_UDP_HDR;
    if (inner == 0) {
        ov_lisp_log(7, "Insufficient data in Encapsulated Map Request header\n");
        return ecm_drop();
    }
    const uint8_t *lisp = udp + OV_LISP_UDP_HDR;
    uint8_t type = lisp[0] >> 4;
    if (type == OV_LISP_PKT_MAP_REQUEST)
        return request_answer(iface, lisp, inner, src, &in, forwarding);
    /* Other types are not answered and return 0 without counting a format error; a Map-Notify is
       ignored without a log line. */
    if (type != OV_LISP_PKT_MAP_NOTIFY)
        ov_lisp_log(2, "Unsupported LISP packet type %u received \n", type);
    return 0;
}

/* Same parsing as ov_lisp_etr_ecm_receive; only the last argument differs. It selects whether the
   inner request goes through send_map_rply or straight to the ETR engine. */
int ov_lisp_ms_ecm_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                           uint32_t length)
{
    return ov_lisp_ecm_receive(iface, s, src, length, OV_LISP_ECM_FORWARD);
}

int ov_lisp_etr_ecm_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                            uint32_t length)
{
    return ov_lisp_ecm_receive(iface, s, src, length, OV_LISP_ECM_ANSWER);
}
