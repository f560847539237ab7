// The router's IS neighbours as its LSPs advertise them (ISO 10589 9.8,
// RFC 5305 3, RFC 5120 7.2): one record per adjacency and circuit, kept in
// the circuit table of the emulation mode and topology, sorted by
// neighbour; neighbours share a CLV while it has room, and a CLV is rebuilt
// from its records and exchanged in place whenever one of them changes.
// Beside them the SRLG CLVs of point-to-point adjacencies, the extended
// circuit ids of point-to-point neighbours and the pseudonode's neighbours.
#include <algorithm>
#include <sstream>
#include <utility>

#include "eISISClvTE.h"
#include "eIPv4AddressItem.h"
#include "eISISInterface.h"
#include "eIsisBgpLsReports.h"
#include "eIsisCircuits.h"
#include "eIsisCircuitRecords.h"
#include "eIsisContentRecords.h"
#include "eIsisDatabaseState.h"
#include "eIsisLayer2Records.h"
#include "eIsisContentView.h"
#include "eIsisNeighbours.h"
#include "eIsisSrv6Items.h"
#include "eISISOwnLsp.h"
#include "eISISRouter.h"
#include "eISISSpbInstanceRecord.h"
#include "eTrace.h"

namespace {

// The traces of the neighbour entries are written at this level.
constexpr int kNeighborTraceLevel = 6;
// A CLV has room for an entry while its total length stays below this.
constexpr uint32_t kNeighborClvLimit = 258;

bool NeighborIdLess(const CircuitNeighborRecord* record, const EIsisPseudonodeId& id)
{
    return record->neighborId < id;
}

bool RecordLess(const CircuitNeighborRecord* a, const CircuitNeighborRecord* b)
{
    return a->neighborId < b->neighborId;
}

// The record of this neighbour on this circuit, or the end.
std::vector<CircuitNeighborRecord*>::iterator FindCircuitRecord(std::vector<CircuitNeighborRecord*>& table,
                                                                const EIsisPseudonodeId& id,
                                                                const EISISStateMachine& engine)
{
    auto it = std::lower_bound(table.begin(), table.end(), id, NeighborIdLess);
    for (; it != table.end() && (*it)->neighborId == id; ++it) {
        if (EIsisCircuits::NamesCircuit(**it, engine)) return it;
    }
    return table.end();
}

// Puts one record into a sorted list (after those of the same neighbour).
template <class List>
void InsertSorted(List& list, CircuitNeighborRecord* record)
{
    list.insert(std::upper_bound(list.begin(), list.end(), record, RecordLess), record);
}

template <class List>
void EraseRecord(List& list, const CircuitNeighborRecord* record)
{
    auto it = std::find(list.begin(), list.end(), record);
    if (it != list.end()) list.erase(it);
}

}  // namespace

// The circuit table of a topology index with its CLV kind, its topology id
// and the slot of its owner that remembers the last neighbour CLV.
struct EIsisNeighbours::NeighborTable {
    std::vector<CircuitNeighborRecord*>* records = nullptr;
    int kind = kNarrowNeighbors;
    uint16_t topology = 0;
    EIsisClvHandle** ownerHandle = nullptr;
};

EIsisNeighbours::NeighborTable EIsisNeighbours::SelectNeighborTable(unsigned index, bool adding)
{
    const EIsisContentView view = ContentViewOf(db);
    NeighborTable t;
    const int plain = view.settings.wideMetrics ? kExtendedNeighbors : kNarrowNeighbors;
    switch (view.emulationMode) {
    case 0:
        if (index == 0) {
            t.records = &view.circuitRecords.circuits;
            t.kind = plain;
        } else if (index == 1) {
            t.records = &view.circuitRecords.mtCircuits;
            t.kind = kMtNeighbors;
            t.topology = 2;
        }
        break;
    case 1:
        if (view.layer2Records.perVlanRecords != nullptr && index < EIsisLayer2Records::kVlanCount &&
            view.layer2Records.perVlanRecords[index] != nullptr) {
            t.records = &view.layer2Records.perVlanRecords[index]->circuits;
            t.kind = index == 0 ? kExtendedNeighbors : kMtNeighbors;
            t.topology = static_cast<uint16_t>(index);
            t.ownerHandle = &view.layer2Records.perVlanRecords[index]->neighborClvHandle;
        }
        break;
    case 2:
        if (view.spbInstance != nullptr) {
            t.records = &view.spbInstance->spbCircuits;
            t.kind = plain;
            t.ownerHandle = &view.spbInstance->neighborClvHandle;
        }
        break;
    case 3:
        t.records = view.layer2.GetLayer2CircuitTable(index);
        t.kind = adding ? plain : kExtendedNeighbors;
        break;
    default:
        break;
    }
    return t;
}

void EIsisNeighbours::TraceNeighbor(const std::string& text) const
{
    const EIsisContentView view = ContentViewOf(db);
    if (view.traces.logger != nullptr && view.traces.logger->IsLevelEnabled(kNeighborTraceLevel)) {
        view.traces.logger->TraceWithPrefix(kNeighborTraceLevel, view.traces.traceName.c_str(), text.c_str());
    }
}

void EIsisNeighbours::AddISNeighbor(EISISStateMachine& engine, const EIsisPseudonodeId& neighbour, unsigned topology)
{
    const EIsisContentView view = ContentViewOf(db);
    NeighborTable table = SelectNeighborTable(topology, true);
    if (table.records == nullptr) return;
    if (view.emulationMode == 3) {
        TraceNeighbor("AddISNeighbor---ClvType=" + std::to_string(view.settings.wideMetrics ? kNarrowNeighbors : 0) + "\n");
    }
    std::vector<CircuitNeighborRecord*>& records = *table.records;
    if (FindCircuitRecord(records, neighbour, engine) != records.end()) {
        TraceNeighbor("Tried to add Neighbor " + neighbour.ToHexString() + " but it was already there.\n");
        return;
    }
    TraceNeighbor("Adding Neighbor " + neighbour.ToHexString() + "\n");

    // The first CLV with room for one more entry, in table order.
    const bool mtSized = topology == 1 || mtNeighborSizing;
    const uint32_t entrySize = mtSized ? (view.settings.teEnabled ? 82 : 13) : view.settings.wideMetrics ? (view.settings.teEnabled ? 80 : 11) : 11;
    ++view.contentRecords.clvSearchStamp;
    EIsisClvHandle* roomy = nullptr;
    for (CircuitNeighborRecord* r : records) {
        EIsisClvHandle* h = r->clvHandle;
        if (h == nullptr || h->searchStamp == view.contentRecords.clvSearchStamp) continue;
        if (h->IsFilled() && h->Clv().GetTotalLength() + entrySize < kNeighborClvLimit) {
            roomy = h;
            break;
        }
        h->searchStamp = view.contentRecords.clvSearchStamp;
    }

    auto* record = new CircuitNeighborRecord;
    record->neighborId = neighbour;
    view.circuits.NameCircuit(*record, engine);
    record->adjacencyValue = view.circuits.CircuitAdjSidFFlag(engine);
    InsertSorted(records, record);
    view.circuits.PublishCircuitReport();

    if (view.emulationMode == 0 && table.records == &view.circuitRecords.circuits && view.settings.srEnabled &&
        (view.events.clientFlags & EIsisEventDispatch::kLsdbClient) != 0) {
        view.bgpLs.GetLIandSendToPCEP(view.state.FindRouter(2), 0);
    }

    const EIsisPseudonodeId own(view.ownSystemId, 0);
    if (roomy == nullptr) {
        auto* handle = new EIsisClvHandle;
        handle->EditRefs().neighborRefs.push_back(record);
        record->clvHandle = handle;
        EISISClvPtr clv = BuildNeighborClv(table.kind, handle->Refs().neighborRefs, table.topology);
        view.assembly.AddClvToLsp(own, handle, clv, false);
        if (table.ownerHandle != nullptr) *table.ownerHandle = handle;
    } else {
        record->clvHandle = roomy;
        InsertSorted(roomy->EditRefs().neighborRefs, record);
        ReplaceNeighborClv(*roomy, BuildNeighborClv(table.kind, roomy->Refs().neighborRefs, table.topology));
        if (table.ownerHandle != nullptr) *table.ownerHandle = roomy;
    }
    view.srv6.AdvertiseSrv6EndXSidsOnce();
    view.srv6.AdvertiseFlexAlgoLinksOnce();
}

void EIsisNeighbours::ReplaceNeighborClv(EIsisClvHandle& handle, const EISISClvPtr& clv)
{
    const EIsisContentView view = ContentViewOf(db);
    // A CLV the assembly could not place before gets another try.
    if (!handle.IsFilled()) {
        view.assembly.AddClvToLsp(EIsisPseudonodeId(view.ownSystemId, 0), &handle, clv, false);
        return;
    }
    view.assembly.ReplaceClv(&handle, clv, false);
}

void EIsisNeighbours::DropISNeighbor(EISISStateMachine& engine, const EIsisPseudonodeId& neighbour, unsigned topology)
{
    const EIsisContentView view = ContentViewOf(db);
    NeighborTable table = SelectNeighborTable(topology, false);
    if (table.records == nullptr) return;
    std::vector<CircuitNeighborRecord*>& records = *table.records;
    auto it = FindCircuitRecord(records, neighbour, engine);
    if (it == records.end()) {
        TraceNeighbor("Attempted to drop a Neighbor that wasn't there\n");
        return;
    }
    TraceNeighbor("Dropping Neighbor " + neighbour.ToHexString() + "\n");
    CircuitNeighborRecord* record = *it;
    records.erase(it);
    view.circuits.PublishCircuitReport();
    EIsisClvHandle* handle = record->clvHandle;
    if (handle != nullptr) EraseRecord(handle->EditRefs().neighborRefs, record);
    ReleaseSrlgClv(*record);
    delete record;
    if (handle == nullptr) return;
    if (handle->Refs().neighborRefs.empty()) {
        if (handle->IsFilled()) view.assembly.RemoveClv(handle, false, false);
        if (table.ownerHandle != nullptr && *table.ownerHandle == handle) *table.ownerHandle = nullptr;
        delete handle;
        return;
    }
    EISISClvPtr clv = BuildNeighborClv(table.kind, handle->Refs().neighborRefs, table.topology);
    view.srv6.flexAlgoAppsCursor = view.srv6.pendingFlexAlgoApps.begin();
    ReplaceNeighborClv(*handle, clv);
}

void EIsisNeighbours::ReplaceISNeighbor(EISISStateMachine& engine, const EIsisPseudonodeId& from,
                                        const EIsisPseudonodeId& to, unsigned topology)
{
    const EIsisContentView view = ContentViewOf(db);
    // The SPB emulation keeps one neighbour per circuit, which the SPB
    // hellos add and remove; it has nothing to replace.
    if (view.emulationMode == 2) return;
    NeighborTable table = SelectNeighborTable(topology, false);
    if (table.records == nullptr) return;
    std::vector<CircuitNeighborRecord*>& records = *table.records;
    auto it = FindCircuitRecord(records, from, engine);
    if (it == records.end()) {
        AddISNeighbor(engine, to, topology);
        return;
    }
    TraceNeighbor("Replacing Neighbor " + from.ToHexString() + " with " + to.ToHexString() + "\n");
    CircuitNeighborRecord* record = *it;
    records.erase(it);
    record->neighborId = to;
    InsertSorted(records, record);
    view.circuits.PublishCircuitReport();
    EIsisClvHandle* handle = record->clvHandle;
    if (handle != nullptr) {
        EraseRecord(handle->EditRefs().neighborRefs, record);
        InsertSorted(handle->EditRefs().neighborRefs, record);
        EISISClvPtr clv = BuildNeighborClv(table.kind, handle->Refs().neighborRefs, table.topology);
        view.srv6.flexAlgoAppsCursor = view.srv6.pendingFlexAlgoApps.begin();
        ReplaceNeighborClv(*handle, clv);
    }
    if (view.emulationMode == 0 && table.records == &view.circuitRecords.circuits && view.settings.srEnabled &&
        (view.events.clientFlags & EIsisEventDispatch::kLsdbClient) != 0) {
        auto first = std::find_if(view.circuitRecords.circuits.begin(), view.circuitRecords.circuits.end(),
                                  [&](const CircuitNeighborRecord* r) { return view.circuits.CircuitOf(*r) != nullptr; });
        if (first != view.circuitRecords.circuits.end() && view.circuits.NamesCircuit(**first, engine) &&
            (*first)->neighborId == to) {
            view.bgpLs.GetLIandSendToPCEP(view.state.FindRouter(2), 0);
        }
    }
}

void EIsisNeighbours::DropCircuitNeighbors(EISISStateMachine& engine)
{
    const EIsisContentView view = ContentViewOf(db);
    auto dropAll = [&](unsigned index) {
        NeighborTable table = SelectNeighborTable(index, false);
        if (table.records == nullptr) return;
        std::vector<EIsisPseudonodeId> ids;
        for (const CircuitNeighborRecord* r : *table.records) {
            if (view.circuits.NamesCircuit(*r, engine)) ids.push_back(r->neighborId);
        }
        for (const EIsisPseudonodeId& id : ids) DropISNeighbor(engine, id, index);
    };
    switch (view.emulationMode) {
    case 0:
        dropAll(0);
        dropAll(1);
        break;
    case 1:
        if (!view.contentRecords.topologyIds.empty()) dropAll(view.contentRecords.topologyIds.front());
        break;
    default:
        dropAll(0);
        break;
    }
}

EISISClvPtr EIsisNeighbours::BuildNeighborClv(int kind, const EIsisRefList<CircuitNeighborRecord*>& refs,
                                              uint16_t topology)
{
    const EIsisContentView view = ContentViewOf(db);
    // The entry builders walk vectors; a neighbour CLV is built only when
    // an adjacency changes, so the copy costs nothing that matters.
    const std::vector<CircuitNeighborRecord*> records(refs.begin(), refs.end());
    const EISISNeighborEntryContext context = NeighborEntryContext();
    if (!records.empty()) view.bgpLs.lastNeighborId = records.front()->neighborId;
    if (view.bgpLs.bgpLsExport.bgpLsExportEnabled) view.bgpLs.AnnounceNeighborLinks(records);
    AddSrlgClvs(records);

    auto at = records.cbegin();
    if (context.circuit != nullptr && kind == kMtNeighbors && topology != 0) {
        return BuildMtExtendedIsReachabilityClv(at, records.cend(), topology);
    }
    if (context.circuit != nullptr && kind == kExtendedNeighbors) {
        return BuildExtendedIsReachabilityClv(at, records.cend());
    }
    // Narrow metrics (ISO 10589 9.8): six bits of the circuit's metric.
    auto clv = std::make_unique<EISISClvISNeighborLSP>();
    for (const CircuitNeighborRecord* r : records) {
        const EISISStateMachine* circuit = view.circuits.CircuitOf(*r);
        uint32_t metric = circuit != nullptr ? view.circuits.CircuitMetric(*circuit) : 10;
        if (metric > 63) metric = 63;
        if (!clv->AddNeighbor(r->neighborId, static_cast<uint8_t>(metric))) break;
    }
    return ShareClv(std::move(clv));
}

void EIsisNeighbours::AddSrlgClvs(const std::vector<CircuitNeighborRecord*>& records)
{
    const EIsisContentView view = ContentViewOf(db);
    for (CircuitNeighborRecord* record : records) {
        const EISISStateMachine* engine = view.circuits.CircuitOf(*record);
        if (!view.circuits.CircuitIsPointToPoint(engine)) continue;
        const EISISInterface& circuit = view.circuits.CircuitSettings(*engine);
        if (!circuit.srlgEnabled) continue;
        // RFC 5307 1.3: the link's SRLGs, named by both ends' addresses.
        EmProto_EIPAddress far;
        if (!view.circuits.NeighbourIpv4Address(*engine, record->neighborId.GetSystemId(), far) || !far.IsIPv4()) continue;
        auto clv = std::make_unique<EISISClvSRLGInformation>();
        clv->neighborSystemId = record->neighborId.GetSystemId();
        clv->pseudonode = record->neighborId.GetCircuit();
        clv->flags = EISISClvSRLGInformation::kNumbered;
        const EmProto_EIPv4AddressItem& ipv4 = view.circuits.CircuitIpv4(*engine);
        if (ipv4.IsEnabled()) {
            clv->interfaceAddress = ipv4.GetAddress();
        } else {
            clv->interfaceAddress.FromString("0.0.0.0");
        }
        clv->neighborAddress = far;
        clv->values = circuit.srlgValues;
        EISISClvPtr shared = ShareClv(std::move(clv));
        if (record->srlgHandle == nullptr) {
            record->srlgHandle = new EIsisClvHandle;
            view.assembly.AddClvToLsp(EIsisPseudonodeId(view.ownSystemId, 0), record->srlgHandle, shared, false);
        } else {
            ReplaceNeighborClv(*record->srlgHandle, shared);
        }
    }
}

void EIsisNeighbours::ReleaseSrlgClv(CircuitNeighborRecord& record)
{
    const EIsisContentView view = ContentViewOf(db);
    EIsisClvHandle* handle = std::exchange(record.srlgHandle, nullptr);
    if (handle == nullptr) return;
    if (handle->IsFilled()) view.assembly.RemoveClv(handle, false, false);
    delete handle;
}

void EIsisNeighbours::AddPointToPointNeighbor(const EIsisRouterId& systemId, uint32_t circuitId)
{
    const EIsisContentView view = ContentViewOf(db);
    view.store.lsdbLock.Lock();
    // The entry is the adjacency's now: a name learned before waits for
    // the neighbour's next LSP that carries one.
    HostNameRecord& record = view.store.hostNames[systemId];
    record.hostName.clear();
    record.extendedCircuitId = circuitId;
    record.pointToPoint = true;
    view.store.lsdbLock.Unlock();
}

void EIsisNeighbours::RemovePointToPointNeighbor(const EIsisRouterId& systemId)
{
    const EIsisContentView view = ContentViewOf(db);
    view.store.lsdbLock.Lock();
    view.store.hostNames.erase(systemId);
    view.store.lsdbLock.Unlock();
}

// --- the pseudonode's neighbours ---------------------------------------------------------

void EIsisNeighbours::CreatePseudonodeLsp(EISISStateMachine& circuit, const EIsisPseudonodeId& pseudonodeId)
{
    const EIsisContentView view = ContentViewOf(db);
    if (view.traces.IsLogLevelEnabled(view.traces.traceLevel)) {
        std::ostringstream text;
        text << "Creating Pseudo-node LSP " << EIsisLspId(pseudonodeId, 0).ToHexString() << '\n';
        view.traces.Log(view.traces.traceLevel, text);
    }
    // One pseudonode at a time: one still held goes first. Every system on
    // the LAN is listed (ISO 10589 7.2.10): a neighbour list that one CLV
    // cannot hold goes on in further CLVs.
    if (view.contentRecords.pseudonodeLsp.pseudonodeContext != nullptr) RemovePseudonodeLsp();
    view.contentRecords.pseudonodeLsp.pseudonodeContext = new EIsisClvHandle;
    view.contentRecords.pseudonodeLsp.pseudonodeMembers = PseudonodeMembers(circuit);
    size_t next = 0;
    view.assembly.AddClvToLsp(pseudonodeId, view.contentRecords.pseudonodeLsp.pseudonodeContext, BuildPseudonodeNeighborClv(circuit, next), false);
    while (next < view.contentRecords.pseudonodeLsp.pseudonodeMembers.size()) {
        auto* handle = new EIsisClvHandle;
        view.contentRecords.pseudonodeLsp.pseudonodeMoreContexts.push_back(handle);
        view.assembly.AddClvToLsp(pseudonodeId, handle, BuildPseudonodeNeighborClv(circuit, next), false);
    }
}

std::vector<EIsisRouterId> EIsisNeighbours::PseudonodeMembers(const EISISStateMachine& circuit) const
{
    const EIsisContentView view = ContentViewOf(db);
    // The systems with which the DIS has an adjacency that is up (ISO 10589
    // 7.3.8): one that does not hear us yet, or no longer, is no member of
    // the LAN's pseudonode for the rest of the area.
    std::vector<EIsisRouterId> members{view.ownSystemId};
    for (const EIsisRouterId& system : view.circuits.UpNeighbourSystemIds(circuit)) members.push_back(system);
    return members;
}

EISISClvPtr EIsisNeighbours::BuildPseudonodeClv(const EISISStateMachine& circuit) const
{
    size_t next = 0;
    return BuildPseudonodeNeighborClv(circuit, next);
}

void EIsisNeighbours::RemovePseudonodeLsp()
{
    const EIsisContentView view = ContentViewOf(db);
    for (EIsisClvHandle* handle : view.contentRecords.pseudonodeLsp.pseudonodeMoreContexts) {
        if (handle->IsFilled()) view.assembly.RemoveClv(handle, false, false);
        delete handle;
    }
    view.contentRecords.pseudonodeLsp.pseudonodeMoreContexts.clear();
    view.contentRecords.pseudonodeLsp.pseudonodeMembers.clear();
    if (view.contentRecords.pseudonodeLsp.pseudonodeContext == nullptr) return;
    if (view.contentRecords.pseudonodeLsp.pseudonodeContext->IsFilled()) view.assembly.RemoveClv(view.contentRecords.pseudonodeLsp.pseudonodeContext, false, false);
    delete view.contentRecords.pseudonodeLsp.pseudonodeContext;
    view.contentRecords.pseudonodeLsp.pseudonodeContext = nullptr;
}

void EIsisNeighbours::RefreshPseudonodeNeighbors(EISISStateMachine& circuit)
{
    const EIsisContentView view = ContentViewOf(db);
    if (view.contentRecords.pseudonodeLsp.pseudonodeContext == nullptr || !view.contentRecords.pseudonodeLsp.pseudonodeContext->IsFilled()) return;
    // Any change of the LAN's systems, also one that keeps their number,
    // changes the pseudonode LSP (ISO 10589 7.3.7).
    std::vector<EIsisRouterId> members = PseudonodeMembers(circuit);
    if (members == view.contentRecords.pseudonodeLsp.pseudonodeMembers) return;
    view.contentRecords.pseudonodeLsp.pseudonodeMembers = std::move(members);
    const EIsisPseudonodeId lan = view.contentRecords.pseudonodeLsp.pseudonodeContext->fragment->GetLspId().GetPseudonodeId();
    size_t next = 0;
    view.assembly.ReplaceClv(view.contentRecords.pseudonodeLsp.pseudonodeContext, BuildPseudonodeNeighborClv(circuit, next), false);
    size_t used = 0;
    while (next < view.contentRecords.pseudonodeLsp.pseudonodeMembers.size()) {
        EISISClvPtr clv = BuildPseudonodeNeighborClv(circuit, next);
        if (used < view.contentRecords.pseudonodeLsp.pseudonodeMoreContexts.size()) {
            EIsisClvHandle* handle = view.contentRecords.pseudonodeLsp.pseudonodeMoreContexts[used];
            if (handle->IsFilled()) {
                view.assembly.ReplaceClv(handle, clv, false);
            } else {
                view.assembly.AddClvToLsp(lan, handle, clv, false);
            }
        } else {
            auto* handle = new EIsisClvHandle;
            view.contentRecords.pseudonodeLsp.pseudonodeMoreContexts.push_back(handle);
            view.assembly.AddClvToLsp(lan, handle, clv, false);
        }
        ++used;
    }
    while (view.contentRecords.pseudonodeLsp.pseudonodeMoreContexts.size() > used) {
        EIsisClvHandle* handle = view.contentRecords.pseudonodeLsp.pseudonodeMoreContexts.back();
        view.contentRecords.pseudonodeLsp.pseudonodeMoreContexts.pop_back();
        if (handle->IsFilled()) view.assembly.RemoveClv(handle, false, false);
        delete handle;
    }
}
