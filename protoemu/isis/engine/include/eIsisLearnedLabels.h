// EIsisLearnedLabels: the segment-routing labels one level's database
// learns from the prefix SIDs (RFC 8667 2.1) of the LSPs it stores, for the
// router's learned-label table (eISISLearnedLabelTable.h), each LSP's in
// place of what its earlier copy gave, an index resolved against the SR
// ranges of its originator's router capability (the database's
// SystemRouterCapability), and the update NSM is told of. It is a part the
// database is made of; the received copies and the router's table are the
// database's.
//
// Threads: the dispatcher thread of the database only (called while the
// database learns from a received copy or lets one go, under its
// lsdbLock); no lock of its own. The router's table is shared with the
// other level's database, which may learn on another thread at the same
// time: each call into it takes the table's own lock, inside lsdbLock.
#pragma once

#include <cstdint>

#include "eISISClvRouterCap.h"
#include "eISISLearnedLabelTable.h"

class EISISBaseLinkState;
class EISISLinkStateDB;
class EISISRouter;

class EIsisLearnedLabels {
public:
    explicit EIsisLearnedLabels(EISISLinkStateDB& database) : db(database) {}
    EIsisLearnedLabels(const EIsisLearnedLabels&) = delete;
    EIsisLearnedLabels& operator=(const EIsisLearnedLabels&) = delete;

    // The prefix SIDs of CLVs 135, 236 and 237 as the labels the PDU's LSP
    // gives the router's learned-label table, in place of those an earlier
    // copy gave; an index over the ranges of `capability` (its
    // originator's; none: the index itself); true when the table held
    // exactly one prefix after one of them went in.
    bool LearnPrefixLabels(EISISRouter& router, const EISISBaseLinkState& pdu,
                           const EISISClvRouterCapability* capability);
    // The labels the LSP gave, let go.
    void ForgetPrefixLabels(EISISRouter& router, const EIsisLspId& id);
    void SendSrUpdate();

private:
    EISISLearnedLabelTable::Source SourceOf(const EIsisLspId& id) const;

    EISISLinkStateDB& db;
};
