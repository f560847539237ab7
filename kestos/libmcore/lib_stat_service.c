/* The statistics service of every daemon on the core: the port's engine
 * client, one node per port and group made of the group's statistic rows,
 * and the write of the counter sums into the node's instance under its
 * lock. Readers outside the daemon find the node by its name and each
 * statistic by its name and position. */
#include <stdlib.h>
#include <string.h>
#include <sys/shm.h>

#include "ov_stat_service.h"

#define ROW_TABLES 8

struct row_table {
    const struct ov_stat_group *group;
    struct ov_stat_rows rows;
};

/* Filled by the daemons' descriptor set-up on the main thread before any
 * port exists; read by the node creation on the same thread. */
static struct row_table tables[ROW_TABLES];

struct group_node {
    struct ov_stat_node node;
    uint32_t count;
    struct ov_stat_def stats[];
};

int ov_stat_service_rows(const struct ov_stat_group *group, const struct ov_stat_rows *rows)
{
    struct row_table *empty = NULL;
    for (int i = 0; i < ROW_TABLES; i++) {
        if (tables[i].group == group) {
            tables[i].rows = *rows;
            return 0;
        }
        if (!tables[i].group && !empty)
            empty = &tables[i];
    }
    if (!empty)
        return -1;
    empty->group = group;
    empty->rows = *rows;
    return 0;
}

static const struct ov_stat_rows *rows_of(const struct ov_stat_group *group)
{
    for (int i = 0; i < ROW_TABLES; i++)
        if (tables[i].group == group)
            return &tables[i].rows;
    return NULL;
}

void ov_stat_service_row_def(const struct ov_stat_rows *rows, uint32_t i, struct ov_stat_def *out)
{
    memset(out, 0, sizeof *out);
    const uint8_t *row = (const uint8_t *)rows->table + (size_t)i * rows->stride;
    if (rows->head_is_word) {
        uint32_t word;
        memcpy(&word, row, sizeof word);
        out->type = (uint8_t)(word & 0xff);
        out->pad[0] = (uint8_t)(word >> 8);
    } else {
        out->type = row[0];
        out->pad[0] = row[1];
    }
    const char *name;
    size_t len;
    if (rows->name_size) {
        name = (const char *)row + rows->name_offset;
        len = strnlen(name, rows->name_size);
    } else {
        memcpy(&name, row + rows->name_offset, sizeof name);
        len = name ? strlen(name) : 0;
    }
    /* The engine's field holds the name without its terminator when the
     * name is as long as the field. */
    memcpy(out->name, name, len < sizeof out->name ? len : sizeof out->name);
}

static int node_create(void **slot, const struct ov_stat_group *group, const char *name)
{
    const struct ov_stat_rows *rows = group ? rows_of(group) : NULL;
    if (!slot || !rows || !rows->table || !name || group->counters == 0)
        return -1;
    uint32_t count = (uint32_t)group->counters;
    struct group_node *n = calloc(1, sizeof *n + (size_t)count * sizeof n->stats[0]);
    if (!n)
        return -1;
    n->count = count;
    n->node.def.reserved = rows->node_id;
    strncpy(n->node.def.name, name, sizeof n->node.def.name - 1);
    n->node.def.stat_count = count;
    for (uint32_t i = 0; i < count; i++)
        ov_stat_service_row_def(rows, i, &n->stats[i]);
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
    struct group_node *n = slot;
    uint8_t *instance = n ? ov_stat_instance(&n->node, 0) : NULL;
    if (!instance || !values || ov_stat_instance_lock(instance, 0) != 0)
        return;
    for (int i = 0; i < count && (uint32_t)i < n->count; i++)
        memcpy(instance + ov_stat_value_offset(&n->node, (uint32_t)i), &values[i], sizeof values[i]);
    ov_stat_instance_unlock(instance);
}

/* The port's record goes when the daemon ends: the node's memory and its
 * segment's mapping go with it; the node stays the engine's, whose
 * readers keep the last values. */
static void node_free(void *slot)
{
    struct group_node *n = slot;
    if (!n)
        return;
    free(n->node.local);
    if (n->node.shared)
        shmdt(n->node.shared);
    free(n);
}

/* A daemon without statistics groups publishes nothing and needs no
 * engine; every other one stops when the engine cannot be reached. */
static int client_init(int key, int create)
{
    if (ov_lib && ov_lib->desc && ov_lib->desc->stat_group_count == 0)
        return 0;
    return ov_stat_client_init(key, create);
}

void ov_stat_service_hooks(struct ov_lib_services *services)
{
    services->stat_client_init = client_init;
    services->stat_node_create = node_create;
    services->stat_node_publish = node_publish;
    services->stat_node_free = node_free;
}
