/* The map server: Map-Registers from ETRs (RFC 6833 4.3, 6.1.6), checked
 * against the instance id, the table's key and its accept prefixes, stored
 * in the table's db5 and answered with a Map-Notify when asked. */
#include <arpa/inet.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "hash.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_table.h"
#include "pal_memory.h"

#define MREG_RECORD_COUNT 3
#define MREG_AUTH_LEN 14

int ov_lisp_sockaddr_rloc(const struct sockaddr *src, struct prefix *out)
{
    memset(out, 0, sizeof *out);
    if (!src)
        return 0;
    if (src->sa_family == AF_INET) {
        out->family = AF_INET;
        out->prefixlen = 32;
        memcpy(&out->u.prefix4, &((const struct sockaddr_in *)src)->sin_addr, 4);
        return 1;
    }
    if (src->sa_family == AF_INET6) {
        out->family = AF_INET6;
        out->prefixlen = 128;
        memcpy(&out->u.prefix6, &((const struct sockaddr_in6 *)src)->sin6_addr, 16);
        return 1;
    }
    return 0;
}

const char *ov_lisp_eid_text(const struct prefix *eid, char *out, size_t size)
{
    char a[INET6_ADDRSTRLEN] = "?";
    if (eid->family == AF_INET) {
        struct in_addr v4 = {htonl(eid->u.prefix4.s_addr)};
        inet_ntop(AF_INET, &v4, a, sizeof a);
    } else if (eid->family == AF_INET6) {
        inet_ntop(AF_INET6, &eid->u.prefix6, a, sizeof a);
    }
    snprintf(out, size, "%s/%u", a, eid->prefixlen);
    return out;
}

/* ---- keys and accept prefixes ------------------------------------------------------------ */

int ov_lisp_table_auth_get(struct ov_lisp_router *r, uint32_t instance, uint8_t *hash, uint8_t *data_len,
                           uint8_t *key, uint8_t *key_len)
{
    struct ov_lisp_table *t = r ? ov_lisp_router_table_find(r, instance) : NULL;
    if (!t) {
        ov_lisp_log(7, "Unconfigured Instance Id %u in received Map Register packet\n", instance);
        return -1;
    }
    int sha256 = (t->auth_flags & OV_LISP_TBL_A_SHA256) != 0;
    *hash = sha256 ? OV_SHA256 : OV_SHA1;
    *data_len = sha256 ? OV_SHA256_HASH_SIZE : OV_SHA1_HASH_SIZE;
    uint8_t n = t->key_len > OV_LISP_TABLE_KEY_ROOM ? OV_LISP_TABLE_KEY_ROOM : t->key_len;
    memcpy(key, t->key, n);
    *key_len = n;
    return 0;
}

/* An accept prefix as a prefix record of the daemon's order. */
static void accept_prefix_of(const struct ov_lisp_ms_record *a, struct prefix *out)
{
    memset(out, 0, sizeof *out);
    out->family = a->family;
    out->prefixlen = a->prefix_len;
    if (a->family == AF_INET) {
        uint32_t v;
        memcpy(&v, a->addr, 4);
        out->u.prefix4.s_addr = ntohl(v);
    } else {
        memcpy(&out->u.prefix6, a->addr, 16);
    }
}

int ov_lisp_ms_eid_accepted(struct ov_lisp_router *r, struct ov_lisp_table *t, uint32_t instance,
                            const struct prefix *eid)
{
    (void)r, (void)instance;
    for (struct listnode *n = t && t->accept_prefixes ? t->accept_prefixes->head : NULL; n; n = n->next) {
        const struct ov_lisp_ms_record *a = n->data;
        if (a->family != eid->family)
            continue;
        struct prefix ap;
        accept_prefix_of(a, &ap);
        if (ap.prefixlen < eid->prefixlen) {
            struct prefix e = *eid;
            e.prefixlen = ap.prefixlen;
            if (ov_lisp_addr_compare(&e, &ap) == 0)
                return 1;
        } else if (ap.prefixlen == eid->prefixlen) {
            if (ov_lisp_addr_belong_to_range(&ap, a->count, eid) >= 0)
                return 1;
        }
        /* A longer accept prefix never admits a shorter EID prefix. */
    }
    return 0;
}

/* ---- Map-Register ---------------------------------------------------------------------------- */

static int register_drop(struct ov_lisp_router *r, uint32_t instance, int known, const struct prefix *etr,
                         const struct prefix *eid)
{
    ov_lisp_stat_inc(OV_LISP_ST_MAP_REGISTER_FMT_ERR, 1);
    struct ov_lisp_table *t = known && r ? ov_lisp_router_table_find(r, instance) : NULL;
    if (t && eid && t->ms_stats) {
        ov_lisp_ms_learned_fold(t);
        /* Only a prefix that has a statistic already counts the failure: an
         * unauthenticated sender must not make records grow. */
        struct ov_lisp_ms_learned_stat *st = hash_lookup(t->ms_stats, (void *)eid);
        /* Learned counters 5 and 6: Map-Register failures over IPv4 and IPv6. */
        if (st)
            ov_lisp_learned_stat_inc(etr->family == AF_INET6 ? 6 : 5, &st->counters);
    }
    return -1;
}

/* A decoded record with its locator list and room for its locators, in
 * one array per Map-Register: no allocation per record unless it carries
 * more locators than the room holds. */
struct reg_record {
    struct ov_lisp_record rec;
    struct list locators;
    struct ov_lisp_held_locators room;
};

/* The records of a Map-Register that fills a datagram with one-locator
 * records fit on the stack (some 13 kB); a heap block (of the large
 * kind, which makes the allocator sweep its small free blocks) only for
 * more. */
#define REG_RECORDS_ON_STACK 64

static void reg_records_free(struct reg_record *recs, unsigned decoded, struct reg_record *on_stack)
{
    for (unsigned i = 0; i < decoded; i++)
        ov_lisp_record_clear(&recs[i].rec);
    if (recs != on_stack)
        free(recs);
}

struct reg_key {
    uint8_t hash;
    uint8_t data_len;
    uint8_t key_len;
    uint8_t key[OV_LISP_TABLE_KEY_ROOM];
};

/* Consecutive records of one Map-Register that say the same of
 * consecutive EIDs of one table (an ETR registering a range) go into db5
 * as one run: the database keeps what adding them one by one keeps, with
 * one insertion instead of one a prefix. */
struct reg_runs {
    struct ov_lisp_router *r;
    struct ov_lisp_interface *iface;
    const struct prefix *who;
    /* The records gathered: `count` from `first`, of table `t`. */
    struct ov_lisp_table *t;
    uint32_t iid;
    const struct reg_record *first;
    struct ov_lisp_record_data rd;
    uint32_t count;
    /* The registered prefixes not yet counted in the learned statistics:
     * `span` consecutive ones from `span_first`, of `span_table`. */
    struct ov_lisp_table *span_table;
    struct prefix span_first, span_next;
    uint32_t span;
};

static int locators_same(const struct list *a, const struct list *b)
{
    if (!a || !b)
        return a == b;
    if (a->count != b->count)
        return 0;
    for (const struct listnode *x = a->head, *y = b->head; x && y; x = x->next, y = y->next) {
        const struct ov_lisp_locator *p = x->data, *q = y->data;
        if (p->priority != q->priority || p->weight != q->weight || p->mpriority != q->mpriority ||
            p->mweight != q->mweight || p->flags != q->flags || !prefix_same(&p->addr, &q->addr))
            return 0;
    }
    return 1;
}

static int group_joins(const struct reg_runs *g, const struct ov_lisp_table *t, const struct ov_lisp_record *rec,
                       const struct ov_lisp_record_data *rd)
{
    if (!g->count || g->t != t || g->count == UINT32_MAX)
        return 0;
    const struct ov_lisp_record_data *a = &g->rd;
    if (a->ttl != rd->ttl || a->locator_count != rd->locator_count || a->mask_len != rd->mask_len ||
        a->act != rd->act || a->a_bit != rd->a_bit || a->reserved != rd->reserved ||
        a->map_version != rd->map_version || a->flags != rd->flags)
        return 0;
    struct prefix next;
    ov_lisp_prefix_increment_by(&g->first->rec.eid, g->count, &next);
    /* An increment that wrapped past the family's last prefix is no
     * successor. */
    if (rec->eid.family != next.family || rec->eid.prefixlen != next.prefixlen ||
        ov_lisp_addr_compare(&rec->eid, &next) != 0 || ov_lisp_addr_compare(&next, &g->first->rec.eid) <= 0)
        return 0;
    return locators_same(g->first->rec.locators, rec->locators);
}

/* Registers the gathered records, if any; a run of prefixes registered
 * extends the one waiting to be counted or takes its place. */
static void group_end(struct reg_runs *g, int reg_number)
{
    if (!g->count)
        return;
    uint32_t count = g->count;
    g->count = 0;
    const struct ov_lisp_record *first = &g->first->rec;
    if (ov_lisp_ms_register_add(g->r, g->t, g->iface, g->iid, &first->eid, count, first->locators, g->who, &g->rd,
                                NULL) != 0) {
        char e[INET6_ADDRSTRLEN + 8], a[INET6_ADDRSTRLEN];
        for (uint32_t i = 0; i < count; i++)
            ov_lisp_log(7, "EID Prefix %s is not configured on MS %s\n",
                        ov_lisp_eid_text(&g->first[i].rec.eid, e, sizeof e),
                        ov_lisp_prefix_text(&g->iface->started_addr, a, sizeof a));
        return;
    }
    if (g->span && g->t == g->span_table && first->eid.prefixlen == g->span_next.prefixlen &&
        ov_lisp_addr_compare(&first->eid, &g->span_next) == 0) {
        g->span += count;
    } else {
        if (g->span)
            ov_lisp_ms_learned_count_run(g->span_table, g->who, &g->span_first, g->span, reg_number, 0);
        g->span_table = g->t;
        g->span_first = first->eid;
        g->span = count;
    }
    ov_lisp_prefix_increment_by(&first->eid, count, &g->span_next);
}

static int map_register_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                                uint32_t length)
{
    struct ov_lisp_router *r = iface ? iface->router : NULL;
    uint32_t avail = s ? stream_get_remaining(s) : 0;
    if (length > avail)
        length = avail;
    if (length < OV_LISP_AUTH_OFFSET) {
        ov_lisp_log(7, "Insufficient data in received Map Register header (%u)\n", length);
        ov_lisp_stat_inc(OV_LISP_ST_MAP_REGISTER_FMT_ERR, 1);
        return -1;
    }
    uint8_t *msg = stream_pnt(s);
    int proxy = (msg[0] & OV_LISP_MREG_P) != 0;
    int notify = (msg[2] & OV_LISP_MREG_M) != 0;
    if (proxy)
        ov_lisp_log(7, "Received Map Register has P bit set\n");
    uint32_t alen = (uint32_t)msg[MREG_AUTH_LEN] << 8 | msg[MREG_AUTH_LEN + 1];
    if (alen > length - OV_LISP_AUTH_OFFSET || alen > OV_USHA_MAX_HASH_SIZE) {
        ov_lisp_log(7, "Insufficient data in received Map Register to parse auth data\n");
        ov_lisp_stat_inc(OV_LISP_ST_MAP_REGISTER_FMT_ERR, 1);
        return -1;
    }
    uint8_t received[OV_USHA_MAX_HASH_SIZE];
    memcpy(received, msg + OV_LISP_AUTH_OFFSET, alen);
    memset(msg + OV_LISP_AUTH_OFFSET, 0, alen);

    /* `etr` the Map-Notify goes to; `who` the registrant as the databases
     * keep addresses (IPv4 a host-order number), for db5 and the learned
     * statistics. */
    struct prefix etr, who;
    ov_lisp_sockaddr_rloc(src, &etr);
    ov_lisp_prefix_from_wire(&etr, &who);
    unsigned count = msg[MREG_RECORD_COUNT];
    struct reg_record on_stack[REG_RECORDS_ON_STACK];
    struct reg_record *recs = count <= REG_RECORDS_ON_STACK ? on_stack : calloc(count, sizeof *recs);
    if (!recs)
        return -1;
    unsigned decoded = 0;

    /* Every record is authenticated before any is registered: a forged
     * record anywhere registers nothing, not even the records before it. */
    struct reg_key last = {0}, cur = {0};
    int have_key = 0, looked = 0, known = 0;
    uint32_t iid = 0;
    uint32_t pos = OV_LISP_AUTH_OFFSET + alen;
    for (unsigned i = 0; i < count; i++) {
        struct ov_lisp_record *rec = &recs[i].rec;
        ov_lisp_record_init(rec, &recs[i].locators);
        decoded++;
        int n = ov_lisp_mapping_record_decode_held(msg + pos, length - pos, rec, &recs[i].room);
        if (n < 0) {
            reg_records_free(recs, decoded, on_stack);
            return register_drop(r, iid, known, &who, NULL);
        }
        pos += (uint32_t)n;
        if (looked && rec->instance == iid)
            continue;
        looked = 1;
        iid = rec->instance;
        known = ov_lisp_table_auth_get(r, iid, &cur.hash, &cur.data_len, cur.key, &cur.key_len) == 0;
        /* An instance without a table is not checked here: none of its
         * records can be registered (logged below). */
        if (!known)
            continue;
        const char *fault = NULL;
        if (alen != cur.data_len) {
            ov_lisp_log(2,
                        "Auth data len %u in the received map registered message does not\nmatch with corresponding "
                        "configured auth method %u, Discarding packet\n",
                        alen, cur.data_len);
            fault = "len";
        } else {
            uint8_t digest[OV_USHA_MAX_HASH_SIZE];
            if (ov_lisp_hmac(cur.hash, msg, length, cur.key, cur.key_len, digest) != OV_SHA_SUCCESS ||
                !ov_sha_digest_equal(digest, received, alen)) {
                ov_lisp_log(2, "Auth data in the received map register message does not\nmatch with calculated auth "
                               "data, Discarding packet\n");
                fault = "data";
            }
            memset(digest, 0, sizeof digest);
        }
        if (fault) {
            struct prefix eid = rec->eid;
            reg_records_free(recs, decoded, on_stack);
            memset(&cur, 0, sizeof cur);
            memset(&last, 0, sizeof last);
            return register_drop(r, iid, 1, &who, &eid);
        }
        last = cur;
        have_key = 1;
    }

    ov_lisp_stat_inc(OV_LISP_ST_MAP_REGISTER_RX, 1);
    if (!notify)
        ov_lisp_log(7, "M bit is not set in received Map Register Message, Not sending Map Notify Message\n");

    /* Learned counters 1 and 2 (a Map-Register over IPv4, IPv6) of each
     * registered prefix, and 3 and 4 (a Map-Notify) of the last: counted
     * once for every run of consecutive prefixes of one table. */
    const int reg_number = etr.family == AF_INET6 ? 2 : 1, notify_number = etr.family == AF_INET6 ? 4 : 3;
    struct reg_runs runs = {.r = r, .iface = iface, .who = &who};
    struct ov_lisp_table *t = NULL;
    looked = 0;
    char e[INET6_ADDRSTRLEN + 8], a[INET6_ADDRSTRLEN];
    for (unsigned i = 0; i < decoded; i++) {
        struct ov_lisp_record *rec = &recs[i].rec;
        if (!looked || rec->instance != iid) {
            looked = 1;
            iid = rec->instance;
            t = r ? ov_lisp_router_table_find(r, iid) : NULL;
        }
        if (t && ((t->auth_flags & OV_LISP_TBL_A_ALLOW_ALL) || ov_lisp_ms_eid_accepted(r, t, iid, &rec->eid))) {
            struct ov_lisp_record_data rd;
            memset(&rd, 0, sizeof rd);
            rd.ttl = rec->ttl;
            rd.locator_count = rec->locator_count;
            rd.mask_len = rec->mask_len;
            rd.act = (uint8_t)(rec->act_word >> 13);
            rd.a_bit = (uint8_t)((rec->act_word >> 12) & 1);
            rd.reserved = rec->act_word & 0x0fff;
            rd.map_version = rec->map_version;
            rd.flags = proxy ? OV_LISP_REC_F_PROXY_REPLY : 0;
            if (group_joins(&runs, t, rec, &rd)) {
                runs.count++;
                continue;
            }
            group_end(&runs, reg_number);
            runs.t = t;
            runs.iid = iid;
            runs.first = &recs[i];
            runs.rd = rd;
            runs.count = 1;
            continue;
        }
        /* What was gathered goes first: its lines come before this one's. */
        group_end(&runs, reg_number);
        if (!t)
            ov_lisp_log(7, "Unconfigured instance id %u in received Map Register\n", iid);
        else
            ov_lisp_log(7, "EID Prefix %s is not configured on MS %s\n", ov_lisp_eid_text(&rec->eid, e, sizeof e),
                        ov_lisp_prefix_text(&iface->started_addr, a, sizeof a));
    }
    group_end(&runs, reg_number);
    reg_records_free(recs, decoded, on_stack);

    if (notify && !have_key) {
        ov_lisp_log(7, "No configured instance id in received Map Register, Not sending Map Notify Message\n");
        notify = 0;
    }
    if (runs.span)
        ov_lisp_ms_learned_count_run(runs.span_table, &who, &runs.span_first, runs.span, reg_number,
                                     notify ? notify_number : 0);
    if (notify) {
        /* The Map-Notify is built in a buffer of this call: one heap block
         * of datagram size per Map-Register was a large allocation each. */
        uint8_t buf[OV_LISP_BUF_SIZE];
        struct stream out = {.data = buf, .size = sizeof buf, .wrapped = 1};
        int n = ov_lisp_map_notify_encode(&out, msg, length, last.hash, last.key, last.key_len);
        if (n > 0)
            ov_lisp_pkt_send(iface, &out, (uint32_t)n, OV_LISP_CONTROL_PORT, &etr, etr.family == AF_INET,
                             OV_LISP_ST_MAP_NOTIFY_TX);
    }
    memset(&last, 0, sizeof last);
    memset(&cur, 0, sizeof cur);
    return 0;
}

int ov_lisp_ms_map_register_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                                    uint32_t length)
{
    /* The check zeroes the Authentication Data in place; the received
     * bytes are put back after, as they came. */
    uint32_t avail = s ? stream_get_remaining(s) : 0;
    uint32_t n = length < avail ? length : avail;
    uint8_t saved[OV_USHA_MAX_HASH_SIZE];
    uint32_t keep = 0;
    if (n >= OV_LISP_AUTH_OFFSET) {
        const uint8_t *msg = stream_pnt(s);
        keep = (uint32_t)msg[MREG_AUTH_LEN] << 8 | msg[MREG_AUTH_LEN + 1];
        if (keep > n - OV_LISP_AUTH_OFFSET || keep > sizeof saved)
            keep = 0;
        memcpy(saved, msg + OV_LISP_AUTH_OFFSET, keep);
    }
    int rc = map_register_receive(iface, s, src, length);
    if (keep)
        memcpy(stream_pnt(s) + OV_LISP_AUTH_OFFSET, saved, keep);
    return rc;
}
