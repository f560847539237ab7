// What the database learns from the LSPs it stores with their contents:
// the dynamic host names of the other systems (RFC 5301), the segment-
// routing labels of their prefix SIDs (RFC 8667 2.1) for the router's
// learned-label table, and the group records of the layer-2 emulations;
// and the withdrawal of what a copy contributed once a newer one replaces
// it or the LSP leaves the database.
#include <memory>

#include "eISISClvSid.h"
#include "eISISHandlerServices.h"
#include "eISISLinkStateDB.h"
#include "eISISNSMMessageHandler.h"
#include "eISISRouter.h"
#include "eISISSubClvCodePoints.h"

namespace {

// A router found by the first three ids of the database's path.
constexpr int kRouterContaining = 1;

}  // namespace

void EISISLinkStateDB::WithdrawIndexedContents(const EIsisLspId& id)
{
    auto it = processedLspContents.find(id);
    if (it == processedLspContents.end()) return;
    const EISISBaseLinkState* older = it->second.pdu.Get();
    if (older != nullptr) SendWithdrawnLSPInfoToPCEP(*older);
    if (older != nullptr && (emulationMode == 1 || emulationMode == 3)) {
        UpdateGroupStatistics(*older, 2);
    }
    processedLspContents.erase(it);
}

void EISISLinkStateDB::ForgetLspContents(const EIsisLSP& entry)
{
    if (entry.GetPdu() == nullptr) return;
    LockLsdb();
    WithdrawIndexedContents(entry.GetLspId());
    if (emulationMode == 3) ForgetTRILLLsp(*this, entry.GetLspId());
    UnlockLsdb();
}

void EISISLinkStateDB::ProcessReceivedLspContents(EIsisLSP& received)
{
    EISISBaseLinkState& pdu = *received.GetPdu();
    const EIsisLspId id = pdu.GetLspId();
    LockLsdb();
    // What the older copy contributed goes first, so that a copy learned
    // again does not count twice.
    WithdrawIndexedContents(id);
    // A purge (or a copy already aged out) teaches nothing.
    if (pdu.GetRemainingLifetime() == 0) {
        if (emulationMode == 3) ForgetTRILLLsp(*this, id);
        UnlockLsdb();
        return;
    }
    auto learnHostName = [&]() EM_REQUIRES(lsdbLock) {
        const auto* name = pdu.Find<EISISClvDynamicHostName>();
        if (name == nullptr) return;
        // A record the adjacency made keeps its circuit id and kind.
        hostNames[id.GetSystemId()].hostName = name->GetHostName();
    };
    switch (emulationMode) {
    case 0: {
        EISISRouter* router = FindRouter(kRouterContaining);
        if (router == nullptr) {
            UnlockLsdb();
            return;
        }
        if (router->IsNsmSrExport() && LearnPrefixLabels(*router, pdu)) SendSrUpdate();
        if (IsBgpLsExportOn()) ExportLspContents(pdu, kBgpLsUnsolicited, nullptr, true);
        if (const auto* dut = (clientFlags & kLsdbClient) != 0 ? FindNeighborRouterCapability(nullptr) : nullptr) {
            SendReceivedLSPInfoToPCEP(pdu, dut, nullptr, false, 0);
        }
        learnHostName();
        break;
    }
    case 1: UpdateGroupStatistics(pdu, 1); break;
    case 2: learnHostName(); break;
    case 3:
        learnHostName();
        UpdateGroupStatistics(pdu, 1);
        LearnTRILLRBridges(*this, pdu);
        break;
    default: break;
    }
    ProcessedLspContent& indexed = processedLspContents[id];
    indexed.sequenceNumber = pdu.GetSequenceNumber();
    indexed.checksum = pdu.GetChecksum();
    indexed.pdu = received.pdu;
    indexed.receivedTime = static_cast<uint32_t>(EGetTickCount());
    UnlockLsdb();
}

bool EIsisLearnedLabels::LearnPrefixLabels(EISISRouter& router, EISISBaseLinkState& pdu)
{
    bool updateDue = false;
    auto learnIpv6 = [&](const EISISClvIPv6Reachability& clv) {
        for (unsigned i = 0; i < clv.GetCount(); ++i) {
            EISISClvIPv6Reachability::RouteData route;
            clv.GetRoute(i, route);
            // Only a prefix SID in the entry's first sub-CLV is seen.
            const auto* sid = dynamic_cast<const EISISSubClvPrefixIPv6Sid*>(route.GetSubClv(0));
            if (sid == nullptr) continue;
            EmProto_EIPMaskedAddress prefix(route.prefix);
            prefix.SetPrefixLength(route.prefixLength);
            updateDue |= LearnLabel(router, pdu, prefix, sid->value.sid, sid->value.flags);
        }
    };
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        if (clv->GetType() != EISISClvRows::CodeOf<EISISClvExIPERI>()) continue;
        const auto* reach = dynamic_cast<const EISISClvExIPERI*>(clv.Get());
        if (reach == nullptr) continue;
        for (unsigned i = 0; i < reach->GetCount(); ++i) {
            EISISClvExIPERI::RouteData route;
            reach->GetRoute(i, route);
            static const uint32_t kPrefixSid =
                FindPrefixSubCode<EISISSubClvPrefixIPv4Sid, ESubClvExIPEReachability>();
            const EISISSubClvPrefixIPv4Sid* sid = nullptr;
            for (const auto& sub : route.subClvs) {
                if (sub->GetType() == kPrefixSid) {
                    sid = dynamic_cast<const EISISSubClvPrefixIPv4Sid*>(sub.get());
                    break;
                }
            }
            if (sid == nullptr) continue;
            EmProto_EIPMaskedAddress prefix(route.prefix);
            prefix.SetPrefixLength(route.prefixLength);
            updateDue |= LearnLabel(router, pdu, prefix, sid->value.sid, sid->value.flags);
        }
    }
    if (!db.multiTopologyEnabled) {
        for (const EISISClvPtr& clv : pdu.GetClvs()) {
            if (clv->GetType() != EISISClvRows::CodeOf<EISISClvIPv6Reachability>()) continue;
            if (const auto* reach = dynamic_cast<const EISISClvIPv6Reachability*>(clv.Get())) learnIpv6(*reach);
        }
    }
    if (db.dutIpv6MtState == EISISLinkStateDB::kIpv6MtSupported) {
        for (const EISISClvPtr& clv : pdu.GetClvs()) {
            if (clv->GetType() != EISISClvRows::CodeOf<EISISClvMTIPv6Reachability>()) continue;
            if (const auto* reach = dynamic_cast<const EISISClvIPv6Reachability*>(clv.Get())) learnIpv6(*reach);
        }
    }
    return updateDue;
}

bool EIsisLearnedLabels::LearnLabel(EISISRouter& router, EISISBaseLinkState& pdu,
                                    const EmProto_EIPMaskedAddress& prefix, uint32_t sid, uint8_t flags)
{
    const EIsisRouterId system = pdu.GetLspId().GetSystemId();
    const auto* own = pdu.Find<EISISClvRouterCapability>();
    uint32_t label = sid;
    if ((flags & EISISPrefixSidValue::kV) == 0) {
        // An index into the originator's SR ranges: those of this LSP, else
        // those its fragment 0 brought before; without any the index itself.
        const EISISClvRouterCapability* capability = own;
        if (capability == nullptr) {
            auto cached = routerCapabilityCache.find(system);
            if (cached != routerCapabilityCache.end()) capability = cached->second.get();
        }
        if (capability != nullptr) {
            bool found = false;
            switch (EISISSubClvCodePoints::Current().srCapabilityForm) {
            case 0: label = capability->GetSRGBLabel(sid, found); break;
            case 1: label = capability->GetSRCapNewLabel(sid, found); break;
            default: break;
            }
        }
    }
    if (own != nullptr && routerCapabilityCache.find(system) == routerCapabilityCache.end()) {
        routerCapabilityCache.emplace(system, std::make_unique<EISISClvRouterCapability>(*own));
    }
    EmProto_eHal::PTree& table = router.GetPrefixTree();
    bool present = false;
    EmProto_eHal::PTreeNode* node = table.Insert(prefix, static_cast<int32_t>(label), present);
    if (node == nullptr) return false;
    // The label of the latest copy holds: a prefix SID changed by its
    // originator must not leave the old label in the table.
    if (present) node->SetData(static_cast<int32_t>(label));
    return table.GetCount() == 1;
}

void EIsisLearnedLabels::SendSrUpdate()
{
    db.SendSrUpdateOnFirstCircuit();
}
