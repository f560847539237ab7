// EIsisLearnedLabels: the segment-routing labels one level's database
// learns from the prefix SIDs (RFC 8667 2.1) of the LSPs it stores, for the
// router's learned-label table, an index resolved against the SR ranges of
// its originator's router capability (the database's
// SystemRouterCapability), and the update NSM is told of. It is a part the
// database is made of; the received copies and the router's table are the
// database's.
//
// Threads: the dispatcher thread of the database only (called while the
// database learns from a received copy); no lock of its own.
#pragma once

#include <cstdint>

#include "eISISClvRouterCap.h"

class EISISBaseLinkState;
class EISISLinkStateDB;
class EISISRouter;
class EmProto_EIPMaskedAddress;

class EIsisLearnedLabels {
public:
    explicit EIsisLearnedLabels(EISISLinkStateDB& database) : db(database) {}
    EIsisLearnedLabels(const EIsisLearnedLabels&) = delete;
    EIsisLearnedLabels& operator=(const EIsisLearnedLabels&) = delete;

    // The prefix SIDs of CLVs 135, 236 and 237 as labels of the router's
    // learned-label table, an index over the ranges of `capability` (its
    // originator's; none: the index itself); true when the table got its
    // first prefix.
    bool LearnPrefixLabels(EISISRouter& router, const EISISBaseLinkState& pdu,
                           const EISISClvRouterCapability* capability);
    bool LearnLabel(EISISRouter& router, const EmProto_EIPMaskedAddress& prefix, uint32_t sid, uint8_t flags,
                    const EISISClvRouterCapability* capability);
    void SendSrUpdate();

private:
    EISISLinkStateDB& db;
};
