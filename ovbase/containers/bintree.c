/* AVL tree: balances are corrected upward after every insertion and
 * deletion, so the heights of any node's subtrees differ by at most one. */
#include "bintree.h"

#include <stddef.h>

#include "pal_memory.h"

/* Balance as -1 (left higher), 0, +1 (right higher). */
static int bf(const struct bintree_node *n)
{
    return n->balance == BINTREE_LEFT_HIGH ? -1 : n->balance == BINTREE_RIGHT_HIGH ? 1 : 0;
}

static void set_bf(struct bintree_node *n, int b)
{
    n->balance = b < 0 ? BINTREE_LEFT_HIGH : b > 0 ? BINTREE_RIGHT_HIGH : BINTREE_BALANCED;
}

struct bintree *bintree_create(void)
{
    return pal_mem_zalloc(MTYPE_OV_AVLTREE, sizeof(struct bintree));
}

struct bintree_node *bintree_node_new(void)
{
    return pal_mem_zalloc(MTYPE_OV_AVLTREE_NODE, sizeof(struct bintree_node));
}

static void replace_child(struct bintree *tree, struct bintree_node *parent,
                          struct bintree_node *old, struct bintree_node *new_child)
{
    if (parent == NULL) {
        tree->root = new_child;
    } else if (parent->left == old) {
        parent->left = new_child;
    } else {
        parent->right = new_child;
    }
    if (new_child != NULL) {
        new_child->parent = parent;
    }
}

static struct bintree_node *rotate_left(struct bintree *tree, struct bintree_node *x)
{
    struct bintree_node *y = x->right;
    x->right = y->left;
    if (y->left != NULL) {
        y->left->parent = x;
    }
    replace_child(tree, x->parent, x, y);
    y->left = x;
    x->parent = y;
    return y;
}

static struct bintree_node *rotate_right(struct bintree *tree, struct bintree_node *x)
{
    struct bintree_node *y = x->left;
    x->left = y->right;
    if (y->right != NULL) {
        y->right->parent = x;
    }
    replace_child(tree, x->parent, x, y);
    y->right = x;
    x->parent = y;
    return y;
}

/* Rebalances node n whose balance would become 2 * dir (dir -1: left too
 * high, +1: right too high). Returns the new subtree root and whether the
 * subtree's height shrank compared with before the imbalance arose. */
static struct bintree_node *rebalance(struct bintree *tree, struct bintree_node *n, int dir,
                                      int *shrank)
{
    struct bintree_node *c = dir < 0 ? n->left : n->right;
    int cb = bf(c);
    if (cb == dir) {
        /* Higher child leans the same way: single rotation. */
        struct bintree_node *r = dir < 0 ? rotate_right(tree, n) : rotate_left(tree, n);
        set_bf(n, 0);
        set_bf(c, 0);
        *shrank = 1;
        return r;
    }
    if (cb == 0) {
        /* Only after deletion: single rotation, height unchanged. */
        struct bintree_node *r = dir < 0 ? rotate_right(tree, n) : rotate_left(tree, n);
        set_bf(n, dir);
        set_bf(c, -dir);
        *shrank = 0;
        return r;
    }
    /* Higher child leans the other way: double rotation; the outer nodes get
     * their balances from the middle node's old balance. */
    struct bintree_node *m = dir < 0 ? c->right : c->left;
    int mb = bf(m);
    if (dir < 0) {
        rotate_left(tree, c);
        rotate_right(tree, n);
    } else {
        rotate_right(tree, c);
        rotate_left(tree, n);
    }
    set_bf(n, mb == dir ? -dir : 0);
    set_bf(c, mb == -dir ? dir : 0);
    set_bf(m, 0);
    *shrank = 1;
    return m;
}

int bintree_insert(struct bintree *tree, void *data, struct bintree_node **node, int *found)
{
    struct bintree_node *parent = NULL;
    struct bintree_node *cur = tree->root;
    int c = 0;
    while (cur != NULL) {
        c = tree->cmp(data, cur->data);
        if (c == 0) {
            if (node != NULL) {
                *node = cur;
            }
            if (found != NULL) {
                *found = 1;
            }
            return 0;
        }
        parent = cur;
        cur = c < 0 ? cur->left : cur->right;
    }
    struct bintree_node *n = bintree_node_new();
    if (n == NULL) {
        if (node != NULL) {
            *node = NULL;
        }
        if (found != NULL) {
            *found = 0;
        }
        return -1;
    }
    n->data = data;
    n->parent = parent;
    if (parent == NULL) {
        tree->root = n;
    } else if (c < 0) {
        parent->left = n;
    } else {
        parent->right = n;
    }
    tree->count++;
    if (node != NULL) {
        *node = n;
    }
    if (found != NULL) {
        *found = 0;
    }

    /* The subtree rooted at child grew by one level. */
    struct bintree_node *child = n;
    for (struct bintree_node *p = child->parent; p != NULL; child = p, p = p->parent) {
        int dir = p->left == child ? -1 : 1;
        int b = bf(p);
        if (b == -dir) {
            set_bf(p, 0);
            break;
        }
        if (b == 0) {
            set_bf(p, dir);
            continue;
        }
        int shrank;
        rebalance(tree, p, dir, &shrank);
        break;
    }
    return 1;
}

static struct bintree_node *bintree_find(struct bintree *tree, void *key)
{
    struct bintree_node *cur = tree->root;
    while (cur != NULL) {
        int c = tree->cmp(key, cur->data);
        if (c == 0) {
            return cur;
        }
        cur = c < 0 ? cur->left : cur->right;
    }
    return NULL;
}

void *bintree_lookup(struct bintree *tree, void *key)
{
    struct bintree_node *n = bintree_find(tree, key);
    return n != NULL ? n->data : NULL;
}

int bintree_delete(struct bintree *tree, void *key, void **data)
{
    struct bintree_node *n = bintree_find(tree, key);
    if (n == NULL) {
        if (data != NULL) {
            *data = NULL;
        }
        return 0;
    }
    if (data != NULL) {
        *data = n->data;
    }
    /* The node physically removed has at most one child. */
    struct bintree_node *victim = n;
    if (n->left != NULL) {
        victim = n->left;
        while (victim->right != NULL) {
            victim = victim->right;
        }
        n->data = victim->data;
    } else if (n->right != NULL) {
        victim = n->right;
        n->data = victim->data;
    }
    struct bintree_node *child = victim->left != NULL ? victim->left : victim->right;
    struct bintree_node *p = victim->parent;
    int dir = 0;
    if (p != NULL) {
        dir = p->left == victim ? -1 : 1;
    }
    replace_child(tree, p, victim, child);
    pal_mem_free(MTYPE_OV_AVLTREE_NODE, victim);
    tree->count--;

    /* The subtree on side dir of p lost one level. */
    while (p != NULL) {
        int b = bf(p);
        struct bintree_node *top = p;
        if (b == dir) {
            set_bf(p, 0);
        } else if (b == 0) {
            set_bf(p, -dir);
            break;
        } else {
            int shrank;
            top = rebalance(tree, p, -dir, &shrank);
            if (!shrank) {
                break;
            }
        }
        p = top->parent;
        if (p != NULL) {
            dir = p->left == top ? -1 : 1;
        }
    }
    return 1;
}

struct bintree_node *bintree_first(struct bintree *tree)
{
    struct bintree_node *n = tree->root;
    while (n != NULL && n->left != NULL) {
        n = n->left;
    }
    return n;
}

struct bintree_node *bintree_next_inorder(struct bintree_node *node)
{
    if (node->right != NULL) {
        node = node->right;
        while (node->left != NULL) {
            node = node->left;
        }
        return node;
    }
    while (node->parent != NULL && node->parent->right == node) {
        node = node->parent;
    }
    return node->parent;
}

struct bintree_node *bintree_next(struct bintree_node *node)
{
    if (node->left != NULL) {
        return node->left;
    }
    if (node->right != NULL) {
        return node->right;
    }
    while (node->parent != NULL) {
        struct bintree_node *p = node->parent;
        if (p->left == node && p->right != NULL) {
            return p->right;
        }
        node = p;
    }
    return NULL;
}

void bintree_clear(struct bintree *tree)
{
    struct bintree_node *n = tree->root;
    /* Bottom-up without recursion: free a node once both children are gone. */
    while (n != NULL) {
        if (n->left != NULL) {
            n = n->left;
        } else if (n->right != NULL) {
            n = n->right;
        } else {
            struct bintree_node *p = n->parent;
            if (p != NULL) {
                if (p->left == n) {
                    p->left = NULL;
                } else {
                    p->right = NULL;
                }
            }
            if (tree->del != NULL) {
                tree->del(n->data);
            }
            pal_mem_free(MTYPE_OV_AVLTREE_NODE, n);
            n = p;
        }
    }
    tree->root = NULL;
    tree->count = 0;
}

void bintree_free(struct bintree *tree)
{
    if (tree == NULL) {
        return;
    }
    bintree_clear(tree);
    pal_mem_free(MTYPE_OV_AVLTREE, tree);
}
