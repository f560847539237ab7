// The database's side of the layer-2 hellos' port data: the TRILL
// nicknames the hellos name, the own SPB base VIDs they are checked
// against, and what a neighbour bridge's hellos announced.
#include <algorithm>

#include "eISISLayer2Clv.h"
#include "eISISLayer2PortData.h"
#include "eISISSpbInstanceRecord.h"
#include "eIsisLayer2View.h"

uint16_t EISISTRILLPortData::OwnNickname(const EIsisRouterId& systemId) const
{
    for (const TrillNicknameEntry& entry : nicknames) {
        if (entry.owner == 0 && entry.systemId == systemId) return entry.nickname;
    }
    return 0;
}

bool EISISTRILLPortData::IsOwnNickname(uint16_t nickname) const
{
    for (const TrillNicknameEntry& entry : nicknames) {
        if (entry.owner == 0 && entry.nickname == nickname) return true;
    }
    return false;
}

void EISISTRILLPortData::EnableVlan(uint16_t vlan)
{
    auto at = std::lower_bound(enabledVlans.begin(), enabledVlans.end(), vlan);
    if (at == enabledVlans.end() || *at != vlan) enabledVlans.insert(at, vlan);
}

namespace {

// Each enabled base VID range of the SPB instance with the ECT algorithm
// its index names (0 for an index outside the router's algorithms).
template <class Algorithms, class Visit>
void ForEachEnabledBaseVid(const SpbInstanceRecord& spb, const Algorithms& ectAlgorithms, Visit&& visit)
{
    for (auto it = spb.baseVidRanges.Begin(); it != spb.baseVidRanges.End(); ++it) {
        const EISISSPBBaseVIDRange* range = spb.baseVidRanges.GetItem(it);
        if (range == nullptr || !range->GetEnabled()) continue;
        const int32_t index = range->GetEctAlgorithmIndex();
        const uint32_t ect = index >= 0 && static_cast<size_t>(index) < ectAlgorithms.size()
                                 ? ectAlgorithms[static_cast<size_t>(index)]
                                 : 0;
        visit(*range, ect);
    }
}

}  // namespace

void EIsisLayer2Content::RefreshOwnSpbBaseVids()
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.spbInstance == nullptr) return;
    view.spbPortData.ownBaseVids.clear();
    ForEachEnabledBaseVid(*view.spbInstance, view.spbEctAlgorithms,
                          [&](const EISISSPBBaseVIDRange& range, uint32_t ect) {
                              view.spbPortData.ownBaseVids[static_cast<uint16_t>(range.GetBaseVid() & 0xFFF)] = ect;
                          });
}

bool EIsisLayer2Content::GetSpbHelloValues(uint16_t& mtId, std::array<EmProto_EBlob, 4>& mcids,
                                           std::vector<EISISSPBMBVidTuple>& baseVids) const
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const SpbInstanceRecord* spb = view.spbInstance;
    if (spb == nullptr) return false;
    mtId = spb->mtId;
    mcids = spb->mcidValues;
    baseVids.clear();
    ForEachEnabledBaseVid(*spb, view.spbEctAlgorithms, [&](const EISISSPBBaseVIDRange& range, uint32_t ect) {
        EISISSPBMBVidTuple tuple;
        tuple.ectAlgorithm = ect;
        tuple.baseVid = static_cast<uint16_t>(range.GetBaseVid() & 0xFFF);
        tuple.uFlag = range.GetUFlag();
        baseVids.push_back(tuple);
    });
    return true;
}

void EIsisLayer2Content::ForgetSpbNeighbour(const EIsisRouterId& systemId)
{
    // What its hellos announced goes; the learned-bridge count belongs to
    // the bridge's record (ProcessSPBLsp, ExpireSPBBridge), taken back once.
    Layer2ViewOf(db).spbPortData.neighbours.erase(systemId);
}
