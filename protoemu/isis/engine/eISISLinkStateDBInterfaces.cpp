// The router's interfaces in its own LSPs: their addresses in interface
// address CLVs (132, 232; RFC 1195 5.1, RFC 5308 4) and their subnets in IP
// reachability CLVs (128, 135, 236, 237), the removal of an interface, and
// the engines' smaller calls: auto-adjusted areas and the CSNP snapshot.
#include <algorithm>

#include "eISISInterface.h"
#include "eISISInterfaceAddressRecord.h"
#include "eIsisCircuits.h"
#include "eIsisCircuitRecords.h"
#include "eIsisContentRecords.h"
#include "eIsisDatabaseState.h"
#include "eIsisFloodingView.h"
#include "eIsisInterfaceAddresses.h"
#include "eIsisNeighbours.h"
#include "eIsisOwnPdus.h"
#include "eIsisSrv6Items.h"
#include "eISISOwnLsp.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eInterfaceAccessor.h"
#include "eInterfaceItem.h"

namespace {

// A CLV body holds at most 255 bytes: its type and length bytes included,
// at most 257.
constexpr uint32_t kMaxClvTotal = 257;

struct InterfaceClvKinds {
    uint32_t addressType;
    uint32_t addressEntry;
    uint32_t reachabilityType;
    uint32_t reachabilityEntry;
};

InterfaceClvKinds KindsOfInterfaceAddress(const EmProto_EIPAddress& address, uint8_t prefixLength, bool wide,
                                          bool multiTopology)
{
    using EISISClvRows::CodeOf;
    const uint32_t prefixBytes = (prefixLength + 7u) >> 3;
    if (address.IsIPv6()) {
        const uint32_t addresses = CodeOf<EISISClvIpv6InterfaceAddress>();
        return multiTopology ? InterfaceClvKinds{addresses, 16, CodeOf<EISISClvMTIPv6Reachability>(), prefixBytes + 8}
                             : InterfaceClvKinds{addresses, 16, CodeOf<EISISClvIPv6Reachability>(), prefixBytes + 6};
    }
    const uint32_t addresses = CodeOf<EISISClvIpInterfaceAddress>();
    return wide ? InterfaceClvKinds{addresses, 4, CodeOf<EISISClvExIPERI>(), prefixBytes + 5}
                : InterfaceClvKinds{addresses, 4, CodeOf<EISISClvIpIRI>(), 12};
}

bool InterfaceItemBefore(const InterfaceAddressItem* a, const InterfaceAddressItem* b)
{
    return a->address < b->address;
}

void InsertInterfaceItemRef(EIsisRefList<InterfaceAddressItem*>& refs, InterfaceAddressItem* item)
{
    refs.insert(std::lower_bound(refs.begin(), refs.end(), item, InterfaceItemBefore), item);
}

void EraseInterfaceItemRef(EIsisRefList<InterfaceAddressItem*>& refs, InterfaceAddressItem* item)
{
    auto at = std::lower_bound(refs.begin(), refs.end(), item, InterfaceItemBefore);
    // Equal addresses may stand side by side: the item itself goes.
    while (at != refs.end() && *at != item && !InterfaceItemBefore(item, *at)) ++at;
    if (at != refs.end() && *at == item) {
        refs.erase(at);
    } else {
        refs.erase(std::remove(refs.begin(), refs.end(), item), refs.end());
    }
}

bool InterfaceRecordBefore(const InterfaceAddressRecord* record, const EmProto_EComponentId& key)
{
    return record->key < key;
}

uint32_t ClampInterfaceMetric(uint32_t metric, const ELSInterface& iface)
{
    if (metric < 64) return metric;
    const auto* router = dynamic_cast<const EISISRouter*>(iface.GetParent());
    if (router == nullptr) return metric;
    return router->IsWideMetricInUse() ? std::min<uint32_t>(metric, 0xFFFFFF) : 63u;
}

}  // namespace

namespace {

template <class It>
EISISClvPtr InterfaceAddressesOfItems(uint32_t type, It& at, It end)
{
    auto fill = [&](auto clv) {
        while (at != end && clv->AddAddress((*at)->address)) ++at;
        return ShareClv(std::move(clv));
    };
    if (type == EISISClvRows::CodeOf<EISISClvIpv6InterfaceAddress>()) {
        return fill(std::make_unique<EISISClvIpv6InterfaceAddress>());
    }
    if (type == EISISClvRows::CodeOf<EISISClvIpInterfaceAddress>()) {
        return fill(std::make_unique<EISISClvIpInterfaceAddress>());
    }
    return EISISClvPtr();
}

}  // namespace

EISISClvPtr EIsisOwnPdus::BuildInterfaceAddressClv(uint32_t type,
                                                   std::vector<InterfaceAddressItem*>::const_iterator& at,
                                                   std::vector<InterfaceAddressItem*>::const_iterator end)
{
    return InterfaceAddressesOfItems(type, at, end);
}

EISISClvPtr EIsisOwnPdus::BuildInterfaceAddressClv(uint32_t type, InterfaceAddressItem* const*& at,
                                                   InterfaceAddressItem* const* end)
{
    return InterfaceAddressesOfItems(type, at, end);
}

std::vector<InterfaceAddressRecord*>::iterator EIsisInterfaceAddresses::FindInterfaceRecord(
    const EmProto_EComponentId& key)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    auto at = std::lower_bound(view.circuitRecords.interfaceAddressEntries.begin(), view.circuitRecords.interfaceAddressEntries.end(), key,
                               InterfaceRecordBefore);
    if (at != view.circuitRecords.interfaceAddressEntries.end() && (*at)->key == key) return at;
    return view.circuitRecords.interfaceAddressEntries.end();
}

InterfaceAddressRecord* EIsisInterfaceAddresses::NewInterfaceRecord(const ELSInterface& iface, bool& made)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    EmProto_EComponentId key;
    iface.GetComponentId(key);
    auto at = std::lower_bound(view.circuitRecords.interfaceAddressEntries.begin(), view.circuitRecords.interfaceAddressEntries.end(), key,
                               InterfaceRecordBefore);
    made = at == view.circuitRecords.interfaceAddressEntries.end() || !((*at)->key == key);
    if (!made) return *at;
    auto* record = new InterfaceAddressRecord;
    record->key = key;
    record->metric = iface.GetMetric();
    record->clampedMetric = ClampInterfaceMetric(record->metric, iface);
    view.circuitRecords.interfaceAddressEntries.insert(at, record);
    return record;
}

void EIsisInterfaceAddresses::AddInterfaceAddress(const EIsisRouterId& systemId, const ELSInterface& iface,
                                                  const EmProto_EIPAddress& address, uint8_t prefixLength)
{
    bool made = false;
    InterfaceAddressRecord* record = NewInterfaceRecord(iface, made);
    AddInterfaceIp(systemId, *record, address, prefixLength, iface);
}

EIsisClvHandle* EIsisInterfaceAddresses::FindInterfaceClvWithRoom(uint32_t type, uint32_t entrySize, bool reachability)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    ++view.contentRecords.clvSearchStamp;
    for (InterfaceAddressRecord* record : view.circuitRecords.interfaceAddressEntries) {
        for (InterfaceAddressItem* item : record->items) {
            EIsisClvHandle* handle = reachability ? item->reachabilityHandle : item->addressHandle;
            if (handle == nullptr || !handle->IsFilled() || handle->searchStamp == view.contentRecords.clvSearchStamp) continue;
            const EISISClvField& clv = handle->Clv();
            if (clv.GetType() == type && clv.GetLength() + 2 + entrySize <= kMaxClvTotal) return handle;
            handle->searchStamp = view.contentRecords.clvSearchStamp;
        }
    }
    return nullptr;
}

void EIsisInterfaceAddresses::AddInterfaceIp(const EIsisRouterId& systemId, InterfaceAddressRecord& record,
                                             const EmProto_EIPAddress& address, uint8_t prefixLength,
                                             const ELSInterface&)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    if (view.traces.IsLogLevelEnabled(6)) {
        std::ostringstream text;
        text << "Adding Interface Ip " << address.ToString() << "/" << static_cast<unsigned>(prefixLength) << "\n";
        view.traces.Log(6, text);
    }
    const EIsisPseudonodeId originator(systemId, 0);
    auto* item = new InterfaceAddressItem;
    item->owner = &record;
    item->address = address;
    item->prefixLength = prefixLength;
    record.items.push_back(item);
    const InterfaceClvKinds kinds =
        KindsOfInterfaceAddress(address, prefixLength, view.settings.wideMetrics, view.settings.multiTopologyEnabled);

    // The interface address CLV: one with room takes it, else a new one.
    if (EIsisClvHandle* handle = FindInterfaceClvWithRoom(kinds.addressType, kinds.addressEntry, false)) {
        InsertInterfaceItemRef(handle->EditRefs().addressRefs, item);
        item->addressHandle = handle;
        auto at = std::as_const(handle->Refs().addressRefs).begin();
        view.assembly.ReplaceClv(
            handle,
            EIsisOwnPdus::BuildInterfaceAddressClv(kinds.addressType, at, handle->Refs().addressRefs.cend()),
            false);
    } else {
        auto* fresh = new EIsisClvHandle;
        fresh->EditRefs().addressRefs.push_back(item);
        item->addressHandle = fresh;
        auto at = std::as_const(fresh->Refs().addressRefs).begin();
        const EISISClvPtr clv =
            EIsisOwnPdus::BuildInterfaceAddressClv(kinds.addressType, at, fresh->Refs().addressRefs.cend());
        if (!view.assembly.AddClvToLsp(originator, fresh, clv, false)) {
            // An unplaced handle names no CLV: nothing may search it.
            delete fresh;
            item->addressHandle = nullptr;
        }
    }

    EIsisClvHandle* withRoom = FindInterfaceClvWithRoom(kinds.reachabilityType, kinds.reachabilityEntry, true);
    const EISISRouter* router = view.state.FindRouter(2);
    if (router != nullptr && router->IsMultiTopologyEnabled() && address.IsIPv6()) {
        // RFC 5120: the prefix in each enabled topology, untracked (it
        // stays when the interface goes).
        EISISClvIPv6Reachability::RouteData route;
        route.SetPrefix(address, prefixLength);
        route.metric = record.metric;
        view.srv6.PlaceIpv6Prefix(*router, route, systemId, false);
        return;
    }
    if (withRoom != nullptr) {
        InsertInterfaceItemRef(withRoom->EditRefs().addressRefs, item);
        item->reachabilityHandle = withRoom;
        auto at = std::as_const(withRoom->Refs().addressRefs).begin();
        view.assembly.ReplaceClv(withRoom,
                      view.neighbours.BuildIpReachabilityClv(kinds.reachabilityType, at, withRoom->Refs().addressRefs.cend()),
                      false);
        return;
    }
    auto* fresh = new EIsisClvHandle;
    fresh->EditRefs().addressRefs.push_back(item);
    item->reachabilityHandle = fresh;
    auto at = std::as_const(fresh->Refs().addressRefs).begin();
    const EISISClvPtr clv = view.neighbours.BuildIpReachabilityClv(kinds.reachabilityType, at, fresh->Refs().addressRefs.cend());
    if (!view.assembly.AddClvToLsp(originator, fresh, clv, false)) {
        delete fresh;
        item->reachabilityHandle = nullptr;
    }
}

void EIsisInterfaceAddresses::AddConnectedInterface(const EIsisRouterId& systemId, const ELSInterface* iface)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    if (iface == nullptr || !iface->IsEnabled()) return;
    const EmProto_EInterfaceItem* item = iface->GetInterfaceItem();
    // An interface NSM binds to a system interface has no table item: its
    // configured address is the one it advertises, as its hellos do.
    if (item == nullptr && iface->IsConnected() && iface->GetInterfaceAccessor().IsDefaultKind()) {
        view.traces.LogText(6, "Warning: Connected interface wasn't associated with a Protocol Interface.\n");
        return;
    }
    bool made = false;
    InterfaceAddressRecord* record = NewInterfaceRecord(*iface, made);
    const size_t before = record->items.size();
    if (item != nullptr) {
        const EmProto_EIPv4AddressItem& v4 = item->GetIPv4Item();
        if (v4.IsEnabled()) {
            AddInterfaceIp(systemId, *record, v4.GetAddress(), static_cast<uint8_t>(v4.GetPrefixLength()), *iface);
        }
        const EmProto_EIPv6AddressMap& v6 = item->GetIPv6Items();
        for (auto it = v6.Begin(); it != v6.End(); ++it) {
            const EmProto_EIPv6AddressItem* six = v6.GetItem(it);
            if (six == nullptr) continue;
            AddInterfaceIp(systemId, *record, six->GetAddress(), static_cast<uint8_t>(six->GetPrefixLength()), *iface);
        }
    } else {
        const EmProto_EIPMaskedAddress address = iface->GetIPAddress();
        if (address.IsIPv4() || address.IsIPv6()) {
            AddInterfaceIp(systemId, *record, address, static_cast<uint8_t>(address.GetPrefixLength()), *iface);
        }
    }
    if (made && record->items.size() == before) {
        view.circuitRecords.interfaceAddressEntries.erase(FindInterfaceRecord(record->key));
        delete record;
    }
}

void EIsisInterfaceAddresses::ReleaseInterfaceClvRef(EIsisClvHandle*& handle, InterfaceAddressItem* item,
                                                     bool reachability)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    if (handle == nullptr) return;
    EraseInterfaceItemRef(handle->EditRefs().addressRefs, item);
    if (handle->Refs().addressRefs.empty()) {
        if (handle->IsFilled()) view.assembly.RemoveClv(handle, false, false);
        delete handle;
    } else if (handle->IsFilled()) {
        const uint32_t type = handle->Clv().GetType();
        auto at = std::as_const(handle->Refs().addressRefs).begin();
        view.assembly.ReplaceClv(handle,
                      reachability
                          ? view.neighbours.BuildIpReachabilityClv(type, at, handle->Refs().addressRefs.cend())
                          : EIsisOwnPdus::BuildInterfaceAddressClv(type, at, handle->Refs().addressRefs.cend()),
                      false);
    }
    handle = nullptr;
}

int EIsisInterfaceAddresses::RemoveInterface(const EmProto_EComponentId& path)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    const uint32_t localId = path.GetLength() != 0 ? path.GetId(static_cast<int>(path.GetLength() - 1)) : 0;
    bool counted = false;
    if (boost::shared_ptr<EISISStateMachine> engine = view.circuits.FindCircuitOfInterface(localId)) {
        view.neighbours.DropCircuitNeighbors(*engine);
        counted = view.circuits.StopAndRemoveCircuit(engine);
    }
    if (view.emulationMode != 0) {
        view.events.AcknowledgeRequest(path, static_cast<uint32_t>(view.events.currentEventSequence), 0, nullptr, false);
        return EIsisEventDispatch::kSuccess;
    }
    EISISServer* server = view.state.GetServer();
    const EISISInterface* configured = server != nullptr ? server->FindInterface(path, 2) : nullptr;
    if (configured != nullptr && configured->IsConnected()) {
        view.events.AcknowledgeRequest(path, static_cast<uint32_t>(view.events.currentEventSequence), 0, nullptr, counted);
        return EIsisEventDispatch::kSuccess;
    }
    auto at = FindInterfaceRecord(path);
    if (at == view.circuitRecords.interfaceAddressEntries.end()) {
        view.traces.LogText(6, "Attempted to remove an Interface that wasn't there\n");
        // The request is answered: left waiting it would never end.
        view.events.AcknowledgeRequest(path, static_cast<uint32_t>(view.events.currentEventSequence), -1,
                              EIsisEventDispatch::ResultText(EIsisEventDispatch::kInterfaceNotFound), counted);
        return EIsisEventDispatch::kInterfaceNotFound;
    }
    InterfaceAddressRecord* record = *at;
    view.circuitRecords.interfaceAddressEntries.erase(at);
    for (InterfaceAddressItem* item : record->items) {
        if (view.traces.IsLogLevelEnabled(6)) {
            std::ostringstream text;
            text << "Removing interface ip " << item->address.ToString() << "\n";
            view.traces.Log(6, text);
        }
        ReleaseInterfaceClvRef(item->addressHandle, item, false);
        ReleaseInterfaceClvRef(item->reachabilityHandle, item, true);
    }
    delete record;
    view.events.AcknowledgeRequest(path, static_cast<uint32_t>(view.events.currentEventSequence), 0, nullptr, false);
    return EIsisEventDispatch::kSuccess;
}

void EIsisInterfaceAddresses::ReleaseInterfaceRecords()
{
    const EIsisFloodingView view = FloodingViewOf(db);
    for (InterfaceAddressRecord* record : view.circuitRecords.interfaceAddressEntries) delete record;
    view.circuitRecords.interfaceAddressEntries.clear();
}

void EIsisInterfaceAddresses::AddAutoAdjustedArea(EISISStateMachine&, const EmProto_EBlob& area)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    if (view.store.ownFragments.ownLsps.empty()) return;
    std::vector<EIsisRouterId> systems;
    for (EIsisOwnLsp* fragment : view.store.ownFragments.ownLsps) {
        const EIsisRouterId system = fragment->GetLspId().GetSystemId();
        if (systems.empty() || !(systems.back() == system)) systems.push_back(system);
    }
    auto clv = std::make_unique<EISISClvAreaAddresses>();
    clv->AddAreaAddress(area);
    view.contentRecords.configuredClvs.push_back(ShareClv(std::move(clv)));
    for (const EIsisRouterId& system : systems) {
        auto* handle = new EIsisClvHandle;
        if (!view.assembly.AddClvToLsp(EIsisPseudonodeId(system, 0), handle, view.contentRecords.configuredClvs.back(), false)) delete handle;
    }
}

std::vector<EIsisLSP> EIsisInterfaceAddresses::SnapshotLspStore(bool isMgroup)
{
    const EIsisFloodingView view = FloodingViewOf(db);
    std::vector<EIsisLSP>& store = view.store.GetStore(isMgroup);
    EIsisOwnFragments::List::iterator own;
    for (EIsisLSP& entry : store) {
        // Learned copies are sent as received; only own ones are encoded here.
        if (!entry.encoded && view.store.FindLspInfo(entry.GetLspId(), own, isMgroup))
            view.ownPdus.RegenerateLsp(entry, view.state.scratchBlob, isMgroup);
    }
    return store;
}
