/* VLAN stack of a port interface, as the link-layer module knows it. */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/string.h>

#include "ov_proto_stack.h"

int ov_get_interface_vlan(u32 if_index, u8 *vlan_count, SVlan *vlans)
{
    SLinkMgrSimVlans sim;
    int r;

    memset(&sim, 0, sizeof(sim));
    r = getSimnetVlans(if_index, &sim);
    if (r != 0) {
        *vlan_count = 0;
        return r;
    }
    /* the caller's array holds LLM_MAX_VLANS entries; a longer answer from
     * the link-layer module is cut there */
    if (sim.numVlan > LLM_MAX_VLANS)
        sim.numVlan = LLM_MAX_VLANS;
    *vlan_count = (u8)sim.numVlan;
    memcpy(vlans, sim.vlan, sizeof(SVlan) * sim.numVlan);
    return 0;
}
EXPORT_SYMBOL(ov_get_interface_vlan);
