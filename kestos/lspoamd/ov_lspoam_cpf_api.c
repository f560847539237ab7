/* Per-session statistics of OAM interfaces: in CPF mode each OAM interface
 * has a statistics row keyed {0, 101, router, 102, interface} with a state
 * and 20 counters that the chassis shows, published by the thread's
 * statistics owner. Outside CPF mode there is no row and updates do
 * nothing. */
#include "ov_lspoam_oam.h"

struct ov_per_session_owner *ov_lspoam_stat_owner(void)
{
    struct ov_lspoam_thread_port *t = ov_lspoam_thread_port_current();
    if (!t)
        return NULL;
    if (!t->stat_owner)
        t->stat_owner = ov_per_session_owner_create();
    return t->stat_owner;
}

void ov_lspoam_stat_owner_reset(void)
{
    struct ov_lspoam_thread_port *t = ov_lspoam_thread_port_current();
    if (t && t->stat_owner) {
        ov_per_session_owner_free(t->stat_owner);
        t->stat_owner = NULL;
    }
}

void ov_lspoam_iface_stats_create(struct ov_bfd_iface *i)
{
    if (i->stats)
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

void UpdateCpfLspoamSessionStat(struct ov_bfd_iface *i, uint32_t id, uint32_t amount)
{
    /* Identifiers 0 and 1 have no counter. */
    if (!i || !i->stats || id < 2 || id >= LSPOAM_PSS_COUNTERS)
        return;
    ov_per_session_stat_update(i->stats, OV_PSS_KIND_STAT, id, OV_PSS_ADD, amount, NULL);
}

void ov_lspoam_iface_set_stat_status(struct ov_bfd_iface *i, uint32_t value)
{
    if (i && i->stats)
        ov_per_session_stat_update(i->stats, OV_PSS_KIND_STATE, 0, OV_PSS_SET, value, NULL);
}
