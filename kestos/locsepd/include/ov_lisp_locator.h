/* locsepd's configured locators: the RLOCs a local EID range publishes
 * (message code 7), how they reach the site databases of the table's
 * MS/MRs, and which router registered a database locator. */
#ifndef LOCSEPD_OV_LISP_LOCATOR_H
#define LOCSEPD_OV_LISP_LOCATOR_H

#include "ov_lisp_site_db.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A locator of a local range's list. It begins with the database form, so
 * that a list of these is a locator list the EID database takes. */
struct ov_lisp_cfg_locator {
    struct ov_lisp_locator loc;
    uint32_t index;
    struct ov_lisp_local_range *range;
};

int ov_lisp_locator_msg_handler(ov_lisp_msg *msg, uint8_t subcode);
/* Every setting of the two the same: priorities, weights, flags, address
 * (an add with these changes nothing; a worker's copy with them reads the
 * same). */
int ov_lisp_locator_same(const struct ov_lisp_locator *a, const struct ov_lisp_locator *b);
/* Appended to the range's locator list (made when missing). */
struct ov_lisp_cfg_locator *ov_lisp_locator_create(struct ov_lisp_router *r, struct ov_lisp_table *t,
                                                   struct ov_lisp_local_range *range, uint32_t index,
                                                   const struct ov_lisp_locator *settings);
/* Into the site database of every MS/MR of the table that is external or up. */
void ov_lisp_locator_publish(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_local_range *range,
                             struct ov_lisp_cfg_locator *l);
/* Every locator of every local range of the table into the site database
 * of `m`, one at a time: what a newly usable MS/MR is told. */
void ov_lisp_locators_publish_to(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_ms_mr *m);
/* Copies of a range's locators (their settings and indexes; the caller
 * frees the array), and the same made again on another range, published
 * and registered: what an edit of a local range keeps. */
uint32_t ov_lisp_locators_save(struct ov_lisp_local_range *range, struct ov_lisp_cfg_locator **out);
void ov_lisp_locators_restore(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_local_range *range,
                              const struct ov_lisp_cfg_locator *saved, uint32_t n);
/* Withdraws a configured locator from the site databases and frees it (the
 * delete callback of a range's locator list). */
void ov_lisp_locator_destroy(void *locator);
/* The Tx interface of the router that put a db3 locator there, or NULL. */
struct ov_lisp_interface *ov_lisp_locator_advertising_iface(const struct ov_lisp_db_locator *l);
/* The first reference's registrant and its registering interface number. */
const struct prefix *ov_lisp_locator_first_registrant(const struct list *refs, uint32_t *iface);

#ifdef __cplusplus
}
#endif

#endif
