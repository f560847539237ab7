/* The daemon core's statistics service on the port's statistics engine:
 * one engine node per port and statistics group, made of the group's own
 * statistic-row table, into which the core writes the group's counter sums
 * once a second (under the node instance's lock, 64-bit values). */
#ifndef MCORE_OV_STAT_SERVICE_H
#define MCORE_OV_STAT_SERVICE_H

#include <stddef.h>
#include <stdint.h>

#include "ov_lib.h"
#include "ov_stat_client.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Where a group's statistic rows are and how one row is laid out. A row
 * starts with its head: the statistic's type byte, then the byte the
 * engine keeps beside it (two 8-bit fields, then 16 bits of 0), or the
 * same as one 32-bit word in host order whose low byte is the type. The
 * name is a text field of name_size bytes (no terminator when the name
 * fills it) or, with name_size 0, a pointer to a C string. */
struct ov_stat_rows {
    uint32_t node_id;     /* the node record's number, the engine's template */
    const void *table;    /* row 0; the group's counter count gives the rows */
    uint32_t stride;      /* bytes from one row to the next */
    uint32_t name_offset; /* of the name field (or pointer) within a row */
    uint32_t name_size;   /* 0: the row holds a const char * */
    uint8_t head_is_word; /* the head is one 32-bit word */
};

/* Gives `group` (the descriptor's own record) its rows; kept by the
 * record's address until the process ends. A later call for the same
 * record replaces the earlier. 0, or -1 when no room is left. */
int ov_stat_service_rows(const struct ov_stat_group *group, const struct ov_stat_rows *rows);

/* The hooks of the daemon's services (client start, node creation,
 * publication, node free); ov_lib_use_core_services() sets them. */
void ov_stat_service_hooks(struct ov_lib_services *services);

/* The engine's statistic definition of row `i` of `rows` (tests read the
 * nodes by these names). */
void ov_stat_service_row_def(const struct ov_stat_rows *rows, uint32_t i, struct ov_stat_def *out);

#ifdef __cplusplus
}
#endif

#endif
