/* Linked lists of untyped pointers. */
#include "linklist.h"

#include <assert.h>
#include <stddef.h>

#include "pal_memory.h"

/* The list starts zeroed, with no cmp and no del; the creator sets them if it wants sorting,
   search by key or disposal of data. */
struct list *list_create(void)
{
    return pal_mem_zalloc(MTYPE_LINK_LIST, sizeof(struct list));
}

/* Frees the list header alone. Nodes still linked would be lost, so list_destroy empties the list
   first and list_concat hands the nodes on. */
void list_free(struct list *list)
{
    pal_mem_free(MTYPE_LINK_LIST, list);
}

void list_remove_all(struct list *list)
{
    struct listnode *node = list->head;
    while (node != NULL) {
        /* next is read first because the node is gone after the free. While del runs the node is
           still linked and counted, so del must not change this list. */
        struct listnode *next = node->next;
        if (list->del != NULL) {
            list->del(node->data);
        }
        pal_mem_free(MTYPE_LINK_NODE, node);
        node = next;
    }
    list->head = list->tail = NULL;
    list->count = 0;
}

void list_destroy(struct list *list)
{
    if (list == NULL) {
        return;
    }
    list_remove_all(list);
    list_free(list);
}

/* Takes over the nodes of other without allocating, then frees its header even when it was empty,
   so the caller must drop that pointer. The moved data fall under the cmp and del of list from
   here on. The two must be different lists. */
void list_concat(struct list *list, struct list *other)
{
    if (other == NULL) {
        return;
    }
    if (other->head != NULL) {
        if (list->tail != NULL) {
            list->tail->next = other->head;
            other->head->prev = list->tail;
        } else {
            list->head = other->head;
        }
        list->tail = other->tail;
        list->count += other->count;
    }
    list_free(other);
}

/* Both lists refer to the same data afterwards, so just one of them may dispose of it. On -1 the
   nodes appended so far stay. other must not be list itself, or the walk would keep meeting the
   nodes it appends. */
int list_append_all(struct list *list, const struct list *other)
{
    for (struct listnode *n = other->head; n != NULL; n = n->next) {
        if (listnode_append(list, n->data) == NULL) {
            return -1;
        }
    }
    return 0;
}

static struct listnode *listnode_new(void *data)
{
    struct listnode *node = pal_mem_zalloc(MTYPE_LINK_NODE, sizeof *node);
    if (node != NULL) {
        node->data = data;
    }
    return node;
}

/* Links node between prev and next (either may be none). */
static void listnode_link(struct list *list, struct listnode *prev, struct listnode *node,
                          struct listnode *next)
{
    /* prev and next must be neighbours on this list. With both none, as when appending to an empty
       list, head and tail both become node. */
    node->prev = prev;
    node->next = next;
    if (prev != NULL) {
        prev->next = node;
    } else {
        list->head = node;
    }
    if (next != NULL) {
        next->prev = node;
    } else {
        list->tail = node;
    }
    list->count++;
}

struct listnode *listnode_append(struct list *list, void *data)
{
    struct listnode *node = listnode_new(data);
    if (node != NULL) {
        listnode_link(list, list->tail, node, NULL);
    }
    return node;
}

struct listnode *listnode_prepend(struct list *list, void *data)
{
    struct listnode *node = listnode_new(data);
    if (node != NULL) {
        listnode_link(list, NULL, node, list->head);
    }
    return node;
}

struct listnode *listnode_add_after(struct list *list, struct listnode *pos, void *data)
{
    if (pos == NULL) {
        return listnode_prepend(list, data);
    }
    struct listnode *node = listnode_new(data);
    if (node != NULL) {
        listnode_link(list, pos, node, pos->next);
    }
    return node;
}

struct listnode *listnode_add_before(struct list *list, struct listnode *pos, void *data)
{
    if (pos == NULL) {
        return listnode_append(list, data);
    }
    struct listnode *node = listnode_new(data);
    if (node != NULL) {
        listnode_link(list, pos->prev, node, pos);
    }
    return node;
}

struct listnode *listnode_add_sort(struct list *list, void *data)
{
    if (list->cmp != NULL) {
        for (struct listnode *n = list->head; n != NULL; n = n->next) {
            /* Strictly less, so a datum goes behind its equals: adding 3 to 1, 3, 5 stops at 5 and
               lands just before it. */
            if (list->cmp(data, n->data) < 0) {
                return listnode_add_before(list, n, data);
            }
        }
    }
    return listnode_append(list, data);
}

struct listnode *listnode_add_sort_from_tail(struct list *list, void *data)
{
    /* The same place as from the head: after the last node that the new
     * datum does not sort before, so equal data keep insertion order. */
    if (list->cmp == NULL) {
        return listnode_append(list, data);
    }
    struct listnode *n = list->tail;
    while (n != NULL && list->cmp(data, n->data) < 0) {
        n = n->prev;
    }
    /* n is NULL when the walk ran off the head or the list was empty; listnode_add_after then
       prepends. */
    return listnode_add_after(list, n, data);
}

/* A node created here holds a NULL datum, which the caller must fill in before the data are
   compared again. With found = 0, a NULL result means memory ran out. */
struct listnode *listnode_get(struct list *list, void *key, int *found)
{
    assert(list->cmp != NULL);
    for (struct listnode *n = list->head; n != NULL; n = n->next) {
        int c = list->cmp(n->data, key);
        if (c == 0) {
            *found = 1;
            return n;
        }
        if (c < 0) {
            *found = 0;
            return listnode_add_before(list, n, NULL);
        }
    }
    *found = 0;
    return listnode_append(list, NULL);
}

void listnode_link_tail(struct list *list, struct listnode *node)
{
    listnode_link(list, list->tail, node, NULL);
}

/* The node must be on this very list, or the wrong head, tail and count change. Its links are
   cleared, so a loop that unlinks must fetch the next node beforehand. */
void listnode_unlink(struct list *list, struct listnode *node)
{
    if (node->prev != NULL) {
        node->prev->next = node->next;
    } else {
        list->head = node->next;
    }
    if (node->next != NULL) {
        node->next->prev = node->prev;
    } else {
        list->tail = node->prev;
    }
    node->next = node->prev = NULL;
    list->count--;
}

void listnode_free(struct list *list, struct listnode *node)
{
    listnode_unlink(list, node);
    listnode_release(node);
}

void listnode_release(struct listnode *node)
{
    pal_mem_free(MTYPE_LINK_NODE, node);
}

/* Reuses the node, so nothing is allocated and the move cannot fail for lack of memory. */
void listnode_move_tail(struct list *list, struct listnode *node, struct list *other)
{
    listnode_unlink(list, node);
    listnode_link_tail(other, node);
}

/* Matches by pointer, not by cmp, and does not call del: disposing of the datum stays with the
   caller. */
void *listnode_remove_data(struct list *list, void *data)
{
    struct listnode *node = listnode_lookup(list, data);
    if (node == NULL) {
        return NULL;
    }
    listnode_free(list, node);
    return data;
}

struct listnode *listnode_find(struct list *list, void *key)
{
    if (list->cmp == NULL) {
        return NULL;
    }
    for (struct listnode *n = list->head; n != NULL; n = n->next) {
        if (list->cmp(key, n->data) == 0) {
            return n;
        }
    }
    return NULL;
}

struct listnode *listnode_lookup(struct list *list, void *data)
{
    for (struct listnode *n = list->head; n != NULL; n = n->next) {
        if (n->data == data) {
            return n;
        }
    }
    return NULL;
}

void *listnode_head(struct list *list)
{
    return list->head != NULL ? list->head->data : NULL;
}
