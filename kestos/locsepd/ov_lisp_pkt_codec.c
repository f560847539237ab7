/* The LISP control messages' codec: encoders that append to a packet
 * stream, decoders of received bytes through the core's bounded reader,
 * the inner headers of an Encapsulated Control Message and the
 * authentication data of Map-Register and Map-Notify. */
#include <arpa/inet.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "ov_checksum.h"
#include "ov_lisp_ms_mr.h"
#include "ov_lisp_packet.h"
#include "pal_memory.h"

/* A database locator begins with the record's locator, so a set's list can
 * be encoded as it is. */
_Static_assert(offsetof(struct ov_lisp_db_locator, loc) == 0, "a set's locators lead with the record's locator");

/* Offsets of the fields the codec fills in after the fact or reads back. */
enum {
    /* Each offset counts from the start of its own header or record, so users add where that
       begins: the record's start for REC_LOCATOR_COUNT, the message's for MSG_ and AUTH_LEN, the
       IP or UDP header's for the rest. */
    REC_LOCATOR_COUNT = 4, /* mapping record */
    MSG_IRC = 2,           /* Map-Request */
    MSG_RECORD_COUNT = 3,  /* Map-Request, Map-Register, Map-Notify */
    AUTH_LEN = 14,         /* Map-Register, Map-Notify */
    IP4_TOTAL_LEN = 2,
    IP4_PROTOCOL = 9,
    IP4_CHECKSUM = 10,
    IP4_SRC = 12,
    IP4_DST = 16,
    IP6_PAYLOAD_LEN = 4,
    IP6_NEXT_HEADER = 6,
    IP6_SRC = 8,
    IP6_DST = 24,
    UDP_LEN = 4,
    UDP_CHECKSUM = 6
};

/* ---- addresses on the wire ---------------------------------------------------------- */

static unsigned family_bytes(uint8_t family)
{
    /* The 0 for other families doubles as the test for an address the codec can carry; several
       callers refuse on it. */
    return family == AF_INET ? 4 : family == AF_INET6 ? 16 : 0;
}

/* Gives 32, 128 or 0. The 0 matters to mask_fits, which then accepts only a zero mask-len for an
   absent address. */
static unsigned family_bits(uint8_t family) { return family_bytes(family) * 8; }

/* The address bytes of an EID or a locator: both are kept as the
 * database keeps addresses (IPv4 a host-order number). */
static void addr_wire(const struct prefix *p, uint8_t out[16])
{
    /* The conversion goes into a copy, so the caller's prefix keeps its database form. Only the
       family's 4 or 16 bytes of out are written. */
    struct prefix w;
    ov_lisp_prefix_to_wire(p, &w);
    memcpy(out, w.u.val, family_bytes(p->family));
}

/* Converts in place: the same prefix is both source and destination. */
static void addr_from_wire(struct prefix *p) { ov_lisp_prefix_from_wire(p, p); }

/* AFI and address: 2, 6 or 18 bytes; 0 for a family we do not carry. */
static unsigned afi_put(struct ov_wr *w, uint8_t family, const uint8_t bytes[16])
{
    size_t at = ov_wr_pos(w);
    if (family == 0) {
        ov_wr_u16(w, OV_LISP_AFI_NONE);
    } else if (family == AF_INET) {
        ov_wr_u16(w, OV_LISP_AFI_IPV4);
        ov_wr_bytes(w, bytes, 4);
    } else if (family == AF_INET6) {
        ov_wr_u16(w, OV_LISP_AFI_IPV6);
        ov_wr_bytes(w, bytes, 16);
    } else {
        /* Marks the writer as failed instead of returning an error. emit refuses a failed writer,
           so the callers need no check of their own. */
        w->failed = 1;
    }
    /* The count is taken from the writer's position, and eid_put adds it to the LCAF Length. */
    return (unsigned)(ov_wr_pos(w) - at);
}

/* Appends what a local writer built: whole or not at all. */
static int emit(struct stream *s, const struct ov_wr *w)
{
    /* Room is checked before anything is put, so a piece that does not fit leaves the stream as it
       was. */
    if (!ov_wr_ok(w) || stream_get_size(s) - stream_put_position(s) < ov_wr_pos(w))
        return -1;
    return stream_put(s, w->data, (uint32_t)ov_wr_pos(w)) == (int)ov_wr_pos(w) ? (int)ov_wr_pos(w) : -1;
}

/* Writes an EID in its shortest form: a plain AFI and address for instance 0, the Instance-ID LCAF
   around them otherwise. A NULL eid becomes AFI 0, which can stand inside the LCAF as well. */
static void eid_put(struct ov_wr *w, uint32_t instance, const struct prefix *eid)
{
    uint8_t bytes[16] = {0};
    uint8_t family = eid ? eid->family : 0;
    if (family)
        addr_wire(eid, bytes);
    if (instance == 0) {
        afi_put(w, family, bytes);
        return;
    }
    /* Instance-ID LCAF (RFC 8060 4.1): its Length counts from the
     * Instance ID on, the inner address included. */
    ov_wr_u16(w, OV_LISP_AFI_LCAF);
    ov_wr_u8(w, 0);
    ov_wr_u8(w, 0);
    ov_wr_u8(w, OV_LISP_LCAF_INSTANCE_ID);
    ov_wr_u8(w, 0);
    /* The Length is not known until the inner address is written, so its place is remembered and a
       zero holds it. */
    size_t length_at = ov_wr_pos(w);
    ov_wr_u16(w, 0);
    ov_wr_u32(w, instance);
    unsigned inner = afi_put(w, family, bytes);
    /* The 4 is the Instance ID itself. An IPv4 EID gives 4 + 6 = 10, an IPv6 one 4 + 18 = 22, and
       an absent one 4 + 2 = 6. */
    ov_wr_u16_at(w, length_at, (uint16_t)(4 + inner));
}

int ov_lisp_eid_afi_lcaf_encode(struct stream *s, uint32_t instance, const struct prefix *eid)
{
    /* Room for the longest form: the LCAF head, then a 2-byte AFI and 16 bytes of IPv6 address. */
    uint8_t b[OV_LISP_LCAF_HEAD + 18];
    struct ov_wr w;
    ov_wr_init(&w, b, sizeof b);
    eid_put(&w, instance, eid);
    return emit(s, &w);
}

/* Takes the address in network order and writes its bytes as they stand, unlike the EID encoder,
   which converts from the database's form. Passing a database IPv4 address here would send its
   bytes in host order. */
int ov_lisp_rloc_afi_encode(struct stream *s, const struct prefix *addr)
{
    uint8_t b[18];
    struct ov_wr w;
    ov_wr_init(&w, b, sizeof b);
    afi_put(&w, addr->family, addr->u.val);
    return emit(s, &w);
}

/* ---- headers ----------------------------------------------------------------------------- */

int ov_lisp_ecm_hdr_encode(struct stream *s)
{
    uint8_t b[OV_LISP_ECM_HDR];
    struct ov_wr w;
    ov_wr_init(&w, b, sizeof b);
    /* The message type fills the top four bits of the first byte, where ov_lisp_ecm_finish looks
       for it; the bits below go out as zero. */
    ov_wr_u32(&w, (uint32_t)OV_LISP_PKT_ECM << 28);
    return emit(s, &w);
}

/* Writes just the first four bytes of the message, with a zero Record Count.
   ov_lisp_map_notify_encode then lays the register's own count and the rest of its bytes over and
   after them. */
int ov_lisp_map_notify_hdr_encode(struct stream *s)
{
    uint8_t b[4];
    struct ov_wr w;
    ov_wr_init(&w, b, sizeof b);
    ov_wr_u32(&w, (uint32_t)OV_LISP_PKT_MAP_NOTIFY << 28);
    return emit(s, &w);
}

/* Appends the inner IP header with its lengths and checksum still zero, since the payload is not
   written yet. Once the whole message is in place, ov_lisp_ecm_finish must fill them in. Both
   addresses are in database form and must share one family that the codec carries. */
int ov_lisp_inner_ip_hdr_encode(struct stream *s, const struct prefix *source, const struct prefix *destination)
{
    if (source->family != destination->family || !family_bytes(source->family))
        return -1;
    uint8_t src[16], dst[16], b[OV_LISP_IPV6_HDR];
    addr_wire(source, src);
    addr_wire(destination, dst);
    struct ov_wr w;
    ov_wr_init(&w, b, sizeof b);
    if (source->family == AF_INET) {
        /* Version 4 and a header of five 32-bit words, so 20 bytes without options.
           ov_lisp_ecm_finish counts on that fixed length to find the UDP header. */
        ov_wr_u8(&w, 0x45);
        ov_wr_u8(&w, OV_LISP_INNER_TOS);
        ov_wr_u16(&w, 0); /* total length: ov_lisp_ecm_finish */
        ov_wr_u32(&w, 0); /* identification, flags, fragment offset */
        ov_wr_u8(&w, OV_LISP_INNER_TTL);
        ov_wr_u8(&w, IPPROTO_UDP);
        /* The header checksum, which also waits for ov_lisp_ecm_finish because it covers the total
           length. */
        ov_wr_u16(&w, 0);
        ov_wr_bytes(&w, src, 4);
        ov_wr_bytes(&w, dst, 4);
    } else {
        /* Version 6 in the top four bits; traffic class and flow label stay zero. */
        ov_wr_u32(&w, 6u << 28);
        ov_wr_u16(&w, 0); /* payload length: ov_lisp_ecm_finish */
        ov_wr_u8(&w, IPPROTO_UDP);
        ov_wr_u8(&w, OV_LISP_INNER_TTL);
        ov_wr_bytes(&w, src, 16);
        ov_wr_bytes(&w, dst, 16);
    }
    return emit(s, &w);
}

int ov_lisp_udp_hdr_encode(struct stream *s, uint16_t source_port, uint16_t destination_port)
{
    uint8_t b[OV_LISP_UDP_HDR];
    struct ov_wr w;
    ov_wr_init(&w, b, sizeof b);
    ov_wr_u16(&w, source_port);
    ov_wr_u16(&w, destination_port);
    /* Length and checksum together, both filled in by ov_lisp_ecm_finish. */
    ov_wr_u32(&w, 0);
    return emit(s, &w);
}

/* ---- locators and records ------------------------------------------------------------------ */

uint32_t ov_lisp_locator_record_len_get(const struct ov_lisp_locator *locator)
{
    /* Eight fixed bytes (four priorities and weights, two of flags, two of AFI) and the address: 8
       + 16 = 24 or 8 + 4 = 12. ov_lisp_mapping_record_encode relies on this to tell whether a
       locator still fits. */
    return locator->addr.family == AF_INET6 ? 24 : 12;
}

uint32_t ov_lisp_record_eid_len_get(uint32_t instance, const struct prefix *eid)
{
    return (eid->family == AF_INET6 ? 28 : 16) + (instance ? 8 : 0);
}

uint32_t ov_lisp_record_len_get(uint32_t instance, const struct prefix *eid, struct list *locators)
{
    uint32_t n = (eid->family == AF_INET6 ? 30 : 18) + (instance ? 8 : 0);
    if (locators) {
        for (struct listnode *i = locators->head; i != NULL; i = i->next)
            n += ov_lisp_locator_record_len_get(i->data);
    }
    return n;
}

/* Appends one locator and returns its length, or -1 with nothing appended. In a probe reply the
   flags are R alone, whatever the locator's own flags and the probed argument say; otherwise L and
   R follow the locator and P follows the argument. */
int ov_lisp_locator_encode(struct stream *s, const struct ov_lisp_locator *locator, int probe_reply, int probed)
{
    uint16_t flags;
    if (probe_reply) {
        flags = OV_LISP_LOC_WIRE_R;
    } else {
        flags = (uint16_t)(((locator->flags & OV_LISP_LOCATOR_F_LOCAL) ? OV_LISP_LOC_WIRE_L : 0) |
                           ((locator->flags & OV_LISP_LOCATOR_F_REACHABLE) ? OV_LISP_LOC_WIRE_R : 0) |
                           (probed ? OV_LISP_LOC_WIRE_P : 0));
    }
    uint8_t b[24];
    struct ov_wr w;
    ov_wr_init(&w, b, sizeof b);
    ov_wr_u8(&w, locator->priority);
    ov_wr_u8(&w, locator->weight);
    ov_wr_u8(&w, locator->mpriority);
    ov_wr_u8(&w, locator->mweight);
    ov_wr_u16(&w, flags);
    /* Refused here because afi_put would take family 0 as AFI 0 and write a locator without an
       address. */
    if (!family_bytes(locator->addr.family))
        return -1;
    uint8_t bytes[16];
    addr_wire(&locator->addr, bytes);
    afi_put(&w, locator->addr.family, bytes);
    return emit(s, &w);
}

/* Appends a whole mapping record, its head first and then as many locators as the count byte and
   the packet limit allow, and returns the bytes added. On -1 the part already written may remain
   in the stream, so the caller cannot go on with that packet. */
int ov_lisp_mapping_record_encode(struct stream *s, uint32_t instance, uint32_t ttl, uint16_t map_version,
                                  const struct prefix *eid, struct list *locators, uint16_t act_word,
                                  int probe_reply, int probed, uint8_t rsvd)
{
    uint32_t start = stream_put_position(s);
    uint32_t count = locators ? locators->count : 0;
    /* The wire's Locator Count is one byte, so a longer list is cut to its first 255 locators. */
    if (count > UINT8_MAX)
        count = UINT8_MAX;
    /* The 10 bytes are the record's fixed part: TTL 4, locator count 1, mask-len 1, action word 2
       and map version 2. */
    uint8_t b[10 + OV_LISP_LCAF_HEAD + 18];
    struct ov_wr w;
    ov_wr_init(&w, b, sizeof b);
    ov_wr_u32(&w, ttl);
    ov_wr_u8(&w, (uint8_t)count);
    ov_wr_u8(&w, eid->prefixlen);
    ov_wr_u16(&w, act_word);
    /* The reserved bits share a 16-bit word with the 12-bit version: rsvd 1 and version 0x234 give
       0x1234. Higher bits of either are masked off so that they cannot spill into the other. */
    ov_wr_u16(&w, (uint16_t)((rsvd & 0x0f) << 12 | (map_version & 0x0fff)));
    eid_put(&w, instance, eid);
    if (emit(s, &w) < 0)
        return -1;
    uint32_t written = 0;
    for (struct listnode *n = locators ? locators->head : NULL; n != NULL && written < count; n = n->next) {
        const struct ov_lisp_locator *l = n->data;
        /* The position is that of the whole stream, so the limit holds for the packet and not for
           this record alone. The first locator that does not fit ends the list, even if a shorter
           one follows. */
        if (stream_put_position(s) + ov_lisp_locator_record_len_get(l) > OV_LISP_PKT_MAX)
            break;
        if (ov_lisp_locator_encode(s, l, probe_reply, probed) < 0)
            return -1;
        written++;
    }
    /* The head went out with the expected count. If the list was cut short, the byte is corrected:
       with 10 expected and 7 written it becomes 7, and a reader does not take the next record for
       locators. */
    if (written != count)
        stream_putc_at(s, start + REC_LOCATOR_COUNT, (uint8_t)written);
    return (int)(stream_put_position(s) - start);
}

/* Appends the EID record of a Map-Request: a reserved byte, the mask-len, then the EID in the form
   eid_put chooses. mask-len comes from the prefix itself, so a covering prefix can be asked for. */
int ov_lisp_eid_record_encode(struct stream *s, uint32_t instance, const struct prefix *eid)
{
    uint8_t b[2 + OV_LISP_LCAF_HEAD + 18];
    struct ov_wr w;
    ov_wr_init(&w, b, sizeof b);
    ov_wr_u8(&w, 0);
    ov_wr_u8(&w, eid->prefixlen);
    eid_put(&w, instance, eid);
    return emit(s, &w);
}

int ov_lisp_register_record_encode(struct stream *s, uint32_t instance, const struct ov_lisp_local_view *local,
                                   const struct prefix *eid, struct list *locators)
{
    /* The TTL is the local view's, the map version is 0, and with both probe arguments 0 the
       locators carry their own L and R flags. */
    return ov_lisp_mapping_record_encode(s, instance, local->ttl, 0, eid, locators, OV_LISP_ACT_A_WORD, 0, 0, 0);
}

/* ---- Map-Request ---------------------------------------------------------------------------------- */

static int is_link_local6(const struct prefix *p)
{
    /* Tests for fe80::/10 on network-order bytes. The mask keeps the top two bits of the second
       byte, so fe80 to febf match while fec0 does not (0xc0 & 0xc0 is 0xc0). */
    return p->family == AF_INET6 && p->u.val[0] == 0xfe && (p->u.val[1] & 0xc0) == 0x80;
}

/* Interface addresses are network-order bytes; the compare takes IPv4 as
 * the database's number. */
static int rloc_order_cmp(void *a, void *b)
{
    /* Each side is converted into a copy, so the listed addresses stay in network order for
       ov_lisp_rloc_afi_encode. */
    struct prefix x, y;
    ov_lisp_prefix_from_wire(a, &x);
    ov_lisp_prefix_from_wire(b, &y);
    return ov_lisp_addr_compare(&x, &y);
}

/* Compares directly, without the conversion of rloc_order_cmp, because a locator's address is
   already in database form. */
static int locator_cmp(void *a, void *b)
{
    return ov_lisp_addr_compare(&((struct ov_lisp_locator *)a)->addr, &((struct ov_lisp_locator *)b)->addr);
}

/* Collects the router's usable interface addresses into out, sorted and without duplicates, in
   network order and at most max of them. Returns how many there are, 0 if the router has no
   interfaces to look at. */
uint32_t ov_lisp_router_rlocs_gather(struct ov_lisp_router *r, struct prefix *out, uint32_t max)
{
    if (!r || !r->gen || !r->gen->ifaces)
        return 0;
    /* The array is the storage and the list only orders pointers into it. The list has no del
       function, so its elements are not its own to free. */
    struct prefix found[OV_LISP_IRC_MAX];
    struct list order = {.cmp = rloc_order_cmp};
    uint32_t n = 0;
    struct listnode *i, *j;
    struct ov_gen_iface *g;
    struct connected *c;
    LIST_LOOP(r->gen->ifaces, g, i)
    {
        if (!g->ifp || !g->ifp->connected)
            continue;
        LIST_LOOP(g->ifp->connected, c, j)
        {
            /* Leaves the inner loop only. n does not go down again, so each later interface stops
               at its first address too. The second bound protects found when max is larger than
               the array. */
            if (n >= max || n >= OV_LISP_IRC_MAX)
                break;
            /* A link-local address means nothing beyond its own link, so it cannot tell a remote
               party where to reply. */
            if (!c->address || !family_bytes(c->address->family) || is_link_local6(c->address))
                continue;
            found[n] = *c->address;
            /* The interface's subnet length is replaced by the full one, for instance /24 by /32,
               as the RLOC stands for the one address. */
            found[n].prefixlen = (uint8_t)family_bits(found[n].family);
            /* A duplicate leaves its slot to the next address. */
            if (ov_lisp_rloc_list_insert_sorted(&order, &found[n]) == NULL)
                n++;
        }
    }
    /* Copying follows the list, so out is in address order and not in the order of the interfaces. */
    uint32_t k = 0;
    struct prefix *p;
    LIST_LOOP(&order, p, i)
    {
        out[k++] = *p;
    }
    list_remove_all(&order);
    return k;
}

/* Appends a Map-Request for one EID: head, source EID, ITR-RLOCs, the EID record and, if wanted, a
   mapping record of the local EIDs. Returns the bytes added. A -1 can leave part of the message in
   the stream. */
int ov_lisp_map_request_encode(struct stream *s, const struct ov_lisp_map_request_args *args)
{
    uint32_t start = stream_put_position(s);
    const struct ov_lisp_local_view *local = args->local;
    /* The reply record is built from the local view, so without one the M bit stays clear even if
       the caller asked for it. The bit and the record must go together, since a decoder reads a
       record whenever M is set. */
    int with_record = local && (args->flags & OV_LISP_MREQ_WANT_REPLY_RECORD);
    uint8_t b[OV_LISP_MREQ_HEAD];
    struct ov_wr w;
    ov_wr_init(&w, b, sizeof b);
    ov_wr_u8(&w, (uint8_t)(OV_LISP_PKT_MAP_REQUEST << 4 | (with_record ? OV_LISP_MREQ_M : 0) |
                           ((args->flags & OV_LISP_MREQ_WANT_PROBE) ? OV_LISP_MREQ_P : 0)));
    ov_wr_u8(&w, 0);
    ov_wr_u8(&w, 0); /* IRC, once the ITR-RLOCs are written */
    /* Record Count: args holds a single EID, and exactly one EID record is written below. */
    ov_wr_u8(&w, 1);
    ov_wr_u64(&w, args->nonce);
    if (emit(s, &w) < 0 || ov_lisp_eid_afi_lcaf_encode(s, args->instance, local ? &local->first : NULL) < 0)
        return -1;

    struct prefix rlocs[OV_LISP_IRC_MAX];
    /* Stays 0 when the local view does not ask for interface RLOCs; the sending interface's
       address is then the only candidate. */
    uint32_t n = 0;
    if (!local || (local->flags & OV_LISP_LOCAL_F_IFACE_RLOCS)) {
        /* A list the caller already gathered is used as it is, cut to OV_LISP_IRC_MAX, which
           spares the walk over the interfaces. It must be in network order, as the gathered ones
           are. */
        if (args->rlocs) {
            for (n = 0; n < args->rloc_count && n < OV_LISP_IRC_MAX; n++)
                rlocs[n] = args->rlocs[n];
        } else {
            n = ov_lisp_router_rlocs_gather(args->router, rlocs, OV_LISP_IRC_MAX);
        }
    }
    /* IRC counts ITR-RLOCs minus one, so a request cannot carry none: the
     * sending interface answers for the router then. */
    if (n == 0 && args->iface_addr && family_bytes(args->iface_addr->family))
        rlocs[n++] = *args->iface_addr;
    for (uint32_t i = 0; i < n; i++) {
        if (ov_lisp_rloc_afi_encode(s, &rlocs[i]) < 0)
            return -1;
    }
    /* Written through the remembered start, since the message need not begin the stream. Three
       ITR-RLOCs give an IRC of 2. */
    stream_putc_at(s, start + MSG_IRC, (uint8_t)(n ? n - 1 : 0));

    if (ov_lisp_eid_record_encode(s, args->instance, &args->eid) < 0)
        return -1;
    if (with_record) {
        /* The record's locators in address order, each once. */
        struct list order = {.cmp = locator_cmp};
        struct listnode *i;
        struct ov_lisp_locator *l;
        int rc = 0;
        if (local->locators) {
            LIST_LOOP(local->locators, l, i)
            {
                (void)ov_lisp_rloc_list_insert_sorted(&order, l);
            }
        }
        /* The temporary list only borrows the locators from the local view, so emptying it
           afterwards leaves them alone. rc is looked at after that, so that a failed encode does
           not keep the nodes. */
        rc = ov_lisp_mapping_record_encode(s, args->instance, local->ttl, 0, &local->first, &order,
                                           OV_LISP_ACT_A_WORD, 0, 0, 0);
        list_remove_all(&order);
        if (rc < 0)
            return -1;
    }
    return (int)(stream_put_position(s) - start);
}

/* ---- Map-Register and Map-Notify ------------------------------------------------------------- */

static struct list *register_locators(const struct ov_lisp_local_view *local, struct ov_lisp_map_register_pos *pos)
{
    /* Picks the locators for the EID at pos->current. Without a database every EID has the local
       view's own; with one, an EID outside all its ranges falls back to them. */
    if (!pos->db)
        return local->locators;
    /* Consecutive EIDs tend to lie in the same range, so the last one found is tried before
       searching again. pos->run is followed here without a new lookup, and since pos outlives the
       call, that range must still exist when the next packet is built. */
    if (pos->run && ov_lisp_addr_belong_to_range(&pos->run->start, pos->run->count, &pos->current) >= 0)
        return pos->run->set->locators;
    pos->run = ov_lisp_db_find_range(pos->db, &pos->current);
    return pos->run ? pos->run->set->locators : local->locators;
}

/* Builds one signed Map-Register from where pos stands and moves pos past the EIDs it holds, so
   repeated calls with the same pos walk through the whole local range. Returns the message's
   length or -1. */
int ov_lisp_map_register_encode(struct stream *s, uint32_t instance, const struct ov_lisp_local_view *local,
                                const struct ov_lisp_ms_mr *ms, struct ov_lisp_map_register_pos *pos)
{
    uint32_t start = stream_put_position(s);
    /* While quick registers remain, either notify flag asks for a Map-Notify; after that only the
       ALWAYS flag does. */
    int notify = local->quick_left > 0
                     ? (local->flags & (OV_LISP_LOCAL_F_NOTIFY_QUICK | OV_LISP_LOCAL_F_NOTIFY_ALWAYS)) != 0
                     : (local->flags & OV_LISP_LOCAL_F_NOTIFY_ALWAYS) != 0;
    uint8_t which = 0, data_len = 0, key_len = 0;
    uint8_t key[OV_LISP_MS_MR_KEY_ROOM];
    ov_lisp_ms_mr_auth_get(ms, &which, &data_len, key, &key_len);

    /* Sized for the longer of the two digests, SHA-256's; the message may use less, as data_len
       says. */
    uint8_t b[OV_LISP_AUTH_OFFSET + OV_SHA256_HASH_SIZE];
    struct ov_wr w;
    ov_wr_init(&w, b, sizeof b);
    ov_wr_u8(&w, (uint8_t)(OV_LISP_PKT_MAP_REGISTER << 4 |
                           ((local->flags & OV_LISP_LOCAL_F_PROXY_REPLY) ? OV_LISP_MREG_P : 0)));
    ov_wr_u8(&w, 0);
    ov_wr_u8(&w, notify ? OV_LISP_MREG_M : 0);
    ov_wr_u8(&w, 0); /* Record Count, once the records are written */
    ov_wr_u64(&w, 0); /* RFC 6833: the nonce of a Map-Register is zero */
    ov_wr_u16(&w, which == OV_SHA256 ? OV_LISP_AUTH_KEY_ID_SHA256 : OV_LISP_AUTH_KEY_ID_SHA1);
    /* ov_lisp_auth_sign reads this length back from the finished message to know how much of the
       digest to store. */
    ov_wr_u16(&w, data_len);
    /* Keeps the place of the authentication data, which ov_lisp_auth_sign fills once the records
       are in. */
    ov_wr_bytes(&w, NULL, data_len);
    if (emit(s, &w) < 0)
        return -1;

    /* The comparison keeps the unsigned subtraction from wrapping when everything is registered.
       With a count of 100, 90 registered and max_records 20, left is 10 and so is n. */
    uint32_t left = pos->registered < local->count ? local->count - pos->registered : 0;
    uint32_t n = local->max_records < left ? local->max_records : left;
    uint32_t records = 0;
    for (; records < n; records++) {
        struct list *locators = register_locators(local, pos);
        uint32_t used = stream_put_position(s);
        if (used > OV_LISP_PKT_MAX || ov_lisp_record_len_get(instance, &pos->current, locators) > OV_LISP_PKT_MAX - used) {
            ov_lisp_log(7, "Maximum %d records allowed in a Map Register packet\n", (int)records);
            /* pos still stands on the EID that did not fit, so the next call begins with it. */
            break;
        }
        if (ov_lisp_register_record_encode(s, instance, local, &pos->current, locators) < 0)
            return -1;
        /* The increment writes to a separate prefix and is copied back, which keeps its input and
           output apart. */
        struct prefix next;
        ov_lisp_prefix_increment_by(&pos->current, 1, &next);
        pos->current = next;
        pos->registered++;
    }
    /* Must precede the signing: the digest covers the whole message, this count included. */
    stream_putc_at(s, start + MSG_RECORD_COUNT, (uint8_t)records);
    if (ov_lisp_auth_sign(s->data + start, stream_put_position(s) - start, which, key, key_len) < 0)
        return -1;
    memset(key, 0, sizeof key);
    return (int)(stream_put_position(s) - start);
}

/* Turns a received Map-Register into its Map-Notify: the first three bytes are new, and the rest,
   from the Record Count through the nonce to the last record, is copied and signed again with the
   given key. The result is as long as the register. */
int ov_lisp_map_notify_encode(struct stream *s, const uint8_t *reg, uint32_t reg_len, int which, const uint8_t *key,
                              uint8_t key_len)
{
    if (reg_len < OV_LISP_AUTH_OFFSET)
        return -1;
    uint32_t start = stream_put_position(s);
    if (stream_get_size(s) - start < reg_len || ov_lisp_map_notify_hdr_encode(s) < 0)
        return -1;
    /* Steps back onto the header's fourth byte, so that the register's Record Count replaces the
       zero written there and the copy runs on from it. */
    stream_set_put_position(s, start + MSG_RECORD_COUNT);
    stream_put(s, reg + MSG_RECORD_COUNT, reg_len - MSG_RECORD_COUNT);
    uint8_t *msg = s->data + start;
    uint32_t alen = (uint32_t)msg[AUTH_LEN] << 8 | msg[AUTH_LEN + 1];
    /* The length comes from the received message, so it is held against reg_len before the
       clearing below uses it. */
    if (OV_LISP_AUTH_OFFSET + alen > reg_len)
        return -1;
    memset(msg + OV_LISP_AUTH_OFFSET, 0, alen);
    if (ov_lisp_auth_sign(msg, reg_len, which, key, key_len) < 0)
        return -1;
    return (int)reg_len;
}

/* ---- authentication data ------------------------------------------------------------------------- */

/* A router signs and checks with one key for long stretches (every
 * Map-Register and Map-Notify of a table): each thread keeps the pads of
 * the last key it used. */
static __thread struct {
    /* Zero until a first key has been prepared, and zero again if preparing a new one fails. The
       struct is per thread, so no lock is needed. */
    int valid;
    int which;
    uint8_t key_len;
    /* 255 is the largest length a uint8_t can express, so each key the functions accept fits. */
    uint8_t key[255];
    struct hmac_key pads;
} last_key;

/* Computes the keyed digest of text, reusing this thread's prepared pads if the algorithm and key
   are those of its last call. Returns OV_SHA_SUCCESS or the hash library's error code. */
int ov_lisp_hmac(int which, const uint8_t *text, uint32_t length, const uint8_t *key, uint8_t key_len,
                 uint8_t digest[OV_USHA_MAX_HASH_SIZE])
{
    /* hmac_key_compute takes the length as an int, so a larger one is refused before the cast. A
       NULL key passes only with length 0. */
    if (length > INT32_MAX || (key_len && !key))
        return OV_SHA_BAD_PARAM;
    /* The lengths are compared first, so memcmp sees only keys of equal length. The algorithm
       counts too, as the same key gives different pads under another hash. */
    if (!last_key.valid || last_key.which != which || last_key.key_len != key_len ||
        memcmp(last_key.key, key, key_len) != 0) {
        /* Cleared before the pads are overwritten: if the preparation fails, the old key's fields
           are still there and would otherwise match pads that no longer belong to them. */
        last_key.valid = 0;
        int rc = hmac_key_prepare(&last_key.pads, which, key, key_len);
        if (rc != OV_SHA_SUCCESS)
            return rc;
        last_key.which = which;
        last_key.key_len = key_len;
        memcpy(last_key.key, key, key_len);
        last_key.valid = 1;
    }
    return hmac_key_compute(&last_key.pads, text, (int)length, digest);
}

/* Signs a complete message in place, taking the length of the authentication data from the
   message's own field. It must run after the last change to the message. Returns 0, or -1 if the
   lengths do not fit or the digest fails. */
int ov_lisp_auth_sign(uint8_t *msg, uint32_t length, int which, const uint8_t *key, uint8_t key_len)
{
    if (length < OV_LISP_AUTH_OFFSET)
        return -1;
    uint32_t alen = (uint32_t)msg[AUTH_LEN] << 8 | msg[AUTH_LEN + 1];
    /* The field must end within the message and must not ask for more bytes than the hash yields.
       The subtraction cannot wrap, as length was checked above. */
    if (alen > length - OV_LISP_AUTH_OFFSET || (int)alen > usha_hash_size(which))
        return -1;
    /* The digest is defined over the message with this field zero, and ov_lisp_auth_check clears
       it in the same way. */
    memset(msg + OV_LISP_AUTH_OFFSET, 0, alen);
    uint8_t digest[OV_USHA_MAX_HASH_SIZE];
    if (ov_lisp_hmac(which, msg, length, key, key_len, digest) != OV_SHA_SUCCESS)
        return -1;
    /* A field shorter than the hash takes the digest's leading bytes. */
    memcpy(msg + OV_LISP_AUTH_OFFSET, digest, alen);
    return 0;
}

/* Checks a received message's authentication data by computing the digest anew and comparing. It
   writes to msg: once the lengths have passed, the field is left zeroed, on success as well as on
   a mismatch. */
int ov_lisp_auth_check(uint8_t *msg, uint32_t length, int which, uint8_t data_len, const uint8_t *key,
                       uint8_t key_len)
{
    struct ov_rd r;
    ov_rd_init(&r, msg, length);
    uint32_t alen = ov_rd_u16_at(&r, AUTH_LEN);
    const uint8_t *field = ov_rd_ptr_at(&r, OV_LISP_AUTH_OFFSET, alen);
    /* One test covers both reads: a message too short for the length field or for the data it
       announces ends here. */
    if (!ov_rd_ok(&r) || !field)
        return OV_LISP_AUTH_SHORT;
    /* The sender's length must be exactly what the caller expects for the key, so a sender cannot
       shorten the comparison. The second condition keeps the copy below within its buffer. */
    if (alen != data_len || (int)alen > usha_hash_size(which))
        return OV_LISP_AUTH_BAD_LEN;
    uint8_t received[OV_USHA_MAX_HASH_SIZE], digest[OV_USHA_MAX_HASH_SIZE];
    /* The received digest is saved before its field is cleared for the computation. */
    memcpy(received, field, alen);
    memset(msg + OV_LISP_AUTH_OFFSET, 0, alen);
    /* A digest that could not be computed counts as a mismatch, so the message is refused either
       way. */
    if (ov_lisp_hmac(which, msg, length, key, key_len, digest) != OV_SHA_SUCCESS ||
        !ov_sha_digest_equal(digest, received, alen)) {
        ov_lisp_log(2, "Auth data in the received map register message does not\nmatch with calculated auth data, "
                       "Discarding packet\n");
        return OV_LISP_AUTH_MISMATCH;
    }
    return OV_LISP_AUTH_OK;
}

/* ---- inner headers of an ECM ------------------------------------------------------------------------ */

static uint16_t udp_sum_of(const uint8_t *udp, uint32_t udp_len, const uint8_t *ip, uint8_t family)
{
    /* UDP's checksum also covers the addresses of the IP header, which lie at different offsets
       and have different lengths in the two families. Over a datagram that carries its correct
       checksum the result is 0. */
    return family == AF_INET ? udp_checksum(udp, udp_len, ip + IP4_SRC, ip + IP4_DST, 4)
                             : udp_checksum(udp, udp_len, ip + IP6_SRC, ip + IP6_DST, 16);
}

/* Fills in the inner lengths and checksums that the header encoders left zero. It takes the
   complete message, from the ECM header to the last payload byte, and must be called after the
   last change to it. */
int ov_lisp_ecm_finish(uint8_t *ecm, uint32_t length)
{
    /* The smallest possible case is IPv4, and passing it makes the version byte readable. The
       limit is tested again below with the header length of the family actually found. */
    if (length < OV_LISP_ECM_HDR + OV_LISP_IPV4_HDR + OV_LISP_UDP_HDR || ecm[0] >> 4 != OV_LISP_PKT_ECM)
        return -1;
    uint8_t *ip = ecm + OV_LISP_ECM_HDR;
    uint8_t family = ip[0] >> 4 == 4 ? AF_INET : ip[0] >> 4 == 6 ? AF_INET6 : 0;
    uint32_t ip_len = family == AF_INET ? OV_LISP_IPV4_HDR : OV_LISP_IPV6_HDR;
    if (!family || length < OV_LISP_ECM_HDR + ip_len + OV_LISP_UDP_HDR)
        return -1;
    uint32_t inner = length - OV_LISP_ECM_HDR;
    uint8_t *udp = ip + ip_len;
    uint32_t udp_len = inner - ip_len;
    /* The inner length fields have 16 bits, so a larger message is refused instead of being cut by
       the casts. */
    if (inner > UINT16_MAX)
        return -1;
    struct ov_wr w;
    ov_wr_init(&w, ecm, length);
    size_t ip_at = OV_LISP_ECM_HDR, udp_at = OV_LISP_ECM_HDR + ip_len;
    /* With 96 inner bytes, IPv4 gets a total length of 96 and a UDP length of 96 - 20 = 76. IPv6
       does not count its own header, so payload and UDP length are both 96 - 40 = 56. */
    if (family == AF_INET) {
        ov_wr_u16_at(&w, ip_at + IP4_TOTAL_LEN, (uint16_t)inner);
        /* The checksum covers its own field, which must be zero while the sum is taken. The total
           length has to be in place by then too. */
        ov_wr_u16_at(&w, ip_at + IP4_CHECKSUM, 0);
        ov_wr_u16_at(&w, ip_at + IP4_CHECKSUM, in_checksum(ip, OV_LISP_IPV4_HDR));
    } else {
        ov_wr_u16_at(&w, ip_at + IP6_PAYLOAD_LEN, (uint16_t)udp_len);
    }
    ov_wr_u16_at(&w, udp_at + UDP_LEN, (uint16_t)udp_len);
    /* Cleared for the same reason as the IP checksum, and after the UDP length, which the sum
       covers. */
    ov_wr_u16_at(&w, udp_at + UDP_CHECKSUM, 0);
    uint16_t sum = udp_sum_of(udp, udp_len, ip, family);
    /* A computed zero goes out as all ones: zero means "no checksum". */
    ov_wr_u16_at(&w, udp_at + UDP_CHECKSUM, sum ? sum : 0xffff);
    return ov_wr_ok(&w) ? 0 : -1;
}

/* Validates the inner IP and UDP headers of a received ECM without changing it. family and
   lisp_offset, the place of the inner LISP message, are set only when OV_LISP_ECM_OK is returned. */
int ov_lisp_ecm_check(const uint8_t *ecm, uint32_t length, uint8_t *family, uint32_t *lisp_offset)
{
    struct ov_rd r;
    ov_rd_init(&r, ecm, length);
    uint8_t version = ov_rd_u8_at(&r, OV_LISP_ECM_HDR) >> 4;
    if (!ov_rd_ok(&r))
        return OV_LISP_ECM_SHORT;
    uint32_t ip_len;
    uint8_t fam;
    const uint8_t *ip;
    if (version == 4) {
        fam = AF_INET;
        /* The low four bits count 32-bit words, so options are accepted: a value of 6 means 24
           bytes and moves the UDP header along. */
        ip_len = (uint32_t)(ov_rd_u8_at(&r, OV_LISP_ECM_HDR) & 0x0f) * 4;
        /* At least a full basic header is requested even if the packet claims less. The protocol
           byte is then readable, and a too small header length is reported as a bad header, not as
           a short packet. */
        ip = ov_rd_ptr_at(&r, OV_LISP_ECM_HDR, ip_len < OV_LISP_IPV4_HDR ? OV_LISP_IPV4_HDR : ip_len);
        if (!ip)
            return OV_LISP_ECM_SHORT;
        if (ip_len < OV_LISP_IPV4_HDR || ip[IP4_PROTOCOL] != IPPROTO_UDP)
            return OV_LISP_ECM_BAD_IP;
        /* Summed with the stored checksum included, an intact header gives 0. */
        if (in_checksum(ip, ip_len) != 0)
            return OV_LISP_ECM_BAD_IP_SUM;
    } else if (version == 6) {
        fam = AF_INET6;
        ip_len = OV_LISP_IPV6_HDR;
        ip = ov_rd_ptr_at(&r, OV_LISP_ECM_HDR, ip_len);
        if (!ip)
            return OV_LISP_ECM_SHORT;
        /* UDP must follow directly; extension headers are not walked. */
        if (ip[IP6_NEXT_HEADER] != IPPROTO_UDP)
            return OV_LISP_ECM_BAD_IP;
    } else {
        return OV_LISP_ECM_BAD_IP;
    }
    size_t udp_at = OV_LISP_ECM_HDR + ip_len;
    uint16_t udp_len = ov_rd_u16_at(&r, udp_at + UDP_LEN);
    uint16_t sum = ov_rd_u16_at(&r, udp_at + UDP_CHECKSUM);
    if (!ov_rd_ok(&r))
        return OV_LISP_ECM_SHORT;
    /* Bounded by the UDP length and not by the packet's end, so bytes after the datagram are
       tolerated and stay out of the checksum. */
    const uint8_t *udp = ov_rd_ptr_at(&r, udp_at, udp_len);
    if (udp_len < OV_LISP_UDP_HDR || !udp)
        return OV_LISP_ECM_SHORT;
    /* A zero field means that the sender computed no checksum, and it is accepted for both
       families. */
    if (sum != 0 && udp_sum_of(udp, udp_len, ip, fam) != 0)
        return OV_LISP_ECM_BAD_UDP_SUM;
    *family = fam;
    *lisp_offset = (uint32_t)udp_at + OV_LISP_UDP_HDR;
    return OV_LISP_ECM_OK;
}

/* ---- decoded forms ----------------------------------------------------------------------------------- */

static void locator_free(void *locator) { pal_mem_free(MTYPE_OV_LISP_LOCATOR, locator); }

/* Allocates an empty record whose list owns its locators through del. Returns NULL, with nothing
   left allocated, if either part fails. ov_lisp_record_free undoes it. */
struct ov_lisp_record *ov_lisp_record_new(void)
{
    struct ov_lisp_record *r = pal_mem_zalloc(MTYPE_OV_LISP_RECORD, sizeof *r);
    if (!r)
        return NULL;
    r->locators = list_create();
    if (!r->locators) {
        pal_mem_free(MTYPE_OV_LISP_RECORD, r);
        return NULL;
    }
    r->locators->del = locator_free;
    return r;
}

void ov_lisp_record_free(struct ov_lisp_record *record)
{
    if (!record)
        return;
    /* Goes first because the list may hold nodes and locators in the caller's room; clearing
       unlinks those, so that list_destroy finds nothing to free. */
    ov_lisp_record_clear(record);
    list_destroy(record->locators);
    pal_mem_free(MTYPE_OV_LISP_RECORD, record);
}

/* Sets up a record in storage the caller provides, list included. Its counterpart is
   ov_lisp_record_clear; ov_lisp_record_free would hand that storage to the allocator. */
void ov_lisp_record_init(struct ov_lisp_record *record, struct list *locators)
{
    memset(record, 0, sizeof *record);
    memset(locators, 0, sizeof *locators);
    locators->del = locator_free;
    record->locators = locators;
}

void ov_lisp_record_clear(struct ov_lisp_record *record)
{
    if (!record || !record->locators)
        return;
    struct list *l = record->locators;
    /* A del function means heap locators, which the list frees. mapping_record_decode sets it to
       NULL to mark locators it placed in the caller's room. */
    if (l->del) {
        list_remove_all(l);
        return;
    }
    /* Locators and nodes held in the caller's room. */
    l->head = l->tail = NULL;
    l->count = 0;
    /* Restored so that the emptied record can take either kind of locator next time. */
    l->del = locator_free;
}

struct ov_lisp_rloc_prefix *ov_lisp_rloc_prefix_new(void)
{
    return pal_mem_zalloc(MTYPE_OV_LISP_RLOC_PREFIX, sizeof(struct ov_lisp_rloc_prefix));
}

void ov_lisp_rloc_prefix_free(void *entry) { pal_mem_free(MTYPE_OV_LISP_RLOC_PREFIX, entry); }

void ov_lisp_map_request_record_free(void *entry) { pal_mem_free(MTYPE_LISP_MAP_REQUEST_RECORD, entry); }

/* Must run before ov_lisp_map_request_decode, which appends to these lists. Returns -1, with the
   message cleared, if a list cannot be created. */
int ov_lisp_map_request_msg_init(struct ov_lisp_map_request_msg *req)
{
    memset(req, 0, sizeof *req);
    req->itr_rlocs4 = list_create();
    req->itr_rlocs6 = list_create();
    req->records = list_create();
    if (!req->itr_rlocs4 || !req->itr_rlocs6 || !req->records) {
        ov_lisp_map_request_msg_clear(req);
        return -1;
    }
    /* Each list owns its entries from here on, so destroying it frees them. */
    req->itr_rlocs4->del = ov_lisp_rloc_prefix_free;
    req->itr_rlocs6->del = ov_lisp_rloc_prefix_free;
    req->records->del = ov_lisp_map_request_record_free;
    return 0;
}

/* Frees everything a decode collected, the reply record included, and is needed after a dropped
   request too. The lists themselves go and the pointers become NULL, so the message needs a new
   init before it is decoded into again. */
void ov_lisp_map_request_msg_clear(struct ov_lisp_map_request_msg *req)
{
    list_destroy(req->itr_rlocs4);
    list_destroy(req->itr_rlocs6);
    list_destroy(req->records);
    ov_lisp_record_free(req->reply_record);
    memset(req, 0, sizeof *req);
}

/* ---- decoders --------------------------------------------------------------------------------------------- */

/* The texts of the two address decoders where they differ: a Map-Request's
 * addresses take AFI 0; a record's EID prefix does not. */
struct addr_texts {
    int afi_none_ok;
    /* The short_afi pair serves when the leading AFI is cut off, the short_addr pair when the
       address, or the AFI inside an LCAF, is. */
    int short_afi_level;
    const char *short_afi;
    int short_addr_level;
    const char *short_addr;
};

static const struct addr_texts request_addr = {1, 7, "Insufficient data to parse EID Address AFI\n", 2,
                                               "Insufficient data to parse Address AFI\n"};
static const struct addr_texts record_eid = {0, 7, "Insufficient data to parse EID Prefix\n", 2,
                                             "Insufficient data to parse EID Prefix\n"};

/* An address (network order, full prefix length; family 0 for AFI 0)
 * with its instance id when the Instance-ID LCAF wraps it. */
static int addr_read(const uint8_t *data, uint32_t length, const struct addr_texts *t, struct prefix *out,
                     uint32_t *instance)
{
    /* Returns the bytes consumed, which callers add to their position: 2, 6 or 18 for AFI 0, IPv4
       or IPv6, and the LCAF head more if there is one. On -1 out holds no address. */
    struct ov_rd r;
    ov_rd_init(&r, data, length);
    memset(out, 0, sizeof *out);
    *instance = 0;
    uint16_t afi = ov_rd_u16(&r);
    if (!ov_rd_ok(&r)) {
        ov_lisp_log(t->short_afi_level, "%s", t->short_afi);
        return -1;
    }
    if (afi == OV_LISP_AFI_LCAF) {
        /* Eight bytes reach through the LCAF's Length field, enough to read the type at offset 4.
           The Instance ID at offset 8 needs the longer check that follows. */
        if (length < 8) {
            ov_lisp_log(2, "Insufficient data to parse LCAF header\n");
            return -1;
        }
        uint8_t type = ov_rd_u8_at(&r, 4);
        if (type != OV_LISP_LCAF_INSTANCE_ID) {
            ov_lisp_log(2, "Unsupported LCAF type %u\n", type);
            return -1;
        }
        if (length < OV_LISP_LCAF_HEAD) {
            ov_lisp_log(2, "Insufficient data to parse LCAF header (Instance Id)\n");
            return -1;
        }
        *instance = ov_rd_u32_at(&r, 8);
        /* The inner AFI is taken from its fixed place behind the Instance ID; the LCAF's Length
           field is not consulted. */
        ov_rd_seek(&r, OV_LISP_LCAF_HEAD);
        afi = ov_rd_u16(&r);
        if (!ov_rd_ok(&r)) {
            ov_lisp_log(t->short_addr_level, "%s", t->short_addr);
            return -1;
        }
    }
    if (afi == OV_LISP_AFI_NONE && t->afi_none_ok) {
        ov_lisp_log(7, "MAP Request Eid afi is 0\n");
        return (int)ov_rd_pos(&r);
    }
    /* This also turns away an LCAF inside an LCAF, since the AFI is unwrapped once only. */
    if (afi != OV_LISP_AFI_IPV4 && afi != OV_LISP_AFI_IPV6) {
        ov_lisp_log(2, "Unsupported AFI %u\n", afi);
        return -1;
    }
    out->family = afi == OV_LISP_AFI_IPV4 ? AF_INET : AF_INET6;
    out->prefixlen = (uint8_t)family_bits(out->family);
    if (!ov_rd_bytes(&r, out->u.val, family_bytes(out->family))) {
        /* Family and prefix length were already set, so they are cleared again with the rest. */
        memset(out, 0, sizeof *out);
        ov_lisp_log(t->short_addr_level, "%s", t->short_addr);
        return -1;
    }
    return (int)ov_rd_pos(&r);
}

/* The result stays in network order. ov_lisp_map_request_decode converts the EIDs afterwards and
   keeps the ITR-RLOCs as they are. */
int ov_lisp_addr_decode(const uint8_t *data, uint32_t length, struct prefix *address, uint32_t *instance)
{
    return addr_read(data, length, &request_addr, address, instance);
}

/* Fills the record's EID, in database form, and its instance. The prefix length is the full one
   here; mapping_record_decode replaces it with the record's mask-len. */
int ov_lisp_eid_prefix_decode(const uint8_t *data, uint32_t length, struct ov_lisp_record *record)
{
    int n = addr_read(data, length, &record_eid, &record->eid, &record->instance);
    if (n >= 0)
        addr_from_wire(&record->eid);
    return n;
}

/* Decodes one locator and returns its 12 or 24 bytes, or -1. The address ends in database form,
   and a locator of any family but IPv4 and IPv6 fails, so the record around it fails as well. */
int ov_lisp_locator_decode(const uint8_t *data, uint32_t length, struct ov_lisp_locator *locator)
{
    struct ov_rd r;
    ov_rd_init(&r, data, length);
    memset(locator, 0, sizeof *locator);
    if (length < 6) {
        ov_lisp_log(2, "Insufficient data to parse Locator information\n");
        return -1;
    }
    if (length < 8) {
        ov_lisp_log(2, "Insufficient data to parse Locator AFI\n");
        return -1;
    }
    locator->priority = ov_rd_u8(&r);
    locator->weight = ov_rd_u8(&r);
    locator->mpriority = ov_rd_u8(&r);
    locator->mweight = ov_rd_u8(&r);
    uint16_t flags = ov_rd_u16(&r);
    uint16_t afi = ov_rd_u16(&r);
    if (afi != OV_LISP_AFI_IPV4 && afi != OV_LISP_AFI_IPV6) {
        ov_lisp_log(2, "Unsupported Locator AFI %u\n", afi);
        return -1;
    }
    /* Translates just the three known wire bits; the others are dropped. */
    locator->flags = (uint16_t)(((flags & OV_LISP_LOC_WIRE_L) ? OV_LISP_LOCATOR_F_LOCAL : 0) |
                                ((flags & OV_LISP_LOC_WIRE_R) ? OV_LISP_LOCATOR_F_REACHABLE : 0) |
                                ((flags & OV_LISP_LOC_WIRE_P) ? OV_LISP_LOCATOR_F_PROBED : 0));
    locator->addr.family = afi == OV_LISP_AFI_IPV4 ? AF_INET : AF_INET6;
    locator->addr.prefixlen = (uint8_t)family_bits(locator->addr.family);
    if (!ov_rd_bytes(&r, locator->addr.u.val, family_bytes(locator->addr.family)) || !ov_rd_ok(&r)) {
        ov_lisp_log(7, "Insufficient data to parse Locator address\n");
        return -1;
    }
    addr_from_wire(&locator->addr);
    return (int)ov_rd_pos(&r);
}

/* A mask-len wider than its family would index past the database's
 * per-length slots. */
static int mask_fits(uint8_t mask_len, const struct prefix *p)
{
    /* IPv4 accepts up to 32 and refuses 33. A prefix of family 0 has no bits, so only 0 passes. */
    return mask_len <= family_bits(p->family);
}

/* Decodes a record with all its locators and returns the bytes consumed. After -1 the record may
   already hold some locators, which the caller still has to clear or free. */
static int mapping_record_decode(const uint8_t *data, uint32_t length, struct ov_lisp_record *record,
                                 struct ov_lisp_held_locators *room)
{
    struct ov_rd r;
    ov_rd_init(&r, data, length);
    /* The shortest record: 10 fixed bytes, a 2-byte AFI and an IPv4 address. */
    if (length < 16) {
        ov_lisp_log(7, "Insufficient data to parse record header\n");
        return -1;
    }
    record->ttl = ov_rd_u32(&r);
    record->locator_count = ov_rd_u8(&r);
    record->mask_len = ov_rd_u8(&r);
    record->act_word = ov_rd_u16(&r);
    /* The top four bits are reserved and not part of the version. */
    record->map_version = ov_rd_u16(&r) & 0x0fff;
    size_t pos = ov_rd_pos(&r);
    int n = ov_lisp_eid_prefix_decode(data + pos, (uint32_t)(length - pos), record);
    if (n < 0)
        return -1;
    if (!mask_fits(record->mask_len, &record->eid)) {
        ov_lisp_log(2, "EID mask-len %u is longer than its address\n", record->mask_len);
        return -1;
    }
    record->eid.prefixlen = record->mask_len;
    pos += (size_t)n;
    /* The caller's room is used if the locators fit in it and the list is empty. del speaks for a
       whole list, so heap and held locators must not mix. Otherwise the locators come from the
       heap, as without a room. */
    int held = room && record->locators->count == 0 && record->locator_count <= OV_LISP_HELD_LOCATORS;
    if (held)
        record->locators->del = NULL;
    for (unsigned i = 0; i < record->locator_count; i++) {
        if (held) {
            struct ov_lisp_locator *l = &room->loc[i];
            memset(l, 0, sizeof *l);
            n = ov_lisp_locator_decode(data + pos, (uint32_t)(length - pos), l);
            if (n < 0)
                return -1;
            room->node[i].data = l;
            /* Links a node that the room provides, so this path allocates nothing. */
            listnode_link_tail(record->locators, &room->node[i]);
            pos += (size_t)n;
            continue;
        }
        struct ov_lisp_locator *l = pal_mem_zalloc(MTYPE_OV_LISP_LOCATOR, sizeof *l);
        if (!l)
            return -1;
        n = ov_lisp_locator_decode(data + pos, (uint32_t)(length - pos), l);
        /* In both failures the locator is not on the list yet, so it has to be freed here. */
        if (n < 0 || !listnode_append(record->locators, l)) {
            locator_free(l);
            return -1;
        }
        pos += (size_t)n;
    }
    return (int)pos;
}

int ov_lisp_mapping_record_decode(const uint8_t *data, uint32_t length, struct ov_lisp_record *record)
{
    return mapping_record_decode(data, length, record, NULL);
}

/* Spares the allocations for short locator lists. The record then points into room, which must
   stay in place until the record is cleared. */
int ov_lisp_mapping_record_decode_held(const uint8_t *data, uint32_t length, struct ov_lisp_record *record,
                                       struct ov_lisp_held_locators *room)
{
    return mapping_record_decode(data, length, record, room);
}

/* Returns the decoder's own "not usable" value, so that a caller can log and leave in one
   statement. */
static int request_drop(const char *text)
{
    ov_lisp_log(2, "%s", text);
    return 0;
}

/* Decodes a Map-Request into req, which must have been initialised. Returns 1 if the whole message
   was taken and 0 if not; in the latter case req may be partly filled and still needs clearing. */
int ov_lisp_map_request_decode(uint32_t length, const uint8_t *header, struct ov_lisp_map_request_msg *req)
{
    struct ov_rd r;
    ov_rd_init(&r, header, length);
    if (length < 4)
        return 0;
    uint8_t first = ov_rd_u8_at(&r, 0);
    if (first & OV_LISP_MREQ_A)
        ov_lisp_log(2, "Unsupported:UDP Based Authotirative Bit should be zero\n");
    if (first & (OV_LISP_MREQ_P | OV_LISP_MREQ_S)) {
        ov_lisp_log(7, "MAP Request %s\n", (first & OV_LISP_MREQ_P) ? "LOC Reachability Probe" : "SMR");
        /* A probe takes precedence: with both bits set, the request is not flagged as an SMR. */
        if (!(first & OV_LISP_MREQ_P))
            req->flags |= OV_LISP_MREQ_F_SMR;
    }
    if (length < OV_LISP_MREQ_HEAD)
        return request_drop("MAP Request is short\n");
    ov_rd_bytes_at(&r, 4, req->nonce, sizeof req->nonce);
    if (first & OV_LISP_MREQ_P)
        req->flags |= OV_LISP_MREQ_F_PROBE;
    if (first & OV_LISP_MREQ_M) {
        ov_lisp_log(7, "Map Reply Record Present\n");
        req->flags |= OV_LISP_MREQ_F_REPLY_RECORD;
    }
    uint8_t records = ov_rd_u8_at(&r, MSG_RECORD_COUNT);
    if (records == 0)
        return request_drop("MAP Request With No Record\n");
    /* The source EID takes at least its 2-byte AFI. */
    if (length < OV_LISP_MREQ_HEAD + 2)
        return request_drop("MAP Request is short\n");

    uint32_t pos = OV_LISP_MREQ_HEAD;
    int n = ov_lisp_addr_decode(header + pos, length - pos, &req->src_eid, &req->src_instance);
    if (n < 0)
        return request_drop("SRC EID not Present\n");
    addr_from_wire(&req->src_eid);
    pos += (uint32_t)n;

    /* The count is the low five bits and stands for one less than the number of RLOCs: 0 means 1
       and 31 means 32. */
    unsigned irc = (ov_rd_u8_at(&r, MSG_IRC) & 0x1f) + 1u;
    for (unsigned i = 0; i < irc; i++) {
        struct prefix a;
        uint32_t iid;
        n = ov_lisp_addr_decode(header + pos, length - pos, &a, &iid);
        if (n < 0)
            return request_drop("RLOC AFI malformed\n");
        pos += (uint32_t)n;
        /* AFI 0 decodes without error but leads to no list. Such an entry is skipped, and pos has
           already moved past it, so the next one is read from the right place. */
        struct list *to = a.family == AF_INET ? req->itr_rlocs4 : a.family == AF_INET6 ? req->itr_rlocs6 : NULL;
        if (!to) {
            ov_lisp_log(2, "Unsupported RLOC AFI %d\n", (int)a.family);
            continue;
        }
        struct ov_lisp_rloc_prefix *e = ov_lisp_rloc_prefix_new();
        if (!e)
            return 0;
        e->instance = iid;
        /* Kept in network order, with no conversion like that of the EIDs. */
        e->addr = a;
        if (!listnode_append(to, e)) {
            ov_lisp_rloc_prefix_free(e);
            return 0;
        }
    }

    for (unsigned i = 0; i < records; i++) {
        struct ov_lisp_map_request_record rec;
        memset(&rec, 0, sizeof rec);
        /* The mask-len is the record's second byte, after a reserved one. That this read succeeds
           also proves that two bytes remain, so length - pos - 2 below cannot wrap. */
        uint8_t mask = ov_rd_u8_at(&r, pos + 1);
        if (!ov_rd_ok(&r))
            return request_drop("Dst EID AFI malformed\n");
        n = ov_lisp_addr_decode(header + pos + 2, length - pos - 2, &rec.eid, &rec.instance);
        /* A destination of AFI 0 decodes as family 0 and passes only with mask-len 0. */
        if (n < 0 || !mask_fits(mask, &rec.eid))
            return request_drop("Dst EID AFI malformed\n");
        addr_from_wire(&rec.eid);
        rec.eid.prefixlen = mask;
        pos += 2 + (uint32_t)n;
        /* The heap copy is made once the entry has proved well-formed, so a malformed one needs no
           freeing. */
        struct ov_lisp_map_request_record *e = pal_mem_zalloc(MTYPE_LISP_MAP_REQUEST_RECORD, sizeof *e);
        if (!e)
            return 0;
        *e = rec;
        if (!listnode_append(req->records, e)) {
            ov_lisp_map_request_record_free(e);
            return 0;
        }
    }

    /* The reply record follows the last EID record, so pos must have passed all of them. */
    if (req->flags & OV_LISP_MREQ_F_REPLY_RECORD) {
        struct ov_lisp_record *rec = ov_lisp_record_new();
        if (!rec)
            return 0;
        if (ov_lisp_mapping_record_decode(header + pos, length - pos, rec) < 0) {
            ov_lisp_record_free(rec);
            ov_lisp_log(7, "parsing reply record failed\n");
            return 0;
        }
        /* Frees a record left from an earlier decode into the same req before the new one takes
           its place. From here on req owns rec, and ov_lisp_map_request_msg_clear frees it. */
        ov_lisp_record_free(req->reply_record);
        req->reply_record = rec;
    }
    return 1;
}
