// EISISLearnedLabelTable: a router's learned-label table, from an IP prefix
// to the MPLS label that the prefix SID (RFC 8667 2.1) of a received LSP
// gives it, which answers NSM's label requests; with, for each prefix, the
// LSPs of the router's level databases that give it a label. A prefix SID
// is advertised with its prefix, so a label lives as long as an LSP held
// gives it: a copy that no longer lists the prefix, a purge, an age-out or
// the LSP's removal lets it go, and the prefix keeps the label of the
// latest LSP that still gives one, or leaves the table.
//
// Threads: those of the router's databases as they learn; engine state of
// the router, never copied or archived.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "eIPMaskedAddress.h"
#include "eIsisLspId.h"
#include "pTree.h"

class EISISLearnedLabelTable {
public:
    // An LSP of one of the router's databases: the database's level and
    // the LSP id.
    struct Source {
        int level = 0;
        EIsisLspId lsp;

        bool operator==(const Source& o) const { return level == o.level && lsp == o.lsp; }
        bool operator<(const Source& o) const { return level != o.level ? level < o.level : lsp < o.lsp; }
    };
    // Prefixes and their labels, in the order an LSP lists them.
    using Labels = std::vector<std::pair<EmProto_EIPMaskedAddress, int32_t>>;

    EISISLearnedLabelTable() = default;
    ~EISISLearnedLabelTable();
    EISISLearnedLabelTable(const EISISLearnedLabelTable&) = delete;
    EISISLearnedLabelTable& operator=(const EISISLearnedLabelTable&) = delete;
    void Swap(EISISLearnedLabelTable& other);

    // What `source` gives now, in place of what it gave before: each prefix
    // takes its label (the latest learned holds), then the prefixes it no
    // longer gives let go of it. A prefix of another family than the
    // table's is not learned. True when the table held exactly one prefix
    // after one of the labels went in.
    bool Learn(const Source& source, const Labels& labels);
    // What `source` gave, let go.
    void Forget(const Source& source);

    // The prefixes with their labels, for lookups.
    EmProto_eHal::PTree& Tree() { return m_tree; }

private:
    using Node = EmProto_eHal::PTreeNode;
    // The prefix of `node` no longer has its label from `source`.
    void LetGo(Node* node, const Source& source);

    EmProto_eHal::PTree m_tree;
    // The prefixes each source gives a label, sorted.
    std::map<Source, std::vector<Node*>> m_given;
    // The sources of each prefix with the label each gives, the latest
    // learned last: its label is the tree's.
    std::map<const Node*, std::vector<std::pair<Source, int32_t>>> m_givers;
};
