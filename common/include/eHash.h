/* Chained hash table of libportutil for the host process's own use. Keys and
 * data are opaque pointer-sized words; the caller supplies the hash, compare
 * and free functions. The table takes no locks. */
#ifndef EHASH_H
#define EHASH_H

#include "portutil_api.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*HashCompareFunc)(void* key1, void* key2); /* 0: equal */
typedef void (*HashFreeFunc)(void* word);
typedef unsigned (*HashFunc)(void* key);

typedef struct HashElement {
    void* key;
    void* data;
    struct HashElement* next;
    unsigned bucket; /* cached bucket index, all ones until computed */
} HashElement;

typedef struct HashTable {
    unsigned size;        /* buckets, fixed at creation */
    unsigned usedBuckets; /* buckets whose chain is not empty */
    unsigned count;       /* elements */
    HashElement** buckets;
    HashCompareFunc compare;
    HashFreeFunc freeKey;  /* may be null */
    HashFreeFunc freeData; /* may be null */
    HashFunc hash;         /* null: the key word is its own hash */
} HashTable;

PORTUTIL_API HashTable* HashInit(unsigned size, HashFunc hash, HashCompareFunc compare,
                                 HashFreeFunc freeKey, HashFreeFunc freeData);
PORTUTIL_API int HashInsert(HashTable* table, void* key, void* data);
PORTUTIL_API void* HashFind(HashTable* table, void* key);
PORTUTIL_API int HashDelete(HashTable* table, void* key);
PORTUTIL_API int HashDeleteElement(HashTable* table, HashElement* element);
PORTUTIL_API HashElement* HashWalk(HashTable* table, HashElement* element);
PORTUTIL_API int HashEmpty(HashTable* table);
/* Empties the table and frees its buckets; the record itself stays the
 * caller's to free. */
PORTUTIL_API int HashDestroy(HashTable* table);
PORTUTIL_API int HashEnableDebug(int flag);
PORTUTIL_API int HashDebugPrint(HashTable* table);
PORTUTIL_API unsigned HashHash(HashTable* table, void* key);
PORTUTIL_API unsigned HashInternalHash(HashTable* table, HashElement* element);
PORTUTIL_API HashElement* HashInternalFind(HashTable* table, void* key, HashElement** previous);

#ifdef __cplusplus
}
#endif

#endif
