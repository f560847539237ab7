/* The port's 41 counters as the chassis reads them: the daemon core adds
 * up the threads' counters once a second and publishes the sums into one
 * node of the port's statistics engine per statistics group; this unit
 * gives the core that engine (its client's control block, a node made of
 * the group record and the statistic rows, and the write of the values
 * under the node instance's lock). Readers outside the daemon find the
 * node by its name and its statistics by their names and positions. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ov_lisp.h"
#include "ov_stat_client.h"

struct lisp_stat_node {
    struct ov_stat_node node;
    struct ov_stat_def stats[OV_LISP_STAT_COUNT];
};

static int node_create(void **slot, const struct ov_stat_group *group, const char *name)
{
    if (!slot || !group || !name || group->counters != OV_LISP_STAT_COUNT)
        return -1;
    struct lisp_stat_node *n = calloc(1, sizeof *n);
    if (!n)
        return -1;
    n->node.def.reserved = (uint32_t)group->node_template;
    snprintf(n->node.def.name, sizeof n->node.def.name, "%s", name);
    n->node.def.stat_count = OV_LISP_STAT_COUNT;
    for (int i = 0; i < OV_LISP_STAT_COUNT; i++) {
        /* The row's type word: its low byte is the engine's statistic
         * type (a 64-bit value); the name fills the field, without its
         * terminator when it is as long as the field. */
        n->stats[i].type = (uint8_t)(ov_lisp_stats[i].type_word & 0xff);
        n->stats[i].pad[0] = (uint8_t)(ov_lisp_stats[i].type_word >> 8);
        size_t len = strlen(ov_lisp_stats[i].name);
        memcpy(n->stats[i].name, ov_lisp_stats[i].name, len < sizeof n->stats[i].name ? len : sizeof n->stats[i].name);
    }
    int rc = ov_stat_node_create(&n->node, n->stats);
    if (rc != 0) {
        ov_stat_node_remove(&n->node);
        free(n);
        return rc;
    }
    *slot = n;
    return 0;
}

static void node_publish(void *slot, const uint64_t *values, int count)
{
    struct lisp_stat_node *n = slot;
    uint8_t *instance = n ? ov_stat_instance(&n->node, 0) : NULL;
    if (!instance || !values || ov_stat_instance_lock(instance, 0) != 0)
        return;
    for (int i = 0; i < count && i < OV_LISP_STAT_COUNT; i++)
        memcpy(instance + ov_stat_value_offset(&n->node, (uint32_t)i), &values[i], sizeof values[i]);
    ov_stat_instance_unlock(instance);
}

void ov_lisp_use_stat_service(void)
{
    struct ov_lib_services services = *ov_lib_services_get();
    services.stat_client_init = ov_stat_client_init;
    services.stat_node_create = node_create;
    services.stat_node_publish = node_publish;
    ov_lib_set_services(&services);
}
