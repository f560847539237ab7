/*
 * Tests the containers of the library: linked list, slot vector, hash table, balanced tree and the
 * 16-bit FNV hash. Lists, vectors and trees mostly store small integers cast to pointers, so a
 * datum is compared by its value and is not dereferenced; the hash tests store pointers to real
 * records instead. The random tests run the same operations on a standard map or set and compare
 * results after every step. Structural helpers walk links, heights and stored balances, because a
 * container can return right answers while its inner links are already broken. Release functions
 * report through globals, which a test resets before it counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "bintree.h"
#include "hash.h"
#include "linklist.h"
#include "pal_memory.h"

namespace {

// The pointer is only a carrier for the number. V(0) equals nullptr, so a stored 0 cannot be told
// from "no data".
void* V(intptr_t v) { return reinterpret_cast<void*>(v); }
intptr_t I(void* p) { return reinterpret_cast<intptr_t>(p); }

// Gives negative, zero or positive by subtraction, so 1 against 3 gives -2. The difference is
// narrowed to int, which holds only for values as close together as those used here.
int NumericDiff(void* a, void* b) { return static_cast<int>(I(a) - I(b)); }

std::vector<intptr_t> Items(const list* l)
{
    std::vector<intptr_t> out;
    for (listnode* n = l->head; n != nullptr; n = n->next) out.push_back(I(n->data));
    return out;
}

// Both link directions agree with the count.
void ExpectLinked(const list* l)
{
    // prev trails one node behind the walk and ends on the last node, or stays null for an empty
    // list, so the tail check below covers both cases.
    uint32_t n = 0;
    listnode* prev = nullptr;
    for (listnode* node = l->head; node != nullptr; node = node->next) {
        EXPECT_EQ(node->prev, prev);
        prev = node;
        ++n;
    }
    EXPECT_EQ(l->tail, prev);
    EXPECT_EQ(l->count, n);
}

// Shared by the list, hash and tree tests. Set it to 0 before the call whose releases are counted,
// since earlier tests leave their totals in it.
int released = 0;
void CountRelease(void*) { ++released; }

}  // namespace

TEST(LinkList, SortedInsertKeepsEqualDataInInsertionOrder)
{
    list* l = list_create();
    l->cmp = NumericDiff;
    for (intptr_t v : {1, 3, 2}) listnode_add_sort(l, V(v));
    EXPECT_EQ(Items(l), (std::vector<intptr_t>{1, 2, 3}));
    listnode* two = l->head->next;
    // With 1, 2, 3 in the list the new 2 must land behind the old 2. The insert that searches from
    // the tail must give the same order, behind both.
    listnode* added = listnode_add_sort(l, V(2));
    EXPECT_EQ(added->prev, two);
    listnode* fromTail = listnode_add_sort_from_tail(l, V(2));
    EXPECT_EQ(fromTail->prev, added);
    // 0 is smaller than everything stored, so the search from the tail runs off the front and the
    // node has to become the new head.
    listnode_add_sort_from_tail(l, V(0));
    EXPECT_EQ(Items(l), (std::vector<intptr_t>{0, 1, 2, 2, 2, 3}));
    ExpectLinked(l);
    list_destroy(l);
}

TEST(LinkList, RemovalsAndMoves)
{
    list* l = list_create();
    list* other = list_create();
    for (intptr_t v = 1; v <= 4; ++v) listnode_append(l, V(v));
    // Removing a datum that is not in the list returns null and leaves the count alone.
    EXPECT_EQ(listnode_remove_data(l, V(9)), nullptr);
    EXPECT_EQ(l->count, 4u);
    EXPECT_EQ(listnode_remove_data(l, V(1)), V(1));
    listnode_prepend(l, V(0));
    listnode_add_after(l, l->head, V(5));
    listnode_add_before(l, l->tail, V(6));
    // From 2, 3, 4 after the removal: 0 goes in front, 5 behind the head, 6 before the tail 4.
    EXPECT_EQ(Items(l), (std::vector<intptr_t>{0, 5, 2, 3, 6, 4}));
    listnode_move_tail(l, l->head, other);
    EXPECT_EQ(listnode_head(other), V(0));
    EXPECT_EQ(listnode_lookup(l, V(3))->data, V(3));
    ExpectLinked(l);
    // Appending all copies the data and leaves l its five nodes: other has 1 + 5 = 6, and the
    // concatenation below then gives 5 + 6 = 11.
    list_append_all(other, l);
    EXPECT_EQ(other->count, 6u);
    list_concat(l, other);
    EXPECT_EQ(l->count, 11u);
    ExpectLinked(l);
    released = 0;
    list_remove_all(l);
    EXPECT_EQ(released, 0);  // no release function: only the nodes go
    EXPECT_EQ(l->count, 0u);
    // Set only now, so the eleven nodes cleared above released nothing, while destroying the list
    // releases the two data appended next.
    l->del = CountRelease;
    listnode_append(l, V(1));
    listnode_append(l, V(2));
    list_destroy(l);
    EXPECT_EQ(released, 2);
}

TEST(LinkList, GetOnEmptyListAppendsAnEmptyNode)
{
    list* l = list_create();
    l->cmp = NumericDiff;
    int found = -1;
    // A get that finds nothing makes a node without data and reports found as 0; the caller has to
    // fill in the datum, as is done below, before a later get can match it.
    listnode* n = listnode_get(l, V(7), &found);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(n->data, nullptr);
    n->data = V(7);
    EXPECT_EQ(listnode_get(l, V(7), &found), n);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(listnode_find(l, V(7)), n);
    list_destroy(l);
}

TEST(LinkList, MemoryIsAccountedAndReturned)
{
    pal_mem_ctx* ctx = pal_mem_ctx_get();
    // Counts are compared with a baseline, so memory already held elsewhere in the process does
    // not disturb the result.
    const uint32_t lists = pal_mem_count(ctx, MTYPE_LINK_LIST);
    const uint32_t nodes = pal_mem_count(ctx, MTYPE_LINK_NODE);
    list* l = list_create();
    for (intptr_t v = 0; v < 10; ++v) listnode_append(l, V(v));
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_LINK_NODE), nodes + 10);
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_LINK_LIST), lists + 1);
    list_destroy(l);
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_LINK_NODE), nodes);
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_LINK_LIST), lists);
}

TEST(Vector, GrowthAndActiveEdges)
{
    // A requested size of 0 still gives one slot. Slot 1000 needs 1001 slots and the allocation
    // becomes 1024, while active is the highest used index plus one; skipped slots read as null.
    vector v = vector_create(0);
    EXPECT_EQ(v->alloced, 1u);
    EXPECT_EQ(vector_set_slot(v, 1000, V(1)), 1000);
    EXPECT_EQ(v->alloced, 1024u);
    EXPECT_EQ(v->active, 1001u);
    EXPECT_EQ(vector_get_slot(v, 999), nullptr);
    vector_free(v);

    v = vector_create(4);
    vector_set_slot(v, 0, V(1));
    vector_set_slot(v, 1, V(2));
    vector_set_slot(v, 5, V(3));
    EXPECT_EQ(v->active, 6u);
    // Clearing the last used slot moves active back over the empty slots 4, 3 and 2 to just behind
    // slot 1, so it drops from 6 to 2 and not to 5.
    vector_unset_slot(v, 5);
    EXPECT_EQ(v->active, 2u);
    vector_unset_slot(v, 4000);  // beyond the slots: nothing happens
    vector_unset_slot(v, 1);
    vector_unset_slot(v, 0);
    EXPECT_EQ(v->active, 0u);
    vector_free(v);

    v = vector_create(4);
    vector_set_slot(v, 0, V(1));
    vector_set_slot(v, 2, V(3));
    // Adding takes the lowest free slot: the gap at 1 first, then 3, once 0 to 2 are taken.
    EXPECT_EQ(vector_add(v, V(2)), 1);
    EXPECT_EQ(vector_add(v, V(4)), 3);
    EXPECT_EQ(vector_count(v), 4u);
    vector copy = vector_copy(v);
    EXPECT_EQ(vector_slot(copy, 3), V(4));
    EXPECT_EQ(copy->active, v->active);
    vector_free(copy);
    vector_free(v);
}

namespace {

// The key is what the table matches on; serial is extra state of the record, set to -1 by
// ReleaseLooking to mark it as released.
struct Item {
    uint32_t key;
    int serial;
};

// The product wraps modulo 2^32, and because the multiplier is odd, different keys keep different
// hashes before the table reduces them to a bucket.
uint32_t ItemHash(void* key) { return *static_cast<uint32_t*>(key) * 2654435761u; }
// Nonzero means a match, the reverse of the list and tree comparators, where 0 means equal. The
// stored datum comes first and the key second.
int ItemCmp(void* data, void* key) { return static_cast<Item*>(data)->key == *static_cast<uint32_t*>(key); }
// Ignores the key, which is why the callers can pass null for it.
int ItemMatchOdd(void* data, void*) { return static_cast<Item*>(data)->key % 2 == 1; }

uint32_t ConstHash(void*) { return 7; }
void* MakeNothing(void*) { return nullptr; }

}  // namespace

TEST(Hash, AgreesWithAModelUnderRandomOperations)
{
    hash_table* h = hash_create(17, ItemHash, ItemCmp);
    std::map<uint32_t, Item*> model;
    std::mt19937 rng(5);
    // The table and the model hold pointers into this vector, so it must not grow. With 4000 steps
    // and at most one push in each, 4000 items are enough.
    std::vector<Item> pool(4000);
    size_t next = 0;
    for (int step = 0; step < 4000; ++step) {
        uint32_t key = rng() % 300;
        switch (rng() % 3) {
        case 0: {
            // A second push of a key would sit beside the first in the table, while the map holds
            // one item per key, so only absent keys are pushed.
            if (model.count(key) == 0 && next < pool.size()) {
                pool[next] = {key, step};
                hash_push(h, &key, &pool[next]);
                model[key] = &pool[next++];
            }
            break;
        }
        case 1:
            // The count is asked first because model[key] on an absent key would insert a null
            // entry and spoil the size comparison below.
            EXPECT_EQ(hash_lookup(h, &key), model.count(key) ? model[key] : nullptr);
            break;
        default:
            EXPECT_EQ(hash_remove(h, &key), model.count(key) ? model[key] : nullptr);
            model.erase(key);
        }
        ASSERT_EQ(h->count, model.size());
    }
    hash_clean(h, nullptr);
    EXPECT_EQ(h->count, 0u);
    hash_free(h);
}

TEST(Hash, PushedDuplicatesComeBackNewestFirst)
{
    hash_table* h = hash_create_default(ItemHash, ItemCmp);
    EXPECT_EQ(h->size, 1024u);
    Item a{5, 1}, b{5, 2};
    uint32_t key = 5;
    hash_push(h, &key, &a);
    hash_push(h, &key, &b);
    EXPECT_EQ(hash_lookup(h, &key), &b);
    EXPECT_EQ(hash_remove(h, &key), &b);
    EXPECT_EQ(hash_remove(h, &key), &a);
    EXPECT_EQ(hash_remove(h, &key), nullptr);
    // On a miss without an allocator, found keeps its old value, here 42. An allocator that
    // returns null also yields null, and no entry is added.
    int found = 42;
    EXPECT_EQ(hash_get(h, &key, nullptr, &found), nullptr);
    EXPECT_EQ(found, 42);
    EXPECT_EQ(hash_get(h, &key, MakeNothing, &found), nullptr);
    EXPECT_EQ(h->count, 0u);
    hash_free(h);
}

TEST(Hash, RemoveMatchingUnlinksConsecutiveHeadEntries)
{
    // One bucket: every entry shares a chain.
    hash_table* h = hash_create(4, ConstHash, ItemCmp);
    Item items[] = {{2, 0}, {3, 0}, {5, 0}, {4, 0}};
    for (Item& it : items) hash_push(h, &it.key, &it);
    // Chain order is newest first: 4, 5, 3, 2 — the matches 5 and 3 follow
    // the head; push another odd one to make the head match too.
    Item head{7, 0};
    hash_push(h, &head.key, &head);
    released = 0;
    // The chain is 7, 4, 5, 3, 2. Removing 7 changes the head, and removing 5 and 3 takes out two
    // neighbours, leaving 4 and 2.
    EXPECT_EQ(hash_remove_matching(h, nullptr, ItemMatchOdd, CountRelease, 0), 3);
    EXPECT_EQ(released, 3);
    EXPECT_EQ(h->count, 2u);
    uint32_t k = 2;
    EXPECT_EQ(hash_lookup(h, &k), &items[0]);
    k = 4;
    EXPECT_EQ(hash_lookup(h, &k), &items[3]);
    hash_push(h, &head.key, &head);
    EXPECT_EQ(hash_remove_matching(h, nullptr, ItemMatchOdd, nullptr, 1), 1);
    hash_clean(h, nullptr);
    hash_free(h);
}

// The release function of a clean may look into the table (an owner that
// keeps an index beside its records does): it must meet only entries that
// still hold their data, never the one being released or freed ones.
namespace {
// A global because the release function receives just the datum; it must point to the table before
// the clean starts.
hash_table* g_cleaning;
std::vector<uint32_t> g_seen_during_clean;
void ReleaseLooking(void* data)
{
    Item* it = static_cast<Item*>(data);
    EXPECT_EQ(hash_lookup(g_cleaning, &it->key), nullptr) << "released datum still in the table";
    uint32_t left = 0;
    // A lambda without captures converts to a plain function pointer, so the counter travels
    // through the void pointer argument.
    hash_iterate(g_cleaning, [](hash_backet* e, void* n) {
        ++*static_cast<uint32_t*>(n);
        g_seen_during_clean.push_back(static_cast<Item*>(e->data)->key);
    }, &left);
    // The count has to be lowered before the release runs: during the first of five releases both
    // numbers are 4.
    EXPECT_EQ(left, g_cleaning->count);
    it->serial = -1;
}
}  // namespace

TEST(Hash, CleanUnlinksEachEntryBeforeItsDatumIsReleased)
{
    // One chain of five entries, so that every release runs while others
    // of the same bucket remain.
    g_cleaning = hash_create(3, ConstHash, ItemCmp);
    Item items[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    for (Item& it : items) hash_push(g_cleaning, &it.key, &it);
    g_seen_during_clean.clear();
    hash_clean(g_cleaning, ReleaseLooking);
    EXPECT_EQ(g_cleaning->count, 0u);
    for (const Item& it : items) EXPECT_EQ(it.serial, -1);
    // Newest first: 5 is released first and sees 4, 3, 2, 1; and so on.
    EXPECT_EQ(g_seen_during_clean, (std::vector<uint32_t>{4, 3, 2, 1, 3, 2, 1, 2, 1, 1}));
    uint32_t k = 3;
    EXPECT_EQ(hash_lookup(g_cleaning, &k), nullptr);
    hash_free(g_cleaning);
}

TEST(Hash, Fnv16)
{
    // A seed of 0 selects the FNV offset basis, which comes back unchanged for empty input; a
    // nonzero seed such as 99 below is used as it is.
    EXPECT_EQ(hash_fnv16("", 0, 0), 2166136261u);
    // One 16-bit unit in memory order, then an odd byte mixed alone.
    const unsigned char bytes[3] = {0x01, 0x02, 0x03};
    uint16_t unit;
    // Copying the bytes takes the unit in host order, 0x0201 on a little-endian machine, so the
    // expected value holds for either byte order.
    memcpy(&unit, bytes, 2);
    uint32_t expect = (2166136261u * 16777619u) ^ unit;
    expect = (expect * 16777619u) ^ 0x03;
    EXPECT_EQ(hash_fnv16(bytes, 3, 0), expect);
    EXPECT_EQ(hash_fnv16(bytes, 0, 99), 99u);
}

namespace {

// Compares instead of subtracting, so distant values cannot overflow; the result is -1, 0 or 1.
int TreeCmp(void* a, void* b)
{
    return I(a) < I(b) ? -1 : I(a) > I(b);
}

// Height of a subtree, checking the AVL rule, the stored balances and the
// parent links on the way.
int CheckedHeight(const bintree_node* n, const bintree_node* parent)
{
    // An empty subtree has height 0, so a leaf counts as balanced. Heights come back from the
    // bottom up, and the stored balance is checked against them: left 2 and right 1 must read as
    // left-high.
    if (n == nullptr) return 0;
    EXPECT_EQ(n->parent, parent);
    int l = CheckedHeight(n->left, n);
    int r = CheckedHeight(n->right, n);
    EXPECT_LE(std::abs(l - r), 1);
    uint8_t expect = l == r ? BINTREE_BALANCED : l > r ? BINTREE_LEFT_HIGH : BINTREE_RIGHT_HIGH;
    EXPECT_EQ(n->balance, expect);
    return 1 + std::max(l, r);
}

std::vector<intptr_t> InOrder(bintree* t)
{
    std::vector<intptr_t> out;
    for (bintree_node* n = bintree_first(t); n != nullptr; n = bintree_next_inorder(n)) {
        out.push_back(I(n->data));
    }
    return out;
}

}  // namespace

TEST(Bintree, AscendingInsertsStayBalancedAndSorted)
{
    bintree* t = bintree_create();
    t->cmp = TreeCmp;
    // Ascending keys would turn a tree without rebalancing into a chain of 1000 nodes, so this
    // order relies on rotations throughout.
    for (intptr_t v = 1; v <= 1000; ++v) {
        bintree_node* node = nullptr;
        int found = -1;
        ASSERT_EQ(bintree_insert(t, V(v), &node, &found), 1);
        EXPECT_EQ(found, 0);
        EXPECT_EQ(node->data, V(v));
    }
    CheckedHeight(t->root, nullptr);
    std::vector<intptr_t> expect(1000);
    for (int i = 0; i < 1000; ++i) expect[i] = i + 1;
    EXPECT_EQ(InOrder(t), expect);
    bintree_node* existing = nullptr;
    int found = 0;
    // Inserting an equal datum returns 0, sets found to 1 and hands out the node already there;
    // the count stays at 1000.
    EXPECT_EQ(bintree_insert(t, V(500), &existing, &found), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(existing->data, V(500));
    EXPECT_EQ(t->count, 1000u);
    bintree_free(t);
}

TEST(Bintree, AgreesWithAModelUnderRandomInsertsAndDeletes)
{
    bintree* t = bintree_create();
    t->cmp = TreeCmp;
    std::set<intptr_t> model;
    std::mt19937 rng(11);
    for (int step = 0; step < 20000; ++step) {
        // Values run from 1 to 500. 0 would be a null pointer, and a lookup could not tell it from
        // a miss.
        intptr_t v = static_cast<intptr_t>(rng() % 500) + 1;
        if (rng() % 2) {
            int found = -1;
            int rc = bintree_insert(t, V(v), nullptr, &found);
            EXPECT_EQ(rc, model.count(v) ? 0 : 1);
            model.insert(v);
        } else {
            // Preset to a value that is never stored, so the check shows that a failed delete
            // writes null here.
            void* data = V(-1);
            int rc = bintree_delete(t, V(v), &data);
            EXPECT_EQ(rc, model.count(v) ? 1 : 0);
            EXPECT_EQ(data, model.count(v) ? V(v) : nullptr);
            model.erase(v);
        }
        ASSERT_EQ(t->count, model.size());
        // The full structure check visits every node, so it runs on each 500th step and once at
        // the end.
        if (step % 500 == 0) {
            CheckedHeight(t->root, nullptr);
            EXPECT_EQ(InOrder(t), std::vector<intptr_t>(model.begin(), model.end()));
        }
        EXPECT_EQ(bintree_lookup(t, V(v)), model.count(v) ? V(v) : nullptr);
    }
    CheckedHeight(t->root, nullptr);
    bintree_free(t);
}

TEST(Bintree, PreOrderWalkOnlyDatumAndClear)
{
    bintree* t = bintree_create();
    t->cmp = TreeCmp;
    t->del = CountRelease;
    for (intptr_t v : {2, 1, 3}) bintree_insert(t, V(v), nullptr, nullptr);
    std::vector<intptr_t> order;
    // Visits a node, then its left and then its right subtree: 2, 1, 3, where the in-order walk
    // would give 1, 2, 3.
    for (bintree_node* n = t->root; n != nullptr; n = bintree_next(n)) order.push_back(I(n->data));
    EXPECT_EQ(order, (std::vector<intptr_t>{2, 1, 3}));
    released = 0;
    bintree_clear(t);
    EXPECT_EQ(released, 3);
    EXPECT_EQ(t->root, nullptr);
    EXPECT_EQ(t->count, 0u);

    // A cleared tree can be filled again. Deleting its sole datum must empty the root, and the
    // repeated delete must overwrite the 9 left in data with null.
    bintree_insert(t, V(9), nullptr, nullptr);
    void* data = nullptr;
    EXPECT_EQ(bintree_delete(t, V(9), &data), 1);
    EXPECT_EQ(data, V(9));
    EXPECT_EQ(t->root, nullptr);
    EXPECT_EQ(t->count, 0u);
    EXPECT_EQ(bintree_delete(t, V(9), &data), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(bintree_first(t), nullptr);
    bintree_free(t);
}
