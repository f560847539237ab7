// Flood-list contributions of route ranges, network ranges, mapping-server
// mappings and BIER sub-domains, and the removal of a withdrawn range's
// headers from the flood list and the Full neighbours' lists.
#include "eOSPFEngineWords.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFNeighborStateMachineList.h"
#include "eOSPFStateMachine.h"

using ELocal = EOSPFLSDBInterface::ELocalUserLSA;
using ERange = EOSPFLSDBInterface::ELocalRouteRange;
using EGrid = EOSPFLSDBInterface::ELocalNetworkRange;

namespace {

using EOSPFEngineWords::AgeOf;

EOSPFLSAHeader HeaderOf(const EOSPFLSABase& lsa)
{
    EOSPFLSAHeader h = lsa.GetHeader();
    h.lsType = lsa.GetLSType();
    return h;
}

// A header replaces a record of its key only when it is the more recent
// instance (RFC 2328 13.1).
void InsertIfNewer(EOSPFHeaderSet& list, const EOSPFLSAHeader& h)
{
    const EOSPFLSAKey key = EOSPFLSAKey::Of(h);
    auto it = list.find(key);
    if (it == list.end()) {
        list.emplace(key, h);
    } else if (h.Compare(it->second) == EOSPFLSAHeader::kThisMoreRecent) {
        it->second = h;
    }
}

}  // namespace

namespace {

// What every collection of a local object does first.
bool TakeForCollection(ELocal& object, uint32_t now)
{
    if (!object.pending) return false;
    object.pending = false;
    object.installTime = now - 1;
    if (object.sent) object.resent = true;
    object.sent = true;
    return true;
}

}  // namespace

void EOSPFLSDBInterface::AddRouteRangeHeaders(ELocalRouteRange& range, EOSPFHeaderSet& list)
{
    if (stateMachine == nullptr || !TakeForCollection(range, Now())) {
        return;
    }
    const uint16_t age = range.flush ? AgeOf(maxAgeSeconds) : 1;
    const EmProto_EIPAddress forwarding = GetInterfaceAddress();
    for (;;) {
        EOSPFLSABase* lsa = range.GetLSAAt(range.collectionCounter, age, forwarding);
        if (lsa == nullptr) break;
        ++range.collectionCounter;
        InsertIfNewer(list, HeaderOf(*lsa));
    }
    for (uint32_t i = 0;; ++i) {
        EOSPFLSABase* lsa = range.GetExtPrefixLSAAt(i, age);
        if (lsa == nullptr) break;
        InsertIfNewer(list, HeaderOf(*lsa));
    }
}

void EOSPFLSDBInterface::AddSingleLSAHeader(ELocalSRMappingServerMapping& mapping, EOSPFHeaderSet& list)
{
    if (stateMachine == nullptr || !mapping.extPrefixLsa || !TakeForCollection(mapping, Now())) {
        return;
    }
    EOSPFLSAHeader& h = mapping.extPrefixLsa->GetHeader();
    if (!(mapping.flush && maxAgeSeconds == 0)) {
        h.lsAge = mapping.flush ? AgeOf(maxAgeSeconds) : 1;
        h.lsSequenceNumber = mapping.GetSequence();
    }
    InsertIfNewer(list, HeaderOf(*mapping.extPrefixLsa));
}

void EOSPFLSDBInterface::AddSingleLSAHeader(ELocalBierSubDomain& subDomain, EOSPFHeaderSet& list)
{
    if (stateMachine == nullptr || !subDomain.extPrefixLsa || !TakeForCollection(subDomain, Now())) {
        return;
    }
    EOSPFLSAHeader& h = subDomain.extPrefixLsa->GetHeader();
    if (!(subDomain.flush && maxAgeSeconds == 0)) {
        h.lsAge = subDomain.flush ? AgeOf(maxAgeSeconds) : 1;
        h.lsSequenceNumber = subDomain.GetSequence();
    }
    InsertIfNewer(list, HeaderOf(*subDomain.extPrefixLsa));
}

void EOSPFLSDBInterface::AddNetworkRangeHeaders(ELocalNetworkRange& range, EOSPFHeaderSet& list)
{
    if (stateMachine == nullptr || !TakeForCollection(range, Now())) {
        return;
    }
    const uint16_t age = range.flush ? AgeOf(maxAgeSeconds) : 1;
    for (;;) {
        EOSPFLSABase* lsa = range.GetLSAAt(range.collectionCounter, age);
        if (lsa == nullptr) break;
        ++range.collectionCounter;
        const EOSPFLSAHeader h = HeaderOf(*lsa);
        list.emplace(EOSPFLSAKey::Of(h), h);
    }
}

bool EOSPFLSDBInterface::RangeHoldsHeader(const ELocalRouteRange& range, const EOSPFLSAHeader& header) const
{
    return range.Covers(header) || range.CoversExtPrefix(header);
}

void EOSPFLSDBInterface::RemoveRangeHeaders(const ELocalRouteRange& range)
{
    for (auto it = floodList.begin(); it != floodList.end();) {
        if (RangeHoldsHeader(range, it->second)) {
            Trace(8, "Removing LSA Header from flood list to be aged out now\n");
            it = floodList.erase(it);
        } else {
            ++it;
        }
    }
    if (neighborList == nullptr) {
        return;
    }
    for (const auto& entry : neighborList->GetNeighbors()) {
        EOSPFNeighborStateMachine& n = *entry.second;
        if (n.GetState() != EOSPFNeighborStateMachine::kFull) continue;
        std::vector<EOSPFLSAHeader> covered;
        for (const auto& r : n.GetRetransmissionList()) {
            if (RangeHoldsHeader(range, r.second)) covered.push_back(r.second);
        }
        for (const auto& h : covered) n.RemoveFromRetransmissionList(h);
        covered.clear();
        for (const auto& c : n.GetMaxAgeCopies()) {
            if (c.second && RangeHoldsHeader(range, c.second->GetHeader())) covered.push_back(c.second->GetHeader());
        }
        for (const auto& h : covered) n.RemoveMaxAgeCopy(h);
    }
}
