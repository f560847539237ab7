#include "eISISLearnedLabelTable.h"

#include <algorithm>

EISISLearnedLabelTable::~EISISLearnedLabelTable() = default;

void EISISLearnedLabelTable::Swap(EISISLearnedLabelTable& other)
{
    if (&other == this) return;
    auto moving = std::make_unique<Contents>();
    other.Exchange(moving);
    Exchange(moving);
    other.Exchange(moving);
}

void EISISLearnedLabelTable::Exchange(std::unique_ptr<Contents>& with)
{
    EmProto_EAutoLock held(m_lock);
    m_contents.swap(with);
}

bool EISISLearnedLabelTable::Learn(const Source& source, const Labels& labels)
{
    EmProto_EAutoLock held(m_lock);
    Contents& c = *m_contents;
    bool onlyOne = false;
    std::vector<Node*> now;
    for (const auto& [prefix, label] : labels) {
        // The tree's mark of a node without a datum is no MPLS label (RFC
        // 3032: 20 bits); a node holding it would pass for a branching one.
        if (label == Node::kNoData) continue;
        bool present = false;
        Node* node = c.tree.Insert(prefix, label, present);
        if (node == nullptr) continue;
        node->SetData(label);
        std::vector<std::pair<Source, int32_t>>& givers = c.givers[node];
        std::erase_if(givers, [&](const std::pair<Source, int32_t>& g) { return g.first == source; });
        givers.emplace_back(source, label);
        now.push_back(node);
        onlyOne = onlyOne || c.givers.size() == 1;
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    // Let go only after the new labels are in, so that a prefix the source
    // still gives never leaves the table on the way.
    if (auto before = c.given.find(source); before != c.given.end()) {
        for (Node* node : before->second) {
            if (!std::binary_search(now.begin(), now.end(), node)) LetGo(node, source);
        }
    }
    if (now.empty()) {
        c.given.erase(source);
    } else {
        c.given[source] = std::move(now);
    }
    return onlyOne;
}

void EISISLearnedLabelTable::Forget(const Source& source)
{
    EmProto_EAutoLock held(m_lock);
    auto given = m_contents->given.find(source);
    if (given == m_contents->given.end()) return;
    for (Node* node : given->second) LetGo(node, source);
    m_contents->given.erase(given);
}

std::optional<int32_t> EISISLearnedLabelTable::LabelOf(const EmProto_EIPMaskedAddress& prefix) const
{
    EmProto_EAutoLock held(m_lock);
    const Node* node = m_contents->tree.FindExact(prefix);
    if (node == nullptr) return std::nullopt;
    return node->GetData();
}

std::size_t EISISLearnedLabelTable::Count() const
{
    EmProto_EAutoLock held(m_lock);
    return m_contents->givers.size();
}

std::size_t EISISLearnedLabelTable::NodeCount() const
{
    EmProto_EAutoLock held(m_lock);
    return static_cast<std::size_t>(m_contents->tree.GetNodeCount());
}

void EISISLearnedLabelTable::LetGo(Node* node, const Source& source)
{
    auto givers = m_contents->givers.find(node);
    if (givers == m_contents->givers.end()) return;
    std::erase_if(givers->second, [&](const std::pair<Source, int32_t>& g) { return g.first == source; });
    if (givers->second.empty()) {
        // The prefix leaves the tree, and with it its node unless the node
        // branches: what the table keeps follows what is given now.
        m_contents->givers.erase(givers);
        m_contents->tree.Remove(node);
    } else {
        node->SetData(givers->second.back().second);
    }
}
