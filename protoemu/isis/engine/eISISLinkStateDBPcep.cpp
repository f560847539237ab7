// PCEP reports of the link-state database (NSM type 81): the Prefix-SIDs
// and Adjacency-SIDs (RFC 8667) the router and its simulated topologies
// are configured with, and those learned from the device under test, for
// the path computation client registered with the database. A report is a
// 4096-byte buffer: the NSM header the handler writes, a 19-byte body
// header, then records, never split across messages.
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "eISISClv.h"
#include "eISISClvRouterCap.h"
#include "eISISClvSid.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNSMMessageHandler.h"
#include "eISISNeighbor.h"
#include "eISISNetworkTopology.h"
#include "eISISRouter.h"
#include "eISISSubClvCodePoints.h"
#include "eIsisBgpLsReports.h"
#include "eIsisCircuitNeighborRecord.h"
#include "eIsisCircuits.h"
#include "eIsisCircuitRecords.h"
#include "eIsisDatabaseState.h"
#include "eIsisBgpLsView.h"
#include "eIsisEventDispatch.h"
#include "eIsisOwnPdus.h"
#include "eIsisPcepReport.h"
#include "ov_port_path.h"

namespace {

constexpr int kPcepTraceLevel = 7;
constexpr int kPcepRouterMatch = 1;

using Srgb = EIsisPcepReport::Srgb;

Srgb RouterSrgb(const EISISRouter& router)
{
    Srgb out;
    for (const EISISRouter::LabelRange& r : router.GetSrgbRanges()) out.emplace_back(r.firstLabel, r.size);
    return out;
}

// What each index of a router capability gives, as the label lookups walk
// its ranges under the SR capability form: a range that carries on where
// the one before it ends gives the labels one range would.
std::vector<std::pair<uint32_t, uint32_t>> LabelRangesOf(const EISISClvRouterCapability& capability)
{
    std::vector<std::pair<uint32_t, uint32_t>> merged;
    for (const auto& [first, size] : capability.GetLabelRanges(EISISSubClvCodePoints::Current().srCapabilityForm)) {
        if (size == 0) continue;
        if (!merged.empty() && merged.back().first + merged.back().second == first) {
            merged.back().second += size;
        } else {
            merged.emplace_back(first, size);
        }
    }
    return merged;
}

}  // namespace

// --- the report buffer ------------------------------------------------------------------

void EIsisBgpLsReports::StartPcepReport(PcepReport& report) const
{
    report.Start(BgpLsViewOf(db).circuits.FirstCircuitIfIndex());
}

bool EIsisBgpLsReports::SendPcepReport(PcepReport& report, const char* who, int line)
{
    if (!report.HasRecords()) return true;
    const int body = report.Seal();
    EISISNSMMessageHandler* nsm = GetNsmMessageHandler();
    const int result = nsm != nullptr ? nsm->SentToNSM(report.buffer, body, EISISNSMMessageHandler::kPcepReport)
                                      : static_cast<int>(EISISNSMMessageHandler::kNoThread);
    if (result == EISISNSMMessageHandler::kSent) return true;
    char path[512];
    if (ov_port_path(path, sizeof path, kPcepDebugFile) == 0) {
        if (FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "[%s:%d] SentToNSM Returned Error on writing %d bytes\n", who, line, body);
            std::fclose(f);
        }
    }
    return false;
}

bool EIsisBgpLsReports::SendMsgToPCEPOnBufferFull(PcepReport& report, uint32_t size)
{
    if (report.Fits(size)) return true;
    SendPcepReport(report, "SendMsgToPCEPOnBufferFull", __LINE__);
    StartPcepReport(report);
    if (report.Fits(size)) return true;
    // Records are never split across messages; a group no message can
    // hold is left out.
    BgpLsViewOf(db).traces.LogText(kPcepTraceLevel,
                                   "PCEP record group of " + std::to_string(size) + " bytes fits no message: dropped\n");
    return false;
}

bool EIsisBgpLsReports::AppendPcepRecords(PcepReport& report, const std::vector<uint8_t>& group)
{
    if (group.empty()) return true;
    if (!SendMsgToPCEPOnBufferFull(report, static_cast<uint32_t>(group.size()))) return false;
    report.Append(group);
    return true;
}

// --- labels -----------------------------------------------------------------------------

uint32_t EIsisBgpLsReports::LearnedSidLabel(uint32_t sid, bool vFlag, const EISISClvRouterCapability* capability)
{
    if (vFlag) return sid;
    return capability != nullptr ? EIsisOwnPdus::SidIndexToLabel(*capability, sid) : 0;
}

// --- learned LSPs -----------------------------------------------------------------------

std::optional<EISISClvRouterCapability> EIsisStoredLsps::FindNeighborRouterCapability(
    const EIsisRouterId* systemId, const EISISBaseLinkState* arriving) const
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    EIsisRouterId wanted = systemId != nullptr ? *systemId : EIsisRouterId::Zero();
    if (view.emulationMode == 0 && !view.circuitRecords.circuits.empty()) {
        const EISISStateMachine* circuit = nullptr;
        for (const CircuitNeighborRecord* r : view.circuitRecords.circuits) {
            circuit = r != nullptr ? view.circuits.CircuitOf(*r) : nullptr;
            if (circuit != nullptr) break;
        }
        const EISISNeighbor* neighbour = circuit != nullptr ? view.circuits.FirstNeighbour(*circuit) : nullptr;
        // No adjacency: no device under test to name.
        if (neighbour == nullptr) return std::nullopt;
        wanted = neighbour->GetSystemId();
    }
    if (!view.settings.srEnabled || view.settings.srv6Enabled) return std::nullopt;
    return SystemRouterCapability(wanted, arriving);
}

void EIsisBgpLsReports::SendReceivedLSPInfoToPCEP(const EISISBaseLinkState& pdu,
                                                  const EISISClvRouterCapability* capability, PcepReport* into,
                                                  bool withdraw, uint32_t threadIndex)
{
    std::vector<uint8_t> group;
    if (pdu.GetFragmentNumber() == 0) {
        for (const EISISClvPtr& clv : pdu.GetClvs()) {
            const auto* reach =
                EISISClvRows::As<EISISClvExISReachability>(clv.Get());
            EISISClvExISReachability::NeighborData entry;
            if (reach == nullptr || !reach->GetNeighbor(0, entry)) continue;
            uint32_t sid = 0;
            uint8_t local[4], neighbor[4];
            bool hasLocal = false, hasNeighbor = false;
            for (const auto& sub : entry.subClvs) {
                const uint32_t type = sub->GetType();
                const bool adjSid = type == EISISClvRows::IsReachSubCode<EISISSubSClvAdjSid>() ||
                                    type == EISISClvRows::IsReachSubCode<EISISSubClvAdjLanSid>();
                if (const auto* adj = adjSid ? dynamic_cast<const EISISSubSClvAdjSid*>(sub.get()) : nullptr) {
                    // A label (V) that is not a 16-byte SRv6 SID.
                    if ((adj->flags & EISISSubSClvAdjSid::kV) != 0 && adj->valueLength != 16 && !adj->sids.empty()) {
                        sid = adj->sids.front();
                    }
                } else if (const auto* a = type == EISISClvRows::IsReachSubCode<ESubClvIPv4InterfaceAddress>()
                                               ? dynamic_cast<const ESubClvIPv4InterfaceAddress*>(sub.get())
                                               : nullptr) {
                    std::memcpy(local, a->address.GetAddressBytes(), 4);
                    hasLocal = true;
                } else if (const auto* n = type == EISISClvRows::IsReachSubCode<ESubClvIPv4NeighborAddress>()
                                               ? dynamic_cast<const ESubClvIPv4NeighborAddress*>(sub.get())
                                               : nullptr) {
                    std::memcpy(neighbor, n->address.GetAddressBytes(), 4);
                    hasNeighbor = true;
                }
            }
            if (sid != 0) WriteAdjSidRecord(group, sid, hasLocal ? local : nullptr, hasNeighbor ? neighbor : nullptr);
        }
    }
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        const auto* reach = EISISClvRows::As<EISISClvExIPERI>(clv.Get());
        for (unsigned i = 0; reach != nullptr && i < reach->GetCount(); ++i) {
            EISISClvExIPERI::RouteData route;
            reach->GetRoute(i, route);
            const auto* sid = dynamic_cast<const EISISSubClvPrefixIPv4Sid*>(route.GetSubClv(0));
            if (sid == nullptr || (sid->value.flags & EISISPrefixSidValue::kN) == 0) continue;
            const bool v = (sid->value.flags & EISISPrefixSidValue::kV) != 0;
            WritePrefixSidRecord(group, sid->value.sid, LearnedSidLabel(sid->value.sid, v, capability), route.prefix);
        }
    }
    if (!BgpLsViewOf(db).settings.multiTopologyEnabled) {
        for (const EISISClvPtr& clv : pdu.GetClvs()) {
            const auto* reach =
                EISISClvRows::As<EISISClvIPv6Reachability>(clv.Get());
            for (unsigned i = 0; reach != nullptr && i < reach->GetCount(); ++i) {
                EISISClvIPv6Reachability::RouteData route;
                reach->GetRoute(i, route);
                const auto* sid = dynamic_cast<const EISISSubClvPrefixIPv6Sid*>(route.GetSubClv(0));
                if (sid == nullptr) continue;
                const bool v = (sid->value.flags & EISISPrefixSidValue::kV) != 0;
                WritePrefixSidRecord(group, sid->value.sid, LearnedSidLabel(sid->value.sid, v, capability),
                                     route.prefix);
            }
        }
    }
    if (into != nullptr) {
        AppendPcepRecords(*into, group);
        return;
    }
    PcepReport own;
    own.withdraw = withdraw;
    own.threadIndex = threadIndex;
    StartPcepReport(own);
    AppendPcepRecords(own, group);
    SendPcepReport(own, "SendReceivedLSPInfoToPCEP", __LINE__);
}

void EIsisStoredLsps::SendWithdrawnLSPInfoToPCEP(const EISISBaseLinkState& pdu)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    if (view.emulationMode != 0 || (view.events.clientFlags & EIsisEventDispatch::kLsdbClient) == 0 ||
        view.state.FindRouter(kPcepRouterMatch) == nullptr) {
        return;
    }
    if (const auto capability = FindNeighborRouterCapability(nullptr)) {
        view.bgpLs.SendReceivedLSPInfoToPCEP(pdu, &*capability, nullptr, true, 0);
    }
}

void EIsisStoredLsps::SendLearnedToPcep(uint32_t threadIndex)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    const std::optional<EISISClvRouterCapability> capability = FindNeighborRouterCapability(nullptr);
    if (!capability || view.circuits.stateMachines.empty()) return;
    pcepDutLabels = LabelRangesOf(*capability);
    EIsisBgpLsReports::PcepReport report;
    report.threadIndex = threadIndex;
    view.bgpLs.StartPcepReport(report);
    for (const auto& [id, content] : processedLspContents) {
        if (const EISISBaseLinkState* pdu = content.pdu.Get()) {
            view.bgpLs.SendReceivedLSPInfoToPCEP(*pdu, &*capability, &report, false, threadIndex);
        }
    }
    view.bgpLs.SendPcepReport(report, "GetLIandSendToPCEP", __LINE__);
}

bool EIsisStoredLsps::PcepLabelsMoved(const std::optional<EISISClvRouterCapability>& dut)
{
    if (!dut) return false;
    std::vector<std::pair<uint32_t, uint32_t>> now = LabelRangesOf(*dut);
    if (pcepDutLabels && *pcepDutLabels != now) return true;
    pcepDutLabels = std::move(now);
    return false;
}

void EIsisStoredLsps::ReportLearnedWhenDutLabelsMoved()
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    if (view.emulationMode != 0 || (view.events.clientFlags & EIsisEventDispatch::kLsdbClient) == 0 ||
        view.state.FindRouter(kPcepRouterMatch) == nullptr) {
        return;
    }
    // Its lifetime run out, a copy gives the capability nothing even while
    // it is still indexed (SystemRouterCapability), so an age-out is seen
    // here as a purge or a removal is.
    if (PcepLabelsMoved(FindNeighborRouterCapability(nullptr))) SendLearnedToPcep(0);
}

void EIsisBgpLsReports::GetLIandSendToPCEP(EISISRouter*, uint32_t threadIndex)
{
    EIsisStoredLsps& store = BgpLsViewOf(db).store;
    store.lsdbLock.Lock();
    store.SendLearnedToPcep(threadIndex);
    store.lsdbLock.Unlock();
}

// --- configured identifiers -------------------------------------------------------------

void EIsisBgpLsReports::SendISISNetworkTopologyNodeInfoToPCEP(const EISISNetworkTopologyNode& node,
                                                              const EISISRouter& router, bool withdraw,
                                                              PcepReport* into, uint32_t threadIndex)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    if (view.emulationMode != 0 || (view.events.clientFlags & EIsisEventDispatch::kLsdbClient) == 0 ||
        view.circuits.stateMachines.empty() || !node.GetSrEnabled()) {
        return;
    }
    // A node that advertises an SRGB of its own resolves its indexes
    // through it.
    Srgb srgb;
    for (const auto& r : node.GetSrgbRanges()) srgb.emplace_back(r.firstLabel, r.rangeSize);
    if (srgb.empty()) srgb = RouterSrgb(router);
    PcepReport own;
    PcepReport& report = into != nullptr ? *into : own;
    if (into == nullptr) {
        own.configured = true;
        own.withdraw = withdraw;
        own.threadIndex = threadIndex;
        StartPcepReport(own);
    }
    auto add = [&](const std::vector<uint8_t>& group) { AppendPcepRecords(report, group); };
    if (!node.GetSrv6Enabled() && node.GetNodeSidEnabled() && node.GetSidFlagN()) {
        std::vector<uint8_t> group;
        EmProto_EIPAddress prefix;
        prefix.Set(node.GetNodePrefix(), EmProto_EIPAddress::kFamilyIPv4);
        WritePrefixSidRecord(group, node.GetNodeSidValue(),
                             ConfiguredSidLabel(node.GetNodeSidValue(), node.GetSidFlagV(), srgb), prefix);
        add(group);
    }
    const auto* data = dynamic_cast<const EISISL3NetworkTopologyNodeData*>(node.GetData().get());
    if (data != nullptr) {
        auto block = [&](const EISISL3NetworkTopologyNodeData::RouteBlock& b) {
            if (!b.routesEnabled || !b.prefixSidEnabled) return;
            EmProto_EIPMaskedAddress current(b.prefix);
            const int prefixLength = static_cast<int>(b.prefix.GetPrefixLength());
            for (uint32_t i = 0; i < b.routeCount; ++i) {
                std::vector<uint8_t> group;
                const uint32_t sid = b.sidIndexStart + i;
                WritePrefixSidRecord(group, sid, ConfiguredSidLabel(sid, b.vFlag, srgb), current);
                add(group);
                current.Increment(1u, prefixLength);
            }
        };
        block(data->GetIpv4Routes());
        block(data->GetIpv6Routes());
    }
    if (!node.GetSrv6Enabled() && node.GetSrCapIPv6()) {
        const auto& links = node.GetLinks();
        for (auto it = links.Begin(); it != links.End(); ++it) {
            const EISISNetworkTopologyLinkNode* link = links.GetItem(it);
            const auto* linkData = link != nullptr
                                       ? dynamic_cast<const EISISL3NetworkTopologyLinkNodeData*>(link->GetData().get())
                                       : nullptr;
            if (linkData == nullptr || !linkData->GetAdjSidEnabled()) continue;
            const auto& locals = linkData->GetInterfaceAddresses();
            const auto& remotes = linkData->GetNeighborAddresses();
            for (std::size_t i = 0; i < locals.size() && i < remotes.size(); ++i) {
                if (!locals[i].IsIPv4()) continue;
                std::vector<uint8_t> group;
                WriteAdjSidRecord(group, linkData->GetAdjSidValue(), locals[i].GetAddressBytes(),
                                  remotes[i].GetAddressBytes());
                add(group);
                break;
            }
        }
    }
    if (into == nullptr) SendPcepReport(own, "SendISISNetworkTopologyNodeInfoToPCEP", __LINE__);
}

void EIsisBgpLsReports::SendISISNetworkTopologyInfoToPCEP(const EISISNetworkTopology& topology,
                                                          const EISISRouter& router, bool withdraw, PcepReport* into,
                                                          uint32_t threadIndex)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    if (view.emulationMode != 0 || (view.events.clientFlags & EIsisEventDispatch::kLsdbClient) == 0 ||
        view.circuits.stateMachines.empty()) {
        return;
    }
    PcepReport own;
    PcepReport* report = into;
    if (report == nullptr) {
        own.configured = true;
        own.withdraw = withdraw;
        own.threadIndex = threadIndex;
        StartPcepReport(own);
        report = &own;
    }
    const auto& nodes = topology.GetNodes();
    for (auto it = nodes.Begin(); it != nodes.End(); ++it) {
        const EISISNetworkTopologyNode* node = nodes.GetItem(it);
        if (node != nullptr && node->IsEnabled()) {
            SendISISNetworkTopologyNodeInfoToPCEP(*node, router, withdraw, report, threadIndex);
        }
    }
    if (into == nullptr) SendPcepReport(own, "SendISISNetworkTopologyInfoToPCEP", __LINE__);
}

void EIsisBgpLsReports::SendConfiguredTopologyInfoToPCEP(EISISRouter* router, uint32_t threadIndex)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    if (router == nullptr || !router->IsSrEnabled() || view.emulationMode != 0 || view.circuits.stateMachines.empty()) {
        return;
    }
    PcepReport report;
    report.configured = true;
    report.threadIndex = threadIndex;
    StartPcepReport(report);
    const Srgb srgb = RouterSrgb(*router);
    if (router->IsNodeSidEnabled() && router->GetNodeSidNFlag() && !router->IsSrv6Enabled()) {
        std::vector<uint8_t> group;
        EmProto_EIPAddress prefix;
        prefix.Set(router->GetNodePrefix(), EmProto_EIPAddress::kFamilyIPv4);
        WritePrefixSidRecord(group, router->GetNodeSidValue(),
                             ConfiguredSidLabel(router->GetNodeSidValue(), router->GetNodeSidVFlag(), srgb), prefix);
        AppendPcepRecords(report, group);
    }
    const ELSInterfaceList& interfaces = router->GetInterfaceList();
    const auto* first = interfaces.Begin() != interfaces.End()
                            ? dynamic_cast<const EISISInterface*>(interfaces.GetItem(interfaces.Begin()))
                            : nullptr;
    auto set = [](const EmProto_EIPAddress& a) {
        const unsigned char* b = a.GetAddressBytes();
        return a.IsIPv4() && (b[0] | b[1] | b[2] | b[3]) != 0;
    };
    if (first != nullptr && first->adjSidEnabled && !router->IsSrv6Enabled() && first->adjSidVFlag &&
        set(linkIpv4AddressB)) {
        std::vector<uint8_t> group;
        WriteAdjSidRecord(group, first->adjSid, linkIpv4AddressB.GetAddressBytes(),
                          set(linkIpv4AddressA) ? linkIpv4AddressA.GetAddressBytes() : nullptr);
        AppendPcepRecords(report, group);
    }
    const auto& topologies = router->GetNetworkTopologies();
    for (auto it = topologies.Begin(); it != topologies.End(); ++it) {
        if (const EISISNetworkTopology* topology = topologies.GetItem(it)) {
            SendISISNetworkTopologyInfoToPCEP(*topology, *router, false, &report, threadIndex);
        }
    }
    SendPcepReport(report, "SendConfiguredTopologyInfoToPCEP", __LINE__);
}
