// What the learned-information builders of the IS-IS handler share: the
// hold of a database's report lock for a whole walk.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "eBlob.h"
#include "eISISLinkState.h"
#include "eIsisLspId.h"

class EISISLinkStateDB;

class EISISLearnedLock {
public:
    explicit EISISLearnedLock(EISISLinkStateDB& db);
    ~EISISLearnedLock();
    EISISLearnedLock(const EISISLearnedLock&) = delete;
    EISISLearnedLock& operator=(const EISISLearnedLock&) = delete;

private:
    EISISLinkStateDB& m_db;
};

// Originator -> (neighbour system id -> the metric of the originator's link
// to it), from the extended IS reachability CLVs of the learned LSPs; the
// caller holds the database lock.
using EISISLinkMetrics = std::map<EIsisRouterId, std::map<EIsisRouterId, uint32_t>>;
EISISLinkMetrics EISISLearnedLinkMetrics(const EISISLinkStateDB& db);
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
