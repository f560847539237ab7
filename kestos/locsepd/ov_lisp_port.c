/* Port burst parameters and site EID ranges. */
#include <arpa/inet.h>
#include <stdio.h>
#include <string.h>

#include "ov_lisp.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_db.h"
#include "ov_lisp_port.h"
#include "pal_memory.h"

/* ---- burst parameters (code 9) ------------------------------------------------ */

/* Which message word fills which rate row; the SMR bursts fill none. */
static const struct {
    int row;
    uint32_t word;
} burst_rows[] = {
    {OV_LISP_RATE_V4_REQUEST, OV_LISP_PORT_V4_REQUEST},
    {OV_LISP_RATE_V4_REGISTER, OV_LISP_PORT_V4_REGISTER},
    {OV_LISP_RATE_V6_REQUEST, OV_LISP_PORT_V6_REQUEST},
    {OV_LISP_RATE_V6_REGISTER, OV_LISP_PORT_V6_REGISTER},
};

int ov_lisp_port_params_msg_handler(ov_lisp_msg *msg, uint8_t subcode)
{
    if (subcode != OV_LISP_SUB_PORT_BURST)
        return ov_lisp_reply(msg, OV_LISP_RC_BAD_SUBCODE, OV_LISP_PRIO_ANSWER);
    if (ov_lisp_payload_len(msg) < OV_LISP_PORT_STATED)
        return ov_lisp_reply(msg, OV_LISP_RC_SHORT, OV_LISP_PRIO_ANSWER);
    struct ov_rd pl = ov_lisp_payload(msg);
    uint32_t v[OV_LISP_PORT_WORDS];
    for (int i = 0; i < OV_LISP_PORT_WORDS; i++)
        v[i] = ov_rd_u32_at(&pl, (size_t)i * 4);
    ov_lisp_log(6,
                "IPv4 Map Register Burst %u, IPv6 Map Register Burst %u, IPv4 Map Request Burst %u\n"
                "              IPv6 Map Request Burst %u, IPv4 SMR Burst %u, IPv6 SMR Burst %u, Burst Interval %u\n",
                v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    int32_t interval = (int32_t)v[OV_LISP_PORT_INTERVAL / 4];
    for (size_t i = 0; i < sizeof burst_rows / sizeof burst_rows[0]; i++) {
        uint32_t amount = v[burst_rows[i].word / 4];
        /* A row whose refill runs already, or an interval of 0, stays. */
        ov_rate_row_start(burst_rows[i].row, interval, &amount);
    }
    ov_lisp_msg_drop(msg);
    return 0;
}

/* ---- site EID ranges (code 10) ------------------------------------------------- */

static void site_add(struct ov_rd *pl, uint32_t len)
{
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    uint32_t index = ov_rd_u32_at(pl, OV_LISP_SITE_INDEX);
    ov_lisp_log(6, "Adding LISP Site EID Range Index: %u\n", index);
    /* An add of a range the port holds is an edit of it, not a second. */
    struct ov_lisp_site_eid_range *old = NULL;
    for (struct listnode *n = c && c->site_eid_ranges ? c->site_eid_ranges->head : NULL; n && !old; n = n->next)
        if (((struct ov_lisp_site_eid_range *)n->data)->index == index)
            old = n->data;
    if (!old && ov_lisp_budget_take(OV_LISP_BUDGET_OBJECTS, 1, "Site EID range") < 0)
        return;
    struct ov_lisp_site_eid_range *r = pal_mem_zalloc(MTYPE_OV_LISP_SITE_EID_RANGE, sizeof *r);
    if (!r) {
        if (!old)
            ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
        return;
    }
    uint8_t flags = ov_rd_u8_at(pl, OV_LISP_SITE_FLAGS);
    int v4 = (flags & OV_LISP_SITE_F_IPV4) != 0;
    r->index = index;
    r->instance = ov_rd_u32_at(pl, OV_LISP_SITE_IID);
    r->count = ov_rd_u32_at(pl, OV_LISP_SITE_COUNT);
    r->flags = (flags & OV_LISP_SITE_F_ACCEPT_INSIDE) ? OV_LISP_SITE_F_INSIDE : 0;
    r->addr.family = v4 ? PREFIX_AF_INET : PREFIX_AF_INET6;
    uint8_t plen = ov_rd_u8_at(pl, OV_LISP_SITE_PLEN);
    /* A length past the family's width would shift past the address. */
    r->addr.prefixlen = plen > (v4 ? 32 : 128) ? (v4 ? 32 : 128) : plen;
    /* The stated minimum ends inside an IPv6 address: take what arrived. */
    uint8_t raw[16] = {0};
    uint32_t arrived = len - OV_LISP_SITE_ADDR;
    uint32_t want = v4 ? 4 : 16;
    ov_rd_bytes_at(pl, OV_LISP_SITE_ADDR, raw, want < arrived ? want : arrived);
    uint32_t first = (uint32_t)raw[0] << 24 | (uint32_t)raw[1] << 16 | (uint32_t)raw[2] << 8 | raw[3];
    if (v4)
        r->addr.u.prefix4.s_addr = first;
    else
        memcpy(r->addr.u.val, raw, 16);
    char a[INET6_ADDRSTRLEN];
    if (!inet_ntop(v4 ? AF_INET : AF_INET6, raw, a, sizeof a))
        snprintf(a, sizeof a, "?");
    ov_lisp_log(6,
                "Adding Site EID Range: Range Index %u, Family %s, Prefix Len %u, Address %s\nCount %u, Instance Id "
                "%u\n",
                index, v4 ? "IPv4" : "IPv6", r->addr.prefixlen, a, r->count, r->instance);
    /* IPv6 ranges take the same cap over their first 32 bits. */
    if (r->addr.prefixlen >= 1 && r->addr.prefixlen <= 31) {
        uint32_t max = ov_lisp_range_count_max(first, r->addr.prefixlen);
        if (r->count > max) {
            ov_lisp_log(6, "Site EID range count exceeds max count value %u, resetting range count to %u\n", max, max);
            r->count = max;
        }
    }
    if (old) {
        *old = *r;
        pal_mem_free(MTYPE_OV_LISP_SITE_EID_RANGE, r);
        return;
    }
    if (!c || !c->site_eid_ranges) {
        ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
        pal_mem_free(MTYPE_OV_LISP_SITE_EID_RANGE, r);
        return;
    }
    listnode_append(c->site_eid_ranges, r);
}

int ov_lisp_site_eid_range_remove(uint32_t index)
{
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    struct list *l = c ? c->site_eid_ranges : NULL;
    for (struct listnode *n = l ? l->head : NULL; n; n = n->next) {
        struct ov_lisp_site_eid_range *r = n->data;
        if (r->index == index) {
            listnode_free(l, n);
            ov_lisp_budget_give(OV_LISP_BUDGET_OBJECTS, 1);
            pal_mem_free(MTYPE_OV_LISP_SITE_EID_RANGE, r);
            return 1;
        }
    }
    return 0;
}

static void site_delete(uint32_t index)
{
    ov_lisp_log(6, "Site EID Range Delete: Index %u\n", index);
    if (!ov_lisp_site_eid_range_remove(index))
        ov_lisp_log(6, "Site EID Range delete event for unknown Range Index %u\n", index);
}

int ov_lisp_site_eid_range_msg_handler(ov_lisp_msg *msg, uint8_t subcode)
{
    ov_lisp_log(7, "ov_lisp_site_eid_range_msg_handler, code %d\n", subcode);
    struct ov_rd pl = ov_lisp_payload(msg);
    uint32_t len = ov_lisp_payload_len(msg);
    uint32_t index = ov_rd_u32_at(&pl, OV_LISP_SITE_INDEX);
    switch (subcode) {
    case OV_LISP_SUB_ENABLE: {
        struct ov_lisp_blocking b;
        ov_lisp_blocking_find(&b, OV_LISP_ES_ACTIVATE_SITE, OV_LISP_ES_LIST_SITE, index,
                              "ov_lisp_site_eid_range_msg_handler: rage index %d, is blocking %d\n");
        if (len < OV_LISP_SITE_ENABLE_STATED) {
            ov_lisp_reply(msg, OV_LISP_RC_SHORT, OV_LISP_PRIO_ANSWER);
        } else {
            site_add(&pl, len);
            ov_lisp_msg_drop(msg);
        }
        ov_lisp_blocking_done(&b, "Processed activate lisp site eid event LISP Index %d\n", index);
        return 0;
    }
    case OV_LISP_SUB_DISABLE:
        if (len < OV_LISP_SITE_DISABLE_STATED)
            return ov_lisp_reply(msg, OV_LISP_RC_SHORT, OV_LISP_PRIO_ANSWER);
        site_delete(index);
        return ov_lisp_reply(msg, OV_LISP_RC_DONE, OV_LISP_PRIO_ANSWER);
    default:
        ov_lisp_msg_drop(msg);
        return 0;
    }
}

/* The EID's first `len` bits equal the range's address. */
static int leading_bits_match(const struct prefix *eid, const struct prefix *range)
{
    struct prefix e = *eid;
    e.prefixlen = range->prefixlen;
    struct prefix r = *range;
    return ov_lisp_addr_compare(&e, &r) == 0;
}

int ov_lisp_site_eid_range_check(const struct prefix *eid, uint32_t instance)
{
    struct ov_lisp_thread_ctx *c = ov_lisp_thread_ctx_current();
    struct list *l = c ? c->site_eid_ranges : NULL;
    int result = 1;
    for (struct listnode *n = l ? l->head : NULL; n; n = n->next) {
        const struct ov_lisp_site_eid_range *r = n->data;
        int inside = (r->flags & OV_LISP_SITE_F_INSIDE) != 0;
        /* Ranges of other instances say nothing of this EID: letting them
         * reset the answer would make it hang on the order of the list. */
        if (r->instance != instance || r->addr.family != eid->family)
            continue;
        if (r->addr.prefixlen < eid->prefixlen) {
            if (leading_bits_match(eid, &r->addr))
                return inside;
            result = !inside;
        } else if (r->addr.prefixlen > eid->prefixlen) {
            result = 0;
        } else {
            if (ov_lisp_addr_belong_to_range(&r->addr, r->count, eid) >= 0)
                return inside;
            result = !inside;
        }
    }
    return result;
}
