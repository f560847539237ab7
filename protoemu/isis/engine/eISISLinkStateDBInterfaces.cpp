// The router's interfaces in its own LSPs: their addresses in interface
// address CLVs (132, 232; RFC 1195 5.1, RFC 5308 4) and their subnets in IP
// reachability CLVs (128, 135, 236, 237), the removal of an interface, and
// the engines' smaller calls: auto-adjusted areas and the CSNP snapshot.
#include <algorithm>

#include "eISISInterface.h"
#include "eISISInterfaceAddressRecord.h"
#include "eISISLinkStateDB.h"
#include "eISISOwnLsp.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISStateMachine.h"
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

EISISClvPtr EISISLinkStateDB::BuildInterfaceAddressClv(uint32_t type,
                                                       std::vector<InterfaceAddressItem*>::const_iterator& at,
                                                       std::vector<InterfaceAddressItem*>::const_iterator end)
{
    return InterfaceAddressesOfItems(type, at, end);
}

EISISClvPtr EISISLinkStateDB::BuildInterfaceAddressClv(uint32_t type, InterfaceAddressItem* const*& at,
                                                       InterfaceAddressItem* const* end)
{
    return InterfaceAddressesOfItems(type, at, end);
}

std::vector<InterfaceAddressRecord*>::iterator EISISLinkStateDB::FindInterfaceRecord(const EmProto_EComponentId& key)
{
    auto at = std::lower_bound(interfaceAddressEntries.begin(), interfaceAddressEntries.end(), key,
                               InterfaceRecordBefore);
    if (at != interfaceAddressEntries.end() && (*at)->key == key) return at;
    return interfaceAddressEntries.end();
}

InterfaceAddressRecord* EISISLinkStateDB::NewInterfaceRecord(const ELSInterface& iface, bool& made)
{
    EmProto_EComponentId key;
    iface.GetComponentId(key);
    auto at = std::lower_bound(interfaceAddressEntries.begin(), interfaceAddressEntries.end(), key,
                               InterfaceRecordBefore);
    made = at == interfaceAddressEntries.end() || !((*at)->key == key);
    if (!made) return *at;
    auto* record = new InterfaceAddressRecord;
    record->key = key;
    record->metric = iface.GetMetric();
    record->clampedMetric = ClampInterfaceMetric(record->metric, iface);
    interfaceAddressEntries.insert(at, record);
    return record;
}

void EISISLinkStateDB::AddInterfaceAddress(const EIsisRouterId& systemId, const ELSInterface& iface,
                                           const EmProto_EIPAddress& address, uint8_t prefixLength)
{
    bool made = false;
    InterfaceAddressRecord* record = NewInterfaceRecord(iface, made);
    AddInterfaceIp(systemId, *record, address, prefixLength, iface);
}

EIsisClvHandle* EISISLinkStateDB::FindInterfaceClvWithRoom(uint32_t type, uint32_t entrySize, bool reachability)
{
    ++clvSearchStamp;
    for (InterfaceAddressRecord* record : interfaceAddressEntries) {
        for (InterfaceAddressItem* item : record->items) {
            EIsisClvHandle* handle = reachability ? item->reachabilityHandle : item->addressHandle;
            if (handle == nullptr || !handle->IsFilled() || handle->searchStamp == clvSearchStamp) continue;
            const EISISClvField& clv = handle->Clv();
            if (clv.GetType() == type && clv.GetLength() + 2 + entrySize <= kMaxClvTotal) return handle;
            handle->searchStamp = clvSearchStamp;
        }
    }
    return nullptr;
}

void EISISLinkStateDB::AddInterfaceIp(const EIsisRouterId& systemId, InterfaceAddressRecord& record,
                                      const EmProto_EIPAddress& address, uint8_t prefixLength, const ELSInterface&)
{
    if (IsLogLevelEnabled(6)) {
        std::ostringstream text;
        text << "Adding Interface Ip " << address.ToString() << "/" << static_cast<unsigned>(prefixLength) << "\n";
        Log(6, text);
    }
    const EIsisPseudonodeId originator(systemId, 0);
    auto* item = new InterfaceAddressItem;
    item->owner = &record;
    item->address = address;
    item->prefixLength = prefixLength;
    record.items.push_back(item);
    const InterfaceClvKinds kinds = KindsOfInterfaceAddress(address, prefixLength, wideMetrics, multiTopologyEnabled);

    // The interface address CLV: one with room takes it, else a new one.
    if (EIsisClvHandle* handle = FindInterfaceClvWithRoom(kinds.addressType, kinds.addressEntry, false)) {
        InsertInterfaceItemRef(handle->EditRefs().addressRefs, item);
        item->addressHandle = handle;
        auto at = std::as_const(handle->Refs().addressRefs).begin();
        ReplaceClv(handle, BuildInterfaceAddressClv(kinds.addressType, at, handle->Refs().addressRefs.cend()), false);
    } else {
        auto* fresh = new EIsisClvHandle;
        fresh->EditRefs().addressRefs.push_back(item);
        item->addressHandle = fresh;
        auto at = std::as_const(fresh->Refs().addressRefs).begin();
        const EISISClvPtr clv = BuildInterfaceAddressClv(kinds.addressType, at, fresh->Refs().addressRefs.cend());
        if (!AddClvToLsp(originator, fresh, clv, false)) {
            // An unplaced handle names no CLV: nothing may search it.
            delete fresh;
            item->addressHandle = nullptr;
        }
    }

    EIsisClvHandle* withRoom = FindInterfaceClvWithRoom(kinds.reachabilityType, kinds.reachabilityEntry, true);
    const EISISRouter* router = FindRouter(2);
    if (router != nullptr && router->IsMultiTopologyEnabled() && address.IsIPv6()) {
        // RFC 5120: the prefix in each enabled topology, untracked (it
        // stays when the interface goes).
        EISISClvIPv6Reachability::RouteData route;
        route.SetPrefix(address, prefixLength);
        route.metric = record.metric;
        PlaceIpv6Prefix(*router, route, systemId, false);
        return;
    }
    if (withRoom != nullptr) {
        InsertInterfaceItemRef(withRoom->EditRefs().addressRefs, item);
        item->reachabilityHandle = withRoom;
        auto at = std::as_const(withRoom->Refs().addressRefs).begin();
        ReplaceClv(withRoom, BuildIpReachabilityClv(kinds.reachabilityType, at, withRoom->Refs().addressRefs.cend()), false);
        return;
    }
    auto* fresh = new EIsisClvHandle;
    fresh->EditRefs().addressRefs.push_back(item);
    item->reachabilityHandle = fresh;
    auto at = std::as_const(fresh->Refs().addressRefs).begin();
    const EISISClvPtr clv = BuildIpReachabilityClv(kinds.reachabilityType, at, fresh->Refs().addressRefs.cend());
    if (!AddClvToLsp(originator, fresh, clv, false)) {
        delete fresh;
        item->reachabilityHandle = nullptr;
    }
}

void EISISLinkStateDB::AddConnectedInterface(const EIsisRouterId& systemId, const ELSInterface* iface)
{
    if (iface == nullptr || !iface->IsEnabled()) return;
    const EmProto_EInterfaceItem* item = iface->GetInterfaceItem();
    // An interface NSM binds to a system interface has no table item: its
    // configured address is the one it advertises, as its hellos do.
    if (item == nullptr && iface->IsConnected() && iface->GetInterfaceAccessor().IsDefaultKind()) {
        LogText(6, "Warning: Connected interface wasn't associated with a Protocol Interface.\n");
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
        interfaceAddressEntries.erase(FindInterfaceRecord(record->key));
        delete record;
    }
}

void EISISLinkStateDB::ReleaseInterfaceClvRef(EIsisClvHandle*& handle, InterfaceAddressItem* item, bool reachability)
{
    if (handle == nullptr) return;
    EraseInterfaceItemRef(handle->EditRefs().addressRefs, item);
    if (handle->Refs().addressRefs.empty()) {
        if (handle->IsFilled()) RemoveClv(handle, false, false);
        delete handle;
    } else if (handle->IsFilled()) {
        const uint32_t type = handle->Clv().GetType();
        auto at = std::as_const(handle->Refs().addressRefs).begin();
        ReplaceClv(handle,
                   reachability ? BuildIpReachabilityClv(type, at, handle->Refs().addressRefs.cend())
                                : BuildInterfaceAddressClv(type, at, handle->Refs().addressRefs.cend()),
                   false);
    }
    handle = nullptr;
}

int EISISLinkStateDB::RemoveInterface(const EmProto_EComponentId& path)
{
    const uint32_t localId = path.GetLength() != 0 ? path.GetId(static_cast<int>(path.GetLength() - 1)) : 0;
    bool counted = false;
    for (auto it = stateMachines.begin(); it != stateMachines.end(); ++it) {
        if ((*it)->GetInterfaceLocalId() != localId) continue;
        boost::shared_ptr<EISISStateMachine> engine = *it;
        DropCircuitNeighbors(*engine);
        engine->Stop();
        counted = engine->HasTwin();
        stateMachines.erase(it);
        break;
    }
    if (emulationMode != 0) {
        AcknowledgeRequest(path, static_cast<uint32_t>(currentEventSequence), 0, nullptr, false);
        return kSuccess;
    }
    EISISServer* server = GetServer();
    const EISISInterface* configured = server != nullptr ? server->FindInterface(path, 2) : nullptr;
    if (configured != nullptr && configured->IsConnected()) {
        AcknowledgeRequest(path, static_cast<uint32_t>(currentEventSequence), 0, nullptr, counted);
        return kSuccess;
    }
    auto at = FindInterfaceRecord(path);
    if (at == interfaceAddressEntries.end()) {
        LogText(6, "Attempted to remove an Interface that wasn't there\n");
        // The request is answered: left waiting it would never end.
        AcknowledgeRequest(path, static_cast<uint32_t>(currentEventSequence), -1, ResultText(kInterfaceNotFound),
                           counted);
        return kInterfaceNotFound;
    }
    InterfaceAddressRecord* record = *at;
    interfaceAddressEntries.erase(at);
    for (InterfaceAddressItem* item : record->items) {
        if (IsLogLevelEnabled(6)) {
            std::ostringstream text;
            text << "Removing interface ip " << item->address.ToString() << "\n";
            Log(6, text);
        }
        ReleaseInterfaceClvRef(item->addressHandle, item, false);
        ReleaseInterfaceClvRef(item->reachabilityHandle, item, true);
    }
    delete record;
    AcknowledgeRequest(path, static_cast<uint32_t>(currentEventSequence), 0, nullptr, false);
    return kSuccess;
}

void EISISLinkStateDB::ReleaseInterfaceRecords()
{
    for (InterfaceAddressRecord* record : interfaceAddressEntries) delete record;
    interfaceAddressEntries.clear();
}

void EISISLinkStateDB::AddAutoAdjustedArea(EISISStateMachine&, const EmProto_EBlob& area)
{
    if (ownFragments.ownLsps.empty()) return;
    std::vector<EIsisRouterId> systems;
    for (EIsisOwnLsp* fragment : ownFragments.ownLsps) {
        const EIsisRouterId system = fragment->GetLspId().GetSystemId();
        if (systems.empty() || !(systems.back() == system)) systems.push_back(system);
    }
    auto clv = std::make_unique<EISISClvAreaAddresses>();
    clv->AddAreaAddress(area);
    configuredClvs.push_back(ShareClv(std::move(clv)));
    for (const EIsisRouterId& system : systems) {
        auto* handle = new EIsisClvHandle;
        if (!AddClvToLsp(EIsisPseudonodeId(system, 0), handle, configuredClvs.back(), false)) delete handle;
    }
}

std::vector<EIsisLSP> EISISLinkStateDB::SnapshotLspStore(bool isMgroup)
{
    std::vector<EIsisLSP>& store = GetStore(isMgroup);
    std::vector<EIsisOwnLsp*>::iterator own;
    for (EIsisLSP& entry : store) {
        // Learned copies are sent as received; only own ones are encoded here.
        if (!entry.encoded && FindLspInfo(entry.GetLspId(), own, isMgroup)) RegenerateLsp(entry, scratchBlob, isMgroup);
    }
    return store;
}
