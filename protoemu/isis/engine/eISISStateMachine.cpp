// The engine's life: construction from the router and interface settings,
// start and stop, the system interface coming up, the timers and their
// dispatch, the twin of the other level, and the dead-neighbour check.
#include "eISISStateMachine.h"

#include <unistd.h>

#include <atomic>
#include <cassert>
#include <sstream>

#include "eEngineEventData.h"
#include "eISISEngineShared.h"
#include "eISISLayer2PortData.h"
#include "eISISNSMMessageHandler.h"
#include "eISISProtocol.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISStatistics.h"
#include "eISISTRILLOAMChannel.h"
#include "eIsisCircuitDatabase.h"
#include "ePort.h"
#include "ePortable.h"
#include "eStatDefinitions.h"
#include "eStatList.h"
#include "eTrace.h"

namespace {

// NLPIDs of the protocols a layer-3 router supports (RFC 1195 5.1).
constexpr uint8_t kNlpidIPv4 = 0xCC;
constexpr uint8_t kNlpidClnp = 0x81;
constexpr uint8_t kNlpidIPv6 = 0x8E;
// IS-IS PDUs go out behind the 3-byte LLC header (ISO 10589 8.4.8).
constexpr uint32_t kLlcLength = 3;
constexpr uint32_t kEthernetPayload = 1500;
constexpr uint32_t kLayer3PduSize = kEthernetPayload - kLlcLength;
// A POS port: point-to-point circuits carrying PDUs of at most 1492 bytes.
constexpr uint32_t kPosPduSize = 1492;
// The three engine modes that run the graceful-restart machines.
constexpr int32_t kGrRestarting = 1;
constexpr int32_t kGrStarting = 2;
// Restart state numbers: 0 the first state of the own machine, 4 the
// helper's running state, which the engine starts in when it does not
// restart itself.
constexpr int32_t kGrInitState = 0;
constexpr int32_t kGrRunningState = 4;
// IPv6 link-local and global unicast, as EmProto_EIPAddress ranks scopes.
constexpr int kIPv6ScopeLinkLocal = 5;
constexpr int kIPv6ScopeGlobal = 7;
// Interface statistics of sessions, moved in CPF mode only.
constexpr int kStatFullNeighbors[2] = {EISISInterfaceStat::kFullL1Neighbors, EISISInterfaceStat::kFullL2Neighbors};
constexpr int kStatSessionFlaps[2] = {EISISInterfaceStat::kL1SessionFlaps, EISISInterfaceStat::kL2SessionFlaps};
constexpr int kStatSessionsUp[2] = {EISISInterfaceStat::kL1SessionsUp, EISISInterfaceStat::kL2SessionsUp};

std::string ProcessIdText()
{
    return "[PID " + std::to_string(static_cast<long>(getpid())) + "]";
}

uintptr_t NextSerial()
{
    static std::atomic<uintptr_t> last{0};
    return ++last;
}

// The handler and the trace channel of the engine's database, none without
// one.
ELSProtocolHandler* HandlerOf(const EIsisCircuitDatabase* lsdb)
{
    return lsdb != nullptr ? lsdb->ProtocolHandler() : nullptr;
}

EmProto_ETrace* TraceOf(const EIsisCircuitDatabase* lsdb) { return lsdb != nullptr ? lsdb->TraceLogger() : nullptr; }

}  // namespace

// --- construction ------------------------------------------------------------------

EISISStateMachine::EISISStateMachine(EPort* port_, EIsisCircuitDatabase* lsdb_, const EmProto_EComponentId& path,
                                     int level_, bool threeWay, uint32_t extendedCircuitId, bool padding)
    : ELSStateMachine(HandlerOf(lsdb_), port_, TraceOf(lsdb_),
                      HandlerOf(lsdb_) != nullptr ? &HandlerOf(lsdb_)->GetEventGenerator() : nullptr,
                      HandlerOf(lsdb_) != nullptr ? HandlerOf(lsdb_)->GetSocketStack() : nullptr, path),
      serial(NextSerial()),
      componentId(path),
      lsdb(lsdb_),
      port(port_),
      trace(TraceOf(lsdb_))
{
    paddingEnabled = padding;
    level = level_ == 1 ? 1 : 2;
    Construct(threeWay, extendedCircuitId);
    // The router's neighbour nodes are kept under its system id while any
    // of its circuits runs with it.
    if (port != nullptr) IsisNeighbourStatsNode::CircuitBegins(level, port->GetPortNumber(), systemId.ToHexString());
}

void EISISStateMachine::Construct(bool threeWay, uint32_t extendedCircuitId)
{
    const unsigned n = componentId.GetLength();
    interfaceLocalId = n < 2 ? 0 : componentId.GetId(static_cast<int>(n - 2));
    services = lsdb != nullptr ? dynamic_cast<EISISHandlerServices*>(lsdb->ProtocolHandler()) : nullptr;
    protocolStats = lsdb != nullptr ? lsdb->ProtocolStatList() : nullptr;
    linkStats = services != nullptr ? services->GetLinkStatList(componentId) : nullptr;
    if (linkStats == nullptr) {
        ownLinkStats = std::make_unique<EmProto_EStatList>(false);
        EmProto_FillStatList(*ownLinkStats, EmProto_EStatTables::kIsisInterfaceStats,
                             EmProto_EStatTables::kIsisInterfaceStatCount);
        linkStats = ownLinkStats.get();
    }
    levelConfig = level == 1 ? &interfaceConfig.GetLevel1Info() : &interfaceConfig.GetLevel2Info();
    const uint8_t mode = lsdb != nullptr ? lsdb->EmulationMode() : 0;

    EISISServer* server = GetProtocolServer();
    EISISRouter* router = server != nullptr ? server->FindRouter(IsisRouterPathOf(componentId), 2) : nullptr;
    const EISISInterface* configured = server != nullptr ? server->FindInterface(componentId, 1) : nullptr;
    if (router != nullptr && configured != nullptr) {
        interfaceConfig = *configured;
        interfaceConfig.SetTEData(configured->GetTEData());
        levelConfig = level == 1 ? &interfaceConfig.GetLevel1Info() : &interfaceConfig.GetLevel2Info();
        CopyInterfaceItem(*configured);
        if (mode == EISISServer::kModeTrill && lsdb != nullptr) {
            lsdb->TrillPort().EnableVlan(TrillPortVlan());
            // The router's MTU test settings: probing on or off, probes per
            // neighbour and their size.
            lsdb->TrillPort().mtuProbing = router->GetMtuProbing();
            lsdb->TrillPort().mtuProbeLimit = router->GetMtuProbeCount();
            lsdb->TrillPort().mtuProbeSize = router->GetMtuProbeSize();
        }
        if (mode == EISISServer::kModeTrill && lsdb != nullptr && router->IsTrillOam()) MakeTrillDataChannel(*router);
        systemId.FromBlob(router->GetSystemId());
        maxAreaAddresses = static_cast<uint32_t>(router->GetMaxAreaAddresses());
        areaAddresses = router->GetAreaAddressList();
        BuildProtocolsSupported(*router, mode);
        uint32_t candidate = mode == EISISServer::kModeDce || mode == EISISServer::kModeTrill ? kEthernetPayload
                                                                                              : kLayer3PduSize;
        if (port != nullptr && port->IsPortKind3()) {
            networkType = kNetworkPointToPoint;
            candidate = kPosPduSize;
        } else {
            networkType = configured->GetNetworkType() == ELSInterface::kNetworkPointToPoint ? kNetworkPointToPoint
                                                                                            : kNetworkBroadcast;
        }
        maxPduSize = candidate;
        interfaceMaxPduSize = candidate;
        teEnabled = router->IsTEEnabled();
        if (lsdb != nullptr) componentId = lsdb->RouterPath();
        skipAuthentication = router->GetIgnoreReceivedDigest();
        areaAuthType = static_cast<uint32_t>(router->GetLevel1AuthType());
        domainAuthType = static_cast<uint32_t>(router->GetLevel2AuthType());
        areaReceivePasswords = router->GetLevel1AcceptedPasswords();
        domainReceivePasswords = router->GetLevel2AcceptedPasswords();
        areaPassword = router->GetLevel1Password();
        domainPassword = router->GetLevel2Password();
    }

    disPriority = levelConfig->GetPriority();
    if (lsdb != nullptr) disSystemId = lsdb->OwnSystemId();
    statName = systemId.ToHexString();
    if (port != nullptr) {
        bool added = false;
        statHandle = port->AddStatHandle(statName, kStatGroupISIS, added);
        portNode = &IsisPortStatsNode::ForPort(port->GetPortNumber());
    }

    helperState = EISISHelperState_Running::Instance();
    restartStateNumber = kGrInitState;
    if (router != nullptr) {
        grEnabled = router->GetGracefulRestart();
        grMode = router->GetRestartMode();
        grDraftVersion = router->GetRestartDraftVersion();
        grHoldingTime = router->GetRestartHoldTime();
        const bool restarts = grEnabled && (grMode == kGrRestarting || grMode == kGrStarting);
        if (!restarts || (lsdb != nullptr && lsdb->IsRestartSyncDone())) restartStateNumber = kGrRunningState;
        lspsPerBurst = router->GetLspBurstSize();
        burstGap = router->GetLspTransmitInterval();
        psnpInterval = router->GetPsnpInterval();
        csnpInterval = router->GetCsnpInterval();
        lspRetransmitInterval = router->GetLspRetransmitInterval();
    }

    linkStats->SetStringStat(kLinkState, "Down");
    linkStats->SetStringStat(kLinkCircuitType, networkType == kNetworkPointToPoint ? "Point-Point" : "Broadcast");

    if (threeWay && networkType == kNetworkPointToPoint) {
        threeWayClv = std::make_unique<EISISClvP2PThreeWayAdj>();
        ApplyThreeWay(nullptr, kThreeWayStopped);
        // RFC 5303 with a restarting router: the adjacency starts in
        // Initializing and is counted as such.
        if (grEnabled && grMode == kGrRestarting) ApplyThreeWay(nullptr, kThreeWayRestartingStart);
        threeWayClv->SetLocalCircuitId(extendedCircuitId);
    }
    BuildTracePrefix();
}

void EISISStateMachine::CopyInterfaceItem(const EISISInterface& configured)
{
    const EmProto_EInterfaceItem* item = configured.GetInterfaceItem();
    const bool cpf = configured.GetInterfaceAccessor().IsCpfKind();
    if (item != nullptr) {
        interfaceItem = *item;
    }
    if (item == nullptr || cpf) {
        // The interface's own address, and the modified EUI-64 interface
        // identifier of it (RFC 4291 appendix A).
        const EmProto_EBlob mac = configured.GetMacAddress();
        unsigned char uid[8] = {0, 0, 0, 0xFF, 0xFE, 0, 0, 0};
        if (mac.GetSize() >= 6) {
            const unsigned char* m = mac.GetData();
            const unsigned char bytes[8] = {static_cast<unsigned char>(m[0] ^ 0x02), m[1], m[2], 0xFF, 0xFE, m[3], m[4],
                                            m[5]};
            std::copy(bytes, bytes + 8, uid);
        }
        EmProto_EMACAddress address;
        address.Assign(mac);
        interfaceItem.SetMac(address);
        EmProto_EUID identifier;
        identifier.Set(uid, 8);
        interfaceItem.SetUid(identifier);
    }
    if (item == nullptr && !cpf) TakeOwnAddress(configured);
    if (cpf) {
        itemId = configured.GetInterfaceItemId();
        itemName = configured.GetInterfaceItemName();
    } else if (item != nullptr) {
        itemId = item->GetOwnerReference();
        itemName = item->GetDescription();
    } else {
        itemId = configured.GetInterfaceItemId();
        itemName = configured.GetInterfaceItemName();
    }
    const EmProto_EVLANIPAddressTableItemProperties& tags = interfaceItem.GetVlanSettings();
    if (item != nullptr && tags.IsEnabled() && tags.GetTagCount() != 0) {
        vlan = std::make_unique<EmProto_EVLAN>();
        vlan->SetVlanId(tags.GetVlanId(0));
        vlan->SetPriority(tags.GetPriority(0));
    }
}

void EISISStateMachine::BuildProtocolsSupported(const EISISRouter& router, uint8_t emulationMode)
{
    ipv6Enabled = interfaceItem.GetIPv6Items().Size() != 0;
    if (!ipv6Enabled) {
        const ELSRouteRangeList& ranges = router.GetRouteRangeList();
        for (auto it = ranges.Begin(); it != ranges.End() && !ipv6Enabled; ++it) {
            const ELSRouteRange* range = ranges.GetItem(it);
            ipv6Enabled = range != nullptr && range->IsEnabled() && range->GetAddress().IsIPv6();
        }
    }
    protocolsSupported = EISISClvProtocolSupported();
    if (emulationMode != EISISServer::kModeIsis) {
        if (services != nullptr) protocolsSupported.AddProtocol(services->GetGlobalSettings().layer2Nlpid);
        return;
    }
    if (interfaceItem.GetIPv4Item().IsEnabled()) protocolsSupported.AddProtocol(kNlpidIPv4);
    protocolsSupported.AddProtocol(kNlpidClnp);
    if (ipv6Enabled) protocolsSupported.AddProtocol(kNlpidIPv6);
}

void EISISStateMachine::BuildTracePrefix()
{
    const EmProto_EIPv4AddressItem& ipv4 = interfaceItem.GetIPv4Item();
    const std::string levelText = " L" + std::to_string(level) + ":";
    if (ipv4.IsEnabled()) {
        tracePrefix = "Interface " + ipv4.GetAddress().ToString() + levelText;
    } else {
        tracePrefix = "Interface (" + interfaceItem.GetMacAddress().ToString() + ")" + levelText;
    }
}

EISISStateMachine::~EISISStateMachine()
{
    if (listed) CancelTimers();
    // The packet layer must never call an engine that is gone, also one
    // that was not stopped first.
    if (listenerRegistered && !interfaceName.empty()) UnregisterFromPacketLayer();
    ReleaseTwinLink();
    // The records count themselves out through the engine, which must
    // still be whole.
    while (!neighbours.empty()) neighbours.pop_front();
    // A router deleted, or started again under another system id, ends its
    // circuits here: with the last, what the host and the process keep of
    // its neighbours under the id goes.
    if (port != nullptr) {
        std::vector<std::string> refused;
        IsisNeighbourStatsNode::CircuitGone(level, port->GetPortNumber(), systemId.ToHexString(), &refused);
        SayNeighbourNodesKept(refused);
    }
    vlan.reset();
    threeWayClv.reset();
    if (port != nullptr && statHandle != nullptr) port->RemoveStatHandle(statName, kStatGroupISIS);
    statHandle = nullptr;
    if (trillDataChannel != nullptr && GetEmulationMode() == EISISServer::kModeTrill) {
        trillDataChannel.reset();
        CancelTimer(trillDataTimer);
    }
}

// --- start and stop -----------------------------------------------------------------

void EISISStateMachine::Start()
{
    running = true;
    ELSStateMachine::Start();
    EISISSystemInterface system;
    if (services != nullptr && services->LookupInterface(itemId, itemName, *this, system) && !system.name.empty()) {
        interfaceAddress = system.address;
        OnInterfaceUp(system.name, system.mtu, system.index, system.hardwareType, system.address);
        // A report that came before this engine asked (its twin's lookup
        // registered the interface) reaches it here.
        if (!system.linkLocal.IsUnset()) {
            OnInterfaceUp(system.name, system.mtu, system.index, system.hardwareType, system.linkLocal);
        }
    }
    TraceText(EISISTraceLevel::kStartStop, "Inserting the interface in global table\n");
    AddToIsisStatList(protocolStats, level == 1 ? kL1SessionsConfigured : kL2SessionsConfigured, 1);
    const bool syncing = lsdb != nullptr && !lsdb->IsRestartSyncDone();
    if (grEnabled && grMode == kGrStarting && syncing) {
        StartEvent(0);
    } else if (grEnabled && grMode == kGrRestarting && syncing) {
        RestartEvent(0);
    } else {
        ArmHelloTimer(1);
    }
    TraceText(EISISTraceLevel::kStartStop, ProcessIdText() + "Starting\n");
    IsisConfigReadLock guard(port);
    EISISRouter* router = FindRouterConfig();
    if (router == nullptr) return;
    if (!router->nsmStartedMark) {
        router->nsmStartedMark = true;
        SendRouterState(EISISNSMMessageHandler::kRouterStart);
        router->nsmStoppedMark = false;
    }
    if (router->IsNetworkTopologyEnabled() && !srLabelsActive) InstallSimulatedLabels(*router);
}

void EISISStateMachine::Stop()
{
    TraceText(EISISTraceLevel::kStartStop, ProcessIdText() + "Stopping\n");
    CancelTimers();
    if (!interfaceName.empty()) UnregisterFromPacketLayer();
    // The listeners are gone: the next start's link notice registers again.
    listenerRegistered = false;
    // The TRILL data channel stops with the engine: its ping run's timer
    // goes, and its socket with the listener; the object stays for the
    // host's requests, which find it closed until the next start.
    CancelTimer(trillDataTimer);
    if (trillDataChannel != nullptr) trillDataChannel->Close();
    const int l = level == 1 ? 0 : 1;
    AddToIsisStatList(protocolStats, level == 1 ? kL1SessionsConfigured : kL2SessionsConfigured, -1);
    AddPortNodeCount(level == 1 ? IsisPortStatsNode::kL1SessionsConfigured : IsisPortStatsNode::kL2SessionsConfigured,
                     -1);
    if (!neighbours.empty() && !threeWayInUse) {
        AddToIsisStatList(protocolStats, level == 1 ? kL1SessionUp : kL2SessionUp, -1);
        AddPortNodeCount(level == 1 ? IsisPortStatsNode::kL1SessionsUp : IsisPortStatsNode::kL2SessionsUp, -1);
        if (port != nullptr && port->IsCPFMode()) AddToStatistic(kStatSessionsUp[l], -1);
    }
    running = false;
    ELSStateMachine::Stop();
    ClearNeighbours();
    if (services != nullptr) services->RemoveInterface(itemId, itemName, *this);
    {
        IsisConfigReadLock guard(port);
        if (EISISRouter* router = FindRouterConfig()) {
            if (!router->nsmStoppedMark) {
                router->nsmStoppedMark = true;
                SendRouterState(EISISNSMMessageHandler::kRouterStop);
                router->nsmStartedMark = false;
            }
            if (router->IsNetworkTopologyEnabled() && srLabelsActive) WithdrawSimulatedLabels(router);
            if (router->IsNsmSrExport()) {
                if (EISISNSMMessageHandler* nsm = services != nullptr ? services->GetNSMMessageHandler() : nullptr) {
                    nsm->StopSRUpdateMsg(static_cast<uint32_t>(ifIndex), EISISNSMMessageHandler::kStopSrUpdate);
                }
            }
        }
    }
    // A topology switched off meanwhile leaves labels that only the list
    // kept for them can withdraw.
    if (srLabelsActive) WithdrawSimulatedLabels(nullptr);
}

void EISISStateMachine::SendRouterState(uint8_t type)
{
    EISISNSMMessageHandler* nsm = services != nullptr ? services->GetNSMMessageHandler() : nullptr;
    if (nsm == nullptr) return;
    const std::string path = IsisRouterPathOf(componentId).ToString();
    nsm->SendRouterState(itemId, itemName, path.data(), static_cast<int>(path.size()), type);
}

void EISISStateMachine::ClearNeighbours()
{
    const int l = level == 1 ? 0 : 1;
    const bool cpf = port != nullptr && port->IsCPFMode();
    while (!neighbours.empty()) {
        EISISNeighbor& n = *neighbours.front();
        // The last record of the system leaves its node "Down".
        n.statsNode.reset();
        if (threeWayInUse) {
            if (threeWayClv != nullptr && threeWayClv->GetState() == EISISClvP2PThreeWayAdj::kUp) {
                AddToIsisStatList(protocolStats, level == 1 ? kL1Neighbors : kL2Neighbors, -1);
                AddToIsisStatList(protocolStats, level == 1 ? kL1SessionUp : kL2SessionUp, -1);
                AddToIsisStatList(protocolStats, level == 1 ? kL1SessionFlaps : kL2SessionFlaps, 1);
                AddPortNodeCount(level == 1 ? IsisPortStatsNode::kFullL1Neighbors : IsisPortStatsNode::kFullL2Neighbors, -1);
                AddPortNodeCount(level == 1 ? IsisPortStatsNode::kL1SessionsUp : IsisPortStatsNode::kL2SessionsUp, -1);
                AddPortNodeCount(level == 1 ? IsisPortStatsNode::kL1SessionFlaps : IsisPortStatsNode::kL2SessionFlaps, 1);
                if (cpf) {
                    AddToStatistic(kStatFullNeighbors[l], -1);
                    AddToStatistic(kStatSessionsUp[l], -1);
                    AddToStatistic(kStatSessionFlaps[l], 1);
                }
            }
        } else {
            AddToIsisStatList(protocolStats, level == 1 ? kL1Neighbors : kL2Neighbors, -1);
            AddToIsisStatList(protocolStats, level == 1 ? kL1SessionFlaps : kL2SessionFlaps, 1);
            if (n.GetState() == EISISNeighbor::kStateUp) {
                AddPortNodeCount(level == 1 ? IsisPortStatsNode::kFullL1Neighbors : IsisPortStatsNode::kFullL2Neighbors, -1);
                AddPortNodeCount(level == 1 ? IsisPortStatsNode::kL1SessionFlaps : IsisPortStatsNode::kL2SessionFlaps, 1);
                if (cpf) {
                    AddToStatistic(kStatFullNeighbors[l], -1);
                    AddToStatistic(kStatSessionFlaps[l], 1);
                }
            }
        }
        neighbours.pop_front();
    }
    // The records are gone (and have stopped BFD): so are their addresses.
    neighbourIPv4Addresses.clear();
    neighbourIPv6Addresses.clear();
}

// --- the system interface -------------------------------------------------------------

int32_t EISISStateMachine::ListenerKindOfLevel() const
{
    if (GetEmulationMode() == EISISServer::kModeDce || GetEmulationMode() == EISISServer::kModeTrill) {
        return kListenLayer2;
    }
    if (level == 1) return UsesInstanceIdentifiers() ? kListenLevel1Instance : kListenLevel1;
    return UsesInstanceIdentifiers() ? kListenLevel2Instance : kListenLevel2;
}

bool EISISStateMachine::UsesInstanceIdentifiers() const
{
    if (GetEmulationMode() != EISISServer::kModeIsis) return false;
    const EISISRouter* router = FindRouterConfig();
    return router != nullptr && router->IsMultiInstance();
}

void EISISStateMachine::OnInterfaceUp(const std::string& name, uint32_t mtu_, int32_t index, int32_t hardware,
                                      const EmProto_EIPMaskedAddress& address)
{
    if (!address.IsUnset()) {
        OnAddressNotice(address);
        return;
    }
    if (listenerRegistered) {
        if (name == interfaceName && index == ifIndex) return;
        UnregisterListener();
    }
    if (IsTraceOn(EISISTraceLevel::kState)) {
        TraceText(EISISTraceLevel::kState, " Registering Listener\n");
        TraceText(EISISTraceLevel::kState, " Received mtu  = " + std::to_string(mtu_) + " interface name = " + name + "\n");
    }
    const uint8_t mode = static_cast<uint8_t>(GetEmulationMode());
    maxPduSize = mode == EISISServer::kModeDce || mode == EISISServer::kModeTrill ? mtu_ : mtu_ - kLlcLength;
    if (mtu_ > kEthernetPayload && hardware == kHardwarePpp) maxPduSize = kLayer3PduSize;
    interfaceMaxPduSize = maxPduSize;
    interfaceName = name;
    ifIndex = index;
    hardwareType = hardware;
    mtu = mtu_;
    // The own SNPA (ISO 10589 8.4.2): the interface's MAC address on
    // Ethernet, the system id elsewhere.
    if (hardwareType == kHardwareEthernet) {
        localSnpa.FromBlob(interfaceItem.GetMacAddress().GetBlob());
        if (interfaceItem.GetMacAddress().IsZero() && !unsetMacTold) {
            // Without its own SNPA no LAN neighbour's hello can be seen to
            // list this router (ISO 10589 8.4.2.4): said once.
            unsetMacTold = true;
            TraceText(EISISTraceLevel::kError,
                      " The Ethernet interface has no MAC address: its LAN adjacencies cannot come up\n");
        }
    } else if (lsdb != nullptr) {
        localSnpa = lsdb->OwnSystemId();
    }
    disSnpa = localSnpa;
    if (IsTraceOn(EISISTraceLevel::kState)) TraceText(EISISTraceLevel::kState, " Updating MTU to " + std::to_string(maxPduSize) + "\n");

    socket = 0;
    bool registered = false;
    if (port != nullptr) {
        registered = port->RegisterPacketListener(this, &EISISStateMachine::OnReceivedFrame, ListenerKindOfLevel(),
                                                  interfaceName, ifIndex, static_cast<int32_t>(mtu), hardwareType,
                                                  &socket, GetProtocolHandler());
        if (trillDataChannel != nullptr && mode == EISISServer::kModeTrill) {
            registered = port->RegisterPacketListener(this, &EISISStateMachine::OnReceivedTrillData, kListenTrillData,
                                                      interfaceName, ifIndex, static_cast<int32_t>(mtu), hardwareType,
                                                      &trillDataChannel->socket, GetProtocolHandler());
            if (registered) trillDataChannel->Reopened();
        }
    }
    if (!registered) {
        if (services != nullptr && services->TakePromiscuousWarning() && trace != nullptr) {
            trace->TraceWithPrefix(EISISTraceLevel::kError, "",
                                   "Promiscuous Mode is probably Disabled in Layer 1 Settings for the Virtual Port.\n");
            trace->TraceWithPrefix(EISISTraceLevel::kError, "",
                                   "ISIS requires Promiscuous Mode to be Enabled to operate properly with multiple "
                                   "sessions on Virtual Load Modules.\n");
            trace->TraceWithPrefix(EISISTraceLevel::kError, "",
                                   "Please also verify the Promiscuous Mode settings at the Hypervisor / Virtual Switch "
                                   "level in order to avoid mismatched configuration.\n");
        }
        // A refusal leaves the engine unregistered, so that the next link
        // notice asks again.
        return;
    }
    {
        IsisConfigReadLock guard(port);
        EISISRouter* router = FindRouterConfig();
        if (router != nullptr && router->IsNetworkTopologyEnabled() && !srLabelsActive) InstallSimulatedLabels(*router);
    }
    listenerRegistered = true;
}

void EISISStateMachine::OnAddressNotice(const EmProto_EIPMaskedAddress& address)
{
    helloStale = true;
    std::ostringstream text;
    if (address.IsIPv4()) {
        if (lsdb != nullptr) {
            lsdb->SetLinkIpv4Address(address);
        }
        EmProto_EIPv4AddressItem ipv4;
        ipv4.SetEnabled(true);
        ipv4.SetAddress(address);
        ipv4.SetPrefixLength(static_cast<unsigned>(address.GetPrefixLength()));
        interfaceItem.SetIPv4Item(ipv4);
        protocolsSupported.AddProtocol(kNlpidIPv4);
        for (auto& neighbour : neighbours) RegisterNeighbourBfd(*neighbour);
        text << " IPv4Type = " << address.GetFamily() << " IPv4 Address = " << address.ToString()
             << " Prefix = " << address.GetPrefixLength();
        TraceText(EISISTraceLevel::kState, text.str());
    } else if (address.IsIPv6() && address.GetIPv6Scope() == kIPv6ScopeGlobal) {
        if (lsdb != nullptr) {
            lsdb->SetLinkIpv6Address(address);
        }
        EmProto_EIPv6AddressItem ipv6;
        ipv6.SetAddress(address);
        ipv6.SetPrefixLength(static_cast<unsigned>(address.GetPrefixLength()));
        interfaceItem.AddIPv6Item(ipv6);
        ipv6Enabled = true;
        protocolsSupported.AddProtocol(kNlpidIPv6);
        for (auto& neighbour : neighbours) RegisterNeighbourBfd(*neighbour);
        text << " IPv6Scope = " << address.GetIPv6Scope() << " IPv6 Address = " << address.ToString()
             << " Prefix = " << address.GetPrefixLength();
        TraceText(EISISTraceLevel::kState, text.str());
        return;
    } else if (address.IsIPv6()) {
        text << " IPv6Scope = " << address.GetIPv6Scope() << " IPv6 Address = " << address.ToString();
        TraceText(EISISTraceLevel::kState, text.str());
        if (lsdb != nullptr) lsdb->SetOtherLinkIpv6Address(address);
        if (address.GetIPv6Scope() == kIPv6ScopeLinkLocal) {
            // The address the hellos name for IPv6 (RFC 5308 2); a
            // link-local prefix is never advertised (RFC 5308 5).
            ipv6LinkLocal = address;
            return;
        }
    }
    if (lsdb == nullptr) return;
    // The router's LSPs advertise the address for the configured interface.
    IsisConfigReadLock guard(port);
    const EISISServer* server = GetProtocolServer();
    EmProto_EComponentId interfacePath;
    for (unsigned i = 0; i + 1 < componentId.GetLength(); ++i) {
        interfacePath.Append(componentId.GetId(static_cast<int>(i)));
    }
    const EISISInterface* configured = server != nullptr ? server->FindInterface(interfacePath, 2) : nullptr;
    if (configured != nullptr) {
        lsdb->AddInterfaceAddress(systemId, *configured, address, static_cast<uint8_t>(address.GetPrefixLength()));
    }
}

void EISISStateMachine::UnregisterFromPacketLayer()
{
    if (port == nullptr) return;
    port->UnregisterPacketListener(ifIndex, this, ListenerKindOfLevel());
    if (trillDataChannel != nullptr && GetEmulationMode() == EISISServer::kModeTrill) {
        port->UnregisterPacketListener(ifIndex, this, kListenTrillData);
        trillDataChannel->Close();
    }
}

void EISISStateMachine::UnregisterListener()
{
    helloStale = true;
    if (!listenerRegistered) return;
    TraceText(EISISTraceLevel::kState, "Unregistering Listener\n");
    UnregisterFromPacketLayer();
    {
        IsisConfigReadLock guard(port);
        EISISRouter* router = FindRouterConfig();
        if (router != nullptr && router->IsNetworkTopologyEnabled() && srLabelsActive) WithdrawSimulatedLabels(router);
    }
    listenerRegistered = false;
    interfaceName.clear();
}

// --- events and timers ----------------------------------------------------------------

bool EISISStateMachine::ProcessEvent(EStateMachineEvent& event)
{
    if (IsTraceOn(EISISTraceLevel::kDetail)) TraceText(EISISTraceLevel::kDetail, " received event " + std::to_string(event.GetType()) + "\n");
    switch (event.GetType()) {
    case EStateMachineEvent::kStart: Start(); return true;
    case EStateMachineEvent::kStop: Stop(); return true;
    case EStateMachineEvent::kDestroy: return false;
    case kEventCannotHappen:
        TraceText(EISISTraceLevel::kError, "unexpected event " + std::to_string(event.GetType()) + "\n");
        assert(!"event 0x3001 never reaches an IS-IS engine");
        return true;
    default: return true;
    }
}

void EISISStateMachine::StartTimer(EEventIsValidObject*& handle, uint32_t id, int ms, EEventData* data, int32_t flag)
{
    if (lsdb == nullptr) {
        delete data;
        return;
    }
    if (data == nullptr) data = new EEventDataTimer(serial);
    lsdb->StartTimer(handle, id, ms, data, flag);
}

void EISISStateMachine::CancelTimer(EEventIsValidObject*& handle)
{
    if (lsdb != nullptr) {
        lsdb->CancelTimer(handle);
    }
    handle = nullptr;
}

void EISISStateMachine::CancelTimers()
{
    for (EEventIsValidObject** handle : {&helloTimer, &psnpTimer, &mgroupPsnpTimer, &csnpTimer, &spareTimer,
                                         &csnpOnceTimer, &srmTimer, &srmMgroupTimer, &neighbourCheckTimer, &t1Timer}) {
        CancelTimer(*handle);
    }
    neighbourCheckArmed = false;
}

void EISISStateMachine::ForgetDatabase()
{
    CancelTimers();
    CancelTimer(trillDataTimer);
    listed = false;
    lsdb = nullptr;
    protocolStats = nullptr;
}

void EISISStateMachine::ArmHelloTimer(int32_t flag)
{
    // A jittered period (ISO 10589 10.1): between 0.75 and 1 of the hello
    // interval.
    const uint32_t h = static_cast<uint32_t>(levelConfig->GetHelloInterval());
    const uint32_t r = ERandomRange(1000 * h, 0);
    StartTimer(helloTimer, kHelloTimer, static_cast<int>((3000 * h + r) / 4), nullptr, flag);
}

void EISISStateMachine::OnTimer(EStateMachineEvent& event)
{
    const uint32_t id = event.GetValue();
    switch (id) {
    case kHelloTimer: {
        helloTimer = nullptr;
        bool rearm = false;
        {
            IsisConfigReadLock guard(port);
            EISISServer* server = GetProtocolServer();
            const EISISInterface* configured = server != nullptr ? server->FindInterface(componentId, 1) : nullptr;
            rearm = configured != nullptr && !configured->hellosSuspended;
        }
        if (!rearm) return;
        SendHello();
        ArmHelloTimer(0);
        return;
    }
    case kPsnpTimer: psnpTimer = nullptr; OnPsnpTimer(false); return;
    case kMgroupPsnpTimer: mgroupPsnpTimer = nullptr; OnPsnpTimer(true); return;
    case kCsnpTimer: {
        SendCsnps(false);
        const uint32_t c = csnpInterval;
        StartTimer(csnpTimer, kCsnpTimer, static_cast<int>((ERandomRange(c, 0) + 3 * c) / 4), nullptr, 1);
        return;
    }
    case kSpareTimer: spareTimer = nullptr; return;
    case kCsnpOnceTimer:
        csnpOnceTimer = nullptr;
        if (sendCsnpOnTimer) {
            SendCsnps(false);
            if (GetEmulationMode() == EISISServer::kModeDce) SendCsnps(true);
        }
        return;
    case kSrmTimer: srmTimer = nullptr; OnSrmTimer(false); return;
    case kSrmMgroupTimer: srmMgroupTimer = nullptr; OnSrmTimer(true); return;
    case kNeighbourCheckTimer: neighbourCheckTimer = nullptr; CheckDeadNeighbours(); return;
    case kT1Timer: t1Timer = nullptr; OnT1Expiry(); return;
    case kTrillDataTimer: trillDataTimer = nullptr; OnTrillDataTimer(); return;
    default:
        TraceText(EISISTraceLevel::kError, "unexpected timer " + std::to_string(id) + "\n");
        assert(!"a timer the engine never arms");
        return;
    }
}

void EISISStateMachine::ScheduleNeighbourCheck(int32_t expiry)
{
    const int32_t now = EGetTickCount();
    if (neighbourCheckArmed && ETickDiff(expiry, nextNeighbourExpiry) >= 0) return;
    neighbourCheckArmed = true;
    nextNeighbourExpiry = expiry;
    const int32_t wait = ETickDiff(expiry, now);
    StartTimer(neighbourCheckTimer, kNeighbourCheckTimer, wait > 0 ? wait : 0, nullptr, 1);
}

void EISISStateMachine::CheckDeadNeighbours()
{
    TraceText(EISISTraceLevel::kDetail, " Checking for dead neighbors\n");
    const int32_t now = EGetTickCount();
    bool any = false;
    int32_t earliest = 0;
    for (auto it = neighbours.begin(); it != neighbours.end();) {
        EISISNeighbor* n = it->get();
        const int32_t left = ETickDiff(n->expiry, now);
        if (IsTraceOn(EISISTraceLevel::kDetail)) {
            TraceText(EISISTraceLevel::kDetail, "\tNeighbor Expiration Time: " + std::to_string(left) + " ticks\n");
        }
        if (left <= 0) {
            if (IsTraceOn(EISISTraceLevel::kState)) {
                TraceText(EISISTraceLevel::kState, " No hello recieved within " + std::to_string(n->GetHoldingTime()) +
                                           " s (holdtime used).Neighbor will be removed. \n");
            }
            // The DIS that went quiet yields to the next election (ISO
            // 10589 8.4.5).
            if (networkType == kNetworkBroadcast && n->GetSystemId() == disSystemId) disPriority = 0;
            NeighbourList::iterator next;
            if (RemoveNeighbour(n, &next)) {
                it = next;
            } else {
                ++it;
            }
            continue;
        }
        if (!any || ETickDiff(n->expiry, earliest) < 0) earliest = n->expiry;
        any = true;
        ++it;
    }
    if (!any) {
        nextNeighbourExpiry = 0;
        neighbourCheckArmed = false;
        return;
    }
    neighbourCheckArmed = true;
    nextNeighbourExpiry = earliest;
    if (IsTraceOn(EISISTraceLevel::kDetail)) {
        TraceText(EISISTraceLevel::kDetail, " Scheduling check in " + std::to_string(ETickDiff(earliest, now)) + " ticks\n");
    }
    StartTimer(neighbourCheckTimer, kNeighbourCheckTimer, ETickDiff(earliest, now), nullptr, 1);
}

// --- twins -------------------------------------------------------------------------------

void EISISStateMachine::LinkTwin(EISISStateMachine& level1, EISISStateMachine& level2)
{
    level1.twinComponentId = std::make_unique<EmProto_EComponentId>(level2.componentId);
    level2.twinComponentId = std::make_unique<EmProto_EComponentId>(level1.componentId);
    level1.twinLinked = true;
    level2.twinLinked = true;
}

void EISISStateMachine::ReleaseTwinLink()
{
    twinComponentId.reset();
    twinLinked = false;
}

// --- traces and settings ----------------------------------------------------------------------

void EISISStateMachine::WriteTrace(int traceLevel, const char* text)
{
    trace->TraceWithPrefix(traceLevel, tracePrefix, text);
}

EISISServer* EISISStateMachine::GetProtocolServer() const
{
    return port != nullptr ? GetISISServer(port->GetProtocolServer()) : nullptr;
}

EISISRouter* EISISStateMachine::FindRouterConfig() const
{
    EISISServer* server = GetProtocolServer();
    return server != nullptr ? server->FindRouter(IsisRouterPathOf(componentId), 2) : nullptr;
}

uint32_t EISISStateMachine::GetInterfaceLocalId() const { return interfaceLocalId; }

int EISISStateMachine::DatabaseEmulationMode() const { return lsdb != nullptr ? lsdb->EmulationMode() : 0; }

bool EISISStateMachine::UpdateDis(const EIsisRouterId& system, const EIsisRouterId& snpa, int32_t priority)
{
    const bool changed = system != disSystemId;
    if (changed) {
        disSystemId = system;
        disSnpa = snpa;
    }
    disPriority = priority;
    return changed;
}
