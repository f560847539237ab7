// The engine's hellos (ISO 10589 8.4.1, 9.5 to 9.7): the hello of the
// circuit's kind, rebuilt only when something it carries changed, with its
// CLVs in a fixed order (three-way adjacency, protocols, addresses, areas,
// topologies and instances, the layer-2 emulations' CLVs, the IS neighbours
// a LAN hears, restart signalling, custom TLVs) and padded to the largest
// PDU the circuit takes; sent, counted and resent unchanged at every
// jittered period.
#include <array>
#include <sstream>
#include <vector>

#include "eEngineEventData.h"
#include "eISISEngineShared.h"
#include "eISISClvRouterCap.h"
#include "eISISClvTE.h"
#include "eISISHello.h"
#include "eISISLayer2Clv.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISStateMachine.h"
#include "eISISStatistics.h"
#include "eIsisCircuitDatabase.h"
#include "eIsisNeighbours.h"
#include "eIsisOwnPdus.h"
#include "ePortable.h"
#include "eTrace.h"

namespace {

// RFC 5120 7.1: the IDs of one Multi-Topology CLV.
constexpr unsigned kHelloMtIdsPerClv = 127;
// A CLV value holds at most 255 bytes (ISO 10589 9.3).
constexpr uint32_t kHelloClvValueLimit = 255;
// A point-to-point circuit sends its first CSNPs this soon after its first
// neighbour (ISO 10589 7.3.17): 1 to 1000 ms.
constexpr unsigned kHelloCsnpSoonMs = 1000;

std::unique_ptr<EISISClvMultiTopology> NewMultiTopologyClv() { return std::make_unique<EISISClvMultiTopology>(); }

}  // namespace

std::string EISISStateMachine::WriteHelloKind(const EISISBaseHello& hello)
{
    if (EISISPduRows::IsOneOf<EISISHelloL1>(hello.GetPduType())) return "L1";
    if (EISISPduRows::IsOneOf<EISISHelloL2>(hello.GetPduType())) return "L2";
    const uint8_t c = hello.GetCircuitType();
    return "PP" + (c == 3 ? std::string("1+2") : std::to_string(c));
}

std::unique_ptr<EISISBaseHello> EISISStateMachine::CreateHelloPdu() const
{
    std::unique_ptr<EISISBaseHello> hello;
    if (networkType == kNetworkPointToPoint) {
        hello = std::make_unique<EISISHelloPP>();
    } else if ((level & 1) != 0) {
        hello = std::make_unique<EISISHelloL1>();
    } else if ((level & 2) != 0) {
        hello = std::make_unique<EISISHelloL2>();
    } else {
        return hello;
    }
    if (networkType != kNetworkPointToPoint) {
        EIsisRouterId mac;
        mac.FromBlob(interfaceItem.GetMacAddress().GetBlob());
        hello->SetSourceMACAddress(mac);
    }
    const auto type = static_cast<uint32_t>(interfaceConfig.GetAuthType());
    if (type == EISISAuthSettings::kClearText || type == EISISAuthSettings::kHmacMd5) {
        hello->SetAuthType(type);
        hello->SetAuthKey(interfaceConfig.GetAuthKey());
    }
    return hello;
}

bool EISISStateMachine::SendHello(EISISNeighbor* restarting)
{
    if (suppressHellos) return false;
    EISISClvRestart* acknowledgement = nullptr;
    if (helloStale) {
        std::unique_ptr<EISISBaseHello> built = BuildHello(restarting, acknowledgement);
        if (built == nullptr) return false;
        cachedHello = std::move(built);
        helloStale = false;
    }
    if (cachedHello == nullptr) return false;
    if (IsTraceOn(EISISTraceLevel::kPdu)) {
        TraceText(EISISTraceLevel::kPdu, " Sending Hello(" + WriteHelloKind(*cachedHello) + ")\n");
    }
    const bool sent = Send(*cachedHello);
    if (sent) CountHelloSent();
    // RFC 5306 3.2.1: the acknowledgement goes out in one hello only.
    if (acknowledgement != nullptr) {
        acknowledgement->ClearRestartAck();
        helloStale = true;
    }
    return sent;
}

void EISISStateMachine::ResumeHello()
{
    SendHello();
    ArmHelloTimer(1);
}

void EISISStateMachine::CancelHelloTimer() { CancelTimer(helloTimer); }

std::unique_ptr<EISISBaseHello> EISISStateMachine::BuildHello(EISISNeighbor* restarting,
                                                              EISISClvRestart*& acknowledgement)
{
    std::unique_ptr<EISISBaseHello> hello = CreateHelloPdu();
    if (hello == nullptr) return hello;
    // A rebuilt hello always carries a fresh election (ISO 10589 8.4.5).
    RunDisElection(false);

    hello->SetMaxAreaAddresses(static_cast<uint8_t>(maxAreaAddresses));
    hello->SetSourceId(systemId);
    const bool restarts = grEnabled && (grMode == 1 || grMode == 2) && lsdb != nullptr && !lsdb->IsRestartSyncDone();
    const int32_t holding = restarts ? grHoldingTime : levelConfig->GetHoldingTime();
    hello->SetHoldingTime(static_cast<uint16_t>(holding));
    hello->SetPriority(static_cast<uint8_t>(levelConfig->GetPriority()));
    hello->SetLanId(disElected ? lanId : EIsisPseudonodeId(systemId, 1));
    hello->SetCircuitType(static_cast<uint8_t>(GetHelloCircuitType()));

    if (threeWayClv != nullptr) hello->AddClv(ShareClv(std::make_unique<EISISClvP2PThreeWayAdj>(*threeWayClv)));
    hello->AddClv(ShareClv(std::make_unique<EISISClvProtocolSupported>(protocolsSupported)));
    const int mode = GetEmulationMode();
    if (mode == EISISServer::kModeIsis) {
        const EmProto_EIPv4AddressItem& ipv4 = interfaceItem.GetIPv4Item();
        if (ipv4.IsEnabled()) {
            auto clv = std::make_unique<EISISClvIpInterfaceAddress>();
            clv->AddAddress(ipv4.GetAddress());
            hello->AddClv(ShareClv(std::move(clv)));
        }
        if (interfaceItem.GetIPv6Items().Size() != 0 || (ipv6Enabled && !ipv6LinkLocal.IsUnset())) {
            // RFC 5308 2: the hellos carry the link-local address: the one
            // the system interface has (reported by NSM), the next hop a
            // neighbour installs for our IPv6 prefixes; else the one of the
            // interface's own identifier.
            EmProto_EIPAddress linkLocal = ipv6LinkLocal;
            if (linkLocal.IsUnset()) interfaceItem.GetUid().ToIPv6LinkLocal(linkLocal);
            auto clv = std::make_unique<EISISClvIpv6InterfaceAddress>();
            clv->AddAddress(linkLocal);
            hello->AddClv(ShareClv(std::move(clv)));
        }
    }
    if (areaAddresses.Begin() != areaAddresses.End()) {
        auto clv = std::make_unique<EISISClvAreaAddresses>();
        for (auto it = areaAddresses.Begin(); it != areaAddresses.End(); ++it) clv->AddAreaAddress(*it);
        hello->AddClv(ShareClv(std::move(clv)));
    }
    AddTopologyClvs(*hello);
    if (mode == EISISServer::kModeDce && lsdb != nullptr && !lsdb->TopologyIds().empty()) {
        auto clv = NewMultiTopologyClv();
        for (uint16_t id : lsdb->TopologyIds()) {
            if (clv->GetLength() + 4 > kHelloClvValueLimit) {
                hello->AddClv(ShareClv(std::move(clv)));
                clv = NewMultiTopologyClv();
            }
            clv->AddTopologyId(id);
        }
        hello->AddClv(ShareClv(std::move(clv)));
    }
    if (mode == EISISServer::kModeTrill && isDis) UpdateTrillBypass();
    if (mode == EISISServer::kModeSpb) {
        TraceText(EISISTraceLevel::kState, "Inside Port Capability Tlv");
        AddSpbClvs(*hello);
    }
    AddNeighbourClvs(*hello);
    AddRestartClv(*hello, restarting, acknowledgement);
    if (mode == EISISServer::kModeTrill) {
        AddTrillNeighborClvs(*hello);
        AddTrillPortCapability(*hello);
    }
    AddCustomTlvs(*hello);
    if (paddingEnabled) {
        // ISO 10589 8.4.1: hellos padded to the largest PDU of the circuit
        // show that it carries them; a last byte no CLV can fill stays.
        hello->PadToLength(static_cast<int>(maxPduSize));
        if (hello->GetPduLength() + 1 == maxPduSize) mtu = hello->GetPduLength();
    }
    return hello;
}

void EISISStateMachine::AddTopologyClvs(EISISBaseHello& hello)
{
    std::vector<uint16_t> topologies;
    std::vector<EISISRouter::InstanceEntry> instances;
    bool customTopologies = false;
    bool multiInstance = false;
    {
        IsisConfigReadLock guard(port);
        const EISISRouter* router = FindRouterConfig();
        if (router == nullptr) return;
        customTopologies = router->IsCustomMultiTopology();
        for (const EISISRouter::TopologyEntry& entry : router->GetMultiTopologies()) {
            if (entry.enabled) topologies.push_back(entry.mtId);
        }
        multiInstance = router->IsMultiInstance();
        instances = router->GetInstances();
    }
    const int mode = GetEmulationMode();
    if (customTopologies && mode == EISISServer::kModeIsis) {
        auto clv = NewMultiTopologyClv();
        for (uint16_t id : topologies) {
            clv->AddTopologyId(id);
            if (clv->GetCount() == kHelloMtIdsPerClv) {
                hello.AddClv(ShareClv(std::move(clv)));
                clv = NewMultiTopologyClv();
            }
        }
        if (clv->GetCount() != 0) hello.AddClv(ShareClv(std::move(clv)));
    } else if (!customTopologies && lsdb != nullptr && lsdb->MultiTopologyEnabled()) {
        // RFC 5120 7.1: the standard topology and IPv6 unicast.
        auto clv = NewMultiTopologyClv();
        clv->AddTopologyId(0);
        clv->AddTopologyId(2);
        hello.AddClv(ShareClv(std::move(clv)));
    }
    // RFC 8202 4: the instance identifiers lead every hello of an instance,
    // the last entry's first.
    if (multiInstance && mode == EISISServer::kModeIsis) {
        for (const EISISRouter::InstanceEntry& entry : instances) {
            auto clv = std::make_unique<EISISClvInstanceIdentifier>();
            clv->SetIID(entry.instanceId);
            if (entry.enabled) {
                for (uint16_t itid : entry.topologyIds) clv->AddITID(itid);
            }
            hello.InsertClv(hello.ClvBegin(), ShareClv(std::move(clv)));
        }
    }
}

void EISISStateMachine::AddSpbClvs(EISISBaseHello& hello)
{
    uint16_t mtId = 0;
    std::array<EmProto_EBlob, 4> mcids;
    std::vector<EISISSPBMBVidTuple> baseVids;
    if (lsdb == nullptr || !lsdb->GetSpbHelloValues(mtId, mcids, baseVids)) return;
    auto topology = NewMultiTopologyClv();
    topology->AddTopologyId(mtId);
    hello.AddClv(ShareClv(std::move(topology)));
    // IEEE 802.1aq 28.12: the MCIDs, then the base VIDs with their ECT
    // algorithms, the port capability CLV split where its value is full.
    auto capability = std::make_unique<EISISClvPortCapability>();
    capability->topologyId = mtId;
    capability->mcid.present = true;
    capability->mcid.mcid.configurationName = mcids[0];
    capability->mcid.mcid.configurationDigest = mcids[1];
    capability->mcid.auxMcid.configurationName = mcids[2];
    capability->mcid.auxMcid.configurationDigest = mcids[3];
    std::vector<EISISSPBMBVidTuple> gathered;
    auto close = [&](bool more) {
        if (!gathered.empty()) {
            capability->bVid.tuples = gathered;
            capability->bVid.present = true;
            gathered.clear();
        }
        hello.AddClv(ShareClv(std::move(capability)));
        if (more) {
            capability = std::make_unique<EISISClvPortCapability>();
            capability->topologyId = mtId;
        }
    };
    for (const EISISSPBMBVidTuple& tuple : baseVids) {
        if (capability->GetLength() + 2 + 6 * (gathered.size() + 1) > kHelloClvValueLimit) close(true);
        gathered.push_back(tuple);
    }
    close(false);
}

void EISISStateMachine::AddNeighbourClvs(EISISBaseHello& hello)
{
    if (neighbours.empty()) {
        sendCsnpOnTimer = false;
        return;
    }
    if (networkType == kNetworkPointToPoint) {
        if (!sendCsnpOnTimer && !threeWayInUse) {
            StartTimer(csnpOnceTimer, kCsnpOnceTimer, static_cast<int>(ERandomRange(kHelloCsnpSoonMs, 0)), nullptr, 1);
        }
    } else if (GetEmulationMode() != EISISServer::kModeTrill) {
        // ISO 10589 9.5: the SNPAs this LAN hears, so that each neighbour
        // sees the adjacency two-way.
        auto clv = std::make_unique<EISISClvISVisibleInterfaces>();
        for (const auto& neighbour : neighbours) {
            if (neighbour == nullptr) break;
            if (clv->GetLength() + 8 > kHelloClvValueLimit) {
                hello.AddClv(ShareClv(std::move(clv)));
                clv = std::make_unique<EISISClvISVisibleInterfaces>();
            }
            clv->AddMacAddress(neighbour->GetSnpa());
        }
        hello.AddClv(ShareClv(std::move(clv)));
    }
    sendCsnpOnTimer = true;
}

void EISISStateMachine::AddRestartClv(EISISBaseHello& hello, EISISNeighbor* restarting,
                                      EISISClvRestart*& acknowledgement)
{
    if (!grEnabled) return;
    TraceText(EISISTraceLevel::kState, "Resetting the values in restart Clv");
    auto clv = std::make_unique<EISISClvRestart>();
    if (restarting != nullptr && restarting->restartRequestSeen) {
        // RFC 5306 3.2.1: the acknowledgement names the restarting router
        // (from the draft's fourth version on) and the time it has left.
        if (grDraftVersion < 2) {
            TraceText(EISISTraceLevel::kState, "Warning: We are not supporting the latest version of the draft");
        } else {
            TraceText(EISISTraceLevel::kState, "We are supporting version 4 of draft ");
            clv->SetNeighborSystemId(restarting->GetSystemId());
        }
        clv->SetRestartAck();
        const int32_t now = EGetTickCount();
        const uint32_t holding = restarting->GetHoldingTime();
        if (restarting->neighborRestarting == 0) {
            restarting->restartDeadline = now + static_cast<int32_t>(holding * 1000);
            clv->SetRemainingTime(static_cast<uint16_t>(holding));
            TraceText(EISISTraceLevel::kState, "Hold Time Set in Restart Clv (Refresh Timer Reset)" + std::to_string(holding));
        } else {
            const int32_t left = ETickDiff(restarting->restartDeadline, now);
            clv->SetRemainingTime(static_cast<uint16_t>(left > 0 ? left / 1000 : 0));
            TraceText(EISISTraceLevel::kState, "Hold Timer expired for restarting neighbor  Current Time  " +
                                                   std::to_string(now) + "  Time Out  " + std::to_string(holding));
        }
        acknowledgement = clv.get();
    } else if (grMode == 1 || grMode == 2) {
        if (sendRR) {
            clv->SetRestartRequest();
            rrSent = true;
        }
        if (sendSA) clv->SetSuppressAdjacency();
    } else if (grMode != 3) {
        return;
    }
    hello.AddClv(ShareClv(std::move(clv)));
}

void EISISStateMachine::AddCustomTlvs(EISISBaseHello& hello)
{
    std::vector<EISISCustomTLVsBase> entries;
    bool any = false;
    {
        IsisConfigReadLock guard(port);
        const EISISRouter* router = FindRouterConfig();
        if (router == nullptr) return;
        const EISISRouter::CustomTlvList& list = router->GetCustomTlvs();
        for (auto it = list.Begin(); it != list.End(); ++it) {
            const EISISRouterCustomTLVs* tlvs = list.GetItem(it);
            if (tlvs == nullptr) continue;
            any = true;
            if (tlvs->IsAdvertised() && tlvs->tlv.inHellos) entries.push_back(tlvs->tlv);
        }
    }
    for (const EISISCustomTLVsBase& entry : entries) {
        if (hello.GetPduLength() + entry.GetLength() >= maxPduSize) {
            TraceText(EISISTraceLevel::kRefused, "cant add tlvs to hello as hello size exceeded mtu size\n");
            break;
        }
        auto clv = std::make_unique<EISISClvCustom>();
        clv->typeByte = entry.tlvType;
        clv->declaredLength = static_cast<uint16_t>(entry.GetLength() & 0xFF);
        clv->value = entry.GetValue();
        hello.AddClv(ShareClv(std::move(clv)));
    }
    if (any) TraceText(EISISTraceLevel::kDetail, "finished adding custom tlvs in hello\n");
}

void EISISStateMachine::CountHelloSent()
{
    namespace S = EISISInterfaceStat;
    const bool p2p = networkType == kNetworkPointToPoint;
    IsisRouterStatsNode* router = lsdb != nullptr && lsdb->RouterStatsEnabled() ? GetRouterStatsNode() : nullptr;
    auto count = [&](int l) {
        if (l == 1) {
            AddToStatistic(p2p ? S::kL1PointToPointHellosTx : S::kL1HellosTx, 1);
            AddPortNodeCount(p2p ? IsisPortStatsNode::kL1PointToPointHellosTx : IsisPortStatsNode::kL1HellosTx, 1);
        } else {
            AddToStatistic(p2p ? S::kL2PointToPointHellosTx : S::kL2HellosTx, 1);
            AddPortNodeCount(p2p ? IsisPortStatsNode::kL2PointToPointHellosTx : IsisPortStatsNode::kL2HellosTx, 1);
        }
        // The first two counters of either level's router node: LAN and
        // point-to-point hellos sent.
        if (router != nullptr) router->AddToCounter(p2p ? 1 : 0, 1);
    };
    const bool twin = twinComponentId != nullptr;
    if (twin || (level & 1) != 0) count(1);
    if (twin || (level & 2) != 0) count(2);
}

// --- BFD (RFC 5880) through NSM -------------------------------------------------------------

void EISISStateMachine::RegisterNeighbourBfd(EISISNeighbor& neighbour)
{
    if (!interfaceConfig.IsBfdRegistration()) return;
    EmProto_EIPAddress address;
    if (neighbour.bfdRegisteredIPv4 == 0) {
        if (interfaceItem.GetIPv4Item().IsEnabled() && GetNeighbourIPv4Address(neighbour.GetSnpa(), address)) {
            TraceText(EISISTraceLevel::kState, "Requesting NSM for BFD-Service\n");
            // Marked once NSM took it, so that a request that could not go
            // out is made again with the next hello.
            if (RequestBfd(address, true)) neighbour.bfdRegisteredIPv4 = 1;
        } else {
            TraceText(EISISTraceLevel::kRefused, "Neighbor IP Not found. Cannot request for BFD-Service\n");
        }
    }
    if (ipv6Enabled && neighbour.bfdRegisteredIPv6 == 0) {
        if (GetNeighbourIPv6Address(neighbour.GetSnpa(), address)) {
            TraceText(EISISTraceLevel::kState, "Requesting NSM for BFD-Service for IPv6\n");
            if (RequestBfd(address, true)) neighbour.bfdRegisteredIPv6 = 1;
        } else {
            TraceText(EISISTraceLevel::kRefused, "Neighbor IP(v6) Not found. Cannot request for BFD-Service\n");
        }
    }
}

bool EISISStateMachine::RequestBfd(const EmProto_EIPAddress& address, bool registering)
{
    if (itemName.empty() || services == nullptr) return false;
    EISISNSMMessageHandler* nsm = services->GetNSMMessageHandler();
    if (nsm == nullptr) return false;
    const int result = registering ? nsm->RegisterBFDSession(itemId, itemName, address)
                                   : nsm->DeregisterBFDSession(itemId, itemName, address);
    return result == EISISNSMMessageHandler::kSent;
}

void EISISStateMachine::AdjacencyDown(EISISNeighbor* adjacency, uint32_t)
{
    if (adjacency == nullptr) return;
    // BFD found the neighbour unreachable: it goes as after its hold time.
    if (networkType == kNetworkBroadcast && adjacency->GetSystemId() == disSystemId) disPriority = 0;
    RemoveNeighbour(adjacency);
}

// --- the simulated topology's node-prefix labels at NSM -------------------------------------

bool EISISStateMachine::BuildSimulatedLabel(const EISISRouter& router, EISISSRPrefixEntry& out)
{
    if (router.GetNodePrefixLength() != 32) {
        if (trace != nullptr) {
            trace->TraceWithPrefix(EISISTraceLevel::kError, tracePrefix.c_str(),
                                   "Error in Configuartion, Node Prefix Mask should always be 32 in Simulated Router "
                                   "for this scenario");
        }
        return false;
    }
    if (router.GetNodeSidVFlag()) {
        out.label = router.GetNodeSidValue() & 0xFFFFF;
    } else {
        // An index: the label the router's SR capability ranges give it.
        std::unique_ptr<EISISClvRouterCapability> capability(EIsisOwnPdus::NewRouterCapabilityClv(router));
        EIsisNeighbours::AddSrCapabilitySubClvs(*capability, router, 0);
        out.label = EIsisOwnPdus::SidIndexToLabel(*capability, router.GetNodeSidValue());
    }
    const EmProto_EBlob& prefix = router.GetNodePrefix();
    unsigned char bytes[4] = {};
    for (unsigned i = 0; i < 4 && i < prefix.GetSize(); ++i) bytes[i] = prefix.GetData()[i];
    out.prefix.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
    out.value = IsisRouterPathOf(componentId).GetLastId();
    return true;
}

void EISISStateMachine::InstallSimulatedLabels(const EISISRouter& router)
{
    EISISSRPrefixEntry entry;
    if (!BuildSimulatedLabel(router, entry)) return;
    srLabelList.assign(1, entry);
    std::list<EISISSRPrefixEntry> list(srLabelList.begin(), srLabelList.end());
    if (EISISNSMMessageHandler* nsm = services != nullptr ? services->GetNSMMessageHandler() : nullptr) {
        nsm->SendSRPrefixList(static_cast<uint32_t>(ifIndex), list, EISISNSMMessageHandler::kSrPrefixInstall);
    }
    srLabelsActive = true;
}

void EISISStateMachine::WithdrawSimulatedLabels(const EISISRouter* router)
{
    std::list<EISISSRPrefixEntry> list;
    if (router != nullptr) {
        EISISSRPrefixEntry entry;
        if (!BuildSimulatedLabel(*router, entry)) return;
        list.push_back(entry);
    } else {
        // The topology went meanwhile: what was installed is withdrawn.
        list.assign(srLabelList.begin(), srLabelList.end());
    }
    if (EISISNSMMessageHandler* nsm = services != nullptr ? services->GetNSMMessageHandler() : nullptr) {
        nsm->SendSRPrefixList(static_cast<uint32_t>(ifIndex), list, EISISNSMMessageHandler::kSrPrefixWithdraw);
    }
    srLabelList.clear();
    srLabelsActive = false;
}
