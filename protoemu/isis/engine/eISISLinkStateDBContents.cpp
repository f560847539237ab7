// What the database learns from the LSPs it stores with their contents:
// the dynamic host names of the other systems (RFC 5301), the segment-
// routing labels of their prefix SIDs (RFC 8667 2.1) for the router's
// learned-label table over what each system's router capability CLVs
// carry together, and the group records of the layer-2 emulations;
// and the withdrawal of what a copy contributed once a newer one replaces
// it or the LSP leaves the database.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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
    const EIsisLspId id = entry.GetLspId();
    LockLsdb();
    const bool carried = IndexedCopyCarriesCapability(id);
    WithdrawIndexedContents(id);
    UnlearnLspLabels(id, carried);
    ReportLearnedWhenDutLabelsMoved();
    if (emulationMode == 3) ForgetTRILLLsp(*this, id);
    UnlockLsdb();
}

void EISISLinkStateDB::AgeOutLspContents(const EIsisLSP& entry)
{
    if (entry.GetPdu() == nullptr) return;
    const EIsisLspId id = entry.GetLspId();
    LockLsdb();
    // The copy stays indexed until its removal, but its lifetime ran out:
    // no reader takes it any more (ISO 10589 7.3.16.4).
    UnlearnLspLabels(id, IndexedCopyCarriesCapability(id));
    ReportLearnedWhenDutLabelsMoved();
    UnlockLsdb();
}

namespace {

bool SameCapability(const std::optional<EISISClvRouterCapability>& a,
                    const std::optional<EISISClvRouterCapability>& b)
{
    if (!a || !b) return a.has_value() == b.has_value();
    return ECodePoint::SameEncoding<EISISClvField>(*a, *b);
}

const EISISClvRouterCapability* Pointer(const std::optional<EISISClvRouterCapability>& capability)
{
    return capability ? &*capability : nullptr;
}

}  // namespace

bool EISISLinkStateDB::IndexedCopyCarriesCapability(const EIsisLspId& id) const
{
    auto it = processedLspContents.find(id);
    const EISISBaseLinkState* pdu = it != processedLspContents.end() ? it->second.pdu.Get() : nullptr;
    return pdu != nullptr && pdu->Find<EISISClvRouterCapability>() != nullptr;
}

void EISISLinkStateDB::UnlearnLspLabels(const EIsisLspId& id, bool carriedCapability)
{
    if (emulationMode != 0) return;
    EISISRouter* router = FindRouter(kRouterContaining);
    if (router == nullptr) return;
    ForgetPrefixLabels(*router, id);
    // The table gains no prefix here, so NSM is told nothing.
    if (carriedCapability && id.GetCircuit() == 0 && router->IsNsmSrExport()) {
        RelearnSystemLabels(*router, id, Pointer(SystemRouterCapability(id.GetSystemId())));
    }
}

void EISISLinkStateDB::ProcessReceivedLspContents(EIsisLSP& received)
{
    EISISBaseLinkState& pdu = *received.GetPdu();
    const EIsisLspId id = pdu.GetLspId();
    const EIsisRouterId system = id.GetSystemId();
    LockLsdb();
    // The system's router capability before this copy, when this copy or
    // the one it replaces carries one: what the labels of its other LSPs
    // were learned over.
    std::optional<EISISClvRouterCapability> before;
    const bool olderCarried = IndexedCopyCarriesCapability(id);
    bool capabilityMayChange = false;
    if (emulationMode == 0 && id.GetCircuit() == 0) {
        capabilityMayChange = pdu.Find<EISISClvRouterCapability>() != nullptr || olderCarried;
        if (capabilityMayChange) before = SystemRouterCapability(system);
    }
    // What the older copy contributed goes first, so that a copy learned
    // again does not count twice.
    WithdrawIndexedContents(id);
    // A purge (or a copy already aged out) teaches nothing, and takes
    // along what the older copy taught.
    if (pdu.GetRemainingLifetime() == 0) {
        UnlearnLspLabels(id, olderCarried);
        ReportLearnedWhenDutLabelsMoved();
        if (emulationMode == 3) ForgetTRILLLsp(*this, id);
        UnlockLsdb();
        return;
    }
    bool reportAll = false;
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
        // Its indexes are resolved over what all of its originator's
        // router capability CLVs carry, this copy's among them; when that
        // changed, the labels of its other LSPs follow, and so does the
        // node that its fragment 0 exported.
        const bool exporting = IsBgpLsExportOn();
        std::optional<EISISClvRouterCapability> capability;
        bool changed = false;
        if (router->IsNsmSrExport() || (exporting && capabilityMayChange)) {
            capability = SystemRouterCapability(system, &pdu);
            changed = capabilityMayChange && !SameCapability(before, capability);
        }
        if (router->IsNsmSrExport()) {
            bool updateDue = LearnPrefixLabels(*router, pdu, Pointer(capability));
            if (changed) updateDue = RelearnSystemLabels(*router, id, Pointer(capability)) || updateDue;
            if (updateDue) SendSrUpdate();
        } else {
            ForgetPrefixLabels(*router, id);
        }
        if (exporting) {
            ExportLspContents(pdu, kBgpLsUnsolicited, nullptr, true);
            // A node's attributes go with its fragment 0 (RFC 7752 3.2.1).
            if (changed && id.GetFragment() != 0) ExportSystemNode(system, pdu);
        }
        if ((clientFlags & kLsdbClient) != 0) {
            if (const auto dut = FindNeighborRouterCapability(nullptr, &pdu)) {
                // Every LSP again once this copy is indexed, this one among
                // them; else this one alone.
                reportAll = PcepLabelsMoved(dut);
                if (!reportAll) SendReceivedLSPInfoToPCEP(pdu, &*dut, nullptr, false, 0);
            }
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
    if (reportAll) SendLearnedToPcep(0);
    UnlockLsdb();
}

bool EISISLinkStateDB::RelearnSystemLabels(EISISRouter& router, const EIsisLspId& except,
                                           const EISISClvRouterCapability* capability)
{
    const EIsisRouterId system = except.GetSystemId();
    bool updateDue = false;
    for (auto it = processedLspContents.lower_bound(EIsisLspId(system, 0, 0));
         it != processedLspContents.end() && it->first.GetSystemId() == system; ++it) {
        const EISISBaseLinkState* pdu = it->second.pdu.Get();
        if (pdu == nullptr || it->first == except || pdu->GetRemainingLifetime() == 0) continue;
        updateDue = LearnPrefixLabels(router, *pdu, capability) || updateDue;
    }
    return updateDue;
}

std::optional<EISISClvRouterCapability> EIsisStoredLsps::SystemRouterCapability(
    const EIsisRouterId& system, const EISISBaseLinkState* arriving) const
{
    std::optional<EISISClvRouterCapability> together;
    const auto take = [&](const EISISBaseLinkState& pdu) {
        if (pdu.GetRemainingLifetime() == 0) return;
        pdu.AnyOf<EISISClvRouterCapability>([&](const EISISClvRouterCapability& clv) {
            if (together) {
                together->TakeLater(clv);
            } else {
                together.emplace(clv);
            }
            return false;
        });
    };
    const EIsisLspId* in =
        arriving != nullptr && arriving->GetLspId().GetSystemId() == system && arriving->GetPseudonodeId() == 0
            ? &arriving->GetLspId()
            : nullptr;
    for (auto it = processedLspContents.lower_bound(EIsisLspId(system, 0, 0));
         it != processedLspContents.end() && it->first.GetSystemId() == system && it->first.GetCircuit() == 0;
         ++it) {
        if (in != nullptr && !(it->first < *in)) {
            take(*arriving);
            const bool replaced = it->first == *in;
            in = nullptr;
            if (replaced) continue;
        }
        if (const EISISBaseLinkState* pdu = it->second.pdu.Get()) take(*pdu);
    }
    if (in != nullptr) take(*arriving);
    return together;
}

namespace {

// An index into the originator's SR ranges; without any, the index itself.
uint32_t LabelOf(uint32_t sid, uint8_t flags, const EISISClvRouterCapability* capability)
{
    if ((flags & EISISPrefixSidValue::kV) != 0 || capability == nullptr) return sid;
    bool found = false;
    switch (EISISSubClvCodePoints::Current().srCapabilityForm) {
    case 0: return capability->GetSRGBLabel(sid, found);
    case 1: return capability->GetSRCapNewLabel(sid, found);
    default: return sid;
    }
}

}  // namespace

EISISLearnedLabelTable::Source EIsisLearnedLabels::SourceOf(const EIsisLspId& id) const
{
    return {db.level, id};
}

bool EIsisLearnedLabels::LearnPrefixLabels(EISISRouter& router, const EISISBaseLinkState& pdu,
                                           const EISISClvRouterCapability* capability)
{
    EISISLearnedLabelTable::Labels labels;
    auto learn = [&](const EmProto_EIPAddress& address, unsigned prefixLength, uint32_t sid, uint8_t flags) {
        EmProto_EIPMaskedAddress prefix(address);
        prefix.SetPrefixLength(prefixLength);
        labels.emplace_back(prefix, static_cast<int32_t>(LabelOf(sid, flags, capability)));
    };
    auto learnIpv6 = [&](const EISISClvIPv6Reachability& clv) {
        for (unsigned i = 0; i < clv.GetCount(); ++i) {
            EISISClvIPv6Reachability::RouteData route;
            clv.GetRoute(i, route);
            // Only a prefix SID in the entry's first sub-CLV is seen.
            const auto* sid = dynamic_cast<const EISISSubClvPrefixIPv6Sid*>(route.GetSubClv(0));
            if (sid != nullptr) learn(route.prefix, route.prefixLength, sid->value.sid, sid->value.flags);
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
            if (sid != nullptr) learn(route.prefix, route.prefixLength, sid->value.sid, sid->value.flags);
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
    return router.GetLearnedLabels().Learn(SourceOf(pdu.GetLspId()), labels);
}

void EIsisLearnedLabels::ForgetPrefixLabels(EISISRouter& router, const EIsisLspId& id)
{
    router.GetLearnedLabels().Forget(SourceOf(id));
}

void EIsisLearnedLabels::SendSrUpdate()
{
    db.SendSrUpdateOnFirstCircuit();
}
