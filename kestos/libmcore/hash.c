/* Chained hash tables. */
#include "hash.h"

#include <stdlib.h>

/* Keeps caller-owned data in a fixed number of singly linked chains, picked by the key's hash
   modulo the table size. An entry stores the hash and the datum but not the key, so a match needs
   equal hashes and then a hash_cmp result of exactly 1 between datum and key. Nothing here resizes
   the table or locks it. Empty a table with hash_clean before hash_free. */
struct hash_table *hash_create(uint32_t size, uint32_t (*hash_key)(void *),
                               int (*hash_cmp)(void *, void *))
{
    /* The size is the divisor that picks a chain, so it must not be 0. */
    if (size == 0) {
        size = 1;
    }
    struct hash_table *hash = calloc(1, sizeof *hash);
    if (hash == NULL) {
        return NULL;
    }
    hash->index = calloc(size, sizeof(struct hash_backet *));
    if (hash->index == NULL) {
        free(hash);
        return NULL;
    }
    hash->size = size;
    hash->hash_key = hash_key;
    hash->hash_cmp = hash_cmp;
    return hash;
}

struct hash_table *hash_create_default(uint32_t (*hash_key)(void *),
                                       int (*hash_cmp)(void *, void *))
{
    return hash_create(HASH_DEFAULT_SIZE, hash_key, hash_cmp);
}

/* Frees the chain array and the table but walks no chain; entries still linked would be lost along
   with their data. */
void hash_free(struct hash_table *hash)
{
    if (hash == NULL) {
        return;
    }
    free(hash->index);
    free(hash);
}

void hash_clean(struct hash_table *hash, void (*release)(void *data))
{
    for (uint32_t i = 0; i < hash->size; ++i) {
        /* Each entry leaves its chain before its datum is released: a
         * release function that looks into the table meets only entries
         * that still exist, and the count stays exact. */
        struct hash_backet *e;
        /* The head is read again on each turn instead of a saved next pointer, so a release
           function that removes other entries does no harm. */
        while ((e = hash->index[i]) != NULL) {
            hash->index[i] = e->next;
            hash->count--;
            if (release != NULL) {
                release(e->data);
            }
            free(e);
        }
    }
}

/* Adds without looking for an equal entry. Duplicates can therefore coexist, and the newest, at
   the head of its chain, is found first. */
struct hash_backet *hash_push(struct hash_table *hash, void *key, void *data)
{
    struct hash_backet *e = calloc(1, sizeof *e);
    if (e == NULL) {
        return NULL;
    }
    e->key = hash->hash_key(key);
    e->data = data;
    uint32_t b = e->key % hash->size;
    e->next = hash->index[b];
    hash->index[b] = e;
    hash->count++;
    return e;
}

/* Finds the entry for key or, when make is given, creates it. found is written only when an entry
   is returned, so test the result before reading it. */
struct hash_backet *hash_get(struct hash_table *hash, void *key, void *(*make)(void *key),
                             int *found)
{
    uint32_t k = hash->hash_key(key);
    uint32_t b = k % hash->size;
    for (struct hash_backet *e = hash->index[b]; e != NULL; e = e->next) {
        /* Comparing the stored hashes first spares a hash_cmp call for most entries that merely
           share the chain. */
        if (e->key == k && hash->hash_cmp(e->data, key) == 1) {
            if (found != NULL) {
                *found = 1;
            }
            return e;
        }
    }
    if (make == NULL) {
        return NULL;
    }
    void *data = make(key);
    /* A make function can decline by returning NULL, and the table then stays as it was. */
    if (data == NULL) {
        return NULL;
    }
    struct hash_backet *e = calloc(1, sizeof *e);
    if (e == NULL) {
        return NULL;
    }
    e->key = k;
    e->data = data;
    /* The chain head is read after make has run, so entries that make itself added to this chain
       are kept. */
    e->next = hash->index[b];
    hash->index[b] = e;
    hash->count++;
    if (found != NULL) {
        *found = 0;
    }
    return e;
}

void *hash_get_data(struct hash_table *hash, void *key, void *(*make)(void *key))
{
    struct hash_backet *e = hash_get(hash, key, make, NULL);
    return e != NULL ? e->data : NULL;
}

void *hash_lookup(struct hash_table *hash, void *key)
{
    return hash_get_data(hash, key, NULL);
}

/* Unlinks the first match and hands its datum back; the caller then has to dispose of it. NULL
   means no match, or an entry whose datum was NULL. */
void *hash_remove(struct hash_table *hash, void *key)
{
    uint32_t k = hash->hash_key(key);
    struct hash_backet **link = &hash->index[k % hash->size];
    /* link is the address of the pointer that leads to e, so the head of a chain and a later entry
       are unlinked by the same assignment. */
    for (struct hash_backet *e = *link; e != NULL; link = &e->next, e = e->next) {
        if (e->key == k && hash->hash_cmp(e->data, key) == 1) {
            void *data = e->data;
            *link = e->next;
            free(e);
            hash->count--;
            return data;
        }
    }
    return NULL;
}

void *hash_release(struct hash_table *hash, void *key)
{
    return hash_remove(hash, key);
}

/* Matches by address and not by key, which picks out one entry among duplicates. entry must still
   be allocated, as its hash is read to find the chain. */
void *hash_remove_entry(struct hash_table *hash, struct hash_backet *entry)
{
    struct hash_backet **link = &hash->index[entry->key % hash->size];
    for (struct hash_backet *e = *link; e != NULL; link = &e->next, e = e->next) {
        if (e == entry) {
            void *data = e->data;
            *link = e->next;
            free(e);
            hash->count--;
            return data;
        }
    }
    return NULL;
}

/* Walks the whole table, because match may test anything and the hash of key says nothing about
   where matches lie. Returns the number removed, at most 1 with first_only. */
int hash_remove_matching(struct hash_table *hash, void *key, int (*match)(void *data, void *key),
                         void (*release)(void *data), int first_only)
{
    int removed = 0;
    for (uint32_t i = 0; i < hash->size; ++i) {
        struct hash_backet **link = &hash->index[i];
        /* After a removal link stays put, since it already leads to the successor; it advances
           only past an entry that is kept. */
        while (*link != NULL) {
            struct hash_backet *e = *link;
            if (match(e->data, key) == 1) {
                *link = e->next;
                if (release != NULL) {
                    release(e->data);
                }
                free(e);
                hash->count--;
                removed++;
                if (first_only) {
                    return removed;
                }
            } else {
                link = &e->next;
            }
        }
    }
    return removed;
}

void hash_iterate(struct hash_table *hash, void (*func)(struct hash_backet *, void *), void *arg)
{
    for (uint32_t i = 0; i < hash->size; ++i) {
        struct hash_backet *e = hash->index[i];
        while (e != NULL) {
            /* Read the link first: the function may unlink the entry. */
            struct hash_backet *next = e->next;
            /* func may remove the entry it is given, but not the one after it, whose address is
               already held in next. */
            func(e, arg);
            e = next;
        }
    }
}

/* An FNV-style hash over 16-bit units, with an odd last byte mixed in alone. Units are read in
   host byte order, so values differ between little-endian and big-endian machines. A seed of 0
   selects the standard FNV starting value. */
uint32_t hash_fnv16(const void *bytes, uint32_t length, uint32_t seed)
{
    const uint8_t *p = bytes;
    uint32_t value = seed != 0 ? seed : 2166136261u;
    uint32_t i = 0;
    for (; i + 1 < length; i += 2) {
        uint16_t unit;
        /* Copying avoids an unaligned 16-bit read when bytes starts at an odd address. */
        __builtin_memcpy(&unit, p + i, 2);
        value = (value * 16777619u) ^ unit;
    }
    if (i < length) {
        value = (value * 16777619u) ^ p[i];
    }
    return value;
}
