#include "eHash.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static int g_hashDebug = 0;

#define HASH_NO_BUCKET (~0u)

static void HashTrace(const char* text)
{
    if (g_hashDebug) {
        printf("EHash: %s\n", text);
    }
    fflush(stdout);
}

static void HashOutOfMemory(int line)
{
    fprintf(stderr, "eHash: Out of memory. %s line %d/n", __FILE__, line);
}

HashTable* HashInit(unsigned size, HashFunc hash, HashCompareFunc compare, HashFreeFunc freeKey,
                    HashFreeFunc freeData)
{
    HashTable* table;

    HashTrace("Entering HashInit");
    /* A table without buckets could not place any key. */
    if (size == 0 || compare == NULL) {
        return NULL;
    }
    table = (HashTable*)malloc(sizeof *table);
    if (table == NULL) {
        HashOutOfMemory(__LINE__);
        return NULL;
    }
    table->buckets = (HashElement**)calloc(size, sizeof *table->buckets);
    if (table->buckets == NULL) {
        HashOutOfMemory(__LINE__);
        free(table);
        return NULL;
    }
    table->size = size;
    table->usedBuckets = 0;
    table->count = 0;
    table->compare = compare;
    table->freeKey = freeKey;
    table->freeData = freeData;
    table->hash = hash;
    return table;
}

unsigned HashHash(HashTable* table, void* key)
{
    unsigned value;

    HashTrace("Entering HashHash");
    if (table->hash != NULL) {
        HashTrace("Calling hash function");
        value = table->hash(key);
        HashTrace("Called hash function");
    } else {
        value = (unsigned)(uintptr_t)key;
    }
    HashTrace("Leaving HashHash()");
    return value % table->size;
}

unsigned HashInternalHash(HashTable* table, HashElement* element)
{
    HashTrace("Entering HashInternalHash");
    if (element == NULL) {
        return HASH_NO_BUCKET;
    }
    if (element->bucket == HASH_NO_BUCKET) {
        element->bucket = HashHash(table, element->key);
    }
    return element->bucket;
}

HashElement* HashInternalFind(HashTable* table, void* key, HashElement** previous)
{
    HashElement* before = NULL;
    HashElement* element;

    HashTrace("Entering HashInternalFind");
    if (previous != NULL) {
        *previous = NULL;
    }
    if (table == NULL) {
        return NULL;
    }
    for (element = table->buckets[HashHash(table, key)]; element != NULL;
         before = element, element = element->next) {
        if (table->compare(element->key, key) == 0) {
            if (previous != NULL) {
                *previous = before;
            }
            return element;
        }
    }
    return NULL;
}

int HashInsert(HashTable* table, void* key, void* data)
{
    HashElement* element;
    unsigned bucket;

    HashTrace("Entering HashInsert");
    if (table == NULL) {
        return -3;
    }
    element = (HashElement*)malloc(sizeof *element);
    if (element == NULL) {
        HashOutOfMemory(__LINE__);
        return -1;
    }
    element->key = key;
    element->data = data;
    element->bucket = HASH_NO_BUCKET;
    bucket = HashInternalHash(table, element);
    /* The newest element heads its chain, so it shadows older duplicates. */
    element->next = table->buckets[bucket];
    if (element->next == NULL) {
        table->usedBuckets++;
    }
    table->buckets[bucket] = element;
    table->count++;
    return 1;
}

void* HashFind(HashTable* table, void* key)
{
    HashElement* element;

    HashTrace("Entering HashFind");
    element = HashInternalFind(table, key, NULL);
    return element != NULL ? element->data : 0;
}

/* Takes the element out of its chain; nothing when it is not in the table. */
static void HashUnlink(HashTable* table, HashElement* element)
{
    const unsigned bucket = HashInternalHash(table, element);
    HashElement** link;

    if (bucket >= table->size) {
        return;
    }
    for (link = &table->buckets[bucket]; *link != NULL; link = &(*link)->next) {
        if (*link == element) {
            *link = element->next;
            if (table->buckets[bucket] == NULL) {
                table->usedBuckets--;
            }
            element->next = NULL;
            return;
        }
    }
}

int HashDeleteElement(HashTable* table, HashElement* element)
{
    HashTrace("Entering HashDeleteElement");
    if (element == NULL || table == NULL) {
        return -2;
    }
    /* Unlinked first: freeing an element still in its chain would leave the
     * chain pointing at freed memory. */
    HashUnlink(table, element);
    if (table->freeKey != NULL) {
        table->freeKey(element->key);
    }
    if (table->freeData != NULL) {
        table->freeData(element->data);
    }
    free(element);
    table->count--;
    return 1;
}

int HashDelete(HashTable* table, void* key)
{
    HashElement* element;

    HashTrace("Entering HashDelete");
    element = HashInternalFind(table, key, NULL);
    if (element == NULL) {
        return -2;
    }
    return HashDeleteElement(table, element);
}

HashElement* HashWalk(HashTable* table, HashElement* element)
{
    unsigned bucket;

    HashTrace("Entering HashWalk");
    if (table == NULL) {
        return NULL;
    }
    if (element != NULL) {
        if (element->next != NULL) {
            return element->next;
        }
        bucket = HashInternalHash(table, element) + 1;
    } else {
        bucket = 0;
    }
    for (; bucket < table->size; ++bucket) {
        if (table->buckets[bucket] != NULL) {
            return table->buckets[bucket];
        }
    }
    return NULL;
}

int HashEmpty(HashTable* table)
{
    unsigned bucket;

    HashTrace("Entering HashEmpty");
    if (table == NULL) {
        return 1;
    }
    for (bucket = 0; bucket < table->size; ++bucket) {
        HashElement* element = table->buckets[bucket];
        while (element != NULL) {
            HashElement* next = element->next;
            if (table->freeKey != NULL) {
                table->freeKey(element->key);
            }
            if (table->freeData != NULL) {
                table->freeData(element->data);
            }
            free(element);
            element = next;
        }
        table->buckets[bucket] = NULL;
    }
    table->usedBuckets = 0;
    table->count = 0;
    return 1;
}

int HashDestroy(HashTable* table)
{
    HashTrace("Entering HashDestroy");
    if (table == NULL) {
        return 1;
    }
    HashEmpty(table);
    free(table->buckets);
    table->buckets = NULL;
    table->size = 0;
    return 1;
}

int HashEnableDebug(int flag)
{
    g_hashDebug = flag;
    HashTrace("Entering HashEnableDebug");
    return 1;
}

int HashDebugPrint(HashTable* table)
{
    HashElement* element;
    unsigned lastBucket = HASH_NO_BUCKET;

    g_hashDebug = 0;
    printf("Dumping HashTable...\n");
    if (table != NULL) {
        printf("total Elements: %d slots used: %d\n", (int)table->count, (int)table->usedBuckets);
        printf("hash function: %p\n", (void*)(uintptr_t)table->hash);
        for (element = HashWalk(table, NULL); element != NULL; element = HashWalk(table, element)) {
            const unsigned bucket = HashInternalHash(table, element);
            printf("%s", bucket == lastBucket ? " -> " : "\n");
            printf("[%p] data", element->key);
            lastBucket = bucket;
        }
    }
    printf("\n");
    fflush(stdout);
    g_hashDebug = 1;
    return 1;
}
