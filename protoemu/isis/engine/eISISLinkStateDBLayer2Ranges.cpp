// Layer-2 ranges in the router's own LSPs and those of simulated nodes: MAC
// reachability (147, RFC 6165), group addresses (142, RFC 7176 2.1) and
// interested VLANs (RFC 7176 2.3.6) in the capability CLVs; and the first
// CLVs every simulated node's LSP carries, with the small capability
// sub-CLV builders (TRILL version, SRv6 capabilities, MSD; RFC 7176 2.3.1,
// RFC 9352 2, RFC 8491).
#include <algorithm>
#include <memory>
#include <sstream>

#include "eISISClvTE.h"
#include "eISISGroupRange.h"
#include "eISISL2TopologyRanges.h"
#include "eISISL3NetworkTopology.h"
#include "eISISLayer2Limits.h"
#include "eISISLayer2State.h"
#include "eISISMacRange.h"
#include "eISISNetworkTopology.h"
#include "eISISRouter.h"
#include "eIsisClvHandle.h"
#include "eIsisContentRecords.h"
#include "eIsisLayer2Records.h"
#include "eIsisLayer2View.h"

namespace {

constexpr uint16_t kHighestVlan = 4095;
// An interested-VLAN sub-CLV (10 + 6 a root bridge) with its header must
// fit in a capability CLV beside the router capability's 5 fixed bytes.
constexpr uint32_t kMaxInterestedVlanLength = 248;

// a + b as big-endian numbers of a's width (an IPv4 address in 4 bytes),
// wrapping.
EmProto_EIPAddress AddAddresses(const EmProto_EIPAddress& a, const EmProto_EIPAddress& b)
{
    const unsigned width = a.GetLength();
    unsigned char bytes[16] = {};
    const unsigned char* x = a.GetAddressBytes();
    const unsigned char* y = b.GetAddressBytes();
    const unsigned bWidth = b.GetLength();
    unsigned carry = 0;
    for (unsigned i = width; i-- > 0;) {
        // b is aligned on its last byte.
        const unsigned fromEnd = width - 1 - i;
        const unsigned yb = fromEnd < bWidth ? y[bWidth - 1 - fromEnd] : 0;
        const unsigned sum = x[i] + yb + carry;
        bytes[i] = static_cast<unsigned char>(sum & 0xFF);
        carry = sum >> 8;
    }
    EmProto_EIPAddress out;
    out.Set(bytes, width, a.GetFamily());
    return out;
}

EmProto_EMACAddress AddMacs(const EmProto_EMACAddress& a, const EmProto_EMACAddress& b) { return a + b; }

// The three group families: address type, width and sub-CLV.
struct MacFamily {
    using Address = EmProto_EMACAddress;
    using Range = EISISMulticastMacRange;
    using Sub = EISISMACGroupSubClv;
    using Record = EISISMACGroupRecord;
    static constexpr const char* kText = "Adding MAC Group Range ";
    static unsigned GroupWidth(const Range&) { return 6; }
    static unsigned SourceWidth(const Range&) { return 6; }
    static Address Add(const Address& a, const Address& b) { return AddMacs(a, b); }
    static Record NewRecord(const Address& group, const Range&)
    {
        Record r;
        r.group = group;
        return r;
    }
    static std::vector<Sub>& Subs(EISISGroupAddressClv& clv) { return clv.macGroups; }
    static Address GroupStep(const Range& r) { return r.GetGroupStep(); }
    static Address SourceStep(const Range& r) { return r.GetSourceStep(); }
    static Address GroupSourceStep(const Range& r) { return r.GetGroupSourceStep(); }
};

template <class SubClv>
struct IpFamily {
    using Address = EmProto_EIPAddress;
    using Range = EISISGroupRange;
    using Sub = SubClv;
    using Record = EISISIPGroupRecord;
    static unsigned GroupWidth(const Range& r) { return r.GetGroupStart().GetLength(); }
    static unsigned SourceWidth(const Range& r) { return r.GetSourceStart().IsIPv4() ? 4 : 16; }
    static Address Add(const Address& a, const Address& b) { return AddAddresses(a, b); }
    static Record NewRecord(const Address& group, const Range& r)
    {
        Record record;
        record.group = group;
        record.addressWidth = static_cast<uint8_t>(GroupWidth(r));
        return record;
    }
    static Address GroupStep(const Range& r) { return r.GetGroupStep(); }
    static Address SourceStep(const Range& r) { return r.GetSourceStep(); }
    static Address GroupSourceStep(const Range& r) { return r.GetSourceGroupStep(); }
};

struct Ipv4Family : IpFamily<EISISIPv4GroupSubClv> {
    static constexpr const char* kText = "Adding IPv4 Group Range ";
    static std::vector<Sub>& Subs(EISISGroupAddressClv& clv) { return clv.ipv4Groups; }
};
struct Ipv6Family : IpFamily<EISISIPv6GroupSubClv> {
    static constexpr const char* kText = "Adding IPv6 Group Range ";
    static std::vector<Sub>& Subs(EISISGroupAddressClv& clv) { return clv.ipv6Groups; }
};

// Where the expansion of a group range stands between two CLVs.
template <class Family>
struct GroupCursor {
    typename Family::Address group;
    typename Family::Address sourceBase;
    typename Family::Address source;
    uint32_t groupIndex = 0;
    uint32_t sourceIndex = 0;
};

// One group address CLV from the cursor on. A record (1 + w + w a source)
// or a source is added while the CLV's value (7 + the records) plus 2
// stays within 255; a group whose sources do not all fit goes on, with
// the same address, in the next CLV.
template <class Family>
std::unique_ptr<EISISGroupAddressClv> BuildGroupClv(const typename Family::Range& range, GroupCursor<Family>& c)
{
    const uint32_t groups = range.GetGroupCount();
    const uint32_t sources = range.GetSourceCount();
    const unsigned gw = Family::GroupWidth(range);
    const unsigned sw = Family::SourceWidth(range);
    typename Family::Sub sub;
    sub.topologyId = static_cast<uint16_t>(range.GetTopologyId());
    sub.vlan = static_cast<uint16_t>(range.GetVlanId() & 0xFFF);
    uint32_t used = 0;
    auto fits = [&](uint32_t extra) { return 7 + used + extra + 2 <= IsisLayer2::kMaxValue; };
    bool firstGroup = true;
    while (c.groupIndex < groups) {
        if (!firstGroup) {
            c.group = Family::Add(c.group, Family::GroupStep(range));
            c.sourceBase = Family::Add(c.sourceBase, Family::GroupSourceStep(range));
        }
        firstGroup = false;
        if (!fits(1 + gw) || (sources > 0 && c.sourceIndex != sources && !fits(1 + gw + sw))) break;
        typename Family::Record record = Family::NewRecord(c.group, range);
        used += 1 + gw;
        bool split = false;
        bool firstSource = true;
        for (uint32_t i = c.sourceIndex; i < sources; ++i) {
            if (i == 0) {
                c.source = c.sourceBase;
            } else if (!firstSource) {
                c.source = Family::Add(c.source, Family::SourceStep(range));
            }
            firstSource = false;
            if (!fits(sw)) {
                c.sourceIndex = i;
                split = true;
                break;
            }
            record.sources.push_back(c.source);
            used += sw;
        }
        sub.records.push_back(record);
        if (split) break;
        c.sourceIndex = 0;
        ++c.groupIndex;
    }
    auto clv = std::make_unique<EISISGroupAddressClv>();
    Family::Subs(*clv).push_back(sub);
    return clv;
}

template <class Family>
GroupCursor<Family> StartCursor(const typename Family::Range& range)
{
    GroupCursor<Family> c;
    c.group = range.GetGroupStart();
    c.sourceBase = range.GetSourceStart();
    c.source = range.GetSourceStart();
    return c;
}

// The MAC ranges name their path GetComponentId, the group ranges GetIDPath.
template <class MacRange>
EmProto_EComponentId IdOf(const MacRange& range)
{
    EmProto_EComponentId id;
    range.GetComponentId(id);
    return id;
}
EmProto_EComponentId IdOf(const EISISGroupRange& range)
{
    EmProto_EComponentId id;
    range.GetIDPath(id);
    return id;
}

// The record of a component id in an ordered record vector; made (and
// `made` set) when absent.
L2RangeRecord* FindOrMakeRecord(std::vector<L2RangeRecord*>& records, const EmProto_EComponentId& id, bool& made)
{
    auto at =
        std::lower_bound(records.begin(), records.end(), id,
                         [](const L2RangeRecord* r, const EmProto_EComponentId& key) { return r->componentId < key; });
    made = at == records.end() || id < (*at)->componentId;
    if (!made) return *at;
    auto* record = new L2RangeRecord;
    record->componentId = id;
    records.insert(at, record);
    return record;
}

}  // namespace

// --- MAC reachability --------------------------------------------------------------------------

EISISMACReachabilityTLV* EIsisLayer2Content::BuildMacReachabilityClv(const EISISUnicastMacRange& range,
                                                                     EmProto_EMACAddress& mac, uint32_t& index,
                                                                     uint32_t count)
{
    auto* clv = new EISISMACReachabilityTLV;
    clv->confidence = 255;
    clv->vlan = static_cast<uint16_t>(range.GetVlanId() & 0xFFF);
    clv->rangeValue = static_cast<uint16_t>(range.GetTopologyId());
    // Full when one more MAC would leave less than the CLV's margin: 41
    // MACs, a value of 251 bytes.
    while (index < count && clv->GetLength() + 8 <= IsisLayer2::kMaxValue) {
        clv->macs.push_back(mac);
        mac = AddMacs(mac, range.GetStep());
        ++index;
    }
    return clv;
}

void EIsisLayer2Content::AddUnicastMacRange(const EIsisPseudonodeId& lsp, const EISISUnicastMacRange& range)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (!range.IsEnabled()) return;
    const EmProto_EComponentId id = IdOf(range);
    view.traces.LogText(IsisLayer2::kLevelChanges, IsisLayer2::Text("Adding Unicast MAC Range ", id.ToString(), "\n"));
    bool made = false;
    L2RangeRecord* record = FindOrMakeRecord(unicastMacRanges, id, made);
    if (!made) return;
    record->count = range.GetCount();
    EmProto_EMACAddress mac = range.GetStart();
    uint32_t index = 0;
    while (index < record->count) {
        auto* item = new L2RangeItem;
        item->record = record;
        item->firstIndex = index;
        const EISISClvPtr clv = ShareClv(
            std::unique_ptr<EISISMACReachabilityTLV>(BuildMacReachabilityClv(range, mac, index, record->count)));
        item->endIndex = index;
        auto* handle = new EIsisClvHandle;
        handle->EditRefs().unicastMacRefs.push_back(item);
        item->placement = handle;
        if (view.assembly.AddClvToLsp(lsp, handle, clv, false)) {
            record->items.push_back(item);
        } else {
            delete item;
            delete handle;
        }
    }
}

void EIsisLayer2Content::AddMacReachabilityClvs(const EIsisPseudonodeId& lsp, const EISISUnicastMacRange& range)
{
    EmProto_EMACAddress mac = range.GetStart();
    uint32_t index = 0;
    const uint32_t count = range.GetCount();
    // A node's range with no MAC still gets its one empty CLV.
    do {
        const EISISClvPtr clv =
            ShareClv(std::unique_ptr<EISISMACReachabilityTLV>(BuildMacReachabilityClv(range, mac, index, count)));
        PlaceNewClv(lsp, clv, false);
    } while (index < count);
}

// --- group addresses -----------------------------------------------------------------------------

namespace {

template <class Family>
struct GroupAdder {
    const EIsisLayer2View& view;
    std::vector<L2RangeRecord*>& records;
    EIsisL2RefList EIsisClvRefs::*refs;

    void Own(const EIsisPseudonodeId& lsp, const typename Family::Range& range, bool isMgroup)
    {
        if (!range.IsEnabled()) return;
        const EmProto_EComponentId id = IdOf(range);
        view.traces.LogText(IsisLayer2::kLevelChanges, IsisLayer2::Text(Family::kText, id.ToString(), "\n"));
        bool made = false;
        L2RangeRecord* record = FindOrMakeRecord(records, id, made);
        if (!made) return;
        record->count = range.GetGroupCount();
        GroupCursor<Family> c = StartCursor<Family>(range);
        while (c.groupIndex < range.GetGroupCount()) {
            auto* item = new L2RangeItem;
            item->record = record;
            item->firstIndex = c.groupIndex;
            item->firstSource = c.sourceIndex;
            const EISISClvPtr clv = ShareClv(BuildGroupClv<Family>(range, c));
            item->endIndex = c.groupIndex;
            item->endSource = c.sourceIndex;
            auto* handle = new EIsisClvHandle;
            (handle->EditRefs().*refs).push_back(item);
            item->placement = handle;
            if (view.assembly.AddClvToLsp(lsp, handle, clv, isMgroup)) {
                record->items.push_back(item);
            } else {
                delete item;
                delete handle;
            }
        }
    }
};

template <class Family>
void AddNodeGroupClvs(const EIsisLayer2View& view, const EIsisPseudonodeId& lsp, const typename Family::Range& range,
                      bool isMgroup)
{
    GroupCursor<Family> c = StartCursor<Family>(range);
    // A node's range with no group still gets one CLV without records.
    do {
        view.layer2.PlaceNewClv(lsp, ShareClv(BuildGroupClv<Family>(range, c)), isMgroup);
    } while (c.groupIndex < range.GetGroupCount());
}

}  // namespace

void EIsisLayer2Content::AddMacGroupRange(const EIsisPseudonodeId& lsp, const EISISMulticastMacRange& range,
                                          bool isMgroup)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    GroupAdder<MacFamily>{view, multicastMacRanges, &EIsisClvRefs::multicastMacRefs}.Own(lsp, range, isMgroup);
}

void EIsisLayer2Content::AddIPv4GroupRange(const EIsisPseudonodeId& lsp, const EISISGroupRange& range, bool isMgroup)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    GroupAdder<Ipv4Family>{view, multicastIpv4Ranges, &EIsisClvRefs::multicastIpv4Refs}.Own(lsp, range, isMgroup);
}

void EIsisLayer2Content::AddIPv6GroupRange(const EIsisPseudonodeId& lsp, const EISISGroupRange& range, bool isMgroup)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    GroupAdder<Ipv6Family>{view, multicastIpv6Ranges, &EIsisClvRefs::multicastIpv6Refs}.Own(lsp, range, isMgroup);
}

void EIsisLayer2Content::AddMacGroupAddressClvs(const EIsisPseudonodeId& lsp, const EISISMulticastMacRange& range)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    AddNodeGroupClvs<MacFamily>(view, lsp, range, view.emulationMode != 3);
}

void EIsisLayer2Content::AddIPv4GroupAddressClvs(const EIsisPseudonodeId& lsp, const EISISGroupRange& range)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    AddNodeGroupClvs<Ipv4Family>(view, lsp, range, view.emulationMode != 3);
}

void EIsisLayer2Content::AddIPv6GroupAddressClvs(const EIsisPseudonodeId& lsp, const EISISGroupRange& range)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    AddNodeGroupClvs<Ipv6Family>(view, lsp, range, view.emulationMode != 3);
}

void EIsisLayer2Content::AddGroupRanges(const EISISRouter& router, const EIsisPseudonodeId& lsp, bool isMgroup)
{
    const auto& macs = router.GetMulticastMacRanges();
    for (auto it = macs.Begin(); it != macs.End(); ++it) {
        if (const EISISMulticastMacRange* range = macs.GetItem(it)) AddMacGroupRange(lsp, *range, isMgroup);
    }
    for (bool ipv6 : {false, true}) {
        for (const auto* list : {&router.GetFirstGroupRanges(), &router.GetSecondGroupRanges()}) {
            for (auto it = list->Begin(); it != list->End(); ++it) {
                const EISISGroupRange* range = list->GetItem(it);
                if (range == nullptr || range->IsIPv6() != ipv6) continue;
                if (ipv6) {
                    AddIPv6GroupRange(lsp, *range, isMgroup);
                } else {
                    AddIPv4GroupRange(lsp, *range, isMgroup);
                }
            }
        }
    }
}

// --- interested VLANs ------------------------------------------------------------------------

namespace {

std::unique_ptr<EISISClvField> CopyCapability(const EISISClvField& clv) { return clv.Clone(); }

std::vector<EISISSubClvInterestedVlan>* InterestedVlansOf(EISISClvField& clv)
{
    if (auto* router = dynamic_cast<EISISClvRouterCapability*>(&clv)) return &router->interestedVlans;
    if (auto* mt = dynamic_cast<EISISClvMTAwareCapability*>(&clv)) return &mt->interestedVlans;
    return nullptr;
}

}  // namespace

void EIsisLayer2Content::AddInterestedVlanRange(const EIsisPseudonodeId& lsp, const EISISL2InterestedVLANRanges& range,
                                                uint16_t topologyId)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    if (!range.IsEnabled()) return;
    const bool dce = view.emulationMode == 1;
    DCETopologyState* dceRecord = nullptr;
    if (dce) {
        if (topologyId > IsisLayer2::kHighestTopologyId) {
            view.traces.LogText(IsisLayer2::kLevelLimits,
                                IsisLayer2::Text("The Topology Id:", topologyId, " is not a 12-bit id\n"));
            return;
        }
        if (view.layer2Records.perVlanRecords == nullptr || view.layer2Records.perVlanRecords[topologyId] == nullptr) return;
        dceRecord = view.layer2Records.perVlanRecords[topologyId];
    } else if (view.emulationMode != 3 || view.layer2Records.l2TopologyRanges == nullptr) {
        return;
    }
    // A copy kept by the topology record names the configured range.
    const auto& ids = dce ? dceRecord->interestedVlanRangeIds : view.layer2Records.l2TopologyRanges->interestedVlanRangeIds;
    EmProto_EComponentId id;
    if (auto known = ids.find(&range); known != ids.end()) {
        id = known->second;
    } else {
        range.GetIDPath(id);
    }
    const EISISL2InterestedVLANRangesBase& vlans = range.GetVlanRange();
    const uint32_t length = 10 + 6 * vlans.GetRootBridgeCount();
    if (length > kMaxInterestedVlanLength) {
        view.traces.LogText(IsisLayer2::kLevelLimits,
                            IsisLayer2::Text("Cannot add interested VLAN Range ", id.ToString(),
                                             " because it will not fit in any CLV\n"));
        return;
    }
    view.traces.LogText(IsisLayer2::kLevelChanges,
                        IsisLayer2::Text("Adding Interested VLAN Range ", id.ToString(), "\n"));
    std::vector<InterestedVlanRangeRecord*>& records =
        dce ? dceRecord->interestedVlanRecords : view.layer2Records.l2TopologyRanges->interestedVlanRecords;
    auto at = std::lower_bound(
        records.begin(), records.end(), id,
        [](const InterestedVlanRangeRecord* r, const EmProto_EComponentId& key) { return r->componentId < key; });
    if (at != records.end() && !(id < (*at)->componentId)) return;
    auto* record = new InterestedVlanRangeRecord;
    record->componentId = id;
    records.insert(at, record);

    const bool mt = dce && topologyId != 0;
    auto addPiece = [&](uint16_t first, uint16_t last, uint32_t vlanIndex, bool isMgroup) {
        EISISCapabilityPlacements& list =
            !dce ? view.layer2Records.l2TopologyRanges->capabilityPlacements
                 : (topologyId == 0
                        ? (isMgroup ? dceRecord->mgroupCapabilityPlacements : dceRecord->lspCapabilityPlacements)
                        : (isMgroup ? dceRecord->mgroupMtCapabilityPlacements : dceRecord->lspMtCapabilityPlacements));
        EISISSubClvInterestedVlan sub;
        sub.SetNickname(static_cast<uint16_t>(range.GetNickname()))
            .SetM4(range.GetBooleanParamsBit(EISISL2InterestedVLANRanges::kBitM4))
            .SetM6(range.GetBooleanParamsBit(EISISL2InterestedVLANRanges::kBitM6))
            .SetVlanStart(first)
            .SetVlanEnd(last)
            .SetLostCounter(0);
        EmProto_EMACAddress bridge = vlans.GetRootBridgeStart();
        for (uint32_t b = 0; b < vlans.GetRootBridgeCount(); ++b) {
            sub.AddRootBridge(bridge);
            bridge.AddNumber(1);
        }
        auto* piece = new InterestedVlanPiece;
        piece->record = record;
        piece->vlanIndex = vlanIndex;
        piece->length = length;
        EIsisClvHandle* room = nullptr;
        for (EIsisClvHandle* placement : list) {
            if (placement->IsFilled() && placement->Clv().GetLength() + 2 + length <= IsisLayer2::kMaxValue) {
                room = placement;
                break;
            }
        }
        if (room != nullptr) {
            std::unique_ptr<EISISClvField> copy = CopyCapability(room->Clv());
            InterestedVlansOf(*copy)->push_back(sub);
            view.assembly.ReplaceClv(room, ShareClv(std::move(copy)), isMgroup);
        } else {
            std::unique_ptr<EISISClvField> clv;
            if (mt) {
                clv.reset(NewMTCapabilityClv(topologyId));
            } else {
                clv.reset(NewRouterCapabilityClv());
            }
            InterestedVlansOf(*clv)->push_back(sub);
            room = PlaceNewClv(lsp, ShareClv(std::move(clv)), isMgroup);
            if (room == nullptr) {
                delete piece;
                return;
            }
            list.push_back(room);
        }
        piece->placement = room;
        room->EditRefs().interestedVlanRefs.push_back(piece);
        (isMgroup ? record->mgroupPieces : record->lspPieces).push_back(piece);
    };
    auto addVlans = [&](uint16_t first, uint16_t last, uint32_t vlanIndex) {
        const bool inLsp = !dce || range.GetBooleanParamsBit(EISISL2InterestedVLANRanges::kBitFirstSet);
        const bool inMgroup = dce && range.GetBooleanParamsBit(EISISL2InterestedVLANRanges::kBitSecondSet);
        if (inLsp) addPiece(first, last, vlanIndex, false);
        if (inMgroup) addPiece(first, last, vlanIndex, true);
    };
    const uint32_t start = vlans.GetStartVlan();
    const uint32_t count = vlans.GetVlanCount();
    if (vlans.GetVlanStep() == 1) {
        if (count == 0) return;
        const uint32_t last = std::min<uint32_t>(start + count - 1, kHighestVlan);
        addVlans(static_cast<uint16_t>(start), static_cast<uint16_t>(last), 1);
        return;
    }
    for (uint32_t j = 0; j < count; ++j) {
        const uint32_t v = start + j * vlans.GetVlanStep();
        if (v > kHighestVlan) {
            view.traces.LogText(IsisLayer2::kLevelRefused,
                                "Can not add more interested vlans as the vlan would be greater than 4095\n");
            return;
        }
        addVlans(static_cast<uint16_t>(v), static_cast<uint16_t>(v), j);
    }
}

void EIsisLayer2Content::RemoveInterestedVlanPieces(std::vector<InterestedVlanPiece*>& pieces,
                                                    EISISCapabilityPlacements& list, bool isMgroup)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    EIsisClvHandle* current = nullptr;
    std::unique_ptr<EISISClvField> copy;
    auto flush = [&] {
        if (current != nullptr && copy) view.assembly.ReplaceClv(current, ShareClv(std::move(copy)), isMgroup);
        copy.reset();
    };
    for (InterestedVlanPiece* piece : pieces) {
        if (piece->placement != current) {
            flush();
            current = piece->placement;
            copy = CopyCapability(current->Clv());
        }
        auto& refs = current->EditRefs().interestedVlanRefs;
        const auto at = std::find(refs.begin(), refs.end(), piece);
        std::vector<EISISSubClvInterestedVlan>* subs = InterestedVlansOf(*copy);
        const size_t index = static_cast<size_t>(at - refs.begin());
        if (at != refs.end() && subs != nullptr && index < subs->size()) {
            refs.erase(at);
            subs->erase(subs->begin() + static_cast<std::ptrdiff_t>(index));
        }
        const uint32_t fixed = dynamic_cast<const EISISClvMTAwareCapability*>(copy.get()) != nullptr ? 2 : 5;
        if (copy->GetLength() == fixed) {
            list.remove(current);
            copy.reset();
            WithdrawPlacement(current, isMgroup);
        }
        delete piece;
    }
    flush();
    pieces.clear();
}

void EIsisLayer2Content::RemoveInterestedVlanRange(const EmProto_EComponentId& id, const EISISL2TopologyRanges& range)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    auto removeFrom = [&](std::vector<InterestedVlanRangeRecord*>& records, EISISCapabilityPlacements& lspPlacements,
                          EISISCapabilityPlacements* mgroupList) {
        auto at = std::find_if(records.begin(), records.end(),
                               [&](const InterestedVlanRangeRecord* r) { return r->componentId == id; });
        if (at == records.end()) {
            view.traces.LogText(IsisLayer2::kLevelChanges,
                                IsisLayer2::Text("Attempted to remove an Interested VLAN Range that wasn't there",
                                                 id.ToString(), "\n"));
            return;
        }
        view.traces.LogText(IsisLayer2::kLevelChanges,
                            IsisLayer2::Text("Removing Interested VLAN Range ", id.ToString(), "\n"));
        InterestedVlanRangeRecord* record = *at;
        if (!record->lspPieces.empty()) RemoveInterestedVlanPieces(record->lspPieces, lspPlacements, false);
        if (mgroupList != nullptr && !record->mgroupPieces.empty()) {
            RemoveInterestedVlanPieces(record->mgroupPieces, *mgroupList, true);
        }
        records.erase(at);
        delete record;
    };
    uint32_t t = range.GetTopologyId();
    for (uint32_t i = 0; i < range.GetTopologyCount(); ++i, t += range.GetTopologyStep()) {
        if (t > IsisLayer2::kHighestTopologyId) {
            view.traces.LogText(IsisLayer2::kLevelLimits,
                                IsisLayer2::Text("The Topology Id:", t, " is not a 12-bit id\n"));
            break;
        }
        if (view.emulationMode == 1) {
            if (view.layer2Records.perVlanRecords == nullptr || view.layer2Records.perVlanRecords[t] == nullptr) continue;
            DCETopologyState& r = *view.layer2Records.perVlanRecords[t];
            removeFrom(r.interestedVlanRecords, t == 0 ? r.lspCapabilityPlacements : r.lspMtCapabilityPlacements,
                       t == 0 ? &r.mgroupCapabilityPlacements : &r.mgroupMtCapabilityPlacements);
        } else if (view.emulationMode == 3 && t == 0 && view.layer2Records.l2TopologyRanges != nullptr) {
            removeFrom(view.layer2Records.l2TopologyRanges->interestedVlanRecords,
                       view.layer2Records.l2TopologyRanges->capabilityPlacements, nullptr);
        }
    }
}

// --- basic node CLVs and capability sub-CLVs ---------------------------------------------------

const EISISClvPtr& EIsisLayer2Content::NodeProtocolsClv(uint8_t nlpid)
{
    if (m_nodeProtocols && m_nodeProtocolsNlpid == nlpid) return m_nodeProtocols;
    auto protocols = std::make_unique<EISISClvProtocolSupported>();
    if (nlpid == 0) {
        // IPv4, CLNP, IPv6 (ISO/TR 9577).
        for (uint8_t id : {uint8_t{0xCC}, uint8_t{0x81}, uint8_t{0x8E}}) protocols->AddProtocol(id);
    } else {
        protocols->AddProtocol(nlpid);
    }
    m_nodeProtocols = ShareClv(std::move(protocols));
    m_nodeProtocolsNlpid = nlpid;
    return m_nodeProtocols;
}

void EIsisLayer2Content::AddBasicLspClvs(const EIsisPseudonodeId& lsp, uint8_t nlpid, bool hostNameEnabled,
                                         const std::string& hostName, int firstSuffix, int secondSuffix)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    PlaceNewClv(lsp, NodeProtocolsClv(nlpid), false);
    // Only the router's first area-address CLV goes to the nodes.
    for (const EISISClvPtr& clv : view.contentRecords.configuredClvs) {
        if (clv->GetType() == EISISClvRows::CodeOf<EISISClvAreaAddresses>()) {
            PlaceNewClv(lsp, clv, false);
            break;
        }
    }
    if (hostNameEnabled) {
        std::string suffix;
        if (firstSuffix != 0) suffix += "." + std::to_string(firstSuffix);
        if (secondSuffix != 0) suffix += "." + std::to_string(secondSuffix);
        std::string name = hostName;
        if (name.size() + suffix.size() > IsisLayer2::kMaxValue) name.resize(IsisLayer2::kMaxValue - suffix.size());
        name += suffix;
        auto clv = std::make_unique<EISISClvDynamicHostName>();
        clv->SetHostName(name);
        view.traces.LogText(IsisLayer2::kLevelChanges, IsisLayer2::Text("Adding host name ", name, " in Lsp\n"));
        PlaceNewClv(lsp, ShareClv(std::move(clv)), false);
    }
    PlaceLspBufferSize(lsp);
}

void EIsisLayer2Content::AddTrillVersionSubClv(EISISClvRouterCapability& capability) const
{
    EISISSubClvTrillVersion& version = capability.trillVersion;
    version.maxVersion = 0;
    version.flags = 0;
    version.flagsPartLength = 0;
    if (trillOptionFlag) {
        version.flags = 0x81000000u;
        version.flagsPartLength = 4;
        EISISSubClvRBCHANNELS channels;
        channels.byteCount = 1;
        channels.offset = 0;
        channels.bitmap = {0x4A};
        capability.rbChannels.push_back(channels);
    }
    version.present = true;
}

bool EIsisLayer2Content::HasTopologyId(const EISISNetworkTopologyNode& node, uint16_t topologyId)
{
    for (const EISISNetworkTopologyNode::MtId& mt : node.GetMtIds()) {
        if (mt.topologyId == topologyId) return true;
    }
    const std::vector<uint16_t>& more = node.GetWorkIds();
    return std::find(more.begin(), more.end(), topologyId) != more.end();
}

void EIsisLayer2Content::SetSRv6CapabilitySubClv(EISISClvRouterCapability& capability,
                                                 const EISISNetworkTopologyNode& node)
{
    // RFC 9352 2: the O flag.
    capability.srv6Cap.flags = static_cast<uint16_t>((node.GetSrv6CapOFlag() ? 0x4000 : 0) | node.GetSrv6CapFlags());
    capability.srv6Cap.present = true;
}

namespace {

template <class GetMsd>
void FillMsd(EISISMsdValues& values, const GetMsd& get)
{
    for (unsigned k = 0; k < EISISNetworkTopologyNode::kMsdCount; ++k) {
        bool advertised = false;
        uint8_t value = 0;
        get(k, advertised, value);
        values.hasValue[k] = advertised;
        values.values[k] = value;
    }
}

auto NodeMsd(const EISISNetworkTopologyNode& node)
{
    return [&node](unsigned k, bool& advertised, uint8_t& value) {
        advertised = node.GetNodeMsd(k).present;
        value = node.GetNodeMsd(k).value;
    };
}

auto LinkMsd(const EISISL3NetworkTopologyLinkNodeData& link)
{
    return [&link](unsigned k, bool& advertised, uint8_t& value) {
        advertised = link.GetMsd(k).enabled;
        value = static_cast<uint8_t>(link.GetMsd(k).value);
    };
}

}  // namespace

void EIsisLayer2Content::SetNodeMsdSubClv(EISISClvRouterCapability& capability, const EISISNetworkTopologyNode& node)
{
    EISISSubClvNodeMSD msd;
    FillMsd(msd, NodeMsd(node));
    if (msd.PairBytes() == 0) return;
    msd.type = capability.nodeMsd.type;
    msd.present = true;
    capability.nodeMsd = msd;
}

int EIsisLayer2Content::EncodeNodeMsdPairs(const EISISNetworkTopologyNode& node, uint8_t* out)
{
    EISISMsdValues values;
    FillMsd(values, NodeMsd(node));
    return static_cast<int>(values.GetMsdPairs(out));
}

int EIsisLayer2Content::EncodeLinkMsdPairs(const EISISL3NetworkTopologyLinkNodeData& link, uint8_t* out)
{
    EISISMsdValues values;
    FillMsd(values, LinkMsd(link));
    return static_cast<int>(values.GetMsdPairs(out));
}

EISISSubClvLinkMSD* EIsisLayer2Content::NewLinkMsdSubClv(const EISISL3NetworkTopologyLinkNodeData& link,
                                                         bool& advertised)
{
    auto* msd = new EISISSubClvLinkMSD;
    FillMsd(*msd, LinkMsd(link));
    advertised = msd->PairBytes() != 0;
    return msd;
}
