/* Per-session statistics of OAM interfaces and routers: in CPF mode each
 * OAM interface has a statistics row keyed {0, 101, router, 102,
 * interface} with a state and 20 counters that the chassis shows, and each
 * router one keyed {0, 101, router} with the state of its interfaces, all
 * published by the thread's statistics owner. Outside CPF mode there are
 * no rows and updates do nothing. */
#include "ov_assert.h"
#include "ov_lspoam.h"
#include "ov_per_session_stats.h"

#define LSPOAM_ASSERT_FILE "/shared/port/lspoam_assert_%d_%b_%G_%I_%M_%S_%P.txt"
#define STAT_ASSERT(cond) OV_ASSERT_TO(LSPOAM_ASSERT_FILE, cond, #cond)

/* The owner lives as long as its thread's port instance: a port clear
 * leaves it alone, since interfaces and initiators that outlive the clear
 * still hold rows in it and delete them when they go. */
struct ov_per_session_owner *ov_lspoam_stat_owner(void)
{
    struct ov_lspoam_thread_port *t = ov_lspoam_thread_port_current();
    if (!t)
        return NULL;
    if (!t->stat_owner)
        t->stat_owner = ov_per_session_owner_create();
    return t->stat_owner;
}

void ov_lspoam_iface_stats_create(struct ov_bfd_iface *i)
{
    if (i->stats || !ov_lspoam_cpf_mode())
        return;
    struct ov_per_session_owner *owner = ov_lspoam_stat_owner();
    if (!owner)
        return;
    const uint32_t keys[5] = {0, 101, i->router_id, 102, i->iface_id};
    /* State, statistics, and the last values published when the row goes. */
    const struct ov_per_session_def def = {OV_PSS_DEF_STATE | OV_PSS_DEF_STATS | OV_PSS_DEF_PUBLISH_ON_DELETE, 0, 0,
                                           LSPOAM_PSS_COUNTERS};
    i->stats = ov_per_session_stat_table_create(
        owner, 5, keys, &def, OV_PSS_COUNTER, OV_PSS_COUNTER, OV_PSS_COUNTER, OV_PSS_COUNTER, OV_PSS_COUNTER,
        OV_PSS_COUNTER, OV_PSS_COUNTER, OV_PSS_COUNTER, OV_PSS_COUNTER, OV_PSS_COUNTER, OV_PSS_COUNTER, OV_PSS_COUNTER,
        OV_PSS_COUNTER, OV_PSS_COUNTER, OV_PSS_COUNTER, OV_PSS_COUNTER, OV_PSS_COUNTER, OV_PSS_COUNTER, OV_PSS_COUNTER,
        OV_PSS_COUNTER);
}

void ov_lspoam_iface_stats_free(struct ov_bfd_iface *i)
{
    if (!i->stats)
        return;
    ov_per_session_stat_delete(ov_lspoam_stat_owner(), i->stats);
    i->stats = NULL;
}

void UpdateCpfLspoamSessionStat(struct ov_bfd_iface *i, uint32_t id, int32_t amount)
{
    STAT_ASSERT(id < LSPOAM_PSS_COUNTERS);
    /* Identifiers 0 and 1 have no counter. */
    if (!i || !i->stats || id < 2)
        return;
    uint32_t size = amount < 0 ? (uint32_t)0 - (uint32_t)amount : (uint32_t)amount;
    ov_per_session_stat_update(i->stats, OV_PSS_KIND_STAT, id, amount < 0 ? OV_PSS_SUB : OV_PSS_ADD, size, NULL);
}

void ov_lspoam_iface_set_stat_status(struct ov_bfd_iface *i, uint32_t value)
{
    if (!i || !i->stats)
        return;
    ov_per_session_stat_update(i->stats, OV_PSS_KIND_STATE, 0, OV_PSS_SET, value, NULL);
    if (i->router && i->router->stats)
        ov_per_session_stat_update(i->router->stats, OV_PSS_KIND_STATE, 0, OV_PSS_SET, value, NULL);
}

void ov_lspoam_router_stats_create(struct ov_bfd_router *r, uint32_t router_id)
{
    if (!r || r->stats || !ov_lspoam_cpf_mode())
        return;
    struct ov_per_session_owner *owner = ov_lspoam_stat_owner();
    if (!owner)
        return;
    const uint32_t keys[3] = {0, 101, router_id};
    const struct ov_per_session_def def = {OV_PSS_DEF_STATE | OV_PSS_DEF_PUBLISH_ON_DELETE, 0, 0, 0};
    r->stats = ov_per_session_stat_table_create(owner, 3, keys, &def);
}

void ov_lspoam_router_stats_free(struct ov_bfd_router *r)
{
    if (!r || !r->stats)
        return;
    ov_per_session_stat_delete(ov_lspoam_stat_owner(), r->stats);
    r->stats = NULL;
}
