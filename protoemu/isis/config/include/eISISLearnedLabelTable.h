// EISISLearnedLabelTable: a router's learned-label table, from an IP prefix
// to the MPLS label that the prefix SID (RFC 8667 2.1) of a received LSP
// gives it, which answers NSM's label requests; with, for each prefix, the
// LSPs of the router's level databases that give it a label. A prefix SID
// is advertised with its prefix, so a label lives as long as an LSP held
// gives it: a copy that no longer lists the prefix, a purge, an age-out or
// the LSP's removal lets it go, and the prefix keeps the label of the
// latest LSP that still gives one, or leaves the table.
//
// Threads: the router's level-1 and level-2 databases learn and let go on
// their dispatcher threads, which may run both at once, and a label request
// reads the table on the thread of the database it was posted to; a reset
// or swap of the router moves the table on the configuration's thread. So
// everything the table holds is under its own lock, taken by each method
// for the method's whole run and never held on return. Lock order: the
// lock is a leaf. A database that holds its lsdbLock takes it inside
// (lsdbLock, of either level, before this one); nothing is called out to
// while it is held, and no two tables' locks are held at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "eIPMaskedAddress.h"
#include "eIsisLspId.h"
#include "ePortable.h"
#include "eThreadSafety.h"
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
    // What the two tables hold changes places, each lock held only for its
    // own table's part: a request that reads `other` meanwhile finds it
    // empty.
    void Swap(EISISLearnedLabelTable& other) EM_EXCLUDES(m_lock, other.m_lock);

    // What `source` gives now, in place of what it gave before: each prefix
    // takes its label (the latest learned holds), then the prefixes it no
    // longer gives let go of it. A prefix of another family than the
    // table's (that of the prefixes it holds) is not learned, nor a label
    // of 0xFFFFFFFF. True when the table held exactly one prefix after one
    // of the labels went in.
    bool Learn(const Source& source, const Labels& labels) EM_EXCLUDES(m_lock);
    // What `source` gave, let go.
    void Forget(const Source& source) EM_EXCLUDES(m_lock);

    // The label of exactly this prefix; none when no LSP held gives it one.
    std::optional<int32_t> LabelOf(const EmProto_EIPMaskedAddress& prefix) const EM_EXCLUDES(m_lock);
    // The number of prefixes that have a label.
    std::size_t Count() const EM_EXCLUDES(m_lock);
    // The nodes of the table's prefix tree, branching ones included: fewer
    // than twice Count().
    std::size_t NodeCount() const EM_EXCLUDES(m_lock);

private:
    using Node = EmProto_eHal::PTreeNode;
    // What the table holds, kept apart from the table so that a swap moves
    // it whole without holding two locks: the tree's nodes name the tree
    // they belong to, which therefore never moves.
    struct Contents {
        EmProto_eHal::PTree tree;
        // The prefixes each source gives a label, sorted.
        std::map<Source, std::vector<Node*>> given;
        // The sources of each prefix with the label each gives, the latest
        // learned last: its label is the tree's.
        std::map<const Node*, std::vector<std::pair<Source, int32_t>>> givers;
    };

    // The prefix of `node` no longer has its label from `source`.
    void LetGo(Node* node, const Source& source) EM_REQUIRES(m_lock);
    // This table's contents and `with` change places.
    void Exchange(std::unique_ptr<Contents>& with) EM_EXCLUDES(m_lock);

    mutable EmProto_ELock m_lock;
    std::unique_ptr<Contents> m_contents EM_GUARDED_BY(m_lock) = std::make_unique<Contents>();
};
