/*
 * Stores IP prefixes in a binary tree and finds them again by walking down from the root, one
 * address bit deciding each turn. Insert and Walk go down by the same rule: a node is followed
 * only while its whole prefix agrees with the one asked for. Insert hangs nodes with SetLink, and
 * Remove takes them out with Unlink, so parent and child pointers change together. The root's
 * address family is the family of the tree; an emptied tree takes either family again. Nodes are
 * created in Insert and deleted in Remove and Clear.
 */
#include "pTree.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace EmProto_eHal {

namespace {

unsigned AddressBits(const EmProto_EIPAddress& a) { return a.IsIPv4() ? 32 : 128; }

// Position 9 reads byte 1 shifted right by 6. The position must lie inside the address, so callers
// stay below the length of the prefix they pass.
int BitAt(const EmProto_EIPAddress& a, unsigned position)
{
    return (a.GetAddressBytes()[position / 8] >> (7 - position % 8)) & 1;
}

// The first `length` bits of a and b agree.
bool SameBits(const EmProto_EIPAddress& a, const EmProto_EIPAddress& b, unsigned length)
{
    const unsigned char* x = a.GetAddressBytes();
    const unsigned char* y = b.GetAddressBytes();
    for (unsigned i = 0; i < length / 8; ++i) {
        if (x[i] != y[i]) return false;
    }
    // Needed as more than a shortcut: for a /128 the partial-byte test below would read byte 16,
    // past the end of the address.
    if (length % 8 == 0) return true;
    // For length 20 the shift is 4 and the mask 0xF0, so only the upper half of byte 2 is
    // compared.
    const unsigned char mask = static_cast<unsigned char>(0xFF << (8 - length % 8));
    return ((x[length / 8] ^ y[length / 8]) & mask) == 0;
}

unsigned CommonLength(const EmProto_EIPAddress& a, const EmProto_EIPAddress& b, unsigned limit)
{
    unsigned n = 0;
    while (n < limit && BitAt(a, n) == BitAt(b, n)) ++n;
    return n;
}

// The prefix with every bit past `length` cleared.
EmProto_EIPMaskedAddress Network(const EmProto_EIPAddress& address, unsigned length)
{
    unsigned char bytes[16] = {};
    const unsigned char* in = address.GetAddressBytes();
    // For length 20, bytes 0 and 1 are copied, byte 2 is masked with 0xF0 and the rest stay zero.
    // Input bytes wholly past the prefix are not read.
    for (unsigned i = 0; i < 16; ++i) {
        if (8 * (i + 1) <= length) {
            bytes[i] = in[i];
        } else if (8 * i < length) {
            bytes[i] = static_cast<unsigned char>(in[i] & (0xFF << (8 - length % 8)));
        }
    }
    EmProto_EIPMaskedAddress out;
    out.Set(bytes, 16u, address.GetFamily());
    out.SetPrefixLength(length);
    return out;
}

}  // namespace

PTreeNode::PTreeNode(const EmProto_EIPMaskedAddress& prefix, int32_t data, PTree* tree)
    : m_prefix(Network(prefix, prefix.GetPrefixLength())), m_length(prefix.GetPrefixLength()), m_tree(tree),
      m_data(data)
{
}

// The child's prefix must be longer than this node's, or there is no meaningful bit to choose a
// side by. A node already on that side is overwritten, not freed, so callers clear or rehang it
// themselves.
void PTreeNode::SetLink(PTreeNode* child)
{
    const int bit = BitAt(child->m_prefix, m_length);
    assert((bit == 0 || bit == 1) && "bit == 0 || bit == 1");
    (bit == 0 ? m_left : m_right) = child;
    child->m_parent = this;
}

bool PTreeNode::Unlink()
{
    if (m_left && m_right) return false;
    PTreeNode* child = m_left ? m_left : m_right;
    // Only a node that hangs in the tree is counted out, so a second call on a detached node
    // leaves the count alone.
    if (m_tree && (m_parent || m_tree->m_root == this)) --m_tree->m_nodes;
    if (m_parent) {
        (m_parent->m_left == this ? m_parent->m_left : m_parent->m_right) = nullptr;
        // The child shares this node's leading bits, so SetLink puts it back on the side just
        // cleared.
        if (child) m_parent->SetLink(child);
    } else {
        if (m_tree && m_tree->m_root == this) m_tree->m_root = child;
        if (child) child->m_parent = nullptr;
    }
    // The parent pointer is lost here; a caller that still needs it must read it first, as Remove
    // does.
    m_left = m_right = m_parent = nullptr;
    return true;
}

PTreeNode* PTreeNode::Next(const PTreeNode* top) const
{
    if (m_left) return m_left;
    if (m_right) return m_right;
    const PTreeNode* node = this;
    // Climbs until a node was reached from the left and has a right sibling still to visit.
    // Stopping at `top` keeps the walk from leaving its subtree.
    while (node != top && node->m_parent) {
        const PTreeNode* parent = node->m_parent;
        if (parent->m_left == node && parent->m_right) return parent->m_right;
        node = parent;
    }
    return nullptr;
}

// When the prefix already holds a datum, its node comes back with the old datum and `data` is not
// stored; the caller can use SetData to replace it.
PTreeNode* PTree::Insert(const EmProto_EIPMaskedAddress& prefix, int32_t data, bool& existed)
{
    existed = false;
    const unsigned length = prefix.GetPrefixLength();
    // Longer lengths would make the bit tests below read past the address.
    if (length > AddressBits(prefix)) return nullptr;
    if (m_root && m_root->m_prefix.GetFamily() != prefix.GetFamily()) return nullptr;

    PTreeNode* node = m_root;
    PTreeNode* parent = nullptr;
    while (node) {
        if (length >= node->m_length && SameBits(node->m_prefix, prefix, node->m_length)) {
            if (length == node->m_length) {
                // A branching node of this very prefix becomes its holder:
                // the prefix is new even though the node is not.
                if (node->m_data == PTreeNode::kNoData) {
                    node->m_data = data;
                    ++m_count;
                    return node;
                }
                existed = true;
                return node;
            }
            parent = node;
            node = BitAt(prefix, node->m_length) == 0 ? node->m_left : node->m_right;
            continue;
        }
        // Split: a branching node at the longest common prefix.
        const unsigned common = CommonLength(prefix, node->m_prefix, std::min(length, node->m_length));
        auto* branch = new PTreeNode(Network(prefix, common), PTreeNode::kNoData, this);
        ++m_nodes;
        if (parent) {
            (parent->m_left == node ? parent->m_left : parent->m_right) = nullptr;
            parent->SetLink(branch);
        } else {
            m_root = branch;
            branch->m_parent = nullptr;
        }
        // The common length is below the node's own length, as otherwise the node would have
        // covered the prefix above. The child is therefore strictly longer than its new parent.
        branch->SetLink(node);
        ++m_count;
        if (common == length) {
            branch->m_data = data;
            return branch;
        }
        auto* leaf = new PTreeNode(prefix, data, this);
        ++m_nodes;
        // Both prefixes go on past the common part and differ in the next bit, so the leaf takes
        // the side the old node left free.
        branch->SetLink(leaf);
        return leaf;
    }
    auto* leaf = new PTreeNode(prefix, data, this);
    ++m_nodes;
    if (parent) {
        parent->SetLink(leaf);
    } else {
        m_root = leaf;
    }
    ++m_count;
    return leaf;
}

namespace {

// Walks the path of `prefix`; returns the last node with a datum that
// covers it, and in `exact` the node of exactly that prefix (datum or not).
PTreeNode* Walk(PTreeNode* node, const EmProto_EIPMaskedAddress& prefix, PTreeNode*& exact)
{
    exact = nullptr;
    const unsigned length = prefix.GetPrefixLength();
    PTreeNode* best = nullptr;
    while (node && node->GetPrefixLength() <= length &&
           node->GetPrefix().GetFamily() == prefix.GetFamily() &&
           SameBits(node->GetPrefix(), prefix, node->GetPrefixLength())) {
        // Lengths grow on the way down, so a later hit is a longer match and replaces the earlier
        // one.
        if (node->GetData() != PTreeNode::kNoData) best = node;
        if (node->GetPrefixLength() == length) {
            exact = node;
            break;
        }
        node = BitAt(prefix, node->GetPrefixLength()) == 0 ? node->GetLeft() : node->GetRight();
    }
    return best;
}

}  // namespace

PTreeNode* PTree::FindExact(const EmProto_EIPMaskedAddress& prefix) const
{
    PTreeNode* exact = nullptr;
    Walk(m_root, prefix, exact);
    // A branching node may have exactly this prefix although nobody inserted it; without a datum
    // it is not a hit.
    return exact && exact->GetData() != PTreeNode::kNoData ? exact : nullptr;
}

PTreeNode* PTree::FindLongestMatch(const EmProto_EIPMaskedAddress& prefix) const
{
    PTreeNode* exact = nullptr;
    // The prefix itself counts as its own longest match when it is stored. The result is null when
    // no stored prefix covers it.
    return Walk(m_root, prefix, exact);
}

void PTree::Clear()
{
    // Children before their parent, without recursion.
    std::vector<PTreeNode*> stack;
    if (m_root) stack.push_back(m_root);
    std::vector<PTreeNode*> order;
    while (!stack.empty()) {
        PTreeNode* node = stack.back();
        stack.pop_back();
        order.push_back(node);
        if (node->m_left) stack.push_back(node->m_left);
        if (node->m_right) stack.push_back(node->m_right);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) delete *it;
    m_root = nullptr;
    m_nodes = 0;
}

void PTree::Remove(PTreeNode* node)
{
    if (node == nullptr || node->m_tree != this) return;
    // Clearing the datum first is all a node with two children needs: it stays as their branching
    // node.
    node->m_data = PTreeNode::kNoData;
    if (node->m_left && node->m_right) return;
    PTreeNode* above = node->m_parent;
    node->Unlink();
    delete node;
    // A branching node left with fewer than two children branches no
    // more: it goes, its child (if any) taking its place.
    while (above && above->m_data == PTreeNode::kNoData && !(above->m_left && above->m_right)) {
        // While each node without a datum has two children, this runs at most once: the remaining
        // child moves up into the freed place, so the next node keeps its number of children.
        PTreeNode* next = above->m_parent;
        above->Unlink();
        delete above;
        above = next;
    }
}

}  // namespace EmProto_eHal
