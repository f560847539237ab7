// What the learned-information builders of the IS-IS handler share: the
// hold of a database's report lock for a whole walk.
//
// Threads: the builders run on the host's thread while the database's
// dispatcher thread changes it; they read only what lsdbLock guards (the
// learned contents, the host names, the circuit report and the layer-2
// tables), for which they hold it, and send nothing while they do (the lock
// order: the IS-IS configuration lock, when a builder reads the router, is
// let go before lsdbLock is taken).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "eBlob.h"
#include "eISISLinkState.h"
#include "eISISLinkStateDB.h"
#include "eIsisLspId.h"
#include "eThreadSafety.h"

class EM_SCOPED_CAPABILITY EISISLearnedLock {
public:
    explicit EISISLearnedLock(EISISLinkStateDB& db) EM_ACQUIRE(db.lsdbLock, isisLearnedTables);
    ~EISISLearnedLock() EM_RELEASE();
    EISISLearnedLock(const EISISLearnedLock&) = delete;
    EISISLearnedLock& operator=(const EISISLearnedLock&) = delete;

private:
    EISISLinkStateDB& m_db;
};

// Originator -> (neighbour system id -> the metric of the originator's link
// to it), from the extended IS reachability CLVs of the learned LSPs; the
// caller holds the database lock.
using EISISLinkMetrics = std::map<EIsisRouterId, std::map<EIsisRouterId, uint32_t>>;
EISISLinkMetrics EISISLearnedLinkMetrics(const EISISLinkStateDB& db) EM_REQUIRES(db.lsdbLock);
// 0 when `from` announces no link to `to`.
uint32_t EISISLinkMetricTo(const EISISLinkMetrics& metrics, const EIsisRouterId& from, const EIsisRouterId& to);
// The text of an MCID pair: both byte strings as hex pairs, "::" between;
// empty for two empty strings.
std::string EISISMcidText(const EmProto_EBlob& first, const EmProto_EBlob& second);

// Every CLV of `type` in the PDU, in PDU order, that is a T.
template <class T, class Fn>
void EISISEachClv(const EISISBaseLinkState& pdu, uint32_t type, Fn fn)
{
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        const auto* typed = clv->GetType() == type ? dynamic_cast<const T*>(clv.Get()) : nullptr;
        if (typed != nullptr) fn(*typed);
    }
}
