// Configuration changes and event-service requests applied to the router's
// own LSPs: the rebuild from the router's configuration, additions and
// removals by component path, the event-service operations and the
// acknowledgement of requests.
#include <algorithm>

#include "eArchive.h"
#include "eEngineEventData.h"
#include "eISISBierSubDomain.h"
#include "eISISEngineShared.h"
#include "eISISFlexAlgo.h"
#include "eISISClvBier.h"
#include "eISISClvSid.h"
#include "eISISClvTE.h"
#include "eISISInterface.h"
#include "eISISInterfaceAddressRecord.h"
#include "eIsisCircuits.h"
#include "eIsisConfiguredContent.h"
#include "eIsisCustomTlvs.h"
#include "eIsisCircuitRecords.h"
#include "eIsisContentRecords.h"
#include "eIsisDatabaseState.h"
#include "eIsisContentView.h"
#include "eIsisInterfaceAddresses.h"
#include "eIsisNeighbours.h"
#include "eIsisNetworkRanges.h"
#include "eIsisOperations.h"
#include "eIsisOwnPdus.h"
#include "eIsisRouteRanges.h"
#include "eIsisSimulatedTopologies.h"
#include "eIsisSrv6Items.h"
#include "eIsisClvHandle.h"
#include "eISISRouteRange.h"
#include "eISISRouter.h"
#include "eISISSPBISidRanges.h"
#include "eISISSRMappingServer.h"
#include "eISISServer.h"
#include "eLSProtocolHandler.h"
#include "ePort.h"
#include "eValuePair.h"

namespace {

// The NLPIDs of the protocols a layer-3 router routes (ISO 9577): IPv4,
// CLNP... as RFC 1195 5.1 lists them for an integrated router, and IPv6
// (RFC 5308 3).
constexpr uint8_t kNlpidIpv4 = 0xCC;
constexpr uint8_t kNlpidClnp = 0x81;
constexpr uint8_t kNlpidIpv6 = 0x8E;
// RFC 5120 7.1: a multi-topology CLV lists at most 127 topologies.
constexpr unsigned kTopologiesPerClv = 127;

// The order is tied to the numeric result codes: ResultText reads entry code - 1, so code 1 gives
// "Success" and code 15 the last entry. A text inserted in the middle would shift the answers of
// the codes after it.
const char* const kResultTexts[] = {
    "Success",
    "Router Not Found\n",
    "Interface Not Found\n",
    "Route Range Not Found\n",
    "Network Range Not Found\n",
    "No Route to Withdraw\n",
    "No Route to Readvertise\n",
    "Hello already paused\n",
    "Hello already running\n",
    "Overload bit set to desired\n",
    "Internal Error!\n",
    "Route Range Not Enabled\n",
    "IPv6 route not included for MT\n",
    "Network Range Not Enabled\n",
    "Graceful Restart Not Enabled\n",
};

// Reads the first four octets in network order: 0A 00 00 01 becomes 0x0A000001. A blob shorter
// than four octets gives 0, which a caller cannot tell from an all-zero address.
uint32_t Ipv4OfBlob(const EmProto_EBlob& blob)
{
    uint32_t value = 0;
    if (blob.GetSize() < 4) return 0;
    for (unsigned i = 0; i < 4; ++i) value = value << 8 | blob.GetData()[i];
    return value;
}

// The inverse of Ipv4OfBlob. The octets are cut out by shifts, so the result does not depend on
// the byte order of the host.
EmProto_EIPAddress AddressOfIpv4(uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

// A null router gives a default id, which lets callers pass the result of OwnerRouterOf without
// testing it.
EIsisRouterId SystemIdOfRouter(const EISISRouter* router)
{
    EIsisRouterId id;
    if (router != nullptr) id.FromBlob(router->GetSystemId());
    return id;
}

// The parent is known only by its base type; if it is not a router, the cast gives null.
template <class Item>
const EISISRouter* OwnerRouterOf(const Item& item)
{
    return dynamic_cast<const EISISRouter*>(item.GetParent());
}

// The path of an item of a router's list: the router's path, the list
// index, the item's local id.
template <class Item>
EmProto_EComponentId RouterItemPath(const Item& item, uint32_t listIndex)
{
    // A router path of three ids becomes one of five, with the list index in the next-to-last
    // place where ClassifyConfigurationPath looks for it. The result has to equal the path the
    // configuration uses for the item, because the handle tables are keyed by it and a later
    // removal brings only the path.
    EmProto_EComponentId path;
    item.GetRouterPath(path);
    path.Append(listIndex);
    path.Append(item.GetLocalId());
    return path;
}

}  // namespace

// Codes outside 1 to 15 give null, which AcknowledgeRequest neither traces nor dereferences but
// sends as an empty text.
const char* EIsisEventDispatch::ResultText(int result)
{
    if (result < 1 || result > static_cast<int>(std::size(kResultTexts))) return nullptr;
    return kResultTexts[result - 1];
}

// --- the classification of configuration paths ---------------------------------------------------

EIsisEventDispatch::ConfigurationKind EIsisEventDispatch::ClassifyConfigurationPath(const EmProto_EComponentId& path)
{
    // The kind follows from the depth of the path and its next-to-last id, the list index; the
    // last id only numbers the item. The path 1.1.1.2.7 has five ids and list 2, so it is a route
    // range. The depth matters because lists reuse numbers: list 1 is an interface at five ids but
    // a topology node at seven.
    const unsigned length = path.GetLength();
    // The length is unsigned, so without this test length - 2 would wrap around for a path of
    // fewer than two ids.
    if (length < 2) return kKindNone;
    const uint32_t list = path.GetId(static_cast<int>(length - 2));
    if (length == 5) {
        switch (list) {
        case 1: return kKindInterface;
        case 2: return kKindRouteRange;
        case 10: return kKindNetworkRange;
        case 11: return kKindMulticastMacRange;
        case 12: return kKindUnicastMacRange;
        case 33: return kKindIpv4GroupRange;
        case 34: return kKindIpv6GroupRange;
        case 43: return kKindL2NetworkRange;
        case 44: return kKindNetworkTopology;
        case 61: return kKindL2TopologyRange;
        case 66: return kKindSpbmNetworkRange;
        case 68: return kKindCustomTlv;
        case 74: return kKindIpv4MappingServer;
        case 75: return kKindIpv6MappingServer;
        case 76: return kKindBierSubDomain;
        case 77: return kKindSrv6Locator;
        case 78: return kKindFlexAlgorithm;
        default: return kKindNone;
        }
    }
    if (length == 7) {
        switch (list) {
        case 1: return kKindTopologyNode;
        case 2: return kKindRouterLink;
        case 4: return kKindInterestedVlanRange;
        case 14: return kKindSrv6EndSid;
        case 19: return kKindSrv6AdjSid;
        case 20: return kKindInterfaceFlexAlgoApps;
        default: return kKindNone;
        }
    }
    if (length == 9) {
        if (list == 6) return kKindSpbIsidRange;
        // At nine ids the list index alone is not enough. Place 5 is where a path of seven ids
        // carries its list, so 1 there says that the parent is a topology node, and 9 at place 7
        // selects its links: 1.1.1.44.3.1.2.9.4 is link 4 of node 2.
        if (path.GetId(5) == 1 && path.GetId(7) == 9) return kKindNodeLink;
    }
    return kKindNone;
}

// --- the rebuild ----------------------------------------------------------------------------------

EIsisConfiguredContent::~EIsisConfiguredContent()
{
    // View() creates the object on demand, so it is still null here if nothing asked for it;
    // deleting null does nothing.
    delete m_view;
}

// Built on the first call and kept until the destructor frees it, so that placing many CLVs one
// after the other does not build a view for each.
const EIsisContentView& EIsisConfiguredContent::View() const
{
    if (m_view == nullptr) m_view = new EIsisContentView(ContentViewOf(db));
    return *m_view;
}

void EIsisConfiguredContent::PlaceOwnClv(const EISISClvPtr& clv)
{
    const EIsisContentView& view = View();
    PlaceClvOf(view.ownSystemId, clv);
}

// Pseudonode number 0 addresses the LSPs of the router itself and not those of a LAN. No table
// here records the handle, so a CLV placed this way cannot be looked up and withdrawn by component
// path later; items that need that go through PlaceTableClv.
void EIsisConfiguredContent::PlaceClvOf(const EIsisRouterId& systemId, const EISISClvPtr& clv)
{
    const EIsisContentView& view = View();
    auto* handle = new EIsisClvHandle;
    // When the CLV found no place, nobody else has taken the handle and it is freed here.
    if (!view.assembly.AddClvToLsp(EIsisPseudonodeId(systemId, 0), handle, clv, false)) delete handle;
}

// Fills one CLV with addresses until it refuses one, places it and goes on with a new one. If a
// CLV had room for ten addresses, twelve would go out as a CLV of ten and a CLV of two.
void EIsisConfiguredContent::AddAreaAddressClvs(const EISISRouter& router)
{
    const EIsisContentView view = ContentViewOf(db);
    const EISISAreaAddressList& list = router.GetAreaAddressList();
    std::unique_ptr<EISISClvAreaAddresses> clv;
    // Places the CLV and leaves clv null through the move. The CLV is also kept in configuredClvs,
    // and it is that shared object, not a second one, that goes into the LSP.
    auto place = [&] {
        view.contentRecords.configuredClvs.push_back(ShareClv(std::move(clv)));
        PlaceOwnClv(view.contentRecords.configuredClvs.back());
    };
    for (auto it = list.Begin(); it != list.End(); ++it) {
        if (!clv) clv = std::make_unique<EISISClvAreaAddresses>();
        if (clv->AddAreaAddress(*it)) continue;
        place();
        // The address that did not fit has not been stored yet, so it has to be added again to the
        // new CLV.
        clv = std::make_unique<EISISClvAreaAddresses>();
        clv->AddAreaAddress(*it);
    }
    // The last CLV has not been refused anything and is still waiting. With an empty address list
    // clv was never created and nothing is placed.
    if (clv) place();
}

// The router's own topology list comes first. Once multi-topology is enabled on the router, the
// database setting is not consulted, even if none of the listed topologies is enabled and no CLV
// results.
void EIsisConfiguredContent::AddMultiTopologyClvs(const EISISRouter& router)
{
    const EIsisContentView view = ContentViewOf(db);
    if (router.IsMultiTopologyEnabled()) {
        std::unique_ptr<EISISClvMultiTopology> clv;
        for (const EISISRouter::TopologyEntry& entry : router.GetMultiTopologies()) {
            if (!entry.enabled) continue;
            if (!clv) clv = std::make_unique<EISISClvMultiTopology>();
            clv->AddTopologyId(entry.mtId);
            // A full CLV is placed at once, and the move leaves clv null so that the next enabled
            // topology starts another. With 130 enabled topologies one CLV takes 127 and the next
            // takes 3.
            if (clv->GetCount() == kTopologiesPerClv) PlaceOwnClv(ShareClv(std::move(clv)));
        }
        // If the count ended exactly at the limit, clv is null here and no empty CLV follows the
        // full one.
        if (clv && clv->GetCount() != 0) PlaceOwnClv(ShareClv(std::move(clv)));
        return;
    }
    if (!view.settings.multiTopologyEnabled) return;
    auto clv = std::make_unique<EISISClvMultiTopology>();
    // Without a list of its own the router announces the standard topology, 0, and the IPv6
    // topology, 2, which is also the number the multi-topology IPv6 CLVs in this class carry.
    clv->AddTopologyId(0);
    clv->AddTopologyId(2);
    PlaceOwnClv(ShareClv(std::move(clv)));
}

// Segment routing over MPLS takes precedence over SRv6: with srEnabled set, both ways out of the
// first block return before the SRv6 part. In either case the router capability CLV goes ahead of
// the node prefix.
void EIsisConfiguredContent::AddSegmentRoutingClvs(const EISISRouter& router)
{
    const EIsisContentView view = ContentViewOf(db);
    if (view.settings.srEnabled) {
        PlaceOwnClv(EISISClvPtr(BuildRouterCapabilityClv(router)));
        // The capability has been placed by now, but a node prefix is announced only if MPLS is on
        // for at least one address family.
        if (!router.GetSrMplsIpv4() && !router.GetSrMplsIpv6()) return;
        // The node prefix with its node SID (RFC 8667 2.1).
        EISISClvExIPERI::RouteData route;
        route.metric = 10;
        route.upDown = router.GetNodePrefixDownFlag() != 0;
        // The length is limited before it is narrowed to one octet; unlimited, 256 would turn into
        // 0 and announce a default route.
        route.SetPrefix(AddressOfIpv4(Ipv4OfBlob(router.GetNodePrefix())),
                        static_cast<uint8_t>(std::min<uint32_t>(router.GetNodePrefixLength(), 32)));
        if (router.IsNodeSidEnabled()) {
            auto sid = std::make_unique<EISISSubClvPrefixIPv4Sid>();
            EISISPrefixSidValue& value = sid->value;
            value.flags = static_cast<uint8_t>(
                (router.GetNodeSidRFlag() ? EISISPrefixSidValue::kR : 0) |
                (router.GetNodeSidNFlag() ? EISISPrefixSidValue::kN : 0) |
                (router.GetNodeSidPFlag() ? EISISPrefixSidValue::kP : 0) |
                (router.GetNodeSidEFlag() ? EISISPrefixSidValue::kE : 0) |
                (router.GetNodeSidVFlag() ? EISISPrefixSidValue::kV : 0) |
                (router.GetNodeSidLFlag() ? EISISPrefixSidValue::kL : 0));
            // A prefix SID names a single algorithm: the first of the configured ones, or 0 if
            // there is none.
            value.algorithm = static_cast<uint8_t>(view.settings.srAlgorithms.empty() ? 0 : view.settings.srAlgorithms.front());
            const bool label = router.GetNodeSidVFlag();
            // With the V flag the value is a label, cut to its 20 bits and sent in 3 octets:
            // 0x123456 becomes 0x23456. Without it the value is an index and keeps its full width
            // in 4 octets. The value and valueLength have to follow the same choice.
            value.sid = label ? router.GetNodeSidValue() & 0xFFFFF : router.GetNodeSidValue();
            value.valueLength = label ? 3 : 4;
            route.AddSubClv(std::move(sid));
        }
        auto clv = std::make_unique<EISISClvExIPERI>();
        clv->AddRoute(route);
        PlaceOwnClv(ShareClv(std::move(clv)));
        return;
    }
    if (!view.settings.srv6Enabled) return;
    PlaceOwnClv(EISISClvPtr(BuildRouterCapabilityClv(router)));
    // The SRv6 node prefix, with the N flag of RFC 7794 2.1.
    EISISClvIPv6Reachability::RouteData route;
    route.metric = 10;
    // Limited to 128 before the narrowing, for the same reason as the IPv4 node prefix above.
    route.SetPrefix(router.GetSrv6NodePrefix(),
                    static_cast<uint8_t>(std::min<uint32_t>(router.GetSrv6NodePrefixLength(), 128)));
    auto flags = std::make_unique<EISISSubClvIPv6ExtendedReachabilityAttrFlags>();
    flags->flags = 0x20;
    route.AddSubClv(std::move(flags));
    view.srv6.PlaceIpv6Prefix(router, route, view.ownSystemId, true);
}

// Puts the router's layer-3 configuration into its LSPs, from the supported protocols to the
// custom topologies. RebuildOwnLsps calls it after the cleanup and only in emulation mode 0;
// called on top of existing contents it would place the CLVs a second time.
void EIsisConfiguredContent::AddLayer3Contents(EISISRouter& router)
{
    const EIsisContentView view = ContentViewOf(db);
    const EIsisRouterId systemId = SystemIdOfRouter(&router);
    auto protocols = std::make_unique<EISISClvProtocolSupported>();
    protocols->AddProtocol(kNlpidIpv4);
    protocols->AddProtocol(kNlpidClnp);
    protocols->AddProtocol(kNlpidIpv6);
    PlaceOwnClv(ShareClv(std::move(protocols)));
    AddMultiTopologyClvs(router);
    if (view.settings.teEnabled) {
        // The value serves twice: as the TE router id itself and, if the setting asks for it, as
        // the prefix announced below, so the two cannot differ.
        const uint32_t teId = Ipv4OfBlob(router.GetTeRouterId());
        PlaceOwnClv(ShareClv(std::make_unique<EISISClvTERouterId>(teId)));
        if (view.settings.teRouterIdRoute) {
            // The TE router id is reachable (RFC 5305 4.3): a /32 prefix.
            auto clv = std::make_unique<EISISClvExIPERI>();
            EISISClvExIPERI::RouteData route;
            route.SetPrefix(AddressOfIpv4(teId), 32);
            clv->AddRoute(route);
            PlaceOwnClv(ShareClv(std::move(clv)));
        }
    }
    if (router.IsIpv6TeRouterIdEnabled()) {
        PlaceOwnClv(ShareClv(std::make_unique<EISISClvIPv6TERouterId>(router.GetIpv6TeRouterId())));
    }
    AddSegmentRoutingClvs(router);
    if (router.IsHostNameEnabled() && !router.GetHostName().empty()) {
        auto name = std::make_unique<EISISClvDynamicHostName>();
        name->SetHostName(router.GetHostName());
        PlaceOwnClv(ShareClv(std::move(name)));
        view.traces.LogText(6, "Adding host name " + router.GetHostName() + " in LSP\n");
    }
    // In CPF mode the interface addresses come from the engines and not from the configuration.
    // RebuildOwnLsps saves them before the cleanup and puts them back itself, so the configured
    // interfaces are skipped here.
    if (view.state.port == nullptr || !view.state.port->IsCPFMode()) {
        const ELSInterfaceList& interfaces = router.GetInterfaceList();
        for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
            view.interfaceAddresses.AddConnectedInterface(systemId, interfaces.GetItem(it));
        }
    }
    const ELSRouteRangeList& ranges = router.GetRouteRangeList();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        // The list is typed for link-state protocols in general, so an entry that is not an IS-IS
        // route range is passed over.
        if (const auto* range = dynamic_cast<const EISISRouteRange*>(ranges.GetItem(it))) {
            // No client request stands behind a rebuild, hence the sequence number 0.
            view.routeRanges.AddRouteRange(systemId, *range, 0, false);
        }
    }
    view.networkRanges.AddRouterNetworkRanges(router);
    view.topologies.AddRouterCustomTopologies(router);
}

// Works in three steps: save what did not come from the configuration, clean the LSPs, then fill
// them from the configuration and add the saved parts again. Anything else that puts running state
// into the own LSPs needs a save and a put-back here, or a rebuild loses it. A null router leaves
// the LSPs untouched.
void EIsisConfiguredContent::RebuildOwnLsps(EISISRouter* router)
{
    const EIsisContentView view = ContentViewOf(db);
    if (router == nullptr) return;
    // What the running adjacencies and the engines put in the LSPs is not
    // configuration: it is taken before the cleanup and put back after.
    struct HeldNeighbour {
        // Borrowed from the circuit list, so nothing between the save and the put-back may remove
        // an engine.
        EISISStateMachine* engine;
        EIsisPseudonodeId neighbour;
        unsigned topology;
    };
    std::vector<HeldNeighbour> neighbours;
    if (view.emulationMode == 0) {
        // Index 0 walks the standard records and index 1 the multi-topology ones. It is saved with
        // the neighbour because AddISNeighbor needs it again as the topology.
        for (unsigned index : {0u, 1u}) {
            for (const CircuitNeighborRecord* record : index == 0 ? view.circuitRecords.circuits : view.circuitRecords.mtCircuits) {
                // A record whose engine is no longer listed is not saved, so its adjacency
                // disappears from the LSPs with the cleanup.
                if (EISISStateMachine* engine = view.circuits.CircuitOf(*record)) {
                    neighbours.push_back({engine, record->neighborId, index});
                }
            }
        }
    }
    struct HeldAddress {
        EmProto_EComponentId key;
        EmProto_EIPAddress address;
        uint8_t prefixLength;
    };
    std::vector<HeldAddress> engineAddresses;
    const bool cpf = view.state.port != nullptr && view.state.port->IsCPFMode();
    if (cpf) {
        for (const InterfaceAddressRecord* record : view.circuitRecords.interfaceAddressEntries) {
            for (const InterfaceAddressItem* item : record->items) {
                // Key, address and length are copied, so the put-back does not depend on the
                // records surviving the cleanup.
                engineAddresses.push_back({record->key, item->address, item->prefixLength});
            }
        }
    }
    std::vector<EISISStateMachine*> pseudonodeCircuits;
    // The circuits are collected only if a pseudonode LSP exists now; otherwise the list stays
    // empty and the rebuild creates none.
    if (view.contentRecords.pseudonodeLsp.pseudonodeContext != nullptr) pseudonodeCircuits = view.circuits.DisCircuits();
    // The SRv6 prefixes BGP handed over are no configuration either.
    std::vector<std::pair<EmProto_EIPMaskedAddress, EISISClvPtr>> bgpPrefixes;
    for (const auto& [prefix, handle] : view.configured.bgpSrv6PrefixHandles) {
        // The saved pair holds a reference to the CLV itself, so the CLV outlives whatever the
        // cleanup does to the handle. An unfilled handle has no CLV to bring back.
        if (handle != nullptr && handle->IsFilled()) bgpPrefixes.emplace_back(prefix, handle->ClvRef());
    }
    // From here on the LSPs lack the configured contents, so all saving has to be finished above
    // this line.
    view.assembly.CleanupConfiguredLsps();

    AddAreaAddressClvs(*router);
    // Emulation mode 0 is filled with layer-3 contents and the other modes with layer-2 contents.
    // The steps that follow, from the mapping servers to the SRv6 locators, run in both cases.
    if (view.emulationMode == 0) AddLayer3Contents(*router);
    if (view.emulationMode != 0) view.layer2.AddLayer2Contents(*router);
    AddMappingServerAndBierClvs(*router);
    view.customTlvs.AddCustomTlvs(*router, view.ownSystemId);
    view.srv6.AddConfiguredSrv6Locators();
    // The End.X SID and flexible-algorithm link entries went with the
    // cleanup; the first adjacency put back brings them again.
    view.srv6.srv6EndXSidsAdvertised = false;
    view.srv6.flexAlgoLinksAdvertised = false;

    EISISServer* server = view.state.GetServer();
    for (const auto& [prefix, clv] : bgpPrefixes) {
        auto* handle = new EIsisClvHandle;
        // The CLV is reused but the handle is new, and it is stored under the same prefix so that
        // RemoveBgpSrv6Prefixes still finds it.
        if (view.assembly.AddClvToLsp(EIsisPseudonodeId(view.ownSystemId, 0), handle, clv, false)) {
            view.configured.bgpSrv6PrefixHandles[prefix] = handle;
        } else {
            delete handle;
        }
    }
    for (const HeldAddress& held : engineAddresses) {
        // The interface is looked up again by its key, because the configuration may have lost it
        // since the address was recorded. In that case, or without a server, the address is
        // dropped.
        const EISISInterface* iface = server != nullptr ? server->FindInterface(held.key, 2) : nullptr;
        if (iface != nullptr) view.interfaceAddresses.AddInterfaceAddress(view.ownSystemId, *iface, held.address, held.prefixLength);
    }
    for (EISISStateMachine* circuit : pseudonodeCircuits) {
        view.neighbours.CreatePseudonodeLsp(*circuit, view.circuits.CircuitLanId(*circuit));
    }
    // Runs after the two advertised flags were cleared above; put back earlier, the adjacencies
    // would find the flags still set and the link entries would not return.
    for (const HeldNeighbour& held : neighbours) view.neighbours.AddISNeighbor(*held.engine, held.neighbour, held.topology);
    view.traces.TraceOwnLsps(false);
}

// Builds the capability from the router's settings and returns it as a raw pointer that the caller
// owns; AddSegmentRoutingClvs wraps it at once. The same builder serves MPLS and SRv6 and chooses
// by the router's own flags.
EISISClvRouterCapability* EIsisConfiguredContent::BuildRouterCapabilityClv(const EISISRouter& configured)
{
    const EIsisContentView view = ContentViewOf(db);
    // The builder reads a copy: the configuration may change meanwhile.
    const EISISRouter router(configured);
    EISISClvRouterCapability* capability = EIsisOwnPdus::NewRouterCapabilityClv(router);
    // SRv6 comes first: a router with SRv6 and MPLS both enabled gets the SRv6 sub-CLV and no MPLS
    // capability.
    if (router.IsSrv6Enabled()) {
        AddSrv6CapabilitySubClv(*capability, router);
        if (router.IsNodeMsdEnabled()) AddNodeMsdSubClv(*capability, router);
    } else if (router.GetSrMplsIpv4() || router.GetSrMplsIpv6()) {
        // RFC 8667 3.1: I for MPLS IPv4, V for MPLS IPv6.
        const uint8_t flags = static_cast<uint8_t>((router.GetSrMplsIpv4() ? 0x80 : 0) |
                                                   (router.GetSrMplsIpv6() ? 0x40 : 0));
        // With both families on, flags is 0x80 | 0x40 = 0xC0; with IPv6 alone it is 0x40.
        view.neighbours.AddSrCapabilitySubClvs(*capability, router, flags);
    }
    EISISSubClvSRAlgo algorithms;
    for (uint32_t algorithm : view.settings.srAlgorithms) algorithms.algorithms.push_back(static_cast<uint8_t>(algorithm));
    // Added without a condition, so the capability carries an algorithm entry even when no
    // algorithm is configured.
    capability->srAlgos.push_back(algorithms);
    if (router.IsSrlbEnabled()) {
        EISISSubClvSRLB srlb;
        srlb.flags = router.GetSrlbFlags();
        for (const EISISRouter::LabelRange& range : router.GetSrlbRanges()) srlb.AddRange(range.firstLabel, range.size, 3);
        capability->srlbs.push_back(srlb);
    }
    if (router.IsSrmsPreferenceEnabled()) {
        capability->srmsPreference.present = true;
        capability->srmsPreference.preference = router.GetSrmsPreference();
    }
    // RFC 9350 5: the definitions once every configured one has arrived.
    if (router.GetFlexAlgoCount() != 0 && router.GetFlexAlgoCount() == router.GetFlexAlgorithms().Size()) {
        // The definitions are read from the pending list, not from the copied router. With three
        // configured and two arrived, the test above fails and none is announced. The cast copies
        // only the definition part of each item, leaving the configuration object behind.
        for (const EISISRouterFlexAlgo* algorithm : view.srv6.pendingFlexAlgos) {
            capability->flexAlgos.push_back(static_cast<const EISISFlexAlgoDefinition&>(*algorithm));
        }
    }
    return capability;
}

// Bit 1 is counted from the most significant end of the 16-bit word, hence 0x4000. It is only ever
// added: if GetSrv6Flags already contains it, it stays set although the O flag is off.
void EIsisConfiguredContent::AddSrv6CapabilitySubClv(EISISClvRouterCapability& capability, const EISISRouter& router)
{
    // RFC 9352 2: the O flag is bit 1 of the flags word.
    capability.srv6Cap.flags = static_cast<uint16_t>(router.GetSrv6Flags() | (router.GetSrv6OFlag() ? 0x4000 : 0));
    capability.srv6Cap.present = true;
}

// The slots are copied by position, and hasValue tells which of them count. The sub-CLV is marked
// present only if at least one slot is enabled, so no empty one is announced.
void EIsisConfiguredContent::AddNodeMsdSubClv(EISISClvRouterCapability& capability, const EISISRouter& router)
{
    const auto& entries = router.GetNodeMsd();
    bool any = false;
    for (unsigned i = 0; i < EISISRouter::kNodeMsdCount; ++i) {
        capability.nodeMsd.hasValue[i] = entries[i].enabled;
        capability.nodeMsd.values[i] = entries[i].value;
        any = any || entries[i].enabled;
    }
    if (any) capability.nodeMsd.present = true;
}

// --- mapping-server bindings and BIER prefixes ----------------------------------------------------

void EIsisConfiguredContent::AddMappingServerAndBierClvs(const EISISRouter& router)
{
    // The path built for each entry is the key under which its handle is stored. An add or remove
    // that arrives later with the item's path must hit the same key, or the CLV placed by the
    // rebuild would stay beside the new one.
    for (auto it = router.GetFirstMappingServers().Begin(); it != router.GetFirstMappingServers().End(); ++it) {
        if (const EISISSRMappingServer* entry = router.GetFirstMappingServers().GetItem(it)) {
            AddIPv4MappingServerBinding(router, *entry, RouterItemPath(*entry, EISISSRMappingServer::kIpv4ListIndex));
        }
    }
    for (auto it = router.GetSecondMappingServers().Begin(); it != router.GetSecondMappingServers().End(); ++it) {
        if (const EISISSRMappingServer* entry = router.GetSecondMappingServers().GetItem(it)) {
            AddIPv6MappingServerBinding(router, *entry, RouterItemPath(*entry, EISISSRMappingServer::kIpv6ListIndex));
        }
    }
    for (auto it = router.GetBierSubDomains().Begin(); it != router.GetBierSubDomains().End(); ++it) {
        if (const EISISBierSubDomain* subDomain = router.GetBierSubDomains().GetItem(it)) {
            AddBierSubDomain(router, *subDomain, RouterItemPath(*subDomain, EISISBierSubDomain::kListIndex));
        }
    }
}

// Announces one item so that it can be withdrawn by its path: the table maps the path to the
// handle of the CLV. Since the earlier CLV goes first, an item whose new CLV finds no place ends
// up not announced at all, rather than with its old contents.
void EIsisConfiguredContent::PlaceTableClv(std::map<EmProto_EComponentId, EIsisClvHandle*>& table,
                                           const EmProto_EComponentId& id, const EIsisRouterId& systemId,
                                           const EISISClvPtr& clv)
{
    const EIsisContentView view = ContentViewOf(db);
    // An item added again takes the place of its earlier CLV, which would
    // otherwise stay advertised with nothing left to withdraw it.
    view.assembly.RemoveTableClv(table, id);
    auto* handle = new EIsisClvHandle;
    if (!view.assembly.AddClvToLsp(EIsisPseudonodeId(systemId, 0), handle, clv, false)) {
        delete handle;
        return;
    }
    // Stored only after the CLV was placed, so the table gains no entry for a handle that was
    // freed.
    table[id] = handle;
}

namespace {

// Copies a mapping-server entry into a binding CLV. The multi-topology caller passes its derived
// CLV through the same function and sets the topology itself.
void FillBinding(EISISClvSIDLabelBinding& clv, const EISISSRMappingServer& entry, bool ipv6)
{
    clv.flags = entry.GetBindingFlags(ipv6);
    // The F flag follows the address family of the call, whatever GetBindingFlags returned: set
    // for IPv6, cleared for IPv4.
    if (ipv6) clv.flags |= EISISClvSIDLabelBinding::kF;
    else clv.flags &= static_cast<uint8_t>(~EISISClvSIDLabelBinding::kF);
    clv.weight = static_cast<uint8_t>(entry.weight);
    clv.range = static_cast<uint16_t>(entry.range);
    clv.prefixLength = static_cast<uint8_t>(entry.prefixLength);
    const EmProto_EBlob bytes = entry.prefix.GetBytes();
    // Limited by both counts, so the copy does not read past the address bytes when the prefix
    // length asks for more octets than there are.
    const unsigned count = std::min(entry.GetPrefixOctetCount(), bytes.GetSize());
    clv.prefix.assign(bytes.GetData(), bytes.GetData() + count);
    clv.prefixSid.value.flags = entry.GetPrefixSidFlags();
    clv.prefixSid.value.algorithm = static_cast<uint8_t>(entry.algorithm);
    // The same rule as for the node SID: with the V flag the value is a label and is cut to 20
    // bits, otherwise it is an index and stays whole.
    clv.prefixSid.value.sid = entry.flagV ? entry.sidValue & 0xFFFFF : entry.sidValue;
    clv.prefixSid.value.valueLength = entry.GetSidLength();
}

// The number of trailing zero bits of a big-endian address; the whole
// width for an all-zero one.
unsigned TrailingZeroBits(const EmProto_EBlob& bytes)
{
    // Walks from the last octet towards the first. For the octets 10, 1, 4, 0 the last adds 8,
    // then 4, binary 100, adds 2 and ends the walk: 10 zero bits, which the caller turns into a
    // prefix length of 32 - 10 = 22.
    unsigned zeros = 0;
    for (unsigned i = bytes.GetSize(); i-- > 0;) {
        const uint8_t b = bytes.GetData()[i];
        if (b == 0) {
            zeros += 8;
            continue;
        }
        // The octet is not zero here, so the moving bit meets a set one before it is shifted out,
        // and the loop ends.
        for (uint8_t bit = 1; (b & bit) == 0; bit = static_cast<uint8_t>(bit << 1)) ++zeros;
        break;
    }
    return zeros;
}

// Shared by both address families. The caller chooses matching types for the BIER information, the
// attribute flags and the route; a mixed set would attach a sub-CLV of the wrong family.
template <class Info, class Flags, class Route>
void AddBierPrefixSubClvs(const EISISRouter& router, const EISISBierSubDomain& subDomain, Route& route)
{
    auto info = std::make_unique<Info>();
    info->bar = subDomain.bar;
    info->ipa = subDomain.ipa;
    info->subDomainId = subDomain.subDomainId;
    info->bfrId = subDomain.bfrId;
    for (const EISISBierMplsEncapsulation& encapsulation : subDomain.GetEncapsulations()) {
        EISISSubClvBierMPLSEncap sub;
        sub.maxSetIdentifier = encapsulation.maxSi;
        sub.bslAndLabel.Set(encapsulation.GetLabelWord());
        info->encapsulations.push_back(sub);
    }
    route.AddSubClv(std::move(info));
    // This setting decides whether the attribute flags sub-CLV exists at all. When it is on, the
    // sub-CLV is sent even if neither the R nor the N flag is set.
    if (!router.GetBierAttributeFlags()) return;
    auto flags = std::make_unique<Flags>();
    // The bits are combined, so a router with both flags on adds 0x40 | 0x20 = 0x60.
    if (router.GetBierRFlag()) flags->flags |= 0x40;
    if (router.GetBierNFlag()) flags->flags |= 0x20;
    route.AddSubClv(std::move(flags));
}

}  // namespace

void EIsisConfiguredContent::AddIPv4MappingServerBinding(const EISISRouter& router, const EISISSRMappingServer& entry,
                                                         const EmProto_EComponentId& id)
{
    const EIsisContentView view = ContentViewOf(db);
    auto clv = std::make_unique<EISISClvSIDLabelBinding>();
    FillBinding(*clv, entry, false);
    PlaceTableClv(view.configured.ipv4BindingHandles, id, SystemIdOfRouter(&router), ShareClv(std::move(clv)));
}

void EIsisConfiguredContent::AddIPv6MappingServerBinding(const EISISRouter& router, const EISISSRMappingServer& entry,
                                                         const EmProto_EComponentId& id)
{
    const EIsisContentView view = ContentViewOf(db);
    // The setting at the time of the add chooses both the CLV type and the table. The two tables
    // must stay separate, because a handle leads to a CLV of one type in one kind of LSP content.
    if (view.settings.multiTopologyEnabled) {
        auto clv = std::make_unique<EISISClvMTSIDLabelBinding>();
        FillBinding(*clv, entry, true);
        clv->topology = 2;
        PlaceTableClv(view.configured.mtIpv6BindingHandles, id, SystemIdOfRouter(&router), ShareClv(std::move(clv)));
        return;
    }
    auto clv = std::make_unique<EISISClvSIDLabelBinding>();
    FillBinding(*clv, entry, true);
    PlaceTableClv(view.configured.ipv6BindingHandles, id, SystemIdOfRouter(&router), ShareClv(std::move(clv)));
}

// The family value selects IPv4 with 0, IPv6 with 1 and both with 2; a larger value, or BIER
// switched off, announces nothing. A sub-domain can therefore own two CLVs, kept under the same
// path in different tables.
void EIsisConfiguredContent::AddBierSubDomain(const EISISRouter& router, const EISISBierSubDomain& subDomain,
                                              const EmProto_EComponentId& id)
{
    const EIsisContentView view = ContentViewOf(db);
    const uint8_t families = router.GetBierPrefixFamily();
    if (!router.IsBierEnabled() || families > 2) return;
    const EIsisRouterId systemId = SystemIdOfRouter(&router);
    // The IPv4 prefix travels in an extended reachability CLV, which belongs to wide metrics, so
    // without them it is left out even if the family asks for it.
    if ((families == 0 || families == 2) && view.settings.wideMetrics) {
        const EmProto_EBlob& blob = router.GetBierIpv4Prefix();
        const uint32_t value = Ipv4OfBlob(blob);
        // An all-zero BFR prefix would be the default route: not advertised.
        if (value != 0) {
            EmProto_EBlob bytes;
            const uint8_t raw[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                                    static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
            bytes.Assign(raw, 4);
            EISISClvExIPERI::RouteData route;
            route.metric = 10;
            route.upDown = router.GetBierPrefixDownFlag() != 0;
            // No prefix length is configured here, so it is derived from the address. An address
            // ending in a set bit becomes a /32, while the octets 10, 1, 4, 0 give a /22.
            route.SetPrefix(AddressOfIpv4(value), static_cast<uint8_t>(32 - TrailingZeroBits(bytes)));
            AddBierPrefixSubClvs<EISISSubClvIPv4BierInfo, EISISSubClvIPv4ExtendedReachabilityAttrFlags>(router, subDomain,
                                                                                                       route);
            auto clv = std::make_unique<EISISClvExIPERI>();
            clv->AddRoute(route);
            PlaceTableClv(view.configured.bierIpv4PrefixHandles, id, systemId, ShareClv(std::move(clv)));
        }
    }
    if (families == 1 || families == 2) {
        const EmProto_EIPAddress& prefix = router.GetBierIpv6Prefix();
        const EmProto_EBlob bytes = prefix.GetBytes();
        const unsigned zeros = TrailingZeroBits(bytes);
        // An all-zero address has 128 zero bits and is left out like the IPv4 one, so the length
        // computed below lies between 1 and 128. The family test also keeps out an address that is
        // not IPv6.
        if (prefix.IsIPv6() && zeros < 128) {
            EISISClvIPv6Reachability::RouteData route;
            route.metric = 10;
            route.upDown = router.GetBierPrefixDownFlag() != 0;
            route.SetPrefix(prefix, static_cast<uint8_t>(128 - zeros));
            AddBierPrefixSubClvs<EISISSubClvIPv6BierInfo, EISISSubClvIPv6ExtendedReachabilityAttrFlags>(router, subDomain,
                                                                                                       route);
            // As with the IPv6 bindings, multi-topology changes both the CLV type and the table
            // that remembers it.
            if (view.settings.multiTopologyEnabled) {
                auto clv = std::make_unique<EISISClvMTIPv6Reachability>();
                clv->SetTopologyId(2);
                clv->AddRoute(route);
                PlaceTableClv(view.configured.bierMtIpv6PrefixHandles, id, systemId, ShareClv(std::move(clv)));
            } else {
                auto clv = std::make_unique<EISISClvIPv6Reachability>();
                clv->AddRoute(route);
                PlaceTableClv(view.configured.bierIpv6PrefixHandles, id, systemId, ShareClv(std::move(clv)));
            }
        }
    }
}

// --- configuration additions and removals ---------------------------------------------------------

void EIsisEventDispatch::TraceNotFound(const char* what, const EmProto_EComponentId& path)
{
    const EIsisContentView view = ContentViewOf(db);
    // Tested before the text is put together, so a disabled log level costs no formatting.
    if (!view.traces.IsLogLevelEnabled(6)) return;
    std::ostringstream text;
    text << what << path.ToString() << " but couldn't find the data\n";
    view.traces.Log(6, text);
}

namespace {
constexpr int kExactPathMatch = 2;
}  // namespace

// Sets the two fields AcknowledgeRequest depends on: whether a client waits for this object, and
// under which sequence number. It has to run before the object is handled; otherwise the reply
// state of an earlier request would decide. Without a handler no reply is pending and the sequence
// is 0.
void EIsisEventDispatch::FindPendingRequest(const EmProto_EComponentId& path, uint32_t kind)
{
    const EIsisContentView view = ContentViewOf(db);
    uint32_t sequence = 0;
    esReplyPending = view.handler != nullptr && view.handler->FindClientByObject(path, kind, sequence, kExactPathMatch);
    currentEventSequence = static_cast<int32_t>(sequence);
}

// Applies one configuration addition and accounts for it as a single change in the LSP statistics,
// however many LSPs it touches on the way.
void EIsisEventDispatch::ProcessConfigurationAdd(EEventDataCommand* command)
{
    const EIsisContentView view = ContentViewOf(db);
    // Counting is suspended while LSPs come and go, and the totals are remembered.
    // PublishLspCountChange switches it on again, so every way through this method has to reach
    // that call.
    view.store.countLspsInStatistics = false;
    const int32_t lspsBefore = view.store.lspCount;
    const int32_t mgroupBefore = view.store.mgroupPduCount;
    {
        // The lock covers the lookup and the use of the configured object, whose pointer leads
        // into the configuration. It is released with the block, before the statistics are
        // published.
        IsisConfigReadLock held(view.state.port);
        if (command == nullptr) {
            view.traces.LogText(6, "Internal Error: Add request without a Component Id\n");
        } else {
            EmProto_EComponentId path;
            command->GetTarget(path);
            AddConfiguredObject(view.state.GetServer(), path);
        }
    }
    PublishLspCountChange(lspsBefore, mgroupBefore);
}

// Finds the configured object for a path and passes it to the part that announces it. Interfaces
// and route ranges may have a client waiting, so their failures are answered here; a missing
// mapping server, BIER sub-domain or service range is skipped without a reply.
void EIsisEventDispatch::AddConfiguredObject(EISISServer* server, const EmProto_EComponentId& path)
{
    const EIsisContentView view = ContentViewOf(db);
    switch (ClassifyConfigurationPath(path)) {
    case kKindInterface: {
        FindPendingRequest(path, kRequestInterface);
        const EISISInterface* iface = server != nullptr ? server->FindInterface(path, 2) : nullptr;
        if (iface == nullptr) {
            TraceNotFound("Internal Error: Tried to add Interface ", path);
            AcknowledgeRequest(path, static_cast<uint32_t>(currentEventSequence), -1, ResultText(kInterfaceNotFound),
                               false);
            return;
        }
        // In the other emulation modes the interface adds nothing to the LSPs, but the request is
        // still answered as a success below.
        if (view.emulationMode == 0) view.interfaceAddresses.AddConnectedInterface(SystemIdOfRouter(OwnerRouterOf(*iface)), iface);
        AcknowledgeRequest(path, static_cast<uint32_t>(currentEventSequence), 0, nullptr, false);
        return;
    }
    case kKindNetworkRange: view.networkRanges.AddConfiguredNetworkRange(server, path); return;
    case kKindL2NetworkRange: view.layer2.AddConfiguredL2Grid(server, path); return;
    case kKindSpbmNetworkRange: view.layer2.AddConfiguredSpbmNetworkRange(server, path); return;
    case kKindCustomTlv: view.customTlvs.AddConfiguredCustomTlv(server, path); return;
    case kKindSpbIsidRange: {
        const EISISSPBISidRanges* range = server != nullptr ? server->FindSPBISidRanges(path, 2) : nullptr;
        if (range != nullptr && range->IsEnabled()) view.layer2.UpdateSpbIsidRanges(*range);
        return;
    }
    case kKindNetworkTopology:
    case kKindTopologyNode:
    case kKindRouterLink:
    case kKindNodeLink:
        if (server != nullptr) view.topologies.AddSimulatedTopologyObject(*server, path, ClassifyConfigurationPath(path));
        return;
    case kKindRouteRange: {
        FindPendingRequest(path, kRequestRouteRange);
        const EISISRouteRange* range = server != nullptr ? server->FindRouteRange(path, 2) : nullptr;
        // Taken right after FindPendingRequest, so that the counter, the add and the failure reply
        // all use the number of this request.
        const uint32_t requested = static_cast<uint32_t>(currentEventSequence);
        if (range == nullptr) {
            TraceNotFound("Internal Error: Tried to add RouteRange ", path);
            AcknowledgeRequest(path, requested, -1, ResultText(kRouteRangeNotFound), false);
            return;
        }
        const EISISRouter* router = range->GetRouter();
        if (esReplyPending && router != nullptr && router->HasLevel12Interface()) {
            // Both levels' databases complete the request: its reply waits
            // for the second.
            ELSProtocolHandler::RequestCounters().AddCount(requested, path, 1);
        }
        // The sequence number goes along with the range. A success is not acknowledged at this
        // point, only a failure is.
        const int result = view.routeRanges.AddRouteRange(SystemIdOfRouter(router), *range, requested, false);
        // A request that failed is answered as failed, with its reason.
        if (result != kSuccess) AcknowledgeRequest(path, requested, -1, ResultText(result), false);
        return;
    }
    case kKindIpv4MappingServer:
    case kKindIpv6MappingServer: {
        const bool ipv4 = ClassifyConfigurationPath(path) == kKindIpv4MappingServer;
        // The two families live in separate lists of the server. A missing server gives a null
        // entry, and that a null router, so one test below covers all three.
        const EISISSRMappingServer* entry = server == nullptr ? nullptr
                                            : ipv4            ? server->FindFirstSRMappingServer(path, 2)
                                                              : server->FindSecondSRMappingServer(path, 2);
        const EISISRouter* router = entry != nullptr ? entry->GetRouter() : nullptr;
        if (router == nullptr) return;
        if (ipv4) {
            view.configured.AddIPv4MappingServerBinding(*router, *entry, path);
        } else {
            view.configured.AddIPv6MappingServerBinding(*router, *entry, path);
        }
        return;
    }
    case kKindBierSubDomain: {
        const EISISBierSubDomain* subDomain = server != nullptr ? server->FindBierSubDomain(path, 2) : nullptr;
        const EISISRouter* router = subDomain != nullptr ? subDomain->GetRouter() : nullptr;
        if (router != nullptr) view.configured.AddBierSubDomain(*router, *subDomain, path);
        return;
    }
    case kKindSrv6AdjSid:
    case kKindInterfaceFlexAlgoApps:
    case kKindSrv6Locator:
    case kKindSrv6EndSid:
    case kKindFlexAlgorithm:
        if (server != nullptr) view.srv6.AddSrv6OrFlexAlgoItem(*server, path, ClassifyConfigurationPath(path));
        return;
    case kKindNone:
        if (view.traces.IsLogLevelEnabled(6)) {
            std::ostringstream text;
            text << "Internal Error: Add request with invalid Component Id " << path.ToString() << "\n";
            view.traces.Log(6, text);
        }
        return;
    // Kinds that are recognised but have no addition here, such as the MAC and group ranges, are
    // ignored without the trace that an invalid path gets.
    default: return;
    }
}

// Has the same frame as ProcessConfigurationAdd: counting suspended, the work done under the
// configuration lock, the net change published at the end.
void EIsisEventDispatch::ProcessConfigurationRemove(EEventDataCommand* command)
{
    const EIsisContentView view = ContentViewOf(db);
    view.store.countLspsInStatistics = false;
    const int32_t lspsBefore = view.store.lspCount;
    const int32_t mgroupBefore = view.store.mgroupPduCount;
    // No client waits on a configuration removal: what the last
    // event-service request left in the reply state is not this one's.
    esReplyPending = false;
    currentEventSequence = 0;
    {
        IsisConfigReadLock held(view.state.port);
        if (command == nullptr) {
            view.traces.LogText(6, "Internal Error: Remove request without a Component Id\n");
        } else {
            EmProto_EComponentId path;
            command->GetTarget(path);
            RemoveConfiguredObject(path);
        }
    }
    PublishLspCountChange(lspsBefore, mgroupBefore);
}

// Works from the path alone and does not look the object up, since the configuration may no longer
// hold it. This is why the handle tables are keyed by path.
void EIsisEventDispatch::RemoveConfiguredObject(const EmProto_EComponentId& path)
{
    const EIsisContentView view = ContentViewOf(db);
    const ConfigurationKind kind = ClassifyConfigurationPath(path);
    // What waits in the lists below a removed object is gone with it.
    if (kind != kKindSrv6Locator && kind != kKindSrv6EndSid && kind != kKindSrv6AdjSid && kind != kKindFlexAlgorithm) {
        // The four kinds left out are themselves such items, and DropSrv6OrFlexAlgoItem deals with
        // them below.
        view.srv6.DropPendingItemsUnder(path);
    }
    switch (kind) {
    case kKindInterface: view.interfaceAddresses.RemoveInterface(path); return;
    case kKindRouteRange: view.routeRanges.RemoveRouteRange(path, 0); return;
    case kKindNetworkTopology:
    case kKindTopologyNode: view.topologies.RemoveSimulatedTopologyObject(path, kind); return;
    case kKindIpv4MappingServer: view.assembly.RemoveIPv4MappingServerBinding(path); return;
    case kKindIpv6MappingServer: view.assembly.RemoveIPv6MappingServerBinding(path); return;
    case kKindBierSubDomain: view.assembly.RemoveBierSubDomain(path); return;
    case kKindCustomTlv: view.customTlvs.RemoveCustomTlv(path); return;
    case kKindSpbIsidRange: view.layer2.OnSpbConfigChange(path, 6); return;
    case kKindNetworkRange:
    case kKindL2NetworkRange:
    // Three kinds share one removal. The arguments false and 0 say that no client expects a reply.
    case kKindSpbmNetworkRange: view.assembly.RemoveNetworkRange(path, false, 0); return;
    case kKindUnicastMacRange: view.layer2.RemoveUnicastMacRange(path.AsVector()); return;
    case kKindMulticastMacRange: view.layer2.RemoveMulticastMacRange(path.AsVector()); return;
    case kKindIpv4GroupRange: view.layer2.RemoveMulticastIpv4Range(path.AsVector()); return;
    case kKindIpv6GroupRange: view.layer2.RemoveMulticastIpv6Range(path.AsVector()); return;
    case kKindSrv6Locator:
    case kKindSrv6EndSid:
    case kKindSrv6AdjSid:
    case kKindFlexAlgorithm: view.srv6.DropSrv6OrFlexAlgoItem(path); return;
    case kKindNone:
        if (view.traces.IsLogLevelEnabled(6)) {
            std::ostringstream text;
            text << "Internal Error: Remove request with invalid Component Id " << path.ToString() << "\n";
            view.traces.Log(6, text);
        }
        return;
    // Some kinds that can be added, such as the links of a simulated topology, have no removal of
    // their own. For them only the pending items dropped above are affected.
    default: return;
    }
}

// Ends the suspension begun by the add or remove and reports the net difference: 10 LSPs before
// and 13 after give one update of +3, and a removal gives a negative one. An LSP that was taken
// out and put back in between does not show.
void EIsisEventDispatch::PublishLspCountChange(int32_t lspsBefore, int32_t mgroupBefore)
{
    const EIsisContentView view = ContentViewOf(db);
    view.store.countLspsInStatistics = true;
    if (view.store.lspCount != lspsBefore) view.store.UpdateLspStatistics(view.store.lspCount - lspsBefore);
    // The multicast group PDUs are compared on their own but go into the same statistic as the
    // LSPs.
    if (view.store.mgroupPduCount != mgroupBefore) view.store.UpdateLspStatistics(view.store.mgroupPduCount - mgroupBefore);
}


// --- event-service operations ---------------------------------------------------------------------

void EIsisEventDispatch::ProcessESOperation(EEventDataEventScheduler& request)
{
    // Runs one event-service request. Sequence and reply flag are stored first, because the
    // operations and AcknowledgeRequest read them from the object. Failures are answered at the
    // end of the method; success is not, so an operation that succeeds has to see to its own
    // reply.
    const EIsisContentView view = ContentViewOf(db);
    currentEventSequence = static_cast<int32_t>(request.request.instance);
    // Bit 1 of the flag asks for a reply: a flag of 2 or 3 sets it, 1 does not.
    esReplyPending = ((request.request.flag >> 1) & 1) != 0;
    const uint32_t sequence = request.request.instance;
    const EmProto_EComponentId& target = request.target;
    int result = kSuccess;
    switch (request.request.event) {
    case kESReadvertise: {
        // The range pointer leads into the configuration, so the lock is held until the operation
        // has finished with it.
        IsisConfigReadLock held(view.state.port);
        const EISISRouteRange* range = view.configured.FindConfiguredRouteRange(target);
        if (range == nullptr) {
            result = kRouteRangeNotFound;
        } else if (range->GetAddress().IsIPv4() || range->GetAddress().IsIPv6()) {
            EmProto_EComponentId key;
            range->GetComponentId(key);
            auto last = view.configured.withdrawPercents.find(key);
            // A range with no recorded percentage, or one last withdrawn at 100 percent, is
            // readvertised as a whole. After a withdrawal of 40 percent the partial variant runs
            // instead and is given the sequence number.
            const bool whole = last == view.configured.withdrawPercents.end() || last->second == 100;
            result = whole ? view.routeRanges.ReadvertiseRouteRange(*range) : view.routeRanges.PartialReadvertiseRouteRange(*range, sequence);
        }
        break;
    }
    case kESPartialWithdraw: {
        IsisConfigReadLock held(view.state.port);
        const EISISRouteRange* range = view.configured.FindConfiguredRouteRange(target);
        if (range == nullptr) {
            result = kRouteRangeNotFound;
        } else {
            EmProto_EArchive archive;
            request.request.OpenDataArchive(archive);
            EValuePair pair;
            bool read = true;
            try {
                pair.SerializeIn(archive);
            } catch (...) {
                // A data blob that holds no value pair asks for nothing.
                read = false;
            }
            // Name and type both have to match before the value is read as a percentage. Otherwise
            // nothing is withdrawn and the result stays kSuccess, so no failure is sent.
            if (read && pair.GetName() == kWithdrawPercentName && pair.GetType() == EValuePair::kValuePairInt32) {
                const int32_t percent = pair.GetValueInt32();
                EmProto_EComponentId key;
                range->GetComponentId(key);
                // Remembered under the range's own id for the next kESReadvertise, which chooses
                // between whole and partial by it. It is stored before the withdrawal and stays
                // even if that fails.
                view.configured.withdrawPercents[key] = percent;
                result =
                    view.routeRanges.PartialWithdrawRouteRange(target, range->GetCount(), percent, range->GetAddress().GetFamily(),
                                                 range->GetExternalBit(), sequence);
            }
        }
        break;
    }
    case kESOverloadClear: result = view.operations.SetOverloadBit(false); break;
    case kESOverloadSet: result = view.operations.SetOverloadBit(true); break;
    case kESRestartOnTheFly: result = view.operations.RestartOnTheFly(); break;
    case kESResumeHello: result = view.operations.ResumeHello(); break;
    case kESStopHello: result = view.operations.StopHello(); break;
    case kESRemoveInterface:
        // Answered by the removal itself, whatever its outcome.
        view.interfaceAddresses.RemoveInterface(target);
        return;
    case kESRemoveRouteRange: result = view.routeRanges.RemoveRouteRange(target, sequence); break;
    case kESRemoveNetworkRange: result = view.assembly.RemoveNetworkRange(target, esReplyPending, sequence); break;
    // An unknown event leaves without a reply, although the reply state has been set.
    default: return;
    }
    // A failed operation is answered as failed, with its reason.
    if (result != kSuccess) AcknowledgeRequest(view.componentId, sequence, -1, ResultText(result), false);
}

// The pointer leads into the configuration, so the caller has to hold the read lock for as long as
// it uses the range, as ProcessESOperation does. Without a server or a matching range it is null.
const EISISRouteRange* EIsisConfiguredContent::FindConfiguredRouteRange(const EmProto_EComponentId& path) const
{
    const EIsisContentView view = ContentViewOf(db);
    const EISISServer* server = view.state.GetServer();
    return server != nullptr ? server->FindRouteRange(path, 2) : nullptr;
}

// Sends the outcome of a request to the client waiting for it, if there is one. Callers need not
// test for a client, but the reply state has to belong to the current request.
void EIsisEventDispatch::AcknowledgeRequest(const EmProto_EComponentId& path, uint32_t sequence, int status,
                                            const char* text, bool counted)
{
    const EIsisContentView view = ContentViewOf(db);
    // Traced before the test for a waiting client, so a failure shows in the log even if nobody
    // asked for a reply.
    if (status == -1 && text != nullptr && view.traces.IsLogLevelEnabled(4)) view.traces.LogText(4, text);
    if (!esReplyPending || view.handler == nullptr) return;
    // Circuits that serve both levels: the request is the two databases'.
    counted = view.circuits.LastCircuitHasTwin(counted);
    // A counted request is completed through the handler, which brings the answers of both levels'
    // databases together; otherwise this database replies at once. The parameter decides only when
    // no circuit is listed, since the last circuit's twin state replaces it.
    if (counted) {
        view.handler->CompleteESRequest(path, sequence, status, text);
    } else {
        view.handler->SendESReply(sequence, status, text != nullptr ? text : "");
    }
}

namespace {

// The prefix of an SRv6 SID run as the prefix table keys it: masked to
// the run's length, so that an add and a withdraw of the same run meet.
EmProto_EIPMaskedAddress BgpSrv6Key(const EmProto_EIPAddress& prefix, unsigned length)
{
    // With a length of 112, an address whose last 16 bits are 0x1234 gets them cleared, so each
    // address of that prefix gives the same key.
    EmProto_EIPMaskedAddress key;
    static_cast<EmProto_EIPAddress&>(key) = prefix;
    // Has to be set before GetNetworkAddress, which masks with it. The casts assign the address
    // part alone and so leave this length in place.
    key.SetPrefixLength(std::min(length, 128u));
    EmProto_EIPAddress network = key.GetNetworkAddress();
    static_cast<EmProto_EIPAddress&>(key) = network;
    return key;
}

}  // namespace

// Announces a run of SRv6 prefixes, each in a CLV of its own with its own handle, so that a later
// message can withdraw part of the run. Null data, another event type, a missing router or a first
// prefix that is not IPv6 leaves everything as it was.
void EIsisConfiguredContent::AddBgpSrv6Prefixes(EEventData* data)
{
    const EIsisContentView view = ContentViewOf(db);
    const auto* sids = dynamic_cast<const EEventDataBgpToIgpSRv6SIDMsg*>(data);
    const EISISRouter* router = view.state.FindRouter(2);
    if (sids == nullptr || router == nullptr || !sids->firstPrefix.IsIPv6()) return;
    // Both conditions are needed: SRv6 on the router and multi-topology in the database. Otherwise
    // the prefixes go into the plain IPv6 reachability CLV.
    const bool multiTopology = router->IsSrv6Enabled() && view.settings.multiTopologyEnabled;
    // A negative length becomes 0 and one above 128 becomes 128. RemoveBgpSrv6Prefixes does the
    // same, so both arrive at the same key.
    const unsigned length = static_cast<unsigned>(std::clamp(sids->prefixLength, 0, 128));
    EmProto_EIPAddress current = sids->firstPrefix;
    for (int i = 0; i < sids->count; ++i) {
        EISISClvIPv6Reachability::RouteData route;
        route.metric = sids->metric;
        route.upDown = sids->upDown;
        route.external = sids->external;
        const EmProto_EIPMaskedAddress key = BgpSrv6Key(current, length);
        route.SetPrefix(key, static_cast<uint8_t>(length));
        EISISClvPtr clv;
        if (multiTopology) {
            auto mt = std::make_unique<EISISClvMTIPv6Reachability>();
            mt->SetTopologyId(2);
            mt->AddRoute(route);
            clv = ShareClv(std::move(mt));
        } else {
            auto plain = std::make_unique<EISISClvIPv6Reachability>();
            plain->AddRoute(route);
            clv = ShareClv(std::move(plain));
        }
        // A prefix handed over again replaces its CLV, which would otherwise
        // stay advertised with nothing left to withdraw it.
        auto held = view.configured.bgpSrv6PrefixHandles.find(key);
        if (held != view.configured.bgpSrv6PrefixHandles.end()) {
            EIsisClvHandle* old = held->second;
            // The entry leaves the table before the CLV is withdrawn and the handle freed, so the
            // table does not name a handle that is going away.
            view.configured.bgpSrv6PrefixHandles.erase(held);
            if (old != nullptr && old->IsFilled()) view.assembly.RemoveClv(old, false, false);
            delete old;
        }
        auto* handle = new EIsisClvHandle;
        if (!view.assembly.AddClvToLsp(EIsisPseudonodeId(view.ownSystemId, 0), handle, clv, false)) {
            // Every CLV of the run is as large as this one: none fits.
            delete handle;
            // Gives up the rest of the run; the prefixes placed before this one stay announced and
            // stay in the table.
            return;
        }
        view.configured.bgpSrv6PrefixHandles[key] = handle;
        // The run is first, first + step, first + 2 * step and so on. If the step is too small to
        // leave the prefix, the next key is the same and its CLV replaces the one just placed.
        current.Add(sids->step);
    }
}

// Walks the run as AddBgpSrv6Prefixes does and withdraws what it finds. Only the prefix and its
// length are compared, so a changed metric or flag does not prevent the withdrawal. No router is
// needed, which lets a withdrawal work after the router has gone.
void EIsisConfiguredContent::RemoveBgpSrv6Prefixes(EEventData* data)
{
    const EIsisContentView view = ContentViewOf(db);
    const auto* sids = dynamic_cast<const EEventDataBgpToIgpSRv6SIDMsg*>(data);
    if (sids == nullptr || !sids->firstPrefix.IsIPv6()) return;
    const unsigned length = static_cast<unsigned>(std::clamp(sids->prefixLength, 0, 128));
    EmProto_EIPAddress current = sids->firstPrefix;
    // Nothing is left to find once the table is empty, however long the run.
    for (int i = 0; i < sids->count && !view.configured.bgpSrv6PrefixHandles.empty(); ++i) {
        // A prefix that is not in the table, because it was never placed or is already withdrawn,
        // is passed over and the walk goes on.
        auto held = view.configured.bgpSrv6PrefixHandles.find(BgpSrv6Key(current, length));
        if (held != view.configured.bgpSrv6PrefixHandles.end()) {
            EIsisClvHandle* handle = held->second;
            // The handle was copied out first, since erasing invalidates the iterator; withdrawal
            // and deletion then work on the copy.
            view.configured.bgpSrv6PrefixHandles.erase(held);
            if (handle != nullptr && handle->IsFilled()) view.assembly.RemoveClv(handle, false, false);
            delete handle;
        }
        current.Add(sids->step);
    }
}

