// The remote SPB bridges as their LSPs announce them (RFC 6329 16.1-16.3):
// the bridge priority and VLAN tuples of the SPB instance sub-TLV, the
// B-MAC and I-SIDs of the service identifier sub-TLVs per base VID, and the
// SPB link metric the bridge advertises toward this router.
#include <sstream>

#include "eISISClvIsReach.h"
#include "eISISLayer2Clv.h"
#include "eISISSpbInstanceRecord.h"
#include "eISISSubClvRows.h"
#include "eIsisLayer2View.h"
#include "ePortable.h"

namespace {

constexpr int kSpbBridgeTraceLevel = 7;
// The 24-bit metric of an SPB link-metric sub-TLV toward `own`, when the
// entry's neighbour is this router and carries one (the last one wins).
bool SpbMetricTowards(const EISISClvExISReachability::NeighborData& entry, const EIsisRouterId& own, uint32_t& metric)
{
    if (!(entry.neighborId.GetSystemId() == own)) return false;
    static const uint32_t kLinkMetric =
        EISISClvRows::SubClvCode<EISISSPBMLinkMetric, &EISISClvRows::Layer2IsReachSubClvs>();
    for (size_t i = entry.subClvs.size(); i-- > 0;) {
        const auto* sub = dynamic_cast<const ESubClvUnknown*>(entry.subClvs[i].get());
        if (sub == nullptr || sub->typeCode != kLinkMetric || sub->value.GetSize() < 3) continue;
        const unsigned char* v = sub->value.GetData();
        metric = (uint32_t{v[0]} << 16) | (uint32_t{v[1]} << 8) | v[2];
        return true;
    }
    return false;
}

}  // namespace

bool EIsisLayer2Content::ProcessSPBLsp(const EISISBaseLinkState& pdu)
{
    const uint32_t now = static_cast<uint32_t>(EGetTickCount());
    const EIsisRouterId sender = pdu.GetLspId().GetSystemId();
    const EIsisLayer2View view = Layer2ViewOf(db);
    EIsisStoredLsps& store = view.store;
    if (view.spbInstance == nullptr || store.HasLsp(EIsisLspId(sender, 0, 0), false)) return true;
    store.LockLsdb();
    auto found = view.spbInstance->remoteBridges.find(sender);
    if (found == view.spbInstance->remoteBridges.end()) {
        found = view.spbInstance->remoteBridges.emplace(sender, SpbRemoteBridge()).first;
        // Counted once when made; ExpireSPBBridge takes it back.
        CountLearnedRBridges(1);
    } else if (pdu.GetSequenceNumber() == 0) {
        found->second.baseVids.clear();
    }
    SpbRemoteBridge& bridge = found->second;
    bridge.lastReceived = now;
    bridge.sequenceNumber = pdu.GetSequenceNumber();
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        if (clv->GetType() != EISISClvRows::CodeOf<EISISClvMTAwareCapability>()) continue;
        const auto* capability = dynamic_cast<const EISISClvMTAwareCapability*>(clv.Get());
        if (capability == nullptr) continue;
        for (const EISISSPBMInstanceSubClv& instance : capability->spbmInstances) {
            view.traces.LogText(kSpbBridgeTraceLevel, std::string(" Updating Bridge priority") + "\n");
            bridge.bridgePriority = instance.bridgePriority;
            for (const EISISSPBMVlanTuple& tuple : instance.vlanTuples) {
                SpbBaseVidEntry& entry = bridge.baseVids[tuple.baseVid & 0xFFF];
                entry.tupleFlags = tuple.uFlag ? 0x80 : 0;
                entry.ectAlgorithm = tuple.ectAlgorithm;
                entry.isids.clear();
            }
        }
        for (const EISISSPBMServiceIdentifier& service : capability->serviceIdentifiers) {
            SpbBaseVidEntry& entry = bridge.baseVids[service.baseVid & 0xFFF];
            entry.bmac = service.bMac;
            entry.isids.insert(entry.isids.end(), service.iSidEntries.begin(), service.iSidEntries.end());
        }
    }
    bool done = false;
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        if (done) break;
        if (clv->GetType() != EISISClvRows::CodeOf<EISISClvExISReachability>()) continue;
        const auto* reach = dynamic_cast<const EISISClvExISReachability*>(clv.Get());
        if (reach == nullptr) continue;
        for (unsigned i = reach->GetCount(); i-- > 0 && !done;) {
            EISISClvExISReachability::NeighborData entry;
            if (!reach->GetNeighbor(i, entry)) continue;
            uint32_t metric = 0;
            done = SpbMetricTowards(entry, view.ownSystemId, metric);
            bridge.spbMetric = metric;
        }
    }
    store.UnlockLsdb();
    return true;
}
