/* Transport labels from NSM, shared by the sessions that need them: one
 * request per IPv4 address (incoming labels) or address pair (outgoing
 * label) with the list of its users. The first user asks NSM, the last one
 * releases the label, and NSM's replies reach every user through the
 * database's callbacks. Each worker thread owns its two databases. */
#ifndef MCORE_OV_MPLS_TRANSPORT_LABEL_PROVIDER_CLIENT_H
#define MCORE_OV_MPLS_TRANSPORT_LABEL_PROVIDER_CLIENT_H

#include <stdint.h>

#include "hash.h"
#include "linklist.h"
#include "ov_nsm_client.h"
#include "ov_wire_nsm.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_MPLS_AF_IPV4 2
#define OV_MPLS_AF_IPV6 10
#define OV_MPLS_LABEL_VALID 0x80000000u
#define OV_MPLS_LABEL_NEVER 0xDEBADu
#define OV_MPLS_LABEL_WITHDRAWN 0xDABADu
#define OV_MPLS_LABEL_MASK 0xFFFFFu
#define OV_MPLS_LABEL_REQ_SIZE NSM_IN_LABEL_REQ_SIZE
#define OV_MPLS_OUT_REQ_SIZE NSM_OUT_LABEL_REQ_SIZE
#define OV_MPLS_LABEL_ADDED 1
#define OV_MPLS_LABEL_REMOVED 2

struct ov_mpls_addr {
    uint8_t family;    /* 2 IPv4 */
    uint8_t prefixlen; /* 32 */
    uint8_t addr[16];  /* IPv4 in the first 4 bytes */
};

/* labels: count values; had_none: the request held no label before (added)
 * or holds none now (removed); first: the user is the first of its list. */
typedef void (*ov_in_labels_fn)(void *user, const uint32_t *labels, uint32_t count, int had_none, int first);
typedef void (*ov_in_listener_fn)(void *object, const uint32_t *labels, uint32_t count, int had_none);
typedef void (*ov_out_label_fn)(void *user, uint32_t label);

struct ov_transport_in_listener {
    void *object;
    ov_in_listener_fn added;
    ov_in_listener_fn removed;
};

struct ov_transport_in_node {
    struct ov_mpls_addr key;
    uint32_t *labels;
    uint32_t label_count;
    struct list *users;
    struct list *listeners; /* struct ov_transport_in_listener */
};

struct ov_transport_in_db {
    struct nsm_client *nsm;
    struct hash_table *requests;
    ov_in_labels_fn added;
    ov_in_labels_fn removed;
};

struct ov_transport_out_node {
    struct ov_mpls_addr first;
    struct ov_mpls_addr second;
    uint32_t label; /* label | OV_MPLS_LABEL_VALID, or NEVER / WITHDRAWN */
    struct list *users;
};

struct ov_transport_out_db {
    struct nsm_client *nsm;
    struct hash_table *requests;
    ov_out_label_fn ready;
    ov_out_label_fn changed;
    ov_out_label_fn withdrawn;
};

struct ov_transport_in_db *ov_transport_in_db_create(struct nsm_client *nc, ov_in_labels_fn added,
                                                     ov_in_labels_fn removed);
void ov_transport_in_db_free(struct ov_transport_in_db *db);
struct ov_transport_out_db *ov_transport_out_db_create(struct nsm_client *nc, ov_out_label_fn ready,
                                                       ov_out_label_fn changed, ov_out_label_fn withdrawn);
void ov_transport_out_db_free(struct ov_transport_out_db *db);

/* 1 with the known labels (pointer into the request, count), 2 when the
 * reply will follow, -1 for an address that is not IPv4. The entry names
 * the user for the delete. */
int add_get_in_label_request(struct ov_transport_in_db *db, const struct ov_mpls_addr *addr, void *user,
                             struct listnode **entry, const uint32_t **labels, uint32_t *count);
int add_get_in_label_request_no_reply(struct ov_transport_in_db *db, const struct ov_mpls_addr *addr,
                                      uint32_t value, struct listnode **entry);
int add_get_in_label_request_node_specific(struct ov_transport_in_db *db, const struct ov_mpls_addr *addr,
                                           struct listnode **entry, void *object, ov_in_listener_fn added,
                                           ov_in_listener_fn removed);
int delete_in_label_request(struct ov_transport_in_db *db, const struct ov_mpls_addr *addr,
                            struct listnode *entry);
int delete_in_label_request_node_specific(struct ov_transport_in_db *db, const struct ov_mpls_addr *addr,
                                          struct listnode *entry);
/* 1 with the 20-bit label, 2 when it will follow, -1 for a bad family. */
int add_get_out_label_request(struct ov_transport_out_db *db, const struct ov_mpls_addr *first,
                              const struct ov_mpls_addr *second, void *user, struct listnode **entry,
                              uint32_t *label);
int delete_out_label_request(struct ov_transport_out_db *db, const struct ov_mpls_addr *first,
                             const struct ov_mpls_addr *second, struct listnode *entry);

/* Reply handlers (messages 51 and 48); the database is the calling
 * thread's, bound with ov_transport_db_set_current. */
void ov_transport_db_set_current(struct ov_transport_in_db *in, struct ov_transport_out_db *out);
int ov_in_transport_label_resp(int type, struct nsm_client_handler *conn, void *body);
int ov_out_transport_label_resp(int type, struct nsm_client_handler *conn, void *body);

#ifdef __cplusplus
}
#endif

#endif
