// The host's configuration commands on the IS-IS tree. A command names a
// list by its parent path (the owner's path and the list index) and the
// children by their local IDs; each handler tries the lists it knows in a
// fixed order and leaves routers, interfaces and route ranges to the
// link-state server.
#include <exception>
#include <memory>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eISISServer.h"
#include "eISISServerLookup.h"

using namespace EISISServerLookup;

namespace {

using EmProto_eHal::CommandPath::EraseEach;
using EmProto_eHal::CommandPath::FirstObjectPath;
using EmProto_eHal::CommandPath::OpenData;
using Ids = EmProto_EMultiComponentId;

constexpr int kExact = ELSServer::kMatchExact;

// The collection of `kind` when the command's parent path is exactly its
// owner's path followed by the list index.
template <class K>
auto NamedList(const K& kind, EISISServer& server, const Path& parent)
{
    auto list = kind.List(server, parent);
    return Done(list, parent, kExact);
}

template <class Map>
auto ReadChild(Map& list, const ESingleCommand& command)
{
    using Item = std::remove_pointer_t<decltype(list.GetByID(0))>;
    std::unique_ptr<Item> child(list.GetFactory()->Create());
    EmProto_EArchive ar = OpenData(command);
    child->SerializeIn(ar);
    return child;
}

// The list's own add: a copy under a new ID, 0 when refused.
struct CopyInto {
    template <class Owner, class Map, class Item>
    uint32_t operator()(Owner&, Map& list, const Item& child) const
    {
        return list.GetIDAt(list.AddCopy(child));
    }
};

template <class K, class Add = CopyInto>
bool AddChild(const K& kind, EISISServer& server, const ESingleCommand& command, Ids& out, Add add = Add())
{
    const Path parent = command.GetMultiComponentId().GetParentId();
    auto owner = kind.ParentAt(server, parent);
    auto* list = NamedList(kind, server, parent);
    if (owner.object == nullptr || list == nullptr) return false;
    auto child = ReadChild(*list, command);
    const uint32_t id = add(*owner.object, *list, *child);
    if (id == 0) {
        std::vector<uint32_t> ownerPath = parent.AsVector();
        ownerPath.resize(owner.cursor);
        out = Ids(ownerPath);
        return false;
    }
    out = Ids(parent, std::vector<uint32_t>{id});
    return true;
}

template <class K>
bool ReplaceChild(const K& kind, EISISServer& server, const ESingleCommand& command)
{
    auto* list = NamedList(kind, server, command.GetMultiComponentId().GetParentId());
    if (list == nullptr) return false;
    auto child = ReadChild(*list, command);
    const std::vector<uint32_t> ids = command.GetMultiComponentId().GetIds();
    return !ids.empty() && list->ModifyByID(ids.front(), *child);
}

template <class K>
bool EraseChildren(const K& kind, EISISServer& server, const ESingleCommand& command)
{
    auto* list = NamedList(kind, server, command.GetMultiComponentId().GetParentId());
    if (list == nullptr) return false;
    return EraseEach(command.GetMultiComponentId().GetIds(), [&](uint32_t id) { return list->EraseByID(id); });
}

template <class... K>
bool AddToFirst(EISISServer& server, const ESingleCommand& command, Ids& out, const K&... kinds)
{
    return (AddChild(kinds, server, command, out) || ...);
}

template <class... K>
bool ReplaceInFirst(EISISServer& server, const ESingleCommand& command, const K&... kinds)
{
    return (ReplaceChild(kinds, server, command) || ...);
}

template <class... K>
bool EraseFromFirst(EISISServer& server, const ESingleCommand& command, const K&... kinds)
{
    return (EraseChildren(kinds, server, command) || ...);
}

// Switches the object of `kind` at exactly `path`, if there is one.
template <class K, class Set>
bool Switch(const K& kind, EISISServer& server, const Path& path, bool on, Set set)
{
    auto* item = Done(kind.Item(server, path), path, kExact);
    if (item == nullptr) return false;
    set(*item, on);
    return true;
}

const auto kSetEnabled = [](auto& item, bool on) { item.SetEnabled(on); };
const auto kSetRangeEnabled = [](auto& item, bool on) { item.GetRange().SetEnabled(on); };

// The field edit of the object of `kind` at exactly `path`.
template <class K>
bool EditAt(const K& kind, EISISServer& server, const Path& path, const std::vector<uint32_t>& fields,
            EmProto_EArchive& ar)
{
    auto* item = Done(kind.Item(server, path), path, kExact);
    return item != nullptr && item->ProcessEdit(fields.begin(), fields.end(), ar);
}

// ID `from_end` places before the end of `path` (1 the last); 0 past the start.
uint32_t FromEnd(const Path& path, unsigned from_end)
{
    const unsigned length = path.GetLength();
    return from_end <= length ? path.GetId(static_cast<int>(length - from_end)) : 0;
}

// Objects of the router's SR, BIER, SRv6 and flexible-algorithm lists and of
// an interface's SRv6 adjacency SIDs and flexible-algorithm applications
// have no field edit of their own. Their paths run through an interface, so
// the accessor fallback would take a value meant for them: refuse instead.
bool IsEditlessEntry(const Path& path)
{
    constexpr unsigned kRouterListPos = 3;
    constexpr unsigned kInterfaceListPos = 5;
    const unsigned length = path.GetLength();
    if (length < kRouterListPos + 2) return false;
    const uint32_t routerList = path.GetId(kRouterListPos);
    if (routerList >= 74 && routerList <= 78) return true;
    if (routerList != ELSRouter::kInterfaceList || length < kInterfaceListPos + 2) return false;
    const uint32_t interfaceList = path.GetId(kInterfaceListPos);
    return interfaceList == EISISInterface::kSRv6AdjSidList || interfaceList == EISISInterface::kFlexAlgoAppsList;
}


}  // namespace

bool EISISServer::ApplyConfigEvent(const ESingleCommand& command, Event* result, EmProto_EMultiComponentId* created)
{
    try {
        return ELSServer::ApplyConfigEvent(command, result, created);
    } catch (const std::exception&) {
        // An archive the objects cannot read: every reader runs before the
        // tree is touched, so refusing leaves it as it was.
        if (result != nullptr) {
            Event refused;
            refused.SetServer(this);
            refused.SetCommandType(command.GetType());
            *result = refused;
        }
        if (created != nullptr) *created = EmProto_EMultiComponentId();
        return false;
    }
}

bool EISISServer::ApplyAddCommand(const ESingleCommand& command, Event& event, EmProto_EMultiComponentId* created)
{
    Ids out;
    auto addTopologyRange = [](EISISRouter& router, auto&, const EISISL2TopologyRanges& range) {
        return router.AddL2TopologyRange(range);
    };
    // A new I-SID range that asks for a number (I-SID 1) takes the next one.
    auto addIsidRange = [](EISISSPBNodeBaseVIDRange& vid, auto&, const EISISSPBMNodeISIDRange& range) {
        return vid.AddIsidRange(range);
    };
    const bool added =
        AddToFirst(*this, command, out, kL2GridUnicastMACRange, kL2GridMulticastMACRange, kL2GridFirstGroupRange,
                   kL2GridSecondGroupRange, kL2GridOutsideLinks, kL2GridInterestedVLANRanges,
                   kL2TopologyRangesPerNetworkRange, kNetworkTopologyNode, kNetworkTopologyRtrLink,
                   kNetworkTopologyLinkNode, kL2InterestedVLANRangesPerNetworkRange, kGrid, kUnicastMacRange,
                   kMulticastMacRange, kFirstGroupRange, kSecondGroupRange, kL2Grid, kNetworkTopology) ||
        AddChild(kL2TopologyRanges, *this, command, out, addTopologyRange) ||
        AddChild(kSPBMNodeISIDRange, *this, command, out, addIsidRange) ||
        AddToFirst(*this, command, out, kL2NodeTopologyRange, kL2NodeInterestedVLANRange, kL2NodeUnicastMacRange,
                   kL2NodeMulticastMacRange, kL2NodeIpv4GroupRange, kL2NodeIpv6GroupRange, kSPBNodeTopologyRange,
                   kSPBNodeBaseVIDRange, kTRILLNodeUnicastMacRange, kTRILLNodeMulticastMacRange, kTRILLNodeGroupRange,
                   kTRILLNodeSecondGroupRange) ||
        AddToFirst(*this, command, out, kSPBTopologyRanges, kSPBMNetworkRange, kRouterCustomTLVs,
                   kL2InterestedVLANRanges, kSPBBaseVIDRange, kSPBISidRanges, kSPBMNodeTopologyRange,
                   kSPBGridOutsideLinks, kSPBMNodeBaseVIDRange, kSPBNodeISIDRange, kFirstSRMappingServer,
                   kSecondSRMappingServer, kRouterFlexAlgo, kInterfaceFlexAlgoApps, kBierSubDomain, kSRv6AdjSID,
                   kSRv6Locator, kSRv6EndSID);
    if (!added) {
        const bool applied = ApplyAddEvent(command, event, &out);
        if (created != nullptr) *created = out;
        return applied;
    }
    event.SetMultiComponentId(out);
    if (created != nullptr) *created = out;
    return true;
}

bool EISISServer::ApplyReplaceCommand(const ESingleCommand& command, Event& event)
{
    const bool replaced = ReplaceInFirst(
        *this, command, kL2GridUnicastMACRange, kL2GridMulticastMACRange, kL2GridFirstGroupRange,
        kL2GridSecondGroupRange, kL2GridOutsideLinks, kL2GridInterestedVLANRanges, kL2TopologyRangesPerNetworkRange,
        kNetworkTopologyNode, kNetworkTopologyRtrLink, kNetworkTopologyLinkNode, kL2InterestedVLANRangesPerNetworkRange,
        kGrid, kUnicastMacRange, kMulticastMacRange, kFirstGroupRange, kSecondGroupRange, kL2Grid, kNetworkTopology,
        kL2InterestedVLANRanges, kL2TopologyRanges, kSPBTopologyRanges, kRouterCustomTLVs, kSPBMNodeBaseVIDRange, kSPBNodeISIDRange, kSPBBaseVIDRange, kSPBISidRanges,
        kSPBMNodeTopologyRange, kSPBGridOutsideLinks, kSPBMNetworkRange) ||
        ReplaceInFirst(*this, command, kL2NodeTopologyRange, kL2NodeInterestedVLANRange, kL2NodeUnicastMacRange,
                       kL2NodeMulticastMacRange, kL2NodeIpv4GroupRange, kL2NodeIpv6GroupRange, kSPBNodeTopologyRange,
                       kSPBNodeBaseVIDRange, kSPBMNodeISIDRange, kTRILLNodeUnicastMacRange,
                       kTRILLNodeMulticastMacRange, kTRILLNodeGroupRange, kTRILLNodeSecondGroupRange);
    if (!replaced) return ApplyModifyEvent(command, event);
    event.SetMultiComponentId(command.GetMultiComponentId());
    return true;
}

bool EISISServer::ApplyRemoveCommand(const ESingleCommand& command, Event& event)
{
    const bool erased = EraseFromFirst(
        *this, command, kL2GridUnicastMACRange, kL2GridMulticastMACRange, kL2GridFirstGroupRange,
        kL2GridSecondGroupRange, kL2GridOutsideLinks, kL2GridInterestedVLANRanges, kL2TopologyRangesPerNetworkRange,
        kNetworkTopologyNode, kNetworkTopologyRtrLink, kNetworkTopologyLinkNode, kL2InterestedVLANRangesPerNetworkRange,
        kGrid, kUnicastMacRange, kMulticastMacRange, kFirstGroupRange, kL2InterestedVLANRanges, kSecondGroupRange,
        kL2Grid, kNetworkTopology, kL2TopologyRanges, kSPBTopologyRanges, kSPBBaseVIDRange, kSPBISidRanges, kSPBMNetworkRange, kRouterCustomTLVs, kSPBMNodeTopologyRange,
        kSPBGridOutsideLinks, kSPBMNodeBaseVIDRange, kSPBNodeISIDRange, kFirstSRMappingServer,
        kSecondSRMappingServer, kRouterFlexAlgo, kInterfaceFlexAlgoApps, kBierSubDomain, kSRv6AdjSID, kSRv6Locator,
        kSRv6EndSID) ||
        EraseFromFirst(*this, command, kL2NodeTopologyRange, kL2NodeInterestedVLANRange, kL2NodeUnicastMacRange,
                       kL2NodeMulticastMacRange, kL2NodeIpv4GroupRange, kL2NodeIpv6GroupRange, kSPBNodeTopologyRange,
                       kSPBNodeBaseVIDRange, kSPBMNodeISIDRange, kTRILLNodeUnicastMacRange,
                       kTRILLNodeMulticastMacRange, kTRILLNodeGroupRange, kTRILLNodeSecondGroupRange);
    if (!erased) return ApplyDeleteEvent(command, event);
    event.SetMultiComponentId(command.GetMultiComponentId());
    return true;
}

// Only the first object a command names is switched; the event still names
// them all.
bool EISISServer::ApplyEnableCommand(const ESingleCommand& command, Event& event)
{
    const bool on = command.GetType() == kCommandEnable;
    Path target;
    bool switched = false;
    if (FirstObjectPath(command, target)) {
        auto set = kSetEnabled;
        auto setRange = kSetRangeEnabled;
        auto setTopology = [](EISISNetworkTopology& topology, bool value) { topology.GetData().SetEnabled(value); };
        switched = Switch(kGrid, *this, target, on, set) || Switch(kUnicastMacRange, *this, target, on, set) ||
                   Switch(kMulticastMacRange, *this, target, on, set) ||
                   Switch(kFirstGroupRange, *this, target, on, set) ||
                   Switch(kSecondGroupRange, *this, target, on, set) || Switch(kL2Grid, *this, target, on, set) ||
                   Switch(kL2GridUnicastMACRange, *this, target, on, setRange) ||
                   Switch(kL2GridMulticastMACRange, *this, target, on, setRange) ||
                   Switch(kL2InterestedVLANRanges, *this, target, on, set) ||
                   Switch(kL2TopologyRanges, *this, target, on, set) ||
                   Switch(kSPBTopologyRanges, *this, target, on, set) ||
                   Switch(kSPBBaseVIDRange, *this, target, on, set) ||
                   Switch(kSPBISidRanges, *this, target, on, set) ||
                   Switch(kSPBMNetworkRange, *this, target, on, set) ||
                   Switch(kSPBMNodeTopologyRange, *this, target, on, set) ||
                   Switch(kRouterCustomTLVs, *this, target, on, set) ||
                   Switch(kNetworkTopology, *this, target, on, setTopology) ||
                   Switch(kNetworkTopologyRtrLink, *this, target, on, set) ||
                   Switch(kNetworkTopologyNode, *this, target, on, set) ||
                   Switch(kNetworkTopologyLinkNode, *this, target, on, set);
    }
    if (!switched) return ApplyEnableEvent(command, event);
    event.SetMultiComponentId(command.GetMultiComponentId());
    return true;
}

bool EISISServer::ApplyEditCommand(const ESingleCommand& command, Event& event)
{
    const Ids& ids = command.GetMultiComponentId();
    const std::vector<uint32_t>& fields = command.GetPath();
    bool applied = false;
    if (NamesServer(ids)) {
        EmProto_EArchive ar = OpenData(command);
        applied = ApplyServerFieldEdit(fields, ar);
    } else {
        std::vector<ELSRouteRange*> ranges;
        std::vector<ELSInterface*> interfaces;
        std::vector<ELSRouter*> routers;
        EmProto_EArchive ar = OpenData(command);
        if (FindAllRouteRanges(ids, ranges)) {
            std::vector<EISISRouteRange*> own;
            for (ELSRouteRange* r : ranges) own.push_back(dynamic_cast<EISISRouteRange*>(r));
            applied = EISISRouteRange::ApplyFieldEdit(own, fields, ar);
        } else if (FindAllInterfaces(ids, interfaces)) {
            std::vector<EISISInterface*> own;
            for (ELSInterface* i : interfaces) own.push_back(dynamic_cast<EISISInterface*>(i));
            applied = EISISInterface::ProcessEdit(own, fields, ar);
        } else if (FindAllRouters(ids, routers)) {
            std::vector<EISISRouter*> own;
            for (ELSRouter* r : routers) own.push_back(dynamic_cast<EISISRouter*>(r));
            applied = EISISRouter::ApplyFieldEdit(own, fields, ar);
        } else {
            applied = ApplyItemFieldEdit(command);
        }
        if (!applied) applied = ApplyAccessorFieldEdit(command);
    }
    if (applied) {
        event.SetMultiComponentId(ids);
        event.SetComponentId(Path(fields));
    }
    return applied;
}

bool EISISServer::ApplyItemFieldEdit(const ESingleCommand& command)
{
    Path target;
    if (!FirstObjectPath(command, target)) return false;
    const std::vector<uint32_t>& fields = command.GetPath();
    EmProto_EArchive ar = OpenData(command);
    const unsigned length = target.GetLength();
    auto is = [&](unsigned len, std::initializer_list<std::pair<unsigned, uint32_t>> marks) {
        if (length != len) return false;
        for (const auto& [fromEnd, id] : marks) {
            if (FromEnd(target, fromEnd) != id) return false;
        }
        return true;
    };
    auto edit = [&](const auto& kind) { return EditAt(kind, *this, target, fields, ar); };
    // The shapes in the order that decides between them; a shape whose kind
    // the tree does not hold yet matches and finds nothing.
    if (is(5, {{2, 10}})) return edit(kGrid);
    if (Done(kUnicastMacRange.Item(*this, target), target, kExact)) return edit(kUnicastMacRange);
    if (Done(kMulticastMacRange.Item(*this, target), target, kExact)) return edit(kMulticastMacRange);
    if (Done(kFirstGroupRange.Item(*this, target), target, kExact)) return edit(kFirstGroupRange);
    if (Done(kSecondGroupRange.Item(*this, target), target, kExact)) return edit(kSecondGroupRange);
    if (is(7, {{2, 4}})) return edit(kL2InterestedVLANRanges);
    if (is(5, {{2, 61}})) return edit(kL2TopologyRanges);
    if (is(5, {{2, 64}})) return edit(kSPBTopologyRanges);
    if (is(7, {{2, 14}})) return edit(kSPBBaseVIDRange);
    if (is(9, {{2, 6}})) return edit(kSPBISidRanges);
    if (is(5, {{2, 43}})) return edit(kL2Grid);
    if (is(7, {{2, 15}, {4, 43}})) return edit(kL2GridUnicastMACRange);
    if (is(7, {{2, 16}, {4, 43}})) return edit(kL2GridMulticastMACRange);
    if (is(7, {{2, 17}, {4, 43}})) return edit(kL2GridFirstGroupRange);
    if (is(7, {{4, 44}, {2, 12}})) return edit(kL2NodeIpv4GroupRange);
    if (is(7, {{2, 18}, {4, 43}})) return edit(kL2GridSecondGroupRange);
    if (is(7, {{4, 44}, {2, 13}})) return edit(kL2NodeIpv6GroupRange);
    if (is(7, {{2, 19}, {4, 43}})) return edit(kL2GridOutsideLinks);
    if (is(9, {{4, 24}, {2, 4}})) return edit(kL2InterestedVLANRangesPerNetworkRange);
    if (is(7, {{2, 24}})) return edit(kL2TopologyRangesPerNetworkRange);
    if (is(5, {{2, 66}})) return edit(kSPBMNetworkRange);
    if (is(5, {{2, 68}})) return edit(kRouterCustomTLVs);
    if (is(7, {{4, 66}, {2, 1}})) return edit(kSPBMNodeTopologyRange);
    if (is(7, {{4, 66}, {2, 2}})) return edit(kSPBGridOutsideLinks);
    if (is(9, {{6, 66}, {4, 1}, {2, 1}})) return edit(kSPBMNodeBaseVIDRange);
    if (is(11, {{8, 66}, {6, 1}, {4, 1}, {2, 5}})) return edit(kSPBNodeISIDRange);
    if (is(5, {{2, 44}})) return edit(kNetworkTopology);
    if (is(7, {{2, 2}})) return edit(kNetworkTopologyRtrLink);
    // A node's fields are those of its data object.
    if (is(7, {{2, 1}})) {
        EISISNetworkTopologyNode* node = Done(kNetworkTopologyNode.Item(*this, target), target, kExact);
        return node != nullptr && node->GetData()->ProcessEdit(fields.begin(), fields.end(), ar);
    }
    // List 10 below a topology: the unicast MAC ranges of layer-2 data.
    if (is(7, {{4, 44}, {2, 10}})) return edit(kL2NodeUnicastMacRange);
    if (is(7, {{4, 44}, {2, 11}})) return edit(kL2NodeMulticastMacRange);
    if (is(7, {{4, 44}, {2, 9}})) return edit(kL2NodeTopologyRange);
    if (is(9, {{4, 1}, {2, 9}})) return edit(kNetworkTopologyLinkNode);
    if (is(9, {{6, 44}, {4, 9}, {2, 4}})) return edit(kL2NodeInterestedVLANRange);
    if (is(7, {{4, 44}, {2, 15}})) return edit(kSPBNodeTopologyRange);
    if (is(9, {{6, 44}, {4, 15}, {2, 1}})) return edit(kSPBNodeBaseVIDRange);
    if (is(11, {{8, 44}, {6, 15}, {4, 1}, {2, 5}})) return edit(kSPBMNodeISIDRange);
    if (is(9, {{6, 44}, {4, 1}, {2, 17}})) return edit(kTRILLNodeUnicastMacRange);
    if (is(9, {{6, 44}, {4, 1}, {2, 18}})) return edit(kTRILLNodeMulticastMacRange);
    if (is(9, {{6, 44}, {4, 1}, {2, 19}})) return edit(kTRILLNodeGroupRange);
    if (is(9, {{6, 44}, {4, 1}, {2, 20}})) return edit(kTRILLNodeSecondGroupRange);
    if (is(9, {{2, 4}})) return false;
    if (is(5, {{2, EISISTRILLOAMPing::kListIndex}})) {
        EISISTRILLOAMPing* ping = FindTrillOamPing(target, kExact);
        return ping != nullptr && ping->ProcessEdit(fields.begin(), fields.end(), ar);
    }
    return false;
}

bool EISISServer::ApplyAccessorFieldEdit(const ESingleCommand& command)
{
    Path target;
    if (!FirstObjectPath(command, target) || IsEditlessEntry(target)) return false;
    EISISInterface* iface = FindInterface(target, kMatchPrefix);
    if (iface == nullptr) return false;
    const std::vector<uint32_t>& fields = command.GetPath();
    auto& accessor = iface->GetInterfaceAccessor();
    EmProto_EArchive ar = OpenData(command);
    if (!accessor.ProcessEdit(fields.begin(), fields.end(), ar)) return false;
    if (accessor.IsDefaultKind() && !fields.empty() && fields.front() == EInterfaceAccessor::kFieldIds) {
        if (const ELSServerHookRegistryPtr& hooks = GetHooks()) {
            const uint32_t item = accessor.GetFirstId();
            hooks->ForEach([&](ELSServerHooks& h) { h.OnInterfaceItemChanged(*iface, item); });
        }
    }
    return true;
}

bool EISISServer::ApplyServerFieldEdit(const std::vector<uint32_t>& fields, EmProto_EArchive& ar)
{
    enum : uint32_t {
        kFieldServer = 0,
        kFieldLegacy = 1,
        kFieldMode = 2,
        kFieldUnicastHello = 3,
        kFieldTrillIsisMac = 4,
        kFieldDceIsisMac = 5,
        kFieldNlpid = 6,
        kFieldRateInterval = 7,
        kFieldRateCount = 8,
        kFieldSpbHelloMac = 9,
        kFieldSpbIsisMac = 10,
    };
    if (fields.empty()) return false;
    if (fields.front() == kFieldAuxiliary) return ApplyEdit(fields, ar);
    if (fields.front() != kFieldServer || fields.size() < 2) return false;
    switch (fields[1]) {
    case kFieldLegacy: ar >> m_legacyFlag; break;
    case kFieldMode: SetEmulationMode(static_cast<uint8_t>(ar.GetUnsigned())); break;
    case kFieldUnicastHello: m_serverFlags.set(kFlagUnicastP2PHello, ar.GetUnsigned() != 0); break;
    case kFieldTrillIsisMac: SetTrillIsisMac(EmProto_ReadFromArchive<EmProto_EMACAddress>(ar)); break;
    case kFieldDceIsisMac: SetDceIsisMac(EmProto_ReadFromArchive<EmProto_EMACAddress>(ar)); break;
    case kFieldNlpid: ar >> m_layer2Nlpid; break;
    case kFieldRateInterval: ar >> m_rateControlInterval; break;
    case kFieldRateCount: SetRateControlCount(ar.GetUnsigned()); break;
    case kFieldSpbHelloMac: SetSpbHelloMac(EmProto_ReadFromArchive<EmProto_EMACAddress>(ar)); break;
    case kFieldSpbIsisMac: SetSpbIsisMac(EmProto_ReadFromArchive<EmProto_EMACAddress>(ar)); break;
    default: return false;
    }
    return true;
}
