/* Interface database of one daemon port: the interfaces NSM reports, their
 * connected addresses, and indexes by key, by interface index and by
 * address. A database belongs to its port's worker thread; no lock. */
#ifndef MCORE_IF_H
#define MCORE_IF_H

#include <stdint.h>

#include "bintree.h"
#include "hash.h"
#include "linklist.h"
#include "prefix.h"

#ifdef __cplusplus
extern "C" {
#endif

#define IF_PROTO_ID_SIZE 132
#define IF_NAME_SIZE 21 /* 20 characters and the terminating zero */

#define IF_DB_INDEX_TABLE 0x1
#define IF_DB_IPV4_INDEX 0x2
#define IF_DB_IPV6_INDEX 0x4

#define IFF_FLAG_UP 0x1
#define IFF_FLAG_BROADCAST 0x2
#define IFF_FLAG_LOOPBACK 0x8
#define IFF_FLAG_POINTOPOINT 0x10
#define IFF_FLAG_MULTICAST 0x1000

struct interface {
    uint32_t ifindex;
    uint32_t id;
    uint32_t port;
    char proto_id[IF_PROTO_ID_SIZE];
    char name[IF_NAME_SIZE];
    uint16_t vlan_count;
    uint32_t *vlans;
    uint32_t flags;
    uint32_t type;
    struct list *connected;
    uint32_t instance;
};

struct connected {
    struct interface *ifp;
    uint32_t spare1;
    struct prefix *address;
    struct prefix *destination;
    uint32_t spare2;
};

/* The identity of an interface: id, protocol identifier and port. */
struct if_key {
    uint32_t id;
    char proto_id[IF_PROTO_ID_SIZE];
    uint32_t port;
};

struct if_addr_entry {
    struct interface *ifp;
    int32_t instance;
    uint32_t refcount;
    uint8_t address[16]; /* 4 bytes used in the IPv4 index */
};

struct if_db {
    struct hash_table *index_table;
    struct hash_table *key_table;
    struct bintree *ipv4_index;
    struct bintree *ipv6_index;
};

struct if_hooks {
    int (*create)(struct interface *ifp);
    int (*destroy)(struct interface *ifp);
};

/* The daemon core binds the calling thread's database of the current port
 * and the current port; without a binding there is no current database and
 * the current port is 0. */
void if_db_set_context(struct if_db *(*current_db)(void), uint32_t (*current_port)(void));
struct if_db *if_db_current(void);
uint32_t if_current_port(void);

/* NULL when memory ran out. */
struct if_db *if_db_new(uint32_t flags);
struct if_db *if_db_new_into(struct if_db **out, uint32_t flags);
void if_db_free(struct if_db *db);
struct bintree *if_addr_index_new(int family);

struct interface *if_new(void);
struct interface *if_create(struct if_hooks *hooks);
int if_init(struct if_hooks *hooks, struct interface *ifp);
void if_set_hook(int which, struct if_hooks *hooks, int (*func)(struct interface *));
struct interface *if_get(struct if_db *db, const struct if_key *key, int *found);
struct interface *if_lookup(uint32_t id, const char *proto_id, struct if_db *db);
struct interface *if_lookup_by_key(const struct if_key *key, struct if_db *db);
struct interface *if_lookup_by_index(uint32_t ifindex, struct hash_table *index_table);
int if_add_by_key(struct if_db *db, struct interface *ifp);
int if_add_by_index(struct if_db *db, struct interface *ifp);
struct interface *if_remove_by_key(const struct if_key *key, struct if_db *db);
struct interface *if_remove_by_index(struct interface *ifp, struct if_db *db);
void if_free_by_key(const struct if_key *key, struct if_db *db);
void if_delete(struct interface *ifp, struct if_hooks *hooks, struct if_db *db);
const char *if_name_by_index(uint32_t ifindex, struct if_db *db);
struct interface *if_lookup_by_name(const char *name, struct list *interfaces);
int if_is_up(const struct interface *ifp);
int if_is_broadcast(const struct interface *ifp);
int if_is_loopback(const struct interface *ifp);
int if_is_pointopoint(const struct interface *ifp);
int if_is_multicast(const struct interface *ifp);
uint32_t if_get_type_word(const struct interface *ifp);
/* 0, or -1 when memory ran out (the old list stays). */
int if_set_vlans(struct interface *ifp, uint16_t count, const uint32_t *values);

struct connected *connected_new(void);
void connected_free(struct connected *c);
void connected_free_simple(struct connected *c);
struct connected *connected_delete_by_address(struct interface *ifp, const struct prefix *address);
struct connected *connected_lookup_ipv4(struct interface *ifp, const struct in_addr *address);
struct connected *connected_lookup_ipv6(struct interface *ifp, const struct in6_addr *address);
int if_list_has_ipv6(struct list *interfaces, const struct in6_addr *address);
struct interface *if_lookup_by_ipv6(const struct in6_addr *address, struct list *interfaces);
int prefix_addr_equal(const struct prefix *p, const struct prefix *address);

int connected_index_add(struct if_db *db, struct connected *c);
void connected_index_remove(struct if_db *db, struct connected *c);
int if_addr_index_ref(struct bintree *index, int family, const void *address, int32_t instance,
                      struct interface *ifp);
void if_addr_index_unref(struct bintree *index, int family, const void *address, int32_t instance);
struct if_addr_entry *if_addr_index_lookup(struct bintree *index, int family, const void *address,
                                           int32_t instance);
struct interface *if_lookup_by_addr(struct if_db *db, int family, const void *address,
                                    int32_t instance);
struct interface *if_lookup_by_addr_in(struct bintree *index, int family, const void *address,
                                       int32_t instance);

#ifdef __cplusplus
}
#endif

#endif
