// The custom TLVs of an emulated router: raw type, length and value that a
// test places in the router's own LSP and in the LSP of every node of its
// grids (the hellos read the configuration themselves). Every copy placed
// is recorded, so that each can be taken out again; the copies in the own
// LSP go with its fragments when the LSPs are rebuilt.
#include <algorithm>
#include <sstream>

#include "eISISClv.h"
#include "eISISCustomTLVs.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eIsisCircuits.h"
#include "eIsisClvHandle.h"
#include "eIsisCustomTlvs.h"
#include "eIsisLayer2View.h"

namespace {

constexpr int kCustomTlvTraceLevel = 6;

std::vector<CustomTlvRecord*>::iterator FindCustomTlv(std::vector<CustomTlvRecord*>& records,
                                                      const EmProto_EComponentId& path)
{
    return std::lower_bound(records.begin(), records.end(), path,
                            [](const CustomTlvRecord* r, const EmProto_EComponentId& key) { return r->componentId < key; });
}

}  // namespace

void EIsisCustomTlvs::AddCustomTlv(const EIsisRouterId& owner, const EISISRouterCustomTLVs& object)
{
    if (!object.IsAdvertised()) return;
    EmProto_EComponentId path;
    object.GetPath(path);
    Layer2ViewOf(db).traces.LogText(kCustomTlvTraceLevel, "Adding Custom TLV " + path.ToString() + "\n");
    auto at = FindCustomTlv(customTlvRecords, path);
    if (at != customTlvRecords.end() && (*at)->componentId == path) return;
    auto* record = new CustomTlvRecord;
    record->componentId = path;
    record->type = object.tlv.tlvType;
    record->length = static_cast<uint16_t>(object.tlv.GetLength());
    record->value = object.tlv.GetValue();
    record->inHello = object.tlv.inHellos;
    record->inOwnLsp = object.tlv.inRouterLsp;
    record->inGridLsps = object.tlv.inGridLsps;
    customTlvRecords.insert(at, record);
    if (record->inOwnLsp) AddCustomTlvToLsp(owner, *record);
    if (record->inGridLsps) AddCustomTlvToGrids(*record);
    if (record->inHello) MarkHellosStale();
}

void EIsisCustomTlvs::AddCustomTlvToLsp(const EIsisRouterId& systemId, CustomTlvRecord& record)
{
    auto clv = std::make_unique<EISISClvCustom>();
    clv->typeByte = static_cast<uint8_t>(record.type);
    clv->declaredLength = static_cast<uint16_t>(record.length & 0xFF);
    clv->value = record.value;
    if (EIsisClvHandle* placement =
            Layer2ViewOf(db).layer2.PlaceNewClv(EIsisPseudonodeId(systemId, 0), ShareClv(std::move(clv)), false)) {
        // One entry per copy: overlapping grids put several copies in one LSP.
        record.placements.emplace_back(systemId, placement);
    }
}

void EIsisCustomTlvs::AddCustomTlvToGrids(CustomTlvRecord& record)
{
    for (const CustomTlvGrid& grid : customTlvGrids) AddCustomTlvToGrid(record, grid);
}

void EIsisCustomTlvs::AddCustomTlvToGrid(CustomTlvRecord& record, const CustomTlvGrid& grid)
{
    for (uint32_t r = 0; r < grid.rows; ++r) {
        for (uint32_t c = 0; c < grid.columns; ++c) {
            EIsisRouterId node = grid.systemIdStep;
            node.Multiply(r * grid.columns + c);
            node.Add(grid.startSystemId);
            AddCustomTlvToLsp(node, record);
        }
    }
}

void EIsisCustomTlvs::ForgetCustomTlvGrid(const EmProto_EComponentId& gridId)
{
    customTlvGrids.erase(std::remove_if(customTlvGrids.begin(), customTlvGrids.end(),
                                        [&](const CustomTlvGrid& grid) { return grid.componentId == gridId; }),
                         customTlvGrids.end());
}

void EIsisCustomTlvs::RemoveCustomTlv(const EmProto_EComponentId& path)
{
    const EIsisLayer2View view = Layer2ViewOf(db);
    auto at = FindCustomTlv(customTlvRecords, path);
    if (at == customTlvRecords.end() || !((*at)->componentId == path)) {
        view.traces.LogText(kCustomTlvTraceLevel,
                            std::string("Attempted to remove a Custom TLV ") + "that wasn't there\n");
        return;
    }
    CustomTlvRecord* record = *at;
    for (auto& [system, placement] : record->placements) view.layer2.WithdrawPlacement(placement, false);
    if (record->inHello) MarkHellosStale();
    delete record;
    customTlvRecords.erase(at);
}

void EIsisCustomTlvs::ForgetCustomTlvCopies(const EIsisRouterId& systemId)
{
    for (CustomTlvRecord* record : customTlvRecords) {
        auto& list = record->placements;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.first == systemId; }),
                   list.end());
    }
}

void EIsisCustomTlvs::ForgetCustomTlvs()
{
    for (CustomTlvRecord* record : customTlvRecords) delete record;
    customTlvRecords.clear();
}

void EIsisCustomTlvs::AddCustomTlvs(const EISISRouter& router, const EIsisRouterId& owner)
{
    const EISISRouter::CustomTlvList& list = router.GetCustomTlvs();
    for (auto it = list.Begin(); it != list.End(); ++it) {
        if (const EISISRouterCustomTLVs* object = list.GetItem(it)) AddCustomTlv(owner, *object);
    }
}

void EIsisCustomTlvs::AddConfiguredCustomTlv(EISISServer* server, const EmProto_EComponentId& path)
{
    const EISISRouterCustomTLVs* object = server != nullptr ? server->FindRouterCustomTLVs(path, 2) : nullptr;
    if (object == nullptr || object->GetRouter() == nullptr) {
        Layer2ViewOf(db).traces.LogText(
            kCustomTlvTraceLevel,
            "Internal Error: Tried to add Custom TLV " + path.ToString() + " but couldn't find the data\n");
        return;
    }
    EIsisRouterId owner;
    owner.FromBlob(object->GetRouter()->GetSystemId());
    AddCustomTlv(owner, *object);
}

void EIsisCustomTlvs::MarkHellosStale()
{
    Layer2ViewOf(db).circuits.MarkCircuitHellosStale();
}
