/* Doubly linked list of untyped pointers and the growable pointer vector.
 * Neither takes a lock: a list or vector belongs to one thread, or its owner
 * locks around it. */
#ifndef OVBASE_LINKLIST_H
#define OVBASE_LINKLIST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct listnode {
    struct listnode *next;
    struct listnode *prev;
    void *data;
};

struct list {
    struct listnode *head;
    struct listnode *tail;
    uint32_t count;
    /* Negative, 0 or positive as the first datum sorts before, with or
     * after the second. */
    int (*cmp)(void *a, void *b);
    /* Called on every datum by the list-wide removals. */
    void (*del)(void *data);
};

#define LISTHEAD(L) ((L)->head)
#define LISTCOUNT(L) ((L) ? (L)->count : 0u)
#define GETDATA(N) ((N)->data)
#define NEXTNODE(N) ((N) = (N)->next)

/* Walks every node; the body may not free the node it is given. */
#define LIST_LOOP(L, V, N) \
    for ((N) = (L)->head; (N) != NULL && (((V) = (N)->data), 1); (N) = (N)->next)

/* Insertions return the new node, or NULL when memory ran out (nothing is
 * linked then). */
struct list *list_create(void);
void list_free(struct list *list);
void list_remove_all(struct list *list);
void list_destroy(struct list *list);
void list_concat(struct list *list, struct list *other);
int list_append_all(struct list *list, const struct list *other);

struct listnode *listnode_append(struct list *list, void *data);
struct listnode *listnode_prepend(struct list *list, void *data);
struct listnode *listnode_add_after(struct list *list, struct listnode *node, void *data);
struct listnode *listnode_add_before(struct list *list, struct listnode *node, void *data);
struct listnode *listnode_add_sort(struct list *list, void *data);
struct listnode *listnode_add_sort_from_tail(struct list *list, void *data);
struct listnode *listnode_get(struct list *list, void *key, int *found);
void listnode_link_tail(struct list *list, struct listnode *node);
void listnode_unlink(struct list *list, struct listnode *node);
void listnode_free(struct list *list, struct listnode *node);
void listnode_release(struct listnode *node);
void listnode_move_tail(struct list *list, struct listnode *node, struct list *other);
void *listnode_remove_data(struct list *list, void *data);
struct listnode *listnode_find(struct list *list, void *key);
struct listnode *listnode_lookup(struct list *list, void *data);
void *listnode_head(struct list *list);

/* Vector: active is one past the highest slot that may be set; slots from
 * active on are empty. */
struct _vector {
    uint32_t active;
    uint32_t alloced;
    void **index;
};
typedef struct _vector *vector;

#define vector_slot(V, I) ((V)->index[(I)])
#define vector_active(V) ((V)->active)
#define vector_max(V) ((V)->active)

/* Operations that may grow the vector return -1 (or NULL) when memory ran
 * out; the vector is then unchanged. */
vector vector_create(uint32_t size);
vector vector_copy(vector v);
void vector_free(vector v);
void vector_free_slots(void **slots);
void vector_free_shell(vector v);
int vector_ensure(vector v, uint32_t index);
uint32_t vector_first_free(vector v);
int vector_add(vector v, void *p);
int vector_set_slot(vector v, uint32_t index, void *p);
void *vector_get_slot(vector v, uint32_t index);
void vector_unset_slot(vector v, uint32_t index);
uint32_t vector_count(vector v);

#ifdef __cplusplus
}
#endif

#endif
