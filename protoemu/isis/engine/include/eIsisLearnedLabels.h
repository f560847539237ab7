// EIsisLearnedLabels: the segment-routing labels one level's database
// learns from the prefix SIDs (RFC 8667 2.1) of the LSPs it stores, for the
// router's learned-label table, with the SR capability of each originator
// that an index is resolved against, and the update NSM is told of. It is a
// part the database is made of; the received copies and the router's table
// are the database's.
//
// Threads: the dispatcher thread of the database only (called while the
// database learns from a received copy); no lock of its own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "eISISClvRouterCap.h"
#include "eIsisLspId.h"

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
    // learned-label table; true when the table got its first prefix.
    bool LearnPrefixLabels(EISISRouter& router, EISISBaseLinkState& pdu);
    bool LearnLabel(EISISRouter& router, EISISBaseLinkState& pdu, const EmProto_EIPMaskedAddress& prefix, uint32_t sid,
                    uint8_t flags);
    void SendSrUpdate();
    // The router capability of each originator's fragment 0, for the
    // indexes of its other fragments.
    std::map<EIsisRouterId, std::unique_ptr<EISISClvRouterCapability>> routerCapabilityCache;

private:
    EISISLinkStateDB& db;
};
