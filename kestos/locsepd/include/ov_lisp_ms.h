/* locsepd's map server and map resolver: Map-Registers checked against
 * instance id, accept prefixes and the table's key and stored in db5 with a
 * signed Map-Notify; Map-Requests, plain or encapsulated, answered from
 * db5 (proxy registrations), from the site databases of ETRs emulated on
 * this port, negatively, or forwarded as an ECM to the registered ETR.
 * Everything runs on the worker that owns the receiving interface. */
#ifndef LOCSEPD_OV_LISP_MS_H
#define LOCSEPD_OV_LISP_MS_H

#include "ov_lisp_packet.h"
#include "ov_lisp_site_db.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Negative Map-Reply defaults (RFC 6833 6.1.5): TTL in minutes, ACT 1
 * "natively forward". */
#define OV_LISP_NEG_TTL_OUTSIDE_SITE 15
#define OV_LISP_NEG_TTL_UNKNOWN 1
#define OV_LISP_NEG_ACT_NATIVE 1
#define OV_LISP_MREP_P 0x08 /* byte 0 of a Map-Reply: RLOC-probe reply */

/* The source of a datagram as an RLOC (network order); 0 when it is
 * neither IPv4 nor IPv6. */
int ov_lisp_sockaddr_rloc(const struct sockaddr *src, struct prefix *out);
/* "address/length" of an EID of the daemon's order. */
const char *ov_lisp_eid_text(const struct prefix *eid, char *out, size_t size);

/* ---- map server ---------------------------------------------------------------------- */

int ov_lisp_ms_map_register_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                                    uint32_t length);
/* 1 when the table's accept prefixes admit `eid` (daemon order). */
int ov_lisp_ms_eid_accepted(struct ov_lisp_router *r, struct ov_lisp_table *t, uint32_t instance,
                            const struct prefix *eid);
/* The key of the router's table of `instance`: hash 2 (SHA-256) and 32
 * bytes, or 0 (SHA-1) and 20. 0, or -1 when no table has the instance. */
int ov_lisp_table_auth_get(struct ov_lisp_router *r, uint32_t instance, uint8_t *hash, uint8_t *data_len,
                           uint8_t *key, uint8_t *key_len);

/* ---- map resolver --------------------------------------------------------------------- */

int ov_lisp_mr_map_request_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                                   uint32_t length);
int ov_lisp_mr_map_reply_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                                 uint32_t length);
#define OV_LISP_ECM_ANSWER 0
#define OV_LISP_ECM_FORWARD 1
int ov_lisp_ecm_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                        uint32_t length, int forwarding);
int ov_lisp_ms_ecm_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                           uint32_t length);
int ov_lisp_etr_ecm_receive(struct ov_lisp_interface *iface, struct stream *s, const struct sockaddr *src,
                            uint32_t length);

/* The received ECM a Map-Request came in (NULL for a plain one): the
 * forwarded ECM keeps its headers. */
struct ov_lisp_ecm_in {
    const uint8_t *ip;  /* the inner IP header */
    const uint8_t *udp; /* the inner UDP header */
    uint8_t family;     /* of the inner IP header */
};
void ov_lisp_mr_send_map_rply(struct ov_lisp_interface *iface, const struct ov_lisp_map_request_msg *req,
                              const struct sockaddr *src, const struct ov_lisp_ecm_in *ecm);
/* Appends to the Map-Reply in `s` one record per prefix of the runs in
 * `runs` (struct ov_lisp_db_range *) that covers `eid` or lies in it, while
 * the 1430-byte budget holds; how many (at most 255). On behalf of the ETR
 * a record carries no A bit and no probed locator. */
uint8_t ov_lisp_map_reply_records_put(struct stream *s, struct list *runs, uint32_t instance,
                                      const struct prefix *eid, uint32_t ttl, int on_behalf, int probe,
                                      uint16_t version);
/* The records as above for the request record, then its Record Count,
 * and the Map-Reply sent; the list is emptied. */
int ov_lisp_map_reply_records_build(struct stream *s, struct list *runs, uint32_t ttl, int on_behalf, int ipv4,
                                    struct ov_lisp_interface *iface, const struct prefix *dst,
                                    const struct ov_lisp_map_request_record *record, uint8_t request_flags,
                                    const struct ov_lisp_record *reply_record);

/* The ETR's answer to a Map-Request it got encapsulated: the ETR engine's
 * unless a test sets another; NULL restores the engine's. */
typedef int (*ov_lisp_etr_map_reply_send_fn)(struct ov_lisp_interface *iface, const struct ov_lisp_map_request_msg *req,
                                             const struct sockaddr *src, const struct ov_lisp_record *reply_record);
void ov_lisp_set_etr_map_reply_send(ov_lisp_etr_map_reply_send_fn fn);

/* ---- deactivation events ---------------------------------------------------------------- */

void ov_lisp_es_event_handler(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                              struct ov_es_data *data, void *arg);

/* The delete operations of the configuration messages the deactivation
 * events share (each in the unit of its message). */
int ov_lisp_router_delete(uint32_t index);
int ov_lisp_iface_delete(uint32_t router, uint32_t index);
int ov_lisp_table_delete(uint32_t router, uint32_t index);
struct ov_lisp_local_range;
void ov_lisp_local_range_delete(struct ov_lisp_router *r, struct ov_lisp_table *t, struct ov_lisp_local_range *lr);
/* 0, or -1 when the table has no local range of that index. */
int ov_lisp_locator_delete(struct ov_lisp_table *t, uint32_t range_index, uint32_t index);
void ov_lisp_table_ms_mr_delete(struct ov_lisp_table *t, uint32_t index);
void ov_lisp_table_ms_record_delete(struct ov_lisp_table *t, uint32_t index);
/* 1 when a site EID range of that index was removed. */
int ov_lisp_site_eid_range_remove(uint32_t index);

/* ---- MS/MR advertisements (plug-in messages 1 to 3) ---------------------------------------- */

void ov_lisp_ms_mr_advertisement(uint8_t type, uint32_t instance, uint32_t router_index, uint32_t port_id);
/* Calls fn with every EID table's instance id of the router. */
void ov_lisp_router_each_table(struct ov_lisp_router *r, void (*fn)(struct ov_lisp_router *r, uint32_t iid));

#ifdef __cplusplus
}
#endif

#endif
