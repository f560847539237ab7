/* locsepd's port-wide settings: the burst budgets that pace Map-Requests
 * and Map-Registers (code 9) and the port's site EID ranges (code 10),
 * the EID space its map servers accept. */
#ifndef LOCSEPD_OV_LISP_PORT_H
#define LOCSEPD_OV_LISP_PORT_H

#include "ov_lisp.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The rate-control rows of a port. */
enum {
    OV_LISP_RATE_V4_REQUEST = 0,
    OV_LISP_RATE_V4_REGISTER = 1,
    OV_LISP_RATE_V6_REQUEST = 2,
    OV_LISP_RATE_V6_REGISTER = 3
};

#define OV_LISP_SITE_F_INSIDE 0x01

/* IPv4 addresses as host-order numbers, as the EID database keeps them. */
struct ov_lisp_site_eid_range {
    uint32_t index;
    uint32_t instance;
    uint32_t count;
    struct prefix addr; /* family and prefix length with it */
    uint8_t flags;      /* OV_LISP_SITE_F_INSIDE: EIDs inside are accepted, else those outside */
};

int ov_lisp_port_params_msg_handler(ov_lisp_msg *msg, uint8_t subcode);
int ov_lisp_site_eid_range_msg_handler(ov_lisp_msg *msg, uint8_t subcode);
/* 1 when the port's site ranges accept `eid` of `instance`, else 0. */
int ov_lisp_site_eid_range_check(const struct prefix *eid, uint32_t instance);

#ifdef __cplusplus
}
#endif

#endif
