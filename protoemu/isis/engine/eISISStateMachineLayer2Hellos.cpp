// The TRILL (RFC 6325, 7176, 7177) and SPB (IEEE 802.1aq) sides of the
// engine's hellos: what a received hello teaches of the neighbour RBridge or
// bridge, and the TRILL CLVs of the own hellos.
#include <algorithm>
#include <map>
#include <vector>

#include "eISISEngineShared.h"
#include "eISISHello.h"
#include "eISISLayer2Clv.h"
#include "eISISLinkStateDB.h"
#include "eISISStateMachine.h"

namespace isis_layer2_hellos {

std::vector<const EISISClvPortCapability*> PortCapabilities(const EISISBaseHello& hello)
{
    std::vector<const EISISClvPortCapability*> found;
    for (const EISISClvPtr& clv : hello.GetClvs()) {
        if (const auto* c = dynamic_cast<const EISISClvPortCapability*>(clv.Get())) found.push_back(c);
    }
    return found;
}

}  // namespace isis_layer2_hellos

using namespace isis_layer2_hellos;

void EISISStateMachine::OnTrillDataTimer() {}

void EISISStateMachine::ProcessMtuAck(EISISMTUAck&) {}

bool EISISStateMachine::IsTrillAdjacencyReported(const EIsisRouterId&) const { return false; }

bool EISISStateMachine::ProcessTrillHello(EISISBaseHello&, Acceptance&) { return true; }

// --- SPB (IEEE 802.1aq 28.12) --------------------------------------------------------------

bool EISISStateMachine::ProcessSpbHello(EISISBaseHello& hello, Acceptance& result)
{
    if (lsdb == nullptr) return true;
    // An SPB interface has one neighbour bridge; others are not heard.
    const bool known = !neighbours.empty() && neighbours.front() != nullptr;
    if (known && neighbours.front()->GetSystemId() != hello.GetSourceId()) return false;
    SpbPortData& spb = lsdb->spbPortData;
    const EIsisRouterId sender = hello.GetSourceId();
    spb.neighbourSystemId = sender;
    const std::vector<const EISISClvPortCapability*> capabilities = PortCapabilities(hello);
    bool refused = false;
    if (!capabilities.empty()) {
        std::vector<EISISSPBMBVidTuple> tuples;
        for (const EISISClvPortCapability* c : capabilities) {
            if (c->bVid.present) tuples.insert(tuples.end(), c->bVid.tuples.begin(), c->bVid.tuples.end());
        }
        const EISISSPBMMCIDSubClv& mcid = capabilities.front()->mcid;
        auto found = spb.neighbours.find(sender);
        if (found != spb.neighbours.end()) {
            // A base VID no longer announced empties the record's VIDs.
            for (const auto& [vid, entry] : found->second.baseVids) {
                const bool named = std::any_of(tuples.begin(), tuples.end(),
                                               [vid = vid](const EISISSPBMBVidTuple& t) { return t.baseVid == vid; });
                if (!named) {
                    found->second.baseVids.clear();
                    break;
                }
            }
        } else {
            found = spb.neighbours.emplace(sender, SpbNeighbourRecord()).first;
            if (IsTraceOn(EISISTraceLevel::kPdu)) {
                TraceText(EISISTraceLevel::kPdu, " MCID Added" + std::string("To ") +
                                         mcid.mcid.configurationName.ToHexString() + "\n");
            }
        }
        SpbNeighbourRecord& record = found->second;
        record.mcid = mcid.mcid;
        record.auxMcid = mcid.auxMcid;
        std::map<uint16_t, uint32_t> announced;
        for (const EISISSPBMBVidTuple& t : tuples) {
            announced[t.baseVid] = t.ectAlgorithm;
            auto entry = record.baseVids.find(t.baseVid);
            if (entry != record.baseVids.end()) {
                entry->second.ectAlgorithm = t.ectAlgorithm;
            } else {
                record.baseVids[t.baseVid] = {t.ectAlgorithm, static_cast<uint8_t>(t.uFlag ? 1 : 0)};
            }
        }
        // Both bridges must run every base VID with the same ECT algorithm.
        lsdb->RefreshOwnSpbBaseVids();
        const std::map<uint16_t, uint32_t>& own = lsdb->spbPortData.ownBaseVids;
        if (tuples.size() != own.size()) {
            refused = true;
        } else {
            for (const auto& [vid, ect] : announced) {
                auto mine = own.find(vid);
                if (mine == own.end() || mine->second != ect) refused = true;
            }
        }
    } else {
        refused = !spb.admitHellosWithoutSpb;
    }
    if (refused) {
        result.reject = true;
        result.ignore = true;
    }
    if (result.reject && known) {
        RemoveNeighbour(neighbours.front().get());
        lsdb->ForgetSpbNeighbour(sender);
    }
    return true;
}

void EISISStateMachine::UpdateTrillBypass() {}

void EISISStateMachine::AddTrillNeighborClvs(EISISBaseHello&) {}

void EISISStateMachine::AddTrillPortCapability(EISISBaseHello&) {}
