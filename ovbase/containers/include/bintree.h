/* Height-balanced (AVL) binary search tree of untyped data. No lock inside:
 * a tree belongs to one thread, or its owner locks around it. */
#ifndef OVBASE_BINTREE_H
#define OVBASE_BINTREE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Balance of a node. */
enum bintree_balance {
    BINTREE_BALANCED = 0,
    BINTREE_LEFT_HIGH = 1,
    BINTREE_RIGHT_HIGH = 2
};

struct bintree_node {
    struct bintree_node *left;
    struct bintree_node *right;
    struct bintree_node *parent;
    void *data;
    uint8_t balance;
};

struct bintree {
    struct bintree_node *root;
    uint32_t count;
    /* (key or new datum, stored datum): negative goes left, 0 equal. */
    int (*cmp)(void *key, void *data);
    void (*del)(void *data);
    void *spare;
};

struct bintree *bintree_create(void);
struct bintree_node *bintree_node_new(void);
/* 1 and the new node when inserted; 0 and the existing node (found = 1) when
 * an equal datum is stored; -1 when memory ran out (nothing inserted). */
int bintree_insert(struct bintree *tree, void *data, struct bintree_node **node, int *found);
void *bintree_lookup(struct bintree *tree, void *key);
/* 1 and the removed datum, or 0 and none. Data move between nodes: a node
 * pointer taken earlier may hold another datum afterwards. */
int bintree_delete(struct bintree *tree, void *key, void **data);
struct bintree_node *bintree_first(struct bintree *tree);
struct bintree_node *bintree_next_inorder(struct bintree_node *node);
struct bintree_node *bintree_next(struct bintree_node *node);
void bintree_clear(struct bintree *tree);
void bintree_free(struct bintree *tree);

#ifdef __cplusplus
}
#endif

#endif
