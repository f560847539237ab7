// PTree: a one-bit-branching (Patricia style) radix tree of IP prefixes,
// one opaque 32-bit datum per prefix, with exact and longest-prefix lookups.
// Along any path prefix lengths strictly increase and each node is covered
// by its parent; a node hangs left or right by its own bit at the position
// of its parent's length (bit 0 the top bit of the first address byte). A
// node without a datum (a branching node) has two children: a removed
// prefix takes its node along unless the node branches, and a branching
// node left with one child goes too, so the tree holds fewer than twice as
// many nodes as it holds prefixes.
#pragma once

#include <cstdint>

#include "eIPMaskedAddress.h"

namespace EmProto_eHal {

class PTree;

class PTreeNode {
public:
    static constexpr int32_t kNoData = -1;  // a branching node that stores nothing

    PTreeNode() = default;
    PTreeNode(const EmProto_EIPMaskedAddress& prefix, int32_t data, PTree* tree);
    PTreeNode(const PTreeNode&) = delete;
    PTreeNode& operator=(const PTreeNode&) = delete;

    int32_t GetData() const { return m_data; }
    void SetData(int32_t data) { m_data = data; }
    const EmProto_EIPMaskedAddress& GetPrefix() const { return m_prefix; }
    unsigned GetPrefixLength() const { return m_length; }
    PTreeNode* GetLeft() const { return m_left; }
    PTreeNode* GetRight() const { return m_right; }
    PTreeNode* GetParent() const { return m_parent; }
    PTree* GetTree() const { return m_tree; }

    // Hangs the child on the side of its bit at this node's length.
    void SetLink(PTreeNode* child);
    // Takes a node with at most one child out of the tree, its child (or
    // nothing) taking its place; false, and nothing changed, with two
    // children. The caller then owns the node, and the tree's node count
    // no longer has it.
    bool Unlink();
    // The next node in pre-order, within the subtree of `top` when given.
    PTreeNode* Next(const PTreeNode* top = nullptr) const;

private:
    friend class PTree;

    PTreeNode* m_left = nullptr;   // next bit 0
    PTreeNode* m_right = nullptr;  // next bit 1
    EmProto_EIPMaskedAddress m_prefix;
    unsigned m_length = 32;  // prefix length of m_prefix, kept at hand
    PTree* m_tree = nullptr;
    PTreeNode* m_parent = nullptr;
    int32_t m_data = kNoData;
};

// The tree owns its nodes and they name it (`GetTree`), so it is neither
// copied nor moved: a copy would share nodes that either one may free.
class PTree {
public:
    PTree() = default;
    PTree(const PTree&) = delete;
    PTree& operator=(const PTree&) = delete;
    ~PTree() { Clear(); }

    // The node that holds the prefix; existed tells whether it held a datum
    // before. Null for a prefix the tree cannot hold (another family than
    // the tree's, or longer than its address). `data` is not kNoData.
    PTreeNode* Insert(const EmProto_EIPMaskedAddress& prefix, int32_t data, bool& existed);
    // The prefix of `node`, a node of this tree, leaves the tree: the node
    // is deleted unless it has two children, when it stays as their
    // branching node without a datum; a branching node above it that is
    // left with one child is deleted as well. The count stays, as it does
    // for Clear.
    void Remove(PTreeNode* node);
    PTreeNode* FindExact(const EmProto_EIPMaskedAddress& prefix) const;
    PTreeNode* FindLongestMatch(const EmProto_EIPMaskedAddress& prefix) const;
    int32_t GetCount() const { return m_count; }
    // The nodes the tree holds, branching ones included.
    int32_t GetNodeCount() const { return m_nodes; }
    // Deletes every node; the count stays.
    void Clear();
    PTreeNode* GetRoot() const { return m_root; }

private:
    friend class PTreeNode;

    PTreeNode* m_root = nullptr;
    int32_t m_count = 0;  // insertions that added a prefix
    int32_t m_nodes = 0;  // nodes reachable from m_root
};

}  // namespace EmProto_eHal
