/*
 * Joins the parts of one level's IS-IS link-state database into a single object and runs its
 * start-up and teardown. The parts are base classes, and the view functions bind them and some
 * shared members into the bundles the parts work through, so a change made through a view is a
 * change to the database. Construct() copies the configured router into this state, prepares what
 * the emulation mode needs and then has the own LSPs built. The destructor takes back contents,
 * own PDUs and statistics before it lets the circuits go.
 */
#include "eISISLinkStateDB.h"

#include <cstdio>

#include "eISISInterface.h"
#include "eISISNSMMessageHandler.h"
#include "eISISNetworkRangeRecord.h"
#include "eISISProtocol.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISStatistics.h"
#include "eIsisBgpLsView.h"
#include "eIsisContentView.h"
#include "eIsisFloodingView.h"
#include "eIsisLayer2View.h"
#include "eLSProtocolHandler.h"
#include "ePort.h"
#include "eStatList.h"
#include "eTrace.h"

namespace {

// Graceful-restart modes of the router.
constexpr int32_t kRestarting = 1;
constexpr int32_t kStarting = 2;
// The first ECT algorithm of IEEE 802.1aq (00-80-C2 and index 01).
constexpr uint32_t kFirstEctAlgorithm = 0x0080C201;
// Per-level statistic of the learned layer-2 nodes in the engines.
constexpr int kEngineStatLearnedNodes = 32;
// The same count in the handler's statistics list, under that list's own index; the destructor
// withdraws it from both places.
constexpr int32_t kStatLearnedNodes = 10;

}  // namespace

// The parts receive a reference to a database that is still under construction, so work that needs
// several of them at once waits for Construct() in the body.
EISISLinkStateDB::EISISLinkStateDB(ELSProtocolHandler* handler_, EPort* port_, void* handlerEntry_,
                                   EmProto_EStatList* statList_, EmProto_ETrace* logger_,
                                   OvOSSendRecvThread* sendRecvThread_, const std::vector<unsigned>& componentId_,
                                   int level_)
    : EIsisDatabaseState(handler_, port_, handlerEntry_, statList_, sendRecvThread_, componentId_, level_),
      EIsisStoredLsps(*this),
      EIsisRestartProcess(*this),
      EIsisDatabaseTraces(*this, logger_),
      EIsisEventDispatch(*this),
      EIsisOwnLspAssembly(*this),
      EIsisSimulatedTopologies(*this),
      EIsisLayer2Content(*this),
      EIsisBgpLsReports(*this),
      EIsisNetworkRanges(*this),
      EIsisRouteRanges(*this),
      EIsisCustomTlvs(*this),
      EIsisNeighbours(*this),
      EIsisSrv6Items(*this),
      EIsisInterfaceAddresses(*this),
      EIsisConfiguredContent(*this),
      EIsisOwnPdus(*this),
      EIsisSnps(*this),
      EIsisReception(*this),
      EIsisLearnedLabels(*this),
      EIsisOperations(*this),
      EIsisCircuits(*this)
{
    flexAlgoAppsCursor = pendingFlexAlgoApps.end();
    Construct();
}

EIsisDatabaseCore DatabaseCoreOf(EISISLinkStateDB& database)
{
    // Designated initialisers must follow the order in which the struct declares its members.
    // `database` converts to whichever base class the member asks for.
    return EIsisDatabaseCore{.store = database,
                             .traces = database,
                             .events = database,
                             .handler = database.handler,
                             .settings = database,
                             .level = database.level,
                             .emulationMode = database.emulationMode,
                             .ownSystemId = database.ownSystemId,
                             .circuits = database,
                             .state = database,
                             .srv6 = database};
}

// A view is the core and then its own members in their order; the
// database is each of its parts, so `database` binds the member of a part
// to that part.
EIsisLayer2View Layer2ViewOf(EISISLinkStateDB& database)
{
    // These initialisers go by position. Because `database` converts to each part type, swapping
    // two part members in the view can still compile; only the named members, such as spbInstance,
    // pin their places.
    return EIsisLayer2View{DatabaseCoreOf(database),
                           database,
                           database,
                           database.spbInstance,
                           database.spbPortData,
                           database.spbEctAlgorithms,
                           database,
                           database,
                           database,
                           database,
                           database,
                           database};
}

EIsisBgpLsView BgpLsViewOf(EISISLinkStateDB& database)
{
    return EIsisBgpLsView{DatabaseCoreOf(database), database.spbInstance, database, database, database};
}

EIsisFloodingView FloodingViewOf(EISISLinkStateDB& database)
{
    return EIsisFloodingView{DatabaseCoreOf(database),
                             database,
                             database,
                             database,
                             database.componentId,
                             database,
                             database,
                             database,
                             database,
                             database,
                             database,
                             database};
}

// The own-LSP assembly builds this view once and keeps it until its destructor. It therefore
// relies on spbInstance being bound to the database's own pointer: DestroySpbInstance() clears
// that pointer through the view.
EIsisContentView ContentViewOf(EISISLinkStateDB& database)
{
    return EIsisContentView{DatabaseCoreOf(database),
                            database,
                            database,
                            database.componentId,
                            database.spbInstance,
                            database,
                            database,
                            database,
                            database,
                            database,
                            database,
                            database,
                            database,
                            database,
                            database,
                            database,
                            database,
                            database};
}

// The order of steps matters. The settings come first because the restart check reads them, the
// system id precedes the trace name and the statistics node that are made from it, and the
// emulation mode must be known before the layer-2 state and the own LSPs are built.
void EISISLinkStateDB::Construct()
{
    EISISServer* server = GetServer();
    EISISRouter* router = server != nullptr ? server->FindRouter(GetRouterPath(), 2) : nullptr;
    // The creator builds databases only for configured routers; without one
    // the database keeps its defaults and originates nothing.
    if (router == nullptr) {
        BuildTraceName();
        return;
    }
    CopyRouterSettings(*router);
    if (gracefulRestart && (restartMode == kRestarting || restartMode == kStarting)) {
        StartRestartTimers();
    }
    ownSystemId.FromBlob(router->GetSystemId());
    BuildTraceName();
    // server cannot be null here, since a null server leaves router null and returns above.
    emulationMode = server->GetEmulationMode();
    // The router's node of the level lives while the port's IS-IS node
    // does; without it the counts go to the handler's list and the engines
    // only.
    routerStatsEnabled = false;
    if (port != nullptr && IsisPortStatsNode::ForPort(port->GetPortNumber()).IsEnabled()) {
        routerStatsNode = &IsisRouterStatsNode::ForRouter(level, port->GetPortNumber(), ownSystemId.ToHexString());
        routerStatsEnabled = routerStatsNode->HasNode();
    }
    BuildLayer2State(*router);
    RebuildOwnLsps(router);
    // Built after the LSPs because in mode 1 CleanupConfiguredLsps() discards the own MGROUP PDUs
    // as well; an LSP cleanup run later would take them along.
    if (emulationMode == 1) {
        BuildOwnMgroupPdus(router);
    }
}

// Copies the router's values first and those of its first interface second. The adjacency-SID
// settings and the fallback for an empty authentication key come from that interface alone, so
// later interfaces have no influence on them.
void EISISLinkStateDB::CopyRouterSettings(EISISRouter& router)
{
    teEnabled = router.IsTEEnabled();
    wideMetrics = router.IsWideMetricInUse();
    teRouterId = router.GetTeRouterId();
    storeHeadersOnly = router.GetReceivedLspOption();
    attachedBit = router.GetAttachedBit();
    partitionRepairBit = router.GetPartitionRepairBit();
    overloadBit = router.GetOverloadBit();
    lspLifetime = static_cast<int32_t>(router.GetLspLifetime());
    lspRefreshInterval = static_cast<int32_t>(router.GetLspRefreshInterval());
    routerIsType = router.GetIsType();
    // Zero keeps the default size. Copied as it is, it would make AddClvToLsp() refuse every CLV,
    // since no fragment fits a limit of 0.
    if (router.GetLspMaxSize() != 0) {
        maxLspSize = static_cast<int32_t>(router.GetLspMaxSize());
    }
    teRouterIdRoute = router.GetTeRouterIdPrefix();
    l1AuthType = router.GetLevel1AuthType();
    l2AuthType = router.GetLevel2AuthType();
    l1AuthKey = router.GetLevel1Password();
    l2AuthKey = router.GetLevel2Password();
    multiTopologyEnabled = router.IsMultiTopologyEnabled();
    maxAreaAddresses = static_cast<uint8_t>(router.GetMaxAreaAddresses());
    gracefulRestart = router.GetGracefulRestart();
    restartMode = router.GetRestartMode();

    const ELSInterfaceList& list = router.GetInterfaceList();
    const EISISInterface* first = nullptr;
    // Stops at the first entry that really is an EISISInterface; the cast yields null for entries
    // of other types, which are passed over.
    for (auto it = list.Begin(); it != list.End() && first == nullptr; ++it) {
        first = dynamic_cast<const EISISInterface*>(list.GetItem(it));
    }
    srEnabled = router.IsSrEnabled();
    srAlgorithms = router.GetSrAlgorithms();
    srAlgorithmCount = static_cast<uint32_t>(srAlgorithms.size());
    srAlgorithmBytes.assign(srAlgorithms.begin(), srAlgorithms.end());
    srv6Enabled = router.IsSrv6Enabled();
    SetLayer2RouterSettings(router);
    if (srEnabled) AddSrCapabilitySubClvs(routerCapability, router, 0);
    // Without an interface the SR capabilities added above still stand, while the adjacency-SID
    // fields keep their defaults and an empty key stays empty.
    if (first == nullptr) {
        return;
    }
    first->GetComponentId(firstInterfaceId);
    firstInterfaceNetworkType = first->GetNetworkType();
    adjSidEnabled = first->adjSidEnabled;
    adjSidValue = first->adjSid;
    adjSidBFlag = first->adjSidBFlag;
    adjSidVFlag = first->adjSidVFlag;
    adjSidLFlag = first->adjSidLFlag;
    adjSidSFlag = first->adjSidSFlag;
    adjSidPFlag = first->adjSidPFlag;
    // The weight is a single octet in the Adj-SID sub-TLV, so only the low 8 bits are kept: 300
    // becomes 44.
    adjSidWeight = first->adjSidWeight & 0xFF;
    adjSidFFlagOverride = first->adjSidFFlagEnable;
    adjSidFFlagValue = first->adjSidFFlag;
    // Without a configured key, clear-text and HMAC-MD5 authentication use
    // the first interface's address as the key of the level.
    const std::string address = first->GetIPAddress().ToString();
    if ((l1AuthType == 1 || l1AuthType == 2) && l1AuthKey.empty()) {
        l1AuthKey = address;
    }
    if ((l2AuthType == 1 || l2AuthType == 2) && l2AuthKey.empty()) {
        l2AuthKey = address;
    }
}

// The name holds a copy of the system id's text, so it has to be built again after ownSystemId
// changes. Construct() calls this only once the id is set, except when there is no router.
void EISISLinkStateDB::BuildTraceName()
{
    traceName = "LSDB L" + std::to_string(level) + " on " + ownSystemId.ToHexString() + ":";
    // TraceClvChange() and TraceLspEvent() log at this level, and return before formatting any
    // text when it is switched off.
    traceLevel = 7;
}

// Mode 0 has no layer-2 state. Mode 1 needs the per-VLAN table and mode 2 the ECT algorithms
// before their ranges are added; mode 3 adds its ranges directly.
void EISISLinkStateDB::BuildLayer2State(EISISRouter& router)
{
    if (emulationMode == 0) {
        return;
    }
    if (emulationMode == 1) {
        // make_unique zeroes the array, so each VLAN starts with a null record. Users such as
        // RemoveVlanNeighborClv() test for that null.
        perVlanRecords = std::make_unique<DCETopologyState*[]>(kVlanCount);
        CleanupConfiguredMgroupPdus();
    } else if (emulationMode == 2) {
        for (uint32_t i = 0; i < spbEctAlgorithms.size(); ++i) {
            // Entry 0 gets 0x0080C201, entry 1 0x0080C202 and entry 15 0x0080C210. Only the last
            // octet may count up: an entry 255 would carry into the OUI.
            spbEctAlgorithms[i] = kFirstEctAlgorithm + i;
        }
    }
    AddConfiguredTopologyRanges(router, ownSystemId);
}

// Drops the collected topology ids and adds the enabled ranges anew. Mode 2 reads the router's SPB
// list; modes 1 and 3 share the L2 list and differ only in the call that adds a range. Null and
// disabled ranges are skipped, and mode 0 ends with no ids.
void EISISLinkStateDB::AddConfiguredTopologyRanges(EISISRouter& router, const EIsisRouterId& systemId)
{
    topologyIds.clear();
    if (emulationMode == 2) {
        auto& ranges = router.GetSPBTopologyRanges();
        for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
            EISISSPBTopologyRanges* range = ranges.GetItem(it);
            if (range != nullptr && range->GetEnabled()) AddSPBTopologyRange(systemId, *range);
        }
        return;
    }
    if (emulationMode != 1 && emulationMode != 3) {
        return;
    }
    auto& ranges = router.GetL2TopologyRanges();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        EISISL2TopologyRanges* range = ranges.GetItem(it);
        if (range == nullptr || !range->IsEnabled()) continue;
        if (emulationMode == 1) {
            // Pseudonode number 0 stands for the router itself, so the range is originated by the
            // router and not by a LAN's pseudonode.
            AddDCETopologyRange(EIsisPseudonodeId(systemId, 0), *range, false);
        } else {
            AddTRILLTopology(systemId, *range);
        }
    }
}

// Contents and counts are withdrawn while the circuits still exist, since the engines' statistics
// are corrected too. The base classes are destroyed only after this body, so their members remain
// usable throughout.
EISISLinkStateDB::~EISISLinkStateDB()
{
    ClearSimulatedTopologies();
    ForgetCustomTlvs();
    const bool withdrawNodes = emulationMode == 1 || emulationMode == 3;
    if (emulationMode != 0) {
        ReleaseProcessedContents();
    }
    if (withdrawNodes && nicknameCount != 0) {
        if (statList != nullptr) {
            statList->DecrementStat(kStatLearnedNodes, nicknameCount);
        }
        AddToCircuitStatistics(kEngineStatLearnedNodes, -nicknameCount);
    }
    // In each mode the store is emptied before the own fragments are freed, so
    // CleanupConfiguredLsps() has no store entries left to search for or erase one by one.
    switch (emulationMode) {
        case 1:
            lspStore.lspList.clear();
            lspStore.mgroupPduList.clear();
            CleanupConfiguredMgroupPdus();
            CleanupConfiguredLsps();
            mtClvHandles.clear();
            ClearDCETopologies();
            break;
        case 2:
            lspStore.lspList.clear();
            CleanupConfiguredLsps();
            // Must follow CleanupConfiguredLsps(), which releases the circuit records held in the
            // instance and skips them once the pointer is null.
            DestroySpbInstance();
            break;
        case 3:
            lspStore.lspList.clear();
            CleanupConfiguredLsps();
            DestroyTRILLState();
            break;
        default:
            lspStore.lspList.clear();
            CleanupConfiguredLsps();
            break;
    }
    // CleanupConfiguredLsps() has already taken the own LSPs out of the count and the statistics.
    // With 12 LSPs of which 4 are own, lspCount is 8 here and only those 8 are withdrawn.
    if (countLspsInStatistics) {
        if (lspCount != 0) {
            UpdateLspStatistics(-lspCount);
        }
        if (mgroupPduCount != 0) {
            UpdateLspStatistics(-mgroupPduCount);
        }
    }
    lspCount = 0;
    mgroupPduCount = 0;
    // The ranges' handles went with the fragments that held them.
    for (NetworkRangeRecord* record : networkRangeRecords) delete record;
    networkRangeRecords.clear();
    ReleaseEngines();
}

void EISISLinkStateDB::ReleaseEngines()
{
    ReleaseCircuits();
}

// Passes the answer on to the NSM handler. Without a handler the answer is dropped silently, and
// only the low 8 bits of type are sent.
void EISISLinkStateDB::SendSRLabelResponseMsg(int32_t requestId, const EmProto_EIPMaskedAddress& prefix, uint32_t label,
                                              bool found, uint32_t type)
{
    if (EISISNSMMessageHandler* nsm = GetNsmMessageHandler()) {
        nsm->SendSRLabelResponseMsg(requestId, prefix, label, found, static_cast<uint8_t>(type));
    }
}

// Empties the processed contents under the database lock, held for the whole walk, so
// UpdateGroupStatistics() also runs with it held. Only modes 1 and 3 correct group statistics, and
// an entry without a PDU is erased without touching them.
void EISISLinkStateDB::ReleaseProcessedContents()
{
    lsdbLock.Lock();
    for (auto it = processedLspContents.begin(); it != processedLspContents.end();) {
        const EISISBaseLinkState* pdu = it->second.pdu.Get();
        if (pdu != nullptr && (emulationMode == 1 || emulationMode == 3)) {
            UpdateGroupStatistics(*pdu, 2);
        }
        // erase() returns the next entry, which is why the loop header has no increment; advancing
        // the erased iterator would be undefined.
        it = processedLspContents.erase(it);
    }
    lsdbLock.Unlock();
}
