#include "eISISLearnedLabelTable.h"

#include <algorithm>

EISISLearnedLabelTable::~EISISLearnedLabelTable()
{
    m_tree.Clear();
}

void EISISLearnedLabelTable::Swap(EISISLearnedLabelTable& other)
{
    std::swap(m_tree, other.m_tree);
    m_given.swap(other.m_given);
    m_givers.swap(other.m_givers);
}

bool EISISLearnedLabelTable::Learn(const Source& source, const Labels& labels)
{
    bool onlyOne = false;
    std::vector<Node*> now;
    for (const auto& [prefix, label] : labels) {
        bool present = false;
        Node* node = m_tree.Insert(prefix, label, present);
        if (node == nullptr) continue;
        node->SetData(label);
        std::vector<std::pair<Source, int32_t>>& givers = m_givers[node];
        std::erase_if(givers, [&](const std::pair<Source, int32_t>& g) { return g.first == source; });
        givers.emplace_back(source, label);
        now.push_back(node);
        onlyOne = onlyOne || m_givers.size() == 1;
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    // Let go only after the new labels are in, so that a prefix the source
    // still gives never leaves the table on the way.
    if (auto before = m_given.find(source); before != m_given.end()) {
        for (Node* node : before->second) {
            if (!std::binary_search(now.begin(), now.end(), node)) LetGo(node, source);
        }
    }
    if (now.empty()) {
        m_given.erase(source);
    } else {
        m_given[source] = std::move(now);
    }
    return onlyOne;
}

void EISISLearnedLabelTable::Forget(const Source& source)
{
    auto given = m_given.find(source);
    if (given == m_given.end()) return;
    for (Node* node : given->second) LetGo(node, source);
    m_given.erase(given);
}

void EISISLearnedLabelTable::LetGo(Node* node, const Source& source)
{
    auto givers = m_givers.find(node);
    if (givers == m_givers.end()) return;
    std::erase_if(givers->second, [&](const std::pair<Source, int32_t>& g) { return g.first == source; });
    if (givers->second.empty()) {
        // The node stays as the tree's branching node; without a datum no
        // lookup finds the prefix.
        node->SetData(Node::kNoData);
        m_givers.erase(givers);
    } else {
        node->SetData(givers->second.back().second);
    }
}
