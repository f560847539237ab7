/*
 * Tests PTree, a binary tree of address prefixes, on small hand-built trees whose shape is known
 * and on seeded random runs compared with a std::map. Prefix and Ipv4Prefix build the arguments,
 * Text and Shape turn nodes into strings that compare and print well, and CheckInvariants walks a
 * tree to check its links. Insert reports through its last argument whether the prefix was already
 * there. A node whose datum is kNoData merely joins two subtrees, so the lookups must not return
 * it, and the data stored here must differ from kNoData.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "pTree.h"

using EmProto_eHal::PTree;
using EmProto_eHal::PTreeNode;

namespace {

// A text that does not parse is recorded by EXPECT_TRUE, which does not stop the test, so the
// lookups that follow may then fail as well.
EmProto_EIPMaskedAddress Prefix(const char* text, unsigned length)
{
    EmProto_EIPMaskedAddress p;
    EXPECT_TRUE(p.FromString(text));
    p.SetPrefixLength(length);
    return p;
}

// A null node gives "null", so a comparison against an expected prefix fails with a readable
// message instead of dereferencing null.
std::string Text(const PTreeNode* node)
{
    return node ? node->GetPrefix().ToString() + "/" + std::to_string(node->GetPrefixLength()) : "null";
}

// Every node: parent link, strictly longer than its parent, covered by it,
// on the side of its bit at the parent's length, in the right tree; the
// tree's node count is the number of its nodes.
void CheckInvariants(const PTree& tree)
{
    // Counted by walking, so that a node which is linked but not counted, or counted but no longer
    // reachable, shows up in the last check.
    int32_t nodes = 0;
    for (const PTreeNode* n = tree.GetRoot(); n; n = n->Next()) {
        ++nodes;
        EXPECT_EQ(n->GetTree(), &tree);
        const PTreeNode* p = n->GetParent();
        // A node without a parent has to be the root itself; the checks below need a parent and
        // are skipped for it.
        if (!p) {
            EXPECT_EQ(n, tree.GetRoot());
            continue;
        }
        EXPECT_LT(p->GetPrefixLength(), n->GetPrefixLength());
        EmProto_EIPMaskedAddress covering = p->GetPrefix();
        EXPECT_TRUE(n->GetPrefix().IsWithin(covering));
        const int bit = p->GetPrefix().Check_bit(n->GetPrefix());
        EXPECT_EQ(bit == 0 ? p->GetLeft() : p->GetRight(), n);
        // A node without a datum earns its place by separating two subtrees. With one child it
        // would be a leftover that a removal should have taken out.
        if (n->GetData() == PTreeNode::kNoData) {
            EXPECT_TRUE(n->GetLeft() && n->GetRight()) << "a branching node always has two children";
        }
    }
    EXPECT_EQ(nodes, tree.GetNodeCount());
}

// The nodes in pre-order, a branching node's marked " -".
std::vector<std::string> Shape(const PTree& tree)
{
    std::vector<std::string> out;
    for (const PTreeNode* n = tree.GetRoot(); n; n = n->Next()) {
        out.push_back(Text(n) + (n->GetData() == PTreeNode::kNoData ? " -" : ""));
    }
    return out;
}

// The IPv4 prefix of `length` bits at `value`, and the network it names.
EmProto_EIPMaskedAddress Ipv4Prefix(uint32_t value, unsigned length)
{
    // Most significant byte first, the order of the dotted notation: 0x0A000100 becomes 10, 0, 1,
    // 0.
    const unsigned char b[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                                static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    EmProto_EIPMaskedAddress p;
    p.Set(b, EmProto_EIPAddress::kFamilyIPv4);
    p.SetPrefixLength(length);
    return p;
}

uint32_t NetworkOf(uint32_t value, unsigned length)
{
    // Length 0 is a case of its own because shifting a 32-bit value by 32 is undefined. For length
    // 23 the mask is 0xFFFFFE00, which turns 0x0A0001FF into 0x0A000000.
    return length == 0 ? 0u : value & (0xFFFFFFFFu << (32 - length));
}

// What a brute-force test holds: the datum of each prefix (its network and
// length) the tree should hold.
using Model = std::map<std::pair<uint32_t, unsigned>, int32_t>;

// 500 random prefixes in 10/8 (the host bits in `hostBits`, lengths from
// `shortest` to 32): the exact and the longest-match lookups give what the
// model gives.
void ExpectLookupsAsTheModel(const PTree& tree, const Model& model, std::mt19937& rng, uint32_t hostBits,
                             unsigned shortest)
{
    for (int q = 0; q < 500; ++q) {
        const uint32_t value = 0x0A000000u | (rng() & hostBits);
        // With `shortest` 8 this is 8 + 0..24, so 8 to 32; with 20 it is 20 to 32.
        const unsigned length = shortest + rng() % (33 - shortest);
        const PTreeNode* exact = tree.FindExact(Ipv4Prefix(value, length));
        auto it = model.find(std::make_pair(NetworkOf(value, length), length));
        // A prefix that is absent on both sides compares as kNoData with kNoData.
        EXPECT_EQ(exact ? exact->GetData() : PTreeNode::kNoData, it == model.end() ? PTreeNode::kNoData : it->second);
        int32_t best = PTreeNode::kNoData;
        // Lengths go up, so a later hit replaces a shorter one and `best` ends as the datum of the
        // longest stored prefix covering the query. The loop stops at the query's own length, as a
        // longer prefix cannot cover it.
        for (unsigned l = 0; l <= length; ++l) {
            auto m = model.find(std::make_pair(NetworkOf(value, l), l));
            if (m != model.end()) best = m->second;
        }
        const PTreeNode* longest = tree.FindLongestMatch(Ipv4Prefix(value, length));
        EXPECT_EQ(longest ? longest->GetData() : PTreeNode::kNoData, best);
    }
}

}  // namespace

// Its nodes name the tree they belong to and either of two copies could
// free them, so a tree is neither copied nor moved.
static_assert(!std::is_copy_constructible_v<PTree> && !std::is_copy_assignable_v<PTree>);
static_assert(!std::is_move_constructible_v<PTree> && !std::is_move_assignable_v<PTree>);

// A tree that goes frees its nodes, without a Clear (the sanitizer build's
// leak check reads this one).
TEST(PrefixTree, ATreeThatGoesFreesItsNodes)
{
    PTree tree;
    bool existed = false;
    ASSERT_NE(tree.Insert(Prefix("10.0.0.0", 8), 8, existed), nullptr);
    ASSERT_NE(tree.Insert(Prefix("10.1.0.0", 16), 16, existed), nullptr);
    ASSERT_NE(tree.Insert(Prefix("10.2.0.0", 16), 17, existed), nullptr);
    EXPECT_EQ(tree.GetNodeCount(), 4);
}

TEST(PrefixTree, NestedPrefixes)
{
    PTree tree;
    bool existed = true;
    // The longer prefix goes in first, so the /16 has to be put above a node that is already the
    // root. `existed` starts as true to show that Insert clears it.
    PTreeNode* n24 = tree.Insert(Prefix("10.0.0.0", 24), 24, existed);
    EXPECT_FALSE(existed);
    PTreeNode* n16 = tree.Insert(Prefix("10.0.0.0", 16), 16, existed);
    EXPECT_FALSE(existed);
    EXPECT_EQ(n24->GetParent(), n16);
    EXPECT_EQ(tree.GetRoot(), n16);
    EXPECT_EQ(tree.FindExact(Prefix("10.0.0.0", 24)), n24);
    EXPECT_EQ(tree.FindExact(Prefix("10.0.0.0", 16)), n16);
    EXPECT_EQ(tree.FindLongestMatch(Prefix("10.0.0.5", 32)), n24);
    EXPECT_EQ(tree.FindLongestMatch(Prefix("10.0.1.5", 32)), n16);
    EXPECT_EQ(tree.FindLongestMatch(Prefix("11.0.0.0", 8)), nullptr);
    // A length between two stored ones, /20 between /16 and /24, is not an exact match although
    // both neighbours share its address.
    EXPECT_EQ(tree.FindExact(Prefix("10.0.0.0", 20)), nullptr);
    CheckInvariants(tree);
    tree.Clear();
}

TEST(PrefixTree, BranchingNode)
{
    PTree tree;
    bool existed = false;
    PTreeNode* a = tree.Insert(Prefix("10.0.0.0", 24), 1, existed);
    PTreeNode* b = tree.Insert(Prefix("10.0.1.0", 24), 2, existed);
    PTreeNode* branch = tree.GetRoot();
    // 10.0.0 and 10.0.1 agree in their first 23 bits, which sets the length of the node that joins
    // them.
    EXPECT_EQ(Text(branch), "10.0.0.0/23");
    EXPECT_EQ(branch->GetData(), PTreeNode::kNoData);
    EXPECT_EQ(branch->GetLeft(), a);
    EXPECT_EQ(branch->GetRight(), b);
    EXPECT_EQ(tree.FindLongestMatch(Prefix("10.0.0.0", 23)), nullptr);
    EXPECT_EQ(tree.FindExact(Prefix("10.0.0.0", 23)), nullptr);
    // Prefixes are counted here, not nodes: the tree has three nodes by now.
    EXPECT_EQ(tree.GetCount(), 2);

    // The branching node's own prefix, inserted later, is held by that node.
    PTreeNode* n23 = tree.Insert(Prefix("10.0.0.0", 23), 23, existed);
    // The node was there but its prefix was not, so the insertion counts as new and the count
    // rises to 3 without another node.
    EXPECT_FALSE(existed);
    EXPECT_EQ(n23, branch);
    EXPECT_EQ(tree.FindExact(Prefix("10.0.0.0", 23)), branch);
    EXPECT_EQ(tree.GetCount(), 3);
    CheckInvariants(tree);
    tree.Clear();
}

TEST(PrefixTree, DuplicatesAndClear)
{
    PTree tree;
    bool existed = false;
    PTreeNode* first = tree.Insert(Prefix("192.168.0.0", 16), 5, existed);
    PTreeNode* again = tree.Insert(Prefix("192.168.0.0", 16), 9, existed);
    EXPECT_TRUE(existed);
    EXPECT_EQ(first, again);
    // The first datum stays: inserting the same prefix with 9 returns the existing node and leaves
    // its 5 alone.
    EXPECT_EQ(again->GetData(), 5);
    EXPECT_EQ(tree.GetCount(), 1);

    // A host part in the inserted prefix does not make another prefix.
    tree.Insert(Prefix("192.168.7.9", 16), 9, existed);
    EXPECT_TRUE(existed);

    tree.Insert(Prefix("0.0.0.0", 0), 0, existed);
    EXPECT_EQ(tree.FindLongestMatch(Prefix("8.8.8.8", 32))->GetData(), 0);
    tree.Clear();
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.FindExact(Prefix("192.168.0.0", 16)), nullptr);
    EXPECT_EQ(tree.FindLongestMatch(Prefix("192.168.0.1", 32)), nullptr);
    // The count survives Clear: it tells how many insertions added a prefix, here the /16 and the
    // /0, and the two duplicates did not add to it.
    EXPECT_EQ(tree.GetCount(), 2);

    PTree empty;
    EXPECT_EQ(empty.FindExact(Prefix("1.0.0.0", 8)), nullptr);
    EXPECT_EQ(empty.FindLongestMatch(Prefix("1.0.0.0", 8)), nullptr);
}

TEST(PrefixTree, FamiliesAndUnlink)
{
    PTree tree;
    bool existed = false;
    ASSERT_NE(tree.Insert(Prefix("2001:db8::", 32), 1, existed), nullptr);
    PTreeNode* n48 = tree.Insert(Prefix("2001:db8:1::", 48), 2, existed);
    tree.Insert(Prefix("2001:db8:1::1", 128), 3, existed);
    EXPECT_EQ(tree.FindLongestMatch(Prefix("2001:db8:1::2", 128))->GetData(), 2);
    EXPECT_EQ(tree.FindLongestMatch(Prefix("2001:db8:1::1", 128))->GetData(), 3);
    // One family per tree.
    EXPECT_EQ(tree.Insert(Prefix("10.0.0.0", 8), 4, existed), nullptr);
    EXPECT_EQ(tree.FindLongestMatch(Prefix("32.1.13.184", 32)), nullptr);

    // Unlink takes the node out and leaves it to the caller, who must delete it. Its child, the
    // /128, moves up to the /32 and stays reachable.
    EXPECT_TRUE(n48->Unlink());
    delete n48;
    EXPECT_EQ(tree.FindExact(Prefix("2001:db8:1::", 48)), nullptr);
    EXPECT_EQ(tree.FindLongestMatch(Prefix("2001:db8:1::1", 128))->GetData(), 3);
    CheckInvariants(tree);

    PTreeNode* root = tree.GetRoot();
    EXPECT_TRUE(root->Unlink());
    delete root;
    // Unlinking a root with one child makes that child the root, with its parent link cleared.
    EXPECT_EQ(tree.GetRoot()->GetData(), 3);
    EXPECT_EQ(tree.GetRoot()->GetParent(), nullptr);

    tree.Insert(Prefix("2001:db8:2::", 48), 5, existed);  // makes a branching node with two children
    // The new root is 2001:db8::/46, since groups 1 and 2 share 14 bits after the first 32. With
    // two children there is no single node to take its place, so Unlink refuses and nothing may be
    // deleted.
    EXPECT_FALSE(tree.GetRoot()->Unlink());
    tree.Clear();
}

TEST(PrefixTree, PreOrderWithinSubtree)
{
    PTree tree;
    bool existed = false;
    for (const char* p : {"10.0.0.0", "10.0.1.0", "10.0.2.0", "10.0.3.0"}) tree.Insert(Prefix(p, 24), 1, existed);
    std::vector<std::string> all;
    for (const PTreeNode* n = tree.GetRoot(); n; n = n->Next()) all.push_back(Text(n));
    // Four /24 need three branching nodes, two /23 and the /22 above them. A parent comes before
    // its children and the left side before the right.
    EXPECT_EQ(all, (std::vector<std::string>{"10.0.0.0/22", "10.0.0.0/23", "10.0.0.0/24", "10.0.1.0/24",
                                             "10.0.2.0/23", "10.0.2.0/24", "10.0.3.0/24"}));
    const PTreeNode* left = tree.GetRoot()->GetLeft();
    std::vector<std::string> sub;
    for (const PTreeNode* n = left; n; n = n->Next(left)) sub.push_back(Text(n));
    EXPECT_EQ(sub, (std::vector<std::string>{"10.0.0.0/23", "10.0.0.0/24", "10.0.1.0/24"}));
    tree.Clear();
}

// Random prefixes in a small neighbourhood, against a plain list.
TEST(PrefixTree, AgainstBruteForce)
{
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        PTree tree;
        Model model;
        int32_t inserted = 0;
        for (int i = 0; i < 200; ++i) {
            const uint32_t value = 0x0A000000u | (rng() & 0x0000FFFFu);
            const unsigned length = 8 + rng() % 25;
            const auto key = std::make_pair(NetworkOf(value, length), length);
            bool existed = false;
            PTreeNode* node = tree.Insert(Ipv4Prefix(value, length), i, existed);
            ASSERT_NE(node, nullptr);
            const bool known = model.count(key) != 0;
            EXPECT_EQ(existed, known);
            if (!known) {
                // Stored for a new prefix only, because a duplicate insertion must leave the first
                // datum in place; the comparison below relies on that.
                model[key] = i;
                ++inserted;
            }
            EXPECT_EQ(node->GetData(), model[key]);
        }
        EXPECT_EQ(tree.GetCount(), inserted);
        CheckInvariants(tree);
        ExpectLookupsAsTheModel(tree, model, rng, 0x0000FFFFu, 8);
        tree.Clear();
    }
}

// A removed prefix takes its node along unless the node branches into two
// children; a branching node left with one child goes too, the child
// taking its place. The tree 10.0.0.0/16 over 10.0.0.0/21 (branching) over
// 10.0.0.0/23 (over 10.0.0.0/24 and 10.0.1.0/24) and 10.0.4.0/24.
TEST(PrefixTree, ARemovedPrefixTakesItsNodeAlongUnlessItBranches)
{
    // `removed` is carried out in the listed order, and `after` is what Shape should give, with "
    // -" behind each branching node.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, unsigned>> removed;
        std::vector<std::string> after;
    } cases[] = {
        {"nothing", {},
         {"10.0.0.0/16", "10.0.0.0/21 -", "10.0.0.0/23", "10.0.0.0/24", "10.0.1.0/24", "10.0.4.0/24"}},
        {"a prefix with two children stays as their branching node", {{"10.0.0.0", 23}},
         {"10.0.0.0/16", "10.0.0.0/21 -", "10.0.0.0/23 -", "10.0.0.0/24", "10.0.1.0/24", "10.0.4.0/24"}},
        {"a leaf under a prefix goes alone", {{"10.0.0.0", 24}},
         {"10.0.0.0/16", "10.0.0.0/21 -", "10.0.0.0/23", "10.0.1.0/24", "10.0.4.0/24"}},
        {"a leaf under a branching node takes it along", {{"10.0.4.0", 24}},
         {"10.0.0.0/16", "10.0.0.0/23", "10.0.0.0/24", "10.0.1.0/24"}},
        {"the root with one child gives it its place", {{"10.0.0.0", 16}},
         {"10.0.0.0/21 -", "10.0.0.0/23", "10.0.0.0/24", "10.0.1.0/24", "10.0.4.0/24"}},
        {"a branching node left with one child goes", {{"10.0.0.0", 23}, {"10.0.1.0", 24}},
         {"10.0.0.0/16", "10.0.0.0/21 -", "10.0.0.0/24", "10.0.4.0/24"}},
        {"both children of a branching node", {{"10.0.0.0", 24}, {"10.0.1.0", 24}},
         {"10.0.0.0/16", "10.0.0.0/21 -", "10.0.0.0/23", "10.0.4.0/24"}},
        {"every prefix", {{"10.0.0.0", 24}, {"10.0.4.0", 24}, {"10.0.0.0", 16}, {"10.0.1.0", 24}, {"10.0.0.0", 23}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PTree tree;
        bool existed = false;
        for (const auto& [text, length] : {std::pair<const char*, unsigned>{"10.0.0.0", 24},
                                           {"10.0.1.0", 24}, {"10.0.4.0", 24}, {"10.0.0.0", 16}, {"10.0.0.0", 23}}) {
            tree.Insert(Prefix(text, length), static_cast<int32_t>(length), existed);
        }
        for (const auto& [text, length] : c.removed) {
            // Looked up afresh for each removal, since an earlier one may have taken further nodes
            // out of the tree.
            PTreeNode* node = tree.FindExact(Prefix(text, length));
            ASSERT_NE(node, nullptr) << text << "/" << length;
            tree.Remove(node);
            EXPECT_EQ(tree.FindExact(Prefix(text, length)), nullptr);
            CheckInvariants(tree);
        }
        EXPECT_EQ(c.after, Shape(tree));
        // Removals do not lower this count, so it is 5 in each case, even for the emptied tree.
        EXPECT_EQ(tree.GetCount(), 5) << "the insertions that added a prefix";
        if (c.after.empty()) {
            EXPECT_EQ(tree.GetRoot(), nullptr);
            // An emptied tree takes a prefix of any family.
            EXPECT_NE(tree.Insert(Prefix("2001:db8::", 32), 1, existed), nullptr);
        }
        tree.Clear();
        EXPECT_EQ(tree.GetNodeCount(), 0);
    }
}

// Random insertions and removals in a small neighbourhood, against a plain
// list: lookups agree, and the tree holds fewer than twice as many nodes as
// prefixes, however many came and went.
TEST(PrefixTree, RemovalsAgainstBruteForce)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        PTree tree;
        Model model;
        int32_t added = 0;
        for (int i = 0; i < 600; ++i) {
            const uint32_t value = 0x0A000000u | (rng() & 0x00000FFFu);
            const unsigned length = 20 + rng() % 13;
            const auto key = std::make_pair(NetworkOf(value, length), length);
            // Two of the five remainders, 0 and 1, choose a removal, so about 40 percent of the
            // steps try one and the tree grows slowly.
            if (rng() % 5 < 2) {
                PTreeNode* node = tree.FindExact(Ipv4Prefix(value, length));
                ASSERT_EQ(node != nullptr, model.count(key) != 0);
                // Nothing was stored under this prefix, so neither side changes.
                if (node == nullptr) continue;
                tree.Remove(node);
                model.erase(key);
            } else {
                bool existed = false;
                PTreeNode* node = tree.Insert(Ipv4Prefix(value, length), i, existed);
                ASSERT_NE(node, nullptr);
                EXPECT_EQ(existed, model.count(key) != 0);
                if (!existed) {
                    model[key] = i;
                    // A prefix that was removed and comes back is counted again, as GetCount does.
                    ++added;
                }
            }
            // Each node without a datum has two children, so n prefixes need at most n - 1 of
            // them: 3 prefixes make at most 5 nodes. The max covers the empty tree, where the
            // formula gives -1.
            ASSERT_LE(tree.GetNodeCount(), std::max(0, 2 * static_cast<int32_t>(model.size()) - 1));
        }
        EXPECT_EQ(tree.GetCount(), added);
        CheckInvariants(tree);
        ExpectLookupsAsTheModel(tree, model, rng, 0x00000FFFu, 20);
        tree.Clear();
    }
}
