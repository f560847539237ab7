/* Chained hash table with a fixed bucket count. Tables and entries come from
 * the process heap, not from the typed allocator. No lock inside. */
#ifndef MCORE_HASH_H
#define MCORE_HASH_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HASH_DEFAULT_SIZE 1024

struct hash_backet {
    struct hash_backet *next;
    uint32_t key;  /* hash value of the datum's key, compared first */
    void *data;    /* owned by the caller */
};

struct hash_table {
    struct hash_backet **index;
    uint32_t size;
    uint32_t (*hash_key)(void *key);
    /* 1 when the stored datum belongs to the key. */
    int (*hash_cmp)(void *data, void *key);
    uint32_t count;
};

/* NULL when memory ran out. */
struct hash_table *hash_create(uint32_t size, uint32_t (*hash_key)(void *),
                               int (*hash_cmp)(void *, void *));
struct hash_table *hash_create_default(uint32_t (*hash_key)(void *),
                                       int (*hash_cmp)(void *, void *));
void hash_free(struct hash_table *hash);
void hash_clean(struct hash_table *hash, void (*release)(void *data));
/* The entry of the key; with a make function an absent key gets a new entry
 * (none when make returns none or memory ran out). found: 1 existing, 0 new;
 * untouched when nothing is returned. */
struct hash_backet *hash_get(struct hash_table *hash, void *key, void *(*make)(void *key),
                             int *found);
void *hash_get_data(struct hash_table *hash, void *key, void *(*make)(void *key));
void *hash_lookup(struct hash_table *hash, void *key);
/* A new entry at the head of the key's bucket; NULL when memory ran out. */
struct hash_backet *hash_push(struct hash_table *hash, void *key, void *data);
void *hash_remove(struct hash_table *hash, void *key);
void *hash_release(struct hash_table *hash, void *key);
void *hash_remove_entry(struct hash_table *hash, struct hash_backet *entry);
int hash_remove_matching(struct hash_table *hash, void *key, int (*match)(void *data, void *key),
                         void (*release)(void *data), int first_only);
void hash_iterate(struct hash_table *hash, void (*func)(struct hash_backet *, void *), void *arg);
uint32_t hash_fnv16(const void *bytes, uint32_t length, uint32_t seed);

#ifdef __cplusplus
}
#endif

#endif
