// Layer-2 grids of a DCE or TRILL router: a simulated network of rows x
// columns switches behind the router. The router links to the grid's entry
// node in each topology it runs; every node gets an LSP of its own with its
// protocols, areas and host name, its capability CLVs (RFC 7176 2.3:
// nicknames, trees, interested VLANs, the TRILL version), its links and its
// MAC and group ranges shifted by its node index; a DCE node also gets an
// MGROUP PDU. The own MGROUP PDU of a DCE router carries its protocols,
// areas and group ranges.
#include <algorithm>
#include <memory>
#include <set>
#include <sstream>

#include "eISISClv.h"
#include "eISISClvIsReach.h"
#include "eISISClvTE.h"
#include "eISISL2Grid.h"
#include "eISISL2GridRanges.h"
#include "eISISL2InterestedVLANRanges.h"
#include "eISISL2TopologyRanges.h"
#include "eISISLayer2Clv.h"
#include "eISISLayer2Limits.h"
#include "eISISLayer2State.h"
#include "eISISNetworkRangeRecord.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eIsisClvHandle.h"
#include "eIsisCustomTlvs.h"
#include "eIsisContentRecords.h"
#include "eIsisLayer2Records.h"
#include "eIsisLayer2View.h"

namespace {

constexpr int kGridTraceLevel = 7;
constexpr int kGridRefusedLevel = 2;
constexpr uint16_t kGridHighestVlan = 4095;
// An interested-VLAN sub-CLV (10 + 6 a root bridge) must fit, with its
// header, beside a router capability's 5 fixed bytes.
constexpr uint32_t kMaxGridInterestedVlanLength = 248;
// A sub-CLV goes into a capability CLV while it leaves the CLV's value at
// most 255 bytes with the sub-CLV's 2-byte header.
constexpr uint32_t kGridCapabilityRoom = 253;

EIsisRouterId GridRouterIdOf(const EISISRouter& router)
{
    EIsisRouterId id;
    id.FromBlob(router.GetSystemId());
    return id;
}

uint32_t GridIpv4Word(const EmProto_EIPAddress& address)
{
    uint32_t value = 0;
    const unsigned char* bytes = address.GetAddressBytes();
    for (unsigned i = 0; i < 4 && i < address.GetLength(); ++i) value = value << 8 | bytes[i];
    return value;
}

// The topology ids of a grid topology range: first, first + 1, ... within
// the 12-bit space.
std::vector<uint16_t> GridTopologyIds(const EISISL2TopologyRangesPerNetworkRange& range)
{
    std::vector<uint16_t> ids;
    for (uint32_t i = 0; i < range.GetTopologyCount(); ++i) {
        const uint32_t id = range.GetTopologyId() + i;
        if (id > IsisLayer2::kHighestTopologyId) break;
        ids.push_back(static_cast<uint16_t>(id));
    }
    return ids;
}

template <class Visit>
void ForEachGridTopologyRange(const EISISL2Grid& grid, bool enabledOnly, Visit visit)
{
    const auto& ranges = grid.GetTopologyRanges();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const EISISL2TopologyRangesPerNetworkRange* range = ranges.GetItem(it);
        if (range == nullptr || (enabledOnly && !range->IsEnabled())) continue;
        visit(*range);
    }
}

// The nicknames of node i: each node takes the next block of nicknames per
// node; a value past 16 bits wraps around, 0 becoming 1 (RFC 7176 2.3.2:
// nickname 0 is reserved).
std::vector<uint16_t> GridNodeNicknames(const EISISL2TopologyRangesPerNetworkRange& range, uint32_t nodeIndex)
{
    std::vector<uint16_t> nicknames = range.GetNodeNicknames(nodeIndex);
    for (uint16_t& n : nicknames) {
        if (n == 0) n = 1;
    }
    return nicknames;
}

EISISSubClvInterestedVlan GridInterestedVlanSubClv(const EISISL2InterestedVLANRangesPerNetworkRange& range,
                                                   uint16_t nicknameField, uint16_t first, uint16_t last,
                                                   const EmProto_EMACAddress& firstRootBridge)
{
    using Range = EISISL2InterestedVLANRangesPerNetworkRange;
    EISISSubClvInterestedVlan sub;
    sub.SetNickname(nicknameField)
        .SetM4(range.GetBooleanParamsBit(Range::kBitM4))
        .SetM6(range.GetBooleanParamsBit(Range::kBitM6))
        .SetVlanStart(first)
        .SetVlanEnd(last)
        .SetLostCounter(0);
    EmProto_EMACAddress bridge = firstRootBridge;
    for (uint32_t b = 0; b < range.GetVlanRange().GetRootBridgeCount(); ++b) {
        sub.AddRootBridge(bridge);
        bridge.AddNumber(1);
    }
    return sub;
}

// In a router capability the sub-CLV's nickname field is 0, in an MT-aware
// capability 1.
void AddGridInterestedVlanSubClv(const EISISL2InterestedVLANRangesPerNetworkRange& range,
                                 EISISClvRouterCapability& clv, uint16_t first, uint16_t last,
                                 const EmProto_EMACAddress& firstRootBridge)
{
    clv.interestedVlans.push_back(GridInterestedVlanSubClv(range, 0, first, last, firstRootBridge));
}

void AddGridInterestedVlanSubClvMT(const EISISL2InterestedVLANRangesPerNetworkRange& range,
                                   EISISClvMTAwareCapability& clv, uint16_t first, uint16_t last,
                                   const EmProto_EMACAddress& firstRootBridge)
{
    clv.interestedVlans.push_back(GridInterestedVlanSubClv(range, 1, first, last, firstRootBridge));
}

// A capability CLV of a grid node being filled: a router capability for
// topology 0, an MT-aware capability for the others.
struct GridCapability {
    std::unique_ptr<EISISClvRouterCapability> router;
    std::unique_ptr<EISISClvMTAwareCapability> mt;

    bool Empty() const { return !router && !mt; }
    uint32_t Length() const { return router ? router->GetLength() : (mt ? mt->GetLength() : 0); }
    EISISClvPtr Take()
    {
        if (router) return ShareClv(std::move(router));
        return ShareClv(std::move(mt));
    }
};

// The router's area addresses in area-address CLVs, in its order, each CLV
// as full as it gets.
std::vector<EISISClvPtr> MgroupAreaClvs(const EISISRouter& router)
{
    std::vector<EISISClvPtr> out;
    const EISISAreaAddressList& areas = router.GetAreaAddressList();
    std::unique_ptr<EISISClvAreaAddresses> clv;
    for (auto it = areas.Begin(); it != areas.End(); ++it) {
        if (!clv) clv = std::make_unique<EISISClvAreaAddresses>();
        if (clv->AddAreaAddress(*it)) continue;
        out.push_back(ShareClv(std::move(clv)));
        clv = std::make_unique<EISISClvAreaAddresses>();
        clv->AddAreaAddress(*it);
    }
    if (clv) out.push_back(ShareClv(std::move(clv)));
    return out;
}

}  // namespace

// --- the own MGROUP PDU of DCE and the router's grids ------------------------------------------

void EIsisLayer2Content::AddDCEMgroupPduAndGrids(const EISISRouter& router)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    // The rebuild of the own LSPs makes the PDU with them; a caller that
    // asks again after it adds nothing twice (the grids keep one record
    // each).
    if (!dceMgroupBuilt) {
        const EIsisPseudonodeId own(view.ownSystemId, 0);
        auto protocols = std::make_unique<EISISClvProtocolSupported>();
        protocols->AddProtocol(Layer2Nlpid());
        PlaceNewClv(own, ShareClv(std::move(protocols)), true);
        mgroupAreaClvs = MgroupAreaClvs(router);
        for (const EISISClvPtr& clv : mgroupAreaClvs) PlaceNewClv(own, clv, true);
        AddGroupRanges(router, own, true);
        dceMgroupBuilt = true;
    }
    const EISISRouter::L2GridList& grids = router.GetL2Grids();
    for (auto it = grids.Begin(); it != grids.End(); ++it) {
        if (const EISISL2Grid* grid = grids.GetItem(it)) AddL2Grid(router, *grid);
    }
}

void EIsisLayer2Content::AddRouterLayer2Grids(const EISISRouter& router)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.emulationMode == 2) {
        const EISISRouter::SPBMNetworkRangeList& ranges = router.GetSPBMNetworkRanges();
        for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
            if (const EISISSPBMNetworkRange* range = ranges.GetItem(it)) AddSPBMNetworkRange(router, *range);
        }
        return;
    }
    if (view.emulationMode != 1 && view.emulationMode != 3) return;
    // The grid nodes' MGROUP PDUs take the first area CLV of the own MGROUP
    // PDU, which the build makes only after the LSPs.
    if (view.emulationMode == 1) mgroupAreaClvs = MgroupAreaClvs(router);
    const EISISRouter::L2GridList& grids = router.GetL2Grids();
    for (auto it = grids.Begin(); it != grids.End(); ++it) {
        if (const EISISL2Grid* grid = grids.GetItem(it)) AddL2Grid(router, *grid);
    }
}

void EIsisLayer2Content::ForgetGridNodeNicknames(const NetworkRangeRecord& record)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.emulationMode != 1 && view.emulationMode != 3) return;
    std::set<EIsisRouterId> nodes;
    for (uint32_t k = 0; k < record.nodeCount; ++k) nodes.insert(record.NodeSystemId(k));
    if (nodes.empty()) return;
    if (view.emulationMode == 1 && view.layer2Records.perVlanRecords != nullptr) {
        for (unsigned t = 0; t < EIsisLayer2Records::kVlanCount; ++t) {
            DCETopologyState* r = view.layer2Records.perVlanRecords[t];
            if (r == nullptr) continue;
            // Every nickname of every node goes, not only each node's first.
            const auto gone = std::remove_if(r->ownNicknames.begin(), r->ownNicknames.end(),
                                             [&](const L2NicknameEntry& e) { return nodes.count(e.systemId) != 0; });
            if (gone == r->ownNicknames.end()) continue;
            r->ownNicknames.erase(gone, r->ownNicknames.end());
            if (ReadDceTopologyFlags(static_cast<uint16_t>(t)).selfIsRoot) MarkDCERootClvDue(static_cast<uint16_t>(t));
        }
        ApplyDeferredDCERootClvs();
    }
    if (view.emulationMode == 3 && view.layer2Records.l2TopologyRanges != nullptr) {
        bool changed = false;
        view.store.LockLsdb();
        auto& rbridges = view.layer2Records.l2TopologyRanges->rbridges;
        // A grid node's entries are the emulation's own: no LSP brought them.
        for (auto it = rbridges.begin(); it != rbridges.end();) {
            const bool grid = nodes.count(it->systemId) != 0 && it->lspId == EIsisLspId();
            changed = changed || grid;
            it = grid ? rbridges.erase(it) : std::next(it);
        }
        view.store.UnlockLsdb();
        if (changed) UpdateTRILLTreeRootClv();
    }
}

void EIsisLayer2Content::AddConfiguredL2Grid(EISISServer* server, const EmProto_EComponentId& path)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const EISISL2Grid* grid = server != nullptr ? server->FindL2Grid(path, 2) : nullptr;
    if (grid == nullptr) {
        view.events.TraceNotFound("Internal Error: Tried to add L2 Network Range ", path);
        return;
    }
    if (view.emulationMode == 1 || view.emulationMode == 3) ApplyL2GridChange(*grid);
}

void EIsisLayer2Content::ApplyL2GridChange(const EISISL2Grid& grid)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const EISISRouter* router = grid.GetRouter();
    if (router == nullptr) return;
    const size_t gridsBefore = view.customTlvs.customTlvGrids.size();
    AddL2Grid(*router, grid);
    if (view.emulationMode == 3) UpdateTRILLTreeRootClv();
    if (view.customTlvs.customTlvGrids.size() == gridsBefore) return;
    // Only the new grid's nodes take the custom TLVs: the earlier grids
    // hold their copies already.
    for (CustomTlvRecord* record : view.customTlvs.customTlvRecords) {
        if (record->inGridLsps) view.customTlvs.AddCustomTlvToGrid(*record, view.customTlvs.customTlvGrids.back());
    }
}

// --- adding a grid ---------------------------------------------------------------------------------

void EIsisLayer2Content::AddL2Grid(const EISISRouter& router, const EISISL2Grid& grid)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (!grid.IsEnabled()) return;
    EmProto_EComponentId id;
    grid.GetIDPath(id);
    auto at = std::lower_bound(
        view.contentRecords.networkRangeRecords.begin(), view.contentRecords.networkRangeRecords.end(), id,
        [](const NetworkRangeRecord* r, const EmProto_EComponentId& key) { return r->componentId < key; });
    if (at != view.contentRecords.networkRangeRecords.end() && (*at)->componentId == id) return;
    view.traces.LogText(kGridTraceLevel, "Adding L2 Network Range: " + id.ToString() + "\n");
    bool topologyZero = false;
    ForEachGridTopologyRange(grid, false, [&](const EISISL2TopologyRangesPerNetworkRange& range) {
        if (view.traces.IsLogLevelEnabled(kGridTraceLevel)) {
            std::ostringstream text;
            text << "Grid topology Id: " << range.GetTopologyId() << "\n"
                 << "enabled: " << (range.IsEnabled() ? 1 : 0) << "\n";
            view.traces.LogText(kGridTraceLevel, text.str());
        }
        if (range.GetTopologyId() == 0) topologyZero = true;
    });
    if (!topologyZero) {
        view.traces.LogText(kGridTraceLevel, "Topology Id 0 not Configured for the Grid\n");
        return;
    }
    std::unique_ptr<NetworkRangeRecord> record(
        NetworkRangeRecord::ForGrid(id, grid.GetStartSystemId(), grid.GetSystemIdStep(), grid.GetRows(),
                                    grid.GetColumns()));

    const EIsisRouterId routerSystemId = GridRouterIdOf(router);
    const EIsisPseudonodeId own(routerSystemId, 0);
    EISISClvExISReachability::NeighborData entry;
    entry.neighborId = EIsisPseudonodeId(grid.GetNodeSystemId(grid.GetConnectedRow(), grid.GetConnectedColumn()), 0);
    entry.metric = grid.GetMetric();
    auto placeEntryLink = [&](EISISClvPtr clv) {
        if (EIsisClvHandle* handle = PlaceNewClv(own, clv, false)) record->clvHandles.push_back(handle);
    };
    bool refused = false;
    ForEachGridTopologyRange(grid, true, [&](const EISISL2TopologyRangesPerNetworkRange& range) {
        for (uint16_t t : GridTopologyIds(range)) {
            if (refused) return;
            if (view.emulationMode == 1) {
                if (!ReadDceTopologyFlags(t).active) continue;
                if (t == 0) {
                    auto clv = std::make_unique<EISISClvExISReachability>();
                    clv->AddNeighbor(entry);
                    placeEntryLink(ShareClv(std::move(clv)));
                } else {
                    auto clv = std::make_unique<EISISClvMTExISReachability>();
                    clv->SetTopologyId(t);
                    clv->AddNeighbor(entry);
                    placeEntryLink(ShareClv(std::move(clv)));
                }
            } else if (view.emulationMode == 3) {
                if (t != 0) {
                    if (view.traces.IsLogLevelEnabled(kGridRefusedLevel)) {
                        std::ostringstream text;
                        text << "Unsupported configuration: TRILL network range for Topology id:" << t
                             << " Supporting only Topology id: 0\n";
                        view.traces.LogText(kGridRefusedLevel, text.str());
                    }
                    refused = true;
                    return;
                }
                auto clv = std::make_unique<EISISClvExISReachability>();
                clv->AddNeighbor(entry);
                placeEntryLink(ShareClv(std::move(clv)));
            }
        }
    });
    if (refused) {
        // A refused grid leaves nothing behind: its entry links go too.
        for (EIsisClvHandle*& handle : record->clvHandles) WithdrawPlacement(handle, false);
        return;
    }
    CustomTlvGrid nodes;
    nodes.startSystemId = record->firstSystemId;
    nodes.systemIdStep = record->systemIdStep;
    nodes.rows = record->rows;
    nodes.columns = record->columns;
    nodes.componentId = id;
    view.contentRecords.networkRangeRecords.insert(at, record.release());
    view.customTlvs.customTlvGrids.push_back(nodes);
    AddL2GridNodes(router, grid);
}

void EIsisLayer2Content::AddL2GridNodes(const EISISRouter& router, const EISISL2Grid& grid)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const EIsisRouterId routerSystemId = GridRouterIdOf(router);
    const bool hostName = grid.IsHostNameEnabled() && !grid.GetHostNamePrefix().empty();
    for (uint32_t r = 1; r <= grid.GetRows(); ++r) {
        for (uint32_t c = 1; c <= grid.GetColumns(); ++c) {
            const EIsisLspId node(grid.GetNodeSystemId(r, c), 0, 0);
            AddBasicLspClvs(node.GetPseudonodeId(), Layer2Nlpid(), hostName, grid.GetHostNamePrefix(),
                            static_cast<int>(r), static_cast<int>(c));
            AddL2GridNodeCapabilityClvs(grid, node, grid.GetNodeIndex(r, c));
            ForEachGridTopologyRange(grid, true, [&](const EISISL2TopologyRangesPerNetworkRange& range) {
                for (uint16_t t : GridTopologyIds(range)) AddL2GridNodeAdjacencies(grid, routerSystemId, r - 1, c - 1, t);
            });
            AddL2GridNodeMulticastRanges(grid, node, r - 1, c - 1);
            if (view.emulationMode == 3) AddGridUnicastMacRanges(grid, node, r - 1, c - 1);
        }
    }
}

// --- a node's capability CLVs (RFC 7176 2.3) -------------------------------------------------------

void EIsisLayer2Content::AddL2GridNodeCapabilityClvs(const EISISL2Grid& grid, const EIsisLspId& nodeLsp,
                                                     uint32_t nodeIndex)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    const EIsisPseudonodeId lsp = nodeLsp.GetPseudonodeId();
    const EIsisRouterId node = nodeLsp.GetSystemId();
    const uint32_t routerId = GridIpv4Word(grid.GetCapabilityRouterId());
    auto newRouterCapability = [routerId] {
        auto clv = std::make_unique<EISISClvRouterCapability>();
        clv->routerId = routerId;
        clv->flags = 0;
        return clv;
    };
    auto newCapability = [&](uint16_t t) {
        GridCapability c;
        if (t == 0) {
            c.router = newRouterCapability();
        } else {
            c.mt.reset(NewMTCapabilityClv(t));
        }
        return c;
    };
    std::unique_ptr<EISISClvRouterCapability> first = newRouterCapability();

    // The node's topologies (RFC 5120 7.1); one alone is not announced.
    auto topologies = std::make_unique<EISISClvMultiTopology>();
    ForEachGridTopologyRange(grid, true, [&](const EISISL2TopologyRangesPerNetworkRange& range) {
        for (uint16_t t : GridTopologyIds(range)) {
            if (topologies->GetLength() + 4 > IsisLayer2::kMaxValue) {
                PlaceNewClv(lsp, ShareClv(std::move(topologies)), false);
                topologies = std::make_unique<EISISClvMultiTopology>();
            }
            topologies->AddTopologyId(t);
        }
    });
    if (topologies->GetCount() > 1) PlaceNewClv(lsp, ShareClv(std::move(topologies)), false);

    if (view.emulationMode == 3) AddTrillVersionSubClv(*first);

    ForEachGridTopologyRange(grid, true, [&](const EISISL2TopologyRangesPerNetworkRange& range) {
        const uint16_t priority = static_cast<uint16_t>(range.GetNicknamePriority());
        std::vector<EISISNickNameRecord> entries;
        for (uint16_t nickname : GridNodeNicknames(range, nodeIndex)) {
            EISISNickNameRecord e;
            e.nickname = nickname;
            e.treeRootPriority = priority;
            e.nicknamePriority = static_cast<uint8_t>(priority);
            entries.push_back(e);
        }
        // The range's nicknames go into the sub-CLV of its first topology's
        // kind (6 in the router capability, 106 in the MT-aware one); the
        // other kind stays empty.
        const bool zeroKind = range.GetTopologyId() == 0;
        const uint16_t trees = static_cast<uint16_t>(range.GetTreeCount());
        for (uint16_t t : GridTopologyIds(range)) {
            if (view.emulationMode == 1 && view.layer2Records.perVlanRecords != nullptr &&
                view.layer2Records.perVlanRecords[t] != nullptr) {
                std::vector<L2NicknameEntry>& own = view.layer2Records.perVlanRecords[t]->ownNicknames;
                for (const EISISNickNameRecord& e : entries) {
                    const bool known = std::any_of(own.begin(), own.end(),
                                                   [&](const L2NicknameEntry& o) { return o.nickname == e.nickname; });
                    if (known) continue;
                    L2NicknameEntry added;
                    added.systemId = node;
                    added.treeRootPriority = e.treeRootPriority;
                    added.nickname = e.nickname;
                    added.nicknamePriority = e.nicknamePriority;
                    own.push_back(added);
                }
                std::stable_sort(own.begin(), own.end(), L2NicknameHigher);
            } else if (view.emulationMode == 3 && t == 0 && view.layer2Records.l2TopologyRanges != nullptr) {
                view.store.LockLsdb();
                auto& rbridges = view.layer2Records.l2TopologyRanges->rbridges;
                for (const EISISNickNameRecord& e : entries) {
                    const bool known = std::any_of(rbridges.begin(), rbridges.end(),
                                                   [&](const RBridgeEntry& o) { return o.nickname == e.nickname; });
                    if (known) continue;
                    RBridgeEntry added;
                    added.systemId = node;
                    added.treeRootPriority = e.treeRootPriority;
                    added.nickname = e.nickname;
                    added.nicknamePriority = e.nicknamePriority;
                    rbridges.insert(added);
                }
                view.store.UnlockLsdb();
            }

            GridCapability lspClv;
            if (t == 0) {
                lspClv.router = first ? std::move(first) : newRouterCapability();
                lspClv.router->nickName.records = zeroKind ? entries : std::vector<EISISNickNameRecord>();
                lspClv.router->nickName.present = true;
                EISISSubClvTree& tree = lspClv.router->tree;
                tree.treesToCompute = tree.maxTreesAbleToCompute = tree.treesToUse = trees;
                tree.present = true;
            } else {
                lspClv = newCapability(t);
                lspClv.mt->nickName.records = zeroKind ? std::vector<EISISNickNameRecord>() : entries;
                lspClv.mt->nickName.present = true;
                EISISSubClvTree& tree = lspClv.mt->tree;
                tree.treesToCompute = tree.maxTreesAbleToCompute = tree.treesToUse = trees;
                tree.present = true;
            }
            GridCapability mgroupClv;

            const auto& vlanRanges = range.GetInterestedVlanRanges();
            for (auto it = vlanRanges.Begin(); it != vlanRanges.End(); ++it) {
                const EISISL2InterestedVLANRangesPerNetworkRange* vlans = vlanRanges.GetItem(it);
                if (vlans == nullptr || !vlans->IsEnabled()) continue;
                const EISISL2InterestedVLANRangesBase& base = vlans->GetVlanRange();
                const uint32_t length = 10 + 6 * base.GetRootBridgeCount();
                if (length > kMaxGridInterestedVlanLength) {
                    view.traces.LogText(IsisLayer2::kLevelLimits,
                                        "Cannot add Grid interested VLAN Range because it will not fit in any CLV\n");
                    continue;
                }
                EmProto_EMACAddress rootBridge = base.GetRootBridgeStart();
                rootBridge.AddNumber(nodeIndex * base.GetRootBridgeCount());
                const uint32_t start = base.GetStartVlan() + nodeIndex * vlans->GetNodeVlanStep();
                auto addTo = [&](GridCapability& clv, bool isMgroup) {
                    auto add = [&](uint32_t firstVlan, uint32_t lastVlan) {
                        if (clv.Empty()) clv = newCapability(t);
                        if (kGridCapabilityRoom - clv.Length() < length) {
                            PlaceNewClv(lsp, clv.Take(), isMgroup);
                            clv = newCapability(t);
                        }
                        const uint16_t a = static_cast<uint16_t>(std::min<uint32_t>(firstVlan, kGridHighestVlan));
                        const uint16_t b = static_cast<uint16_t>(std::min<uint32_t>(lastVlan, kGridHighestVlan));
                        if (clv.router) {
                            AddGridInterestedVlanSubClv(*vlans, *clv.router, a, b, rootBridge);
                        } else {
                            AddGridInterestedVlanSubClvMT(*vlans, *clv.mt, a, b, rootBridge);
                        }
                    };
                    if (base.GetVlanStep() == 1) {
                        if (base.GetVlanCount() == 0) return;
                        add(start, start + base.GetVlanCount() - 1);
                        return;
                    }
                    for (uint32_t j = 0; j < base.GetVlanCount(); ++j) {
                        const uint32_t v = start + j * base.GetVlanStep();
                        add(v, v);
                    }
                };
                using Bits = EISISL2InterestedVLANRangesPerNetworkRange;
                if (vlans->GetBooleanParamsBit(Bits::kBitFirstSet)) addTo(lspClv, false);
                if (vlans->GetBooleanParamsBit(Bits::kBitSecondSet)) addTo(mgroupClv, true);
            }
            PlaceNewClv(lsp, lspClv.Take(), false);
            if (!mgroupClv.Empty()) PlaceNewClv(lsp, mgroupClv.Take(), true);
        }
    });
}

// --- a node's multicast and MAC ranges, shifted by its index ------------------------------------

void EIsisLayer2Content::AddL2GridNodeMulticastRanges(const EISISL2Grid& grid, const EIsisLspId& node,
                                                      uint32_t rowIndex, uint32_t columnIndex)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (view.emulationMode == 1) {
        const EIsisPseudonodeId lsp = node.GetPseudonodeId();
        auto protocols = std::make_unique<EISISClvProtocolSupported>();
        protocols->AddProtocol(Layer2Nlpid());
        PlaceNewClv(lsp, ShareClv(std::move(protocols)), true);
        if (!mgroupAreaClvs.empty()) PlaceNewClv(lsp, mgroupAreaClvs.front(), true);
    }
    AddGridMulticastMacRanges(grid, node, rowIndex, columnIndex);
    AddGridIPv4GroupRanges(grid, node, rowIndex, columnIndex);
    AddGridIPv6GroupRanges(grid, node, rowIndex, columnIndex);
}

namespace {

// Each enabled range of the list, as node (row index, column index) announces
// it (moved for node index column + row x columns), handed to `add`.
template <class Moved, class List, class Add>
void ForEachMovedGridRange(const EISISL2Grid& grid, const List& ranges, uint32_t rowIndex, uint32_t columnIndex,
                           Add add)
{
    const uint32_t nodeIndex = columnIndex + rowIndex * grid.GetColumns();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const auto* range = ranges.GetItem(it);
        if (range == nullptr || !range->GetRange().IsEnabled()) continue;
        Moved moved;
        range->GetNodeRange(nodeIndex, moved);
        add(moved);
    }
}

}  // namespace

void EIsisLayer2Content::AddGridUnicastMacRanges(const EISISL2Grid& grid, const EIsisLspId& node, uint32_t rowIndex,
                                                 uint32_t columnIndex)
{
    ForEachMovedGridRange<EISISUnicastMacRange>(grid, grid.GetUnicastMacRanges(), rowIndex, columnIndex,
                                                [&](const EISISUnicastMacRange& moved) {
                                                    AddMacReachabilityClvs(node.GetPseudonodeId(), moved);
                                                });
}

void EIsisLayer2Content::AddGridMulticastMacRanges(const EISISL2Grid& grid, const EIsisLspId& node, uint32_t rowIndex,
                                                   uint32_t columnIndex)
{
    ForEachMovedGridRange<EISISMulticastMacRange>(grid, grid.GetMulticastMacRanges(), rowIndex, columnIndex,
                                                  [&](const EISISMulticastMacRange& moved) {
                                                      AddMacGroupAddressClvs(node.GetPseudonodeId(), moved);
                                                  });
}

void EIsisLayer2Content::AddGridIPv4GroupRanges(const EISISL2Grid& grid, const EIsisLspId& node, uint32_t rowIndex,
                                                uint32_t columnIndex)
{
    ForEachMovedGridRange<EISISGroupRange>(grid, grid.GetIPv4GroupRanges(), rowIndex, columnIndex,
                                           [&](const EISISGroupRange& moved) {
                                               AddIPv4GroupAddressClvs(node.GetPseudonodeId(), moved);
                                           });
}

void EIsisLayer2Content::AddGridIPv6GroupRanges(const EISISL2Grid& grid, const EIsisLspId& node, uint32_t rowIndex,
                                                uint32_t columnIndex)
{
    ForEachMovedGridRange<EISISGroupRange>(grid, grid.GetIPv6GroupRanges(), rowIndex, columnIndex,
                                           [&](const EISISGroupRange& moved) {
                                               AddIPv6GroupAddressClvs(node.GetPseudonodeId(), moved);
                                           });
}
