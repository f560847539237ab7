/* Interned names and the integer-keyed hash table. */
#include "ovml.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>

/* --- interned names ----------------------------------------------------- */

enum { NAME_BUCKETS = 9973 }; /* prime */

typedef struct name_entry {
    struct name_entry *next;
    char *name;
} name_entry;

/* g_names_lock guards every chain of g_names. Copies are freed only after
 * their entry has been unlinked under it. */
static pthread_mutex_t g_names_lock = PTHREAD_MUTEX_INITIALIZER;
static name_entry *g_names[NAME_BUCKETS];

/* Each step multiplies by 17 and xors in the byte, wrapping modulo 2^32: "ab" gives 97, then 1649
   ^ 98 = 1555, which is below 9973 and so is the bucket. */
static uint32_t name_bucket(const char *text)
{
    uint32_t h = 0;
    for (const char *p = text; *p != '\0'; ++p) {
        /* The byte counts as signed: 0x80 to 0xFF hash as -128 to -1. */
        h = (h * 17u) ^ (uint32_t)(int32_t)(signed char)*p;
    }
    return h % NAME_BUCKETS;
}

void ovml_initialize(void)
{
}

/* Hands out one shared copy per distinct text, so equal names can be compared by pointer. The
   pointer holds until ovml_unintern gets it or ovml_clean_up runs; null means out of memory. */
const char *ovml_intern(const char *text)
{
    const uint32_t bucket = name_bucket(text);
    pthread_mutex_lock(&g_names_lock);
    for (name_entry *e = g_names[bucket]; e != NULL; e = e->next) {
        if (strcmp(e->name, text) == 0) {
            pthread_mutex_unlock(&g_names_lock);
            return e->name;
        }
    }
    /* Look-up and insertion are one step under the lock, so two threads
     * interning the same new text get the same pointer. */
    name_entry *entry = malloc(sizeof *entry);
    char *copy = ovml_strdup(text);
    /* Both allocations are tested together; free accepts null, so whichever one succeeded is
       released and the chain stays untouched. */
    if (entry == NULL || copy == NULL) {
        pthread_mutex_unlock(&g_names_lock);
        free(entry);
        free(copy);
        return NULL;
    }
    entry->name = copy;
    entry->next = g_names[bucket];
    g_names[bucket] = entry;
    pthread_mutex_unlock(&g_names_lock);
    return copy;
}

/* Matches by pointer, not by text: a separate string with the same characters removes nothing.
   Uses are not counted, so one call ends the name for every holder. */
void ovml_unintern(const char *name)
{
    const uint32_t bucket = name_bucket(name);
    name_entry *found = NULL;
    pthread_mutex_lock(&g_names_lock);
    for (name_entry **link = &g_names[bucket]; *link != NULL; link = &(*link)->next) {
        if ((*link)->name == name) {
            found = *link;
            *link = found->next;
            break;
        }
    }
    pthread_mutex_unlock(&g_names_lock);
    if (found != NULL) {
        free(found->name);
        free(found);
    }
}

/* Moves the entries onto one private list under the lock and frees them after releasing it. The
   emptied buckets can take new names afterwards, but pointers handed out earlier are dead. */
void ovml_clean_up(void)
{
    name_entry *all = NULL;
    pthread_mutex_lock(&g_names_lock);
    for (int b = 0; b < NAME_BUCKETS; ++b) {
        name_entry *e = g_names[b];
        while (e != NULL) {
            name_entry *next = e->next;
            e->next = all;
            all = e;
            e = next;
        }
        g_names[b] = NULL;
    }
    pthread_mutex_unlock(&g_names_lock);
    while (all != NULL) {
        name_entry *next = all->next;
        free(all->name);
        free(all);
        all = next;
    }
}

/* --- integer-keyed hash tables ------------------------------------------ */

struct ovml_hash_entry {
    ovml_hash_entry *next;
    uint32_t key;
    uintptr_t value;
};

/* Walks down from n until trial division finds no divisor: 10 is even, 9 divides by 3, 8 is even,
   7 is returned. Values up to 3 come back as they are, including 1. */
static uint32_t largest_prime_not_above(uint32_t n)
{
    while (n > 3) {
        if (n % 2 == 0) {
            --n;
            continue;
        }
        int divisible = 0;
        /* The 64-bit d keeps d * d from wrapping when n is close to the 32-bit limit. */
        for (uint64_t d = 3; d * d <= n; ++d) {
            if (n % d == 0) {
                divisible = 1;
                break;
            }
        }
        if (!divisible) {
            break;
        }
        --n;
    }
    return n;
}

ovml_hash_table *ovml_new_hash_table(uint32_t buckets)
{
    if (buckets == 0) {
        return NULL;
    }
    ovml_hash_table *table = malloc(sizeof *table);
    if (table == NULL) {
        return NULL;
    }
    table->bucket_count = largest_prime_not_above(buckets);
    table->buckets = calloc(table->bucket_count, sizeof *table->buckets);
    if (table->buckets == NULL) {
        free(table);
        return NULL;
    }
    return table;
}

/* Does not look for an existing key: a second insert goes in front of the first and hides it until
   it is removed. Returns 0 for a missing table or when out of memory. */
int ovml_hash_insert(ovml_hash_table *table, uint32_t key, uintptr_t value)
{
    if (table == NULL || table->bucket_count == 0) {
        return 0;
    }
    ovml_hash_entry *entry = malloc(sizeof *entry);
    if (entry == NULL) {
        return 0;
    }
    ovml_hash_entry **head = &table->buckets[key % table->bucket_count];
    entry->key = key;
    entry->value = value;
    entry->next = *head;
    *head = entry;
    return 1;
}

/* Finds the newest entry for the key. 0 also stands for "not found", so a stored 0 cannot be told
   from a missing key. */
uintptr_t ovml_hash_look_up(const ovml_hash_table *table, uint32_t key)
{
    if (table == NULL || table->bucket_count == 0) {
        return 0;
    }
    for (const ovml_hash_entry *e = table->buckets[key % table->bucket_count]; e != NULL;
         e = e->next) {
        if (e->key == key) {
            return e->value;
        }
    }
    return 0;
}

/* Unlinks only the newest entry for the key; an older duplicate becomes visible again. */
void ovml_hash_remove(ovml_hash_table *table, uint32_t key)
{
    if (table == NULL || table->bucket_count == 0) {
        return;
    }
    for (ovml_hash_entry **link = &table->buckets[key % table->bucket_count]; *link != NULL;
         link = &(*link)->next) {
        if ((*link)->key == key) {
            ovml_hash_entry *gone = *link;
            *link = gone->next;
            free(gone);
            return;
        }
    }
}

/* Frees the entries but not what their values may point to. */
void ovml_free_hash_table(ovml_hash_table *table)
{
    if (table == NULL) {
        return;
    }
    for (uint32_t b = 0; b < table->bucket_count; ++b) {
        ovml_hash_entry *e = table->buckets[b];
        while (e != NULL) {
            ovml_hash_entry *next = e->next;
            free(e);
            e = next;
        }
    }
    free(table->buckets);
    free(table);
}
