/* The C side of the state-table library's test. */
#ifndef OV_STATE_TABLE_DOOR_H
#define OV_STATE_TABLE_DOOR_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Applies the events with their facts to the door from Closed; writes the
 * trace lines, one per line, and returns the last state (-1: text full). */
int ov_st_door_walk(const int *events, const unsigned *facts, int count, char *text, size_t size);

#ifdef __cplusplus
}
#endif

#endif
