/* Generic routers and interfaces of a daemon port, and the chassis frames
 * held for interfaces that NSM has not reported yet.
 *
 * The chassis configures routers and interfaces by id and name; a daemon
 * may use an interface only once NSM reported it. A configuration frame for
 * an interface that is still missing is held on a pending interface (the
 * interface is registered with NSM meanwhile) and replayed, in order of
 * arrival, through the thread's frame handlers when NSM reports it.
 * Everything here belongs to the port state of one worker thread (selected
 * by the current port) and is reached only from that thread. */
#ifndef MCORE_OV_GEN_ROUTER_H
#define MCORE_OV_GEN_ROUTER_H

#include <stdint.h>

#include "hash.h"
#include "if.h"
#include "linklist.h"
#include "ov_lib_frame.h"
#include "ov_nsm_client.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_GEN_IFACE_NO_REPLAY 0x01 /* needs no replay or clean-up on NSM updates */
#define OV_GEN_UNCONFIGURED (-1)

struct ov_gen_router;
struct ov_gen_iface;

typedef void *(*ov_gen_user_create_fn)(void *owner);
typedef void (*ov_gen_user_free_fn)(void *user);
typedef void (*ov_gen_iface_fn)(struct interface *ifp);
typedef void (*ov_gen_addr_fn)(struct interface *ifp, struct connected *c);
typedef void (*ov_gen_addr_del_fn)(struct interface *ifp, struct prefix *p);

struct ov_gen_iface_callbacks {
    ov_gen_iface_fn detached; /* the router's interface list is freed */
    ov_gen_iface_fn added;    /* NSM added or updated the interface (message 2) */
    ov_gen_addr_fn addr_added;
    ov_gen_addr_del_fn addr_deleted;
    ov_gen_iface_fn updated; /* attributes updated (message 5) */
};

struct ov_gen_iface {
    uint32_t chassis_id;
    int64_t configured_id; /* OV_GEN_UNCONFIGURED until the chassis configured it */
    struct interface *ifp;
    uint8_t state;
    uint8_t flags;
    struct nsm_client *nsm; /* registered through; deregisters on destruction */
    void *user;
    ov_gen_user_create_fn user_create;
    ov_gen_user_free_fn user_free;
    struct ov_gen_router *router;
    struct ov_gen_iface_callbacks cb;
    /* What NSM reports beyond the interface table's own fields. */
    uint32_t attr1, attr2;
    uint32_t value2, value3;
    uint16_t hw_type;
    uint32_t hw_len;
    uint8_t hw_addr[NSM_LINK_HW_ADDR_MAX];
    uint8_t opaque[NSM_LINK_OPAQUE_KEEP];
};

struct ov_gen_router {
    uint32_t id;
    struct list *ifaces;  /* struct ov_gen_iface */
    struct list *pending; /* struct ov_pending_iface */
    void *user;
    ov_gen_user_create_fn user_create;
    ov_gen_user_free_fn user_free;
};

struct ov_pending_iface_map_entry {
    char name[NSM_IFNAME_SIZE];
    uint32_t id;
    struct ov_pending_iface *pending;
};

struct ov_pending_iface {
    char name[NSM_IFNAME_SIZE];
    uint32_t id;
    uint32_t chassis_id;
    struct nsm_client *nsm;
    struct ov_gen_router *router;
    struct hash_table *map;
    struct list *frames; /* struct ov_lib_frame, freed with the list */
};

/* The per-port state of the calling thread: routers and pending map. */
struct ov_gen_port_state {
    struct hash_table *routers;
    struct hash_table *pending_map;
};
struct ov_gen_port_state *ov_gen_port_state_current(void);
/* The same without making one: none when the thread holds no state for
 * the current port yet. */
struct ov_gen_port_state *ov_gen_port_state_held(void);
/* Frees every port state of the calling thread. */
void ov_gen_port_state_free_all(void);

/* Seams the daemon start-up binds. */
typedef int (*ov_gen_frame_handler)(struct ov_lib_frame *frame, uint8_t subcode);
/* The thread's frame handler of a message-header code, or NULL. */
void ov_gen_set_frame_lookup(ov_gen_frame_handler (*lookup)(uint8_t code));
/* The daemon's interface hooks (create attaches the generic interface). */
void ov_gen_set_if_hooks(struct if_hooks *hooks);
/* 1 when an interface that nothing needs stays in the table (CPF mode with
 * its second protocol record configured). */
void ov_gen_set_keep_unneeded(int (*keep)(struct interface *ifp));

/* Routers. */
void ov_gen_router_table_reset(void);
struct ov_gen_router *ov_gen_router_get(uint32_t id, int *created, ov_gen_user_create_fn create,
                                        ov_gen_user_free_fn user_free);
int ov_gen_router_delete(uint32_t id);
struct ov_gen_iface *ov_gen_router_find_iface(struct ov_gen_router *r, uint32_t chassis_id);
struct ov_pending_iface *ov_gen_router_find_pending_iface(struct ov_gen_router *r, uint32_t chassis_id);
/* The chassis configured the interface on the router. */
int ov_gen_router_attach_iface(struct ov_gen_router *r, struct ov_gen_iface *gen, uint32_t chassis_id);
void ov_gen_router_detach_iface(struct ov_gen_iface *gen);

/* Generic interfaces. */
struct ov_gen_iface *ov_gen_iface_create(struct interface *ifp, ov_gen_user_create_fn create,
                                         ov_gen_user_free_fn user_free, ov_gen_iface_fn detached,
                                         ov_gen_iface_fn added, ov_gen_addr_fn addr_added,
                                         ov_gen_addr_del_fn addr_deleted, ov_gen_iface_fn updated);
struct ov_gen_iface *ov_gen_iface_of(struct interface *ifp);
void ov_gen_iface_destroy(struct interface *ifp);

/* Pending interfaces. */
struct ov_pending_iface_map_entry *ov_pending_iface_map_get(const char *name, uint32_t id, int *existed,
                                                            int create);
struct ov_pending_iface *ov_pending_iface_add(struct ov_gen_router *r, struct ov_pending_iface_map_entry *entry,
                                              uint32_t chassis_id, const char *name, uint32_t id,
                                              struct nsm_client *nc, struct hash_table *map,
                                              struct ov_lib_frame *frame);
int ov_pending_iface_hold(struct ov_pending_iface *p, struct ov_lib_frame *frame);
int ov_pending_iface_map_take(struct hash_table *map, const char *name, uint32_t id);
/* Drops one pending interface of a router: frames freed, deregistered. */
int ov_pending_iface_remove(struct ov_gen_router *r, const char *name, uint32_t id);
/* What an interface-configuration handler does for an interface missing
 * from the table: registers it with NSM (message 8) and holds the frame.
 * 0 held, -1 refused (the router already waits for that chassis id; the
 * frame stays the caller's). */
int ov_gen_iface_hold_request(struct ov_gen_router *r, uint32_t chassis_id, uint32_t id, const char *name,
                              struct nsm_client *nc, struct ov_lib_frame *frame);

/* NSM handlers: messages 2, 5, and 6/7. */
int ov_gen_iface_nsm_link_cb(int type, struct nsm_client_handler *conn, void *body);
int ov_gen_iface_nsm_update_cb(int type, struct nsm_client_handler *conn, void *body);
int ov_gen_iface_nsm_addr_cb(int type, struct nsm_client_handler *conn, void *body);

/* Process-wide map from NSM interface index to port (and what NSM said of
 * it); -1 for an index not reported. */
int ov_if_port_map_port(uint32_t ifindex);
void ov_if_port_map_update(uint32_t ifindex, uint32_t id, const char *name, uint16_t port, uint32_t attr1,
                           uint32_t attr2);
void ov_if_port_map_free(void);

#ifdef __cplusplus
}
#endif

#endif
