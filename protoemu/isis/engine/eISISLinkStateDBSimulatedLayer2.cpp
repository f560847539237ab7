// Simulated layer-2 topologies behind the emulated router: the LSPs of a
// node of a DCE or TRILL topology (protocols, host name, multi-topology,
// RBridge capability with nickname, trees and interested VLANs, RFC 7176;
// group and MAC ranges shifted by the node number) and of a node of an SPB
// topology (SPB instance and service identifiers, RFC 6329). A node's
// content is placed without records: its LSPs go as a whole.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "eISISClvRouterCap.h"
#include "eISISClvTE.h"
#include "eISISL2NetworkTopology.h"
#include "eISISL3NetworkTopology.h"
#include "eISISLayer2Clv.h"
#include "eISISLayer2Limits.h"
#include "eISISLayer2State.h"
#include "eIsisLayer2View.h"
#include "eIsisLayer2Content.h"
#include "eIsisSimulatedTopologies.h"
#include "eISISNetworkTopology.h"
#include "eISISRouter.h"
#include "eISISSPBNetworkTopology.h"

namespace {

using Node = EISISNetworkTopologyNode;
using L2NodeVlanRange = EISISL2NodeInterestedVLANRange;

// RFC 5120 7.2 with two bytes of room: 126 topology ids a CLV 229.
constexpr uint32_t kL2NodeMtIdLength = 2;
constexpr uint16_t kL2NodeHighestVlan = 4095;
// An interested-VLAN sub-CLV longer than this fits no capability CLV
// beside its router id and flags.
constexpr uint32_t kL2NodeMaxVlanSubClv = 248;
// Room a capability CLV keeps for one more sub-CLV header.
constexpr uint32_t kL2NodeCapabilityRoom = 253;
constexpr uint16_t kL2NodeTrees = 2;
constexpr const char* kL2NodeVlanTooLong =
    "Cannot add L2 CT interested VLAN Range because it will not fit in any CLV\n";

// The nickname a simulated RBridge announces: its own, 0 taken as 1.
EISISNickNameRecord L2NodeNickname(const EISISNetworkTopologyNodeData& data)
{
    const auto* trill = dynamic_cast<const EISISTRILLNetworkTopologyNodeData*>(&data);
    EISISNickNameRecord r;
    r.nickname = trill != nullptr && trill->GetNickname() != 0 ? trill->GetNickname() : 1;
    r.nicknamePriority = 1;
    r.treeRootPriority = trill != nullptr ? trill->GetTreeRootPriority() : 1;
    return r;
}

template <class Tree>
void SetL2NodeTrees(Tree& tree)
{
    tree.treesToCompute = kL2NodeTrees;
    tree.maxTreesAbleToCompute = kL2NodeTrees;
    tree.treesToUse = kL2NodeTrees;
    tree.present = true;
}

uint32_t L2NodeIpv4Value(const EmProto_EIPAddress& address)
{
    if (address.IsIPv6()) return 0;
    const unsigned char* b = address.GetAddressBytes();
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 |
           b[3];
}

template <class Clv>
void AppendL2NodeVlanSubClv(const L2NodeVlanRange& range, Clv& capability, uint16_t vlanStart, uint16_t vlanEnd,
                      EmProto_EMACAddress& rootBridge)
{
    EISISSubClvInterestedVlan sub;
    sub.SetNickname(static_cast<uint16_t>(range.GetNickname()))
        .SetM4(range.GetBooleanParamsBit(L2NodeVlanRange::kBitM4))
        .SetM6(range.GetBooleanParamsBit(L2NodeVlanRange::kBitM6))
        .SetVlanStart(vlanStart)
        .SetVlanEnd(vlanEnd)
        .SetLostCounter(0);
    for (uint32_t b = 0; b < range.GetVlanRange().GetRootBridgeCount(); ++b) {
        sub.AddRootBridge(rootBridge);
        rootBridge.AddNumber(1);
    }
    capability.interestedVlans.push_back(sub);
}

}  // namespace

// --- dispatch by emulation mode ----------------------------------------------------------------------

void EIsisSimulatedTopologies::ProcessL2CTNodeEnable(const EISISNetworkTopology& topology, Node& node,
                                                     SrLabelList* srLabels)
{
    const EIsisLayer2View& view = Layer2View();
    const EISISRouter* router = topology.GetRouter();
    if (router == nullptr) return;
    // A disabled node is no router: neither its LSPs nor its links.
    if (!node.IsEnabled() || node.GetData() == nullptr) return;
    // The node's fragments are installed once, when all its CLVs are in.
    struct Batch {
        EIsisOwnLspAssembly& assembly;
        explicit Batch(EIsisOwnLspAssembly& a) : assembly(a) { assembly.OpenBatch(); }
        ~Batch() { assembly.CloseBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    } batch(view.assembly);
    // A layer-3 node's CLVs, its links' among them, go into its new LSP at
    // once when one fragment holds them.
    struct Gathered {
        EIsisOwnLspAssembly& assembly;
        Gathered(EIsisOwnLspAssembly& a, const EIsisRouterId& system, const EISISRouter& owner) : assembly(a)
        {
            assembly.GatherNewLspClvs(EIsisPseudonodeId(system, 0), &owner);
        }
        ~Gathered() { assembly.PlaceGatheredClvs(); }
        Gathered(const Gathered&) = delete;
        Gathered& operator=(const Gathered&) = delete;
    };
    std::optional<Gathered> gathered;
    if (view.emulationMode == 0) gathered.emplace(view.assembly, node.GetData()->GetSystemId(), *router);
    switch (view.emulationMode) {
    case 1:
    case 3:
        if (const auto* data = dynamic_cast<const EISISL2NetworkTopologyData*>(&topology.GetData())) {
            GenerateL2CTNodeLsps(*router, node, *data);
        }
        break;
    case 2:
        if (const auto* data = dynamic_cast<const EISISSPBNetworkTopologyData*>(&topology.GetData())) {
            GenerateSpbNodeLsps(node, *data);
        }
        break;
    case 0:
        // The data's kind word names its class (no class derives from the
        // layer-3 one).
        if (topology.GetData().GetKind() == EISISNetworkTopologyData::kKindL3) {
            GenerateL3NodeLsps(*router, node, static_cast<const EISISL3NetworkTopologyData&>(topology.GetData()),
                               srLabels);
        }
        break;
    default: view.traces.LogText(7, "ProcessL2CTNodeEnable: Unknown Emulation Type\n"); break;
    }
    const EIsisRouterId system = node.GetData()->GetSystemId();
    const Node::LinkList& links = node.GetLinks();
    // The node's row of the link table is looked up once for its links.
    struct Row {
        LinksOfNode& links;
        explicit Row(LinksOfNode& l) : links(l) { links.active = true; }
        ~Row() { links = LinksOfNode(); }
        Row(const Row&) = delete;
        Row& operator=(const Row&) = delete;
    } row(m_linksOfNode);
    for (auto it = links.Begin(); it != links.End(); ++it) {
        const EISISNetworkTopologyLinkNode* link = links.GetItem(it);
        if (link != nullptr && link->IsEnabled()) AddTopologyLinkClvs(system, *link);
    }
}

// --- DCE and TRILL nodes -----------------------------------------------------------------------------

void EIsisSimulatedTopologies::GenerateL2CTNodeLsps(const EISISRouter&, Node& node,
                                                    const EISISL2NetworkTopologyData& topology)
{
    const EIsisLayer2View& view = Layer2View();
    if (!node.IsEnabled() || node.GetData() == nullptr) return;
    const EISISNetworkTopologyNodeData& data = *node.GetData();
    const EIsisPseudonodeId lsp(data.GetSystemId(), 0);
    const uint32_t n = node.GetID() - 1;
    const bool hostName = topology.GetHostNameEnabled() && !topology.GetHostName().empty();
    view.layer2.AddBasicLspClvs(lsp, view.layer2.Layer2Nlpid(), hostName, topology.GetHostName(), static_cast<int>(n),
                                0);

    // Topology ids while a CLV has room; a last CLV of a single id is
    // dropped only when it is the only one (the base topology alone).
    const auto& ranges = topology.GetTopologyRanges();
    auto mt = std::make_unique<EISISClvMultiTopology>();
    bool placedAny = false;
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const EISISL2NodeTopologyRange* range = ranges.GetItem(it);
        if (range == nullptr || !range->IsEnabled()) continue;
        uint16_t id = range->GetVlanId();
        for (uint32_t i = 0; i < range->GetVlanCount(); ++i, ++id) {
            if (mt->GetLength() + kL2NodeMtIdLength * 2 > IsisLayer2::kMaxValue) {
                view.layer2.PlaceNewClv(lsp, ShareClv(std::move(mt)), false);
                placedAny = true;
                mt = std::make_unique<EISISClvMultiTopology>();
            }
            mt->AddTopologyId(id);
        }
    }
    if (mt->GetCount() > 1 || (mt->GetCount() == 1 && placedAny)) {
        view.layer2.PlaceNewClv(lsp, ShareClv(std::move(mt)), false);
    }

    const uint32_t capabilityId = L2NodeIpv4Value(topology.GetTopologyIpAddress());
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const EISISL2NodeTopologyRange* range = ranges.GetItem(it);
        if (range == nullptr || !range->IsEnabled()) continue;
        if (range->GetVlanId() == 0) {
            AddNodeCapabilityClvs(lsp, data, *range, capabilityId, n);
        } else {
            AddNodeMtCapabilityClvs(lsp, data, *range, n);
        }
    }
    if (!data.IsEnabled()) return;
    AddNodeGroupRanges(node, lsp, topology, n);
    if (view.emulationMode == 3) AddNodeUnicastMacRanges(node, lsp, topology, n);
}

void EIsisSimulatedTopologies::AddInterestedVlanSubClv(const L2NodeVlanRange& range,
                                                       EISISClvRouterCapability& capability, uint16_t vlanStart,
                                                       uint16_t vlanEnd, EmProto_EMACAddress& rootBridge)
{
    AppendL2NodeVlanSubClv(range, capability, vlanStart, vlanEnd, rootBridge);
}

void EIsisSimulatedTopologies::AddMtInterestedVlanSubClv(const L2NodeVlanRange& range,
                                                         EISISClvMTAwareCapability& capability, uint16_t vlanStart,
                                                         uint16_t vlanEnd, EmProto_EMACAddress& rootBridge)
{
    AppendL2NodeVlanSubClv(range, capability, vlanStart, vlanEnd, rootBridge);
}

namespace {

// The interested VLANs of a topology range as node n announces them, into
// the LSP's capability `lsp` and, for those marked, the MGROUP PDU's
// (made on first use); a full capability is placed and followed by a fresh
// one of the same kind.
template <class Clv>
struct L2NodeVlanPlacer {
    std::unique_ptr<Clv>& lsp;
    std::unique_ptr<Clv> mgroup;
    std::function<std::unique_ptr<Clv>()> fresh;
    std::function<void(std::unique_ptr<Clv>, bool)> place;
    std::function<void(const L2NodeVlanRange&, Clv&, uint16_t, uint16_t, EmProto_EMACAddress&)> add;

    void Range(const L2NodeVlanRange& v, uint32_t n, EIsisDatabaseTraces& traces)
    {
        if (!v.GetBooleanParamsBit(L2NodeVlanRange::kBitEnabled)) return;
        const EISISL2InterestedVLANRangesBase& vlans = v.GetVlanRange();
        const uint32_t size = 10 + 6 * vlans.GetRootBridgeCount();
        if (size > kL2NodeMaxVlanSubClv) {
            if (traces.IsLogLevelEnabled(IsisLayer2::kLevelLimits)) {
                traces.LogText(IsisLayer2::kLevelLimits, kL2NodeVlanTooLong);
            }
            return;
        }
        EmProto_EMACAddress firstBridge = vlans.GetRootBridgeStart();
        // 48-bit arithmetic: n times the count, one step at a time would be
        // slow for large grids, so the product is added in 32-bit pieces.
        uint64_t shift = static_cast<uint64_t>(n) * vlans.GetRootBridgeCount();
        while (shift != 0) {
            const auto piece = static_cast<unsigned>(std::min<uint64_t>(shift, 0xFFFFFFFFu));
            firstBridge.AddNumber(piece);
            shift -= piece;
        }
        const uint32_t increment = std::min<uint32_t>(v.GetVlanIncrementPerNode(), L2NodeVlanRange::kMaxIncrement);
        const uint64_t first = vlans.GetStartVlan() + static_cast<uint64_t>(n) * increment;
        for (bool isMgroup : {false, true}) {
            if (!v.GetBooleanParamsBit(isMgroup ? L2NodeVlanRange::kBitSecondSet : L2NodeVlanRange::kBitFirstSet)) continue;
            auto sub = [&](uint16_t start, uint16_t end) {
                std::unique_ptr<Clv>& target = isMgroup ? mgroup : lsp;
                if (target == nullptr) target = fresh();
                if (kL2NodeCapabilityRoom - std::min(kL2NodeCapabilityRoom, target->GetLength()) < size) {
                    place(std::move(target), isMgroup);
                    target = fresh();
                }
                EmProto_EMACAddress bridge = firstBridge;
                add(v, *target, start, end, bridge);
            };
            if (vlans.GetVlanStep() == 1) {
                if (vlans.GetVlanCount() == 0) continue;
                if (first > kL2NodeHighestVlan) {
                    sub(kL2NodeHighestVlan, kL2NodeHighestVlan);
                } else {
                    const uint64_t end = std::min<uint64_t>(first + vlans.GetVlanCount() - 1, kL2NodeHighestVlan);
                    sub(static_cast<uint16_t>(first), static_cast<uint16_t>(end));
                }
                continue;
            }
            uint64_t vlan = first;
            for (uint32_t j = 0; j < vlans.GetVlanCount(); ++j) {
                vlan = std::min<uint64_t>(vlan, kL2NodeHighestVlan);
                sub(static_cast<uint16_t>(vlan), static_cast<uint16_t>(vlan));
                vlan += vlans.GetVlanStep();
            }
        }
    }
};

}  // namespace

namespace {

// One capability CLV of a node: its nickname entry (registered as an
// RBridge), the trees, and the interested VLANs of the topology range; the
// CLV in the LSP, the VLANs marked for it in the MGROUP PDU.
template <class Clv, class Fresh, class Add>
void PlaceL2NodeCapability(EISISLinkStateDB& db, const EIsisPseudonodeId& lsp, const EISISNetworkTopologyNodeData& node,
                           const EISISL2NodeTopologyRange& range, uint32_t n, std::unique_ptr<Clv> c, Fresh fresh,
                           Add add)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const EISISNickNameRecord nickname = L2NodeNickname(node);
    RBridgeEntry entry;
    entry.systemId = node.GetSystemId();
    entry.treeRootPriority = nickname.treeRootPriority;
    entry.nickname = nickname.nickname;
    entry.nicknamePriority = nickname.nicknamePriority;
    view.store.LockLsdb();
    view.layer2.AddRBridge(entry);
    view.store.UnlockLsdb();
    c->nickName.records.push_back(nickname);
    c->nickName.present = true;
    SetL2NodeTrees(c->tree);
    L2NodeVlanPlacer<Clv> placer{c, nullptr, fresh,
                                 [&](std::unique_ptr<Clv> clv, bool isMgroup) {
                                     view.layer2.PlaceNewClv(lsp, ShareClv(std::move(clv)), isMgroup);
                                 },
                                 add};
    const auto& vlans = range.GetInterestedVlanRanges();
    for (auto it = vlans.Begin(); it != vlans.End(); ++it) {
        if (const L2NodeVlanRange* v = vlans.GetItem(it)) placer.Range(*v, n, view.traces);
    }
    view.layer2.PlaceNewClv(lsp, ShareClv(std::move(c)), false);
    if (placer.mgroup != nullptr) view.layer2.PlaceNewClv(lsp, ShareClv(std::move(placer.mgroup)), true);
}

}  // namespace

void EIsisSimulatedTopologies::AddNodeCapabilityClvs(const EIsisPseudonodeId& lsp,
                                                     const EISISNetworkTopologyNodeData& node,
                                                     const EISISL2NodeTopologyRange& range, uint32_t capabilityRouterId,
                                                     uint32_t n)
{
    const EIsisLayer2View& view = Layer2View();
    using Clv = EISISClvRouterCapability;
    auto fresh = [capabilityRouterId] {
        auto clv = std::make_unique<Clv>();
        clv->routerId = capabilityRouterId;
        return clv;
    };
    std::unique_ptr<Clv> c = fresh();
    if (view.emulationMode == 3) view.layer2.AddTrillVersionSubClv(*c);
    PlaceL2NodeCapability(db, lsp, node, range, n, std::move(c), fresh,
                          [this](const L2NodeVlanRange& v, Clv& clv, uint16_t s, uint16_t e, EmProto_EMACAddress& b) {
                              AddInterestedVlanSubClv(v, clv, s, e, b);
                          });
}

void EIsisSimulatedTopologies::AddNodeMtCapabilityClvs(const EIsisPseudonodeId& lsp,
                                                       const EISISNetworkTopologyNodeData& node,
                                                       const EISISL2NodeTopologyRange& range, uint32_t n)
{
    using Clv = EISISClvMTAwareCapability;
    uint16_t t = range.GetVlanId();
    for (uint32_t i = 0; i < range.GetVlanCount(); ++i, ++t) {
        auto fresh = [t] { return std::unique_ptr<Clv>(EIsisLayer2Content::NewMTCapabilityClv(t)); };
        PlaceL2NodeCapability(db, lsp, node, range, n, fresh(), fresh,
                              [this](const L2NodeVlanRange& v, Clv& clv, uint16_t s, uint16_t e,
                                     EmProto_EMACAddress& b) { AddMtInterestedVlanSubClv(v, clv, s, e, b); });
    }
}

// --- group and MAC ranges of a layer-2 node -----------------------------------------------------------

void EIsisSimulatedTopologies::AddNodeGroupRanges(const Node& node, const EIsisPseudonodeId& lsp,
                                                  const EISISL2NetworkTopologyData& topology, uint32_t n)
{
    AddNodeMulticastMacRanges(node, lsp, topology, n);
    AddNodeIPv4GroupRanges(node, lsp, topology, n);
    AddNodeIPv6GroupRanges(node, lsp, topology, n);
}

namespace {

EISISTRILLNetworkTopologyNodeData* L2NodeTrillData(const Node& node)
{
    return dynamic_cast<EISISTRILLNetworkTopologyNodeData*>(node.GetData().get());
}

// The node's own IP group ranges of one family, from both its lists.
template <class Add>
void L2NodeOwnGroupRanges(const Node& node, bool ipv6, Add add)
{
    EISISTRILLNetworkTopologyNodeData* trill = L2NodeTrillData(node);
    if (trill == nullptr) return;
    for (auto* list : {&trill->GetGroupRanges(), &trill->GetSecondGroupRanges()}) {
        for (auto it = list->Begin(); it != list->End(); ++it) {
            const EISISGroupRange* range = list->GetItem(it);
            if (range != nullptr && range->IsEnabled() && range->IsIPv6() == ipv6) add(*range);
        }
    }
}

template <class Map, class Copy, class Add>
void L2NodeTopologyRanges(const Map& map, uint32_t n, Add add)
{
    for (auto it = map.Begin(); it != map.End(); ++it) {
        const auto* range = map.GetItem(it);
        if (range == nullptr || !range->GetRange().IsEnabled()) continue;
        Copy copy;
        range->RangeForNode(n, copy);
        add(copy);
    }
}

// The topology's IP group ranges of one family moved to node n, then the
// node's own of that family.
template <class Map, class Add>
void L2NodeIpGroupRanges(const Node& node, const Map& map, bool ipv6, uint32_t n, Add add)
{
    for (auto it = map.Begin(); it != map.End(); ++it) {
        const EISISL2NodeMulticastIPGroupRange* range = map.GetItem(it);
        if (range == nullptr || !range->GetRange().IsEnabled()) continue;
        EISISGroupRange copy(ipv6);
        range->RangeForNode(n, copy);
        add(copy);
    }
    L2NodeOwnGroupRanges(node, ipv6, add);
}

}  // namespace

void EIsisSimulatedTopologies::AddNodeIPv4GroupRanges(const Node& node, const EIsisPseudonodeId& lsp,
                                                      const EISISL2NetworkTopologyData& topology, uint32_t n)
{
    const EIsisLayer2View& view = Layer2View();
    L2NodeIpGroupRanges(node, topology.GetIpv4GroupRanges(), false, n,
                        [&](const EISISGroupRange& range) { view.layer2.AddIPv4GroupAddressClvs(lsp, range); });
}

void EIsisSimulatedTopologies::AddNodeIPv6GroupRanges(const Node& node, const EIsisPseudonodeId& lsp,
                                                      const EISISL2NetworkTopologyData& topology, uint32_t n)
{
    const EIsisLayer2View& view = Layer2View();
    L2NodeIpGroupRanges(node, topology.GetIpv6GroupRanges(), true, n,
                        [&](const EISISGroupRange& range) { view.layer2.AddIPv6GroupAddressClvs(lsp, range); });
}

void EIsisSimulatedTopologies::AddNodeMulticastMacRanges(const Node& node, const EIsisPseudonodeId& lsp,
                                                         const EISISL2NetworkTopologyData& topology, uint32_t n)
{
    const EIsisLayer2View& view = Layer2View();
    const auto add = [&](const EISISMulticastMacRange& range) { view.layer2.AddMacGroupAddressClvs(lsp, range); };
    L2NodeTopologyRanges<decltype(topology.GetMulticastMacRanges()), EISISMulticastMacRange>(
        topology.GetMulticastMacRanges(), n, add);
    if (EISISTRILLNetworkTopologyNodeData* trill = L2NodeTrillData(node)) {
        auto& own = trill->GetMulticastMacRanges();
        for (auto it = own.Begin(); it != own.End(); ++it) {
            const EISISMulticastMacRange* range = own.GetItem(it);
            if (range != nullptr && range->IsEnabled()) add(*range);
        }
    }
}

void EIsisSimulatedTopologies::AddNodeUnicastMacRanges(const Node& node, const EIsisPseudonodeId& lsp,
                                                       const EISISL2NetworkTopologyData& topology, uint32_t n)
{
    const EIsisLayer2View& view = Layer2View();
    const auto add = [&](const EISISUnicastMacRange& range) { view.layer2.AddMacReachabilityClvs(lsp, range); };
    L2NodeTopologyRanges<decltype(topology.GetUnicastMacRanges()), EISISUnicastMacRange>(topology.GetUnicastMacRanges(),
                                                                                    n, add);
    if (EISISTRILLNetworkTopologyNodeData* trill = L2NodeTrillData(node)) {
        auto& own = trill->GetUnicastMacRanges();
        for (auto it = own.Begin(); it != own.End(); ++it) {
            const EISISUnicastMacRange* range = own.GetItem(it);
            if (range != nullptr && range->IsEnabled()) add(*range);
        }
    }
}

// --- SPB nodes -----------------------------------------------------------------------------------------

void EIsisSimulatedTopologies::GenerateSpbNodeLsps(Node& node, const EISISSPBNetworkTopologyData& topology)
{
    const EIsisLayer2View& view = Layer2View();
    if (!node.IsEnabled() || node.GetData() == nullptr) return;
    const auto& ranges = topology.GetNodeTopologyRanges();
    // Without an SPB topology range the node has no instance to announce.
    const EISISSPBNodeTopologyRange* first = ranges.Begin() != ranges.End() ? ranges.GetItem(ranges.Begin()) : nullptr;
    const EIsisPseudonodeId lsp(node.GetData()->GetSystemId(), 0);
    const uint32_t n = node.GetID() - 1;
    if (first != nullptr) {
        auto mt = std::make_unique<EISISClvMultiTopology>();
        mt->AddTopologyId(first->GetTopologyId());
        view.layer2.PlaceNewClv(lsp, ShareClv(std::move(mt)), false);
    }
    const bool hostName = topology.GetHostNameEnabled() && !topology.GetHostName().empty();
    view.layer2.AddBasicLspClvs(lsp, view.layer2.Layer2Nlpid(), hostName, topology.GetHostName(), static_cast<int>(n),
                                0);
    if (first != nullptr) AddSpbNodeInstanceClvs(lsp, node, topology, n);
}

void EIsisSimulatedTopologies::AddSpbNodeInstanceClvs(const EIsisPseudonodeId& lsp, const Node& node,
                                                      const EISISSPBNetworkTopologyData& topology, uint32_t n)
{
    const EIsisLayer2View& view = Layer2View();
    const auto& ranges = topology.GetNodeTopologyRanges();
    if (ranges.Begin() == ranges.End()) return;
    const EISISSPBNodeTopologyRange* range = ranges.GetItem(ranges.Begin());
    if (range == nullptr) return;
    const auto* spb = dynamic_cast<const EISISSPBNetworkTopologyNodeData*>(node.GetData().get());
    const EISISSPBNodeTopologyRange* own = nullptr;
    if (spb != nullptr && spb->GetNodeTopologyRanges().Begin() != spb->GetNodeTopologyRanges().End()) {
        own = spb->GetNodeTopologyRanges().GetItem(spb->GetNodeTopologyRanges().Begin());
    }
    const uint16_t topologyId = range->GetTopologyId();
    using MtCapability = std::unique_ptr<EISISClvMTAwareCapability>;
    auto place = [&](MtCapability clv) { view.layer2.PlaceNewClv(lsp, ShareClv(std::move(clv)), false); };
    auto instance = [&] {
        EISISSPBMInstanceSubClv i;
        i.cistRootIdentifier = range->GetCistRootId();
        i.cistExternalRootPathCost = range->GetCistRootPathCost();
        i.bridgePriority = spb != nullptr ? spb->GetBridgePriority() : 0;
        i.spSourceId = spb != nullptr ? spb->GetSpSourceId() : 0;
        return i;
    };
    MtCapability c0(EIsisLayer2Content::NewMTCapabilityClv(topologyId));
    const auto& vids = range->GetBaseVidRanges();
    EISISSPBMInstanceSubClv current = instance();
    for (auto it = vids.Begin(); it != vids.End(); ++it) {
        const EISISSPBNodeBaseVIDRange* vid = vids.GetItem(it);
        if (vid == nullptr) continue;
        if (c0->GetLength() + 2 + current.GetLength() + 8 > IsisLayer2::kMaxValue) {
            if (!current.vlanTuples.empty()) c0->spbmInstances.push_back(current);
            place(std::move(c0));
            c0.reset(EIsisLayer2Content::NewMTCapabilityClv(topologyId));
            current = instance();
        }
        if (!vid->IsAdvertised()) continue;
        const uint8_t index = vid->GetEctAlgorithmIndex();
        if (index >= view.spbEctAlgorithms.size()) continue;
        EISISSPBMVlanTuple tuple;
        tuple.uFlag = vid->GetTupleFlag();
        tuple.ectAlgorithm = view.spbEctAlgorithms[index];
        tuple.baseVid = static_cast<uint16_t>(vid->GetBaseVid() & 0xFFF);
        current.vlanTuples.push_back(tuple);
    }
    if (!current.vlanTuples.empty()) c0->spbmInstances.push_back(current);
    if (!node.GetData()->IsEnabled()) {
        place(std::move(c0));
        return;
    }

    // Service identifiers with the node's B-MAC: the topology's I-SIDs
    // shifted to node n, or the node's own entries when it has any.
    MtCapability p;
    auto target = [&]() -> EISISClvMTAwareCapability& { return p ? *p : *c0; };
    auto next = [&] {
        place(p ? std::move(p) : std::move(c0));
        p.reset(EIsisLayer2Content::NewMTCapabilityClv(topologyId));
    };
    const EmProto_EMACAddress bMac = node.GetData()->GetSystemId().ToMACAddress();
    unsigned position = 0;
    for (auto it = vids.Begin(); it != vids.End(); ++it, ++position) {
        const EISISSPBNodeBaseVIDRange* vid = vids.GetItem(it);
        if (vid == nullptr) continue;
        EISISSPBMServiceIdentifier service;
        service.bMac = bMac;
        service.baseVid = static_cast<uint16_t>(vid->GetBaseVid() & 0xFFF);
        const EISISSPBMServiceIdentifier empty = service;
        const EISISSPBNodeBaseVIDRange* source = vid;
        if (own != nullptr) source = own->GetBaseVidRangeAt(position);
        const auto add = [&](const EISISSPBMNodeISIDRange& isid, uint32_t value) {
            if (target().GetLength() + 2 + service.GetLength() + 4 > IsisLayer2::kMaxValue) {
                if (!service.iSidEntries.empty()) target().serviceIdentifiers.push_back(service);
                next();
                service = empty;
            }
            EISISSPBMISidEntry entry;
            entry.tFlag = isid.GetTransmit();
            entry.rFlag = isid.GetReceive();
            entry.iSid = value & 0xFFFFFF;
            service.iSidEntries.push_back(entry);
        };
        if (source != nullptr && (own == nullptr || vid->IsAdvertised())) {
            const auto& isids = source->GetIsidRanges();
            for (auto jt = isids.Begin(); jt != isids.End(); ++jt) {
                const EISISSPBMNodeISIDRange* isid = isids.GetItem(jt);
                if (isid == nullptr || !isid->IsEnabled()) continue;
                add(*isid, own != nullptr ? isid->GetIsidStart() : isid->GetIsidStart() + n * isid->GetIsidValue2());
            }
        }
        if (service.iSidEntries.empty() && target().GetLength() + 2 + service.GetLength() > IsisLayer2::kMaxValue) {
            next();
        }
        target().serviceIdentifiers.push_back(service);
    }
    place(p ? std::move(p) : std::move(c0));
}
