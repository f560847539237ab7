/* The records of an EID table in locsepd's learned-information replies. */
#ifndef LOCSEPD_OV_LISP_LEARNED_H
#define LOCSEPD_OV_LISP_LEARNED_H

#include "ov_lisp.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Packs the table's records of the request's kind (sub-code 8: the map
 * cache's live mappings; 10: db5's live registrations, then the map-server
 * statistics) into the reply; what a router without its own learned-records
 * hook answers with. */
void ov_lisp_table_learned_records(struct ov_lisp_router *r, void *table, uint8_t subcode, void *packer);

#ifdef __cplusplus
}
#endif

#endif
