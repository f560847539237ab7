// Learned information of an interface (client message 101/1): the LSAs of
// its engine's link-state database as seven learned-LSA tables, one per LSA
// family, at most 5000 LSAs per reply.
#include <map>
#include <set>

#include "ECPFEmLearnedInfoDB.h"
#include "ECPFEmLearnedInfoTable.h"
#include "ECPFEmLearnedInfoTableMetadata.h"
#include "eArchive.h"
#include "eLSServer.h"
#include "eOSPFLSAOpaque.h"
#include "eOSPFLabelRecords.h"
#include "eOSPFSRTlv.h"
#include "eOSPFLearnedConfig.h"
#include "eOSPFLearnedLSARows.h"
#include "eOSPFProtocolHandler.h"
#include "eOSPFServer.h"
#include "eOSPFStateMachine.h"
#include "ePort.h"
#include "eProtocolMessage.h"

using EmProto_eHal::ECPFEmLearnedInfoDB;
using EmProto_eHal::ECPFEmLearnedInfoTable;
using EmProto_eHal::ECPFEmLearnedInfoTableMetadata;

namespace {

struct TableOf {
    const char* name;
    uint32_t tableType;
};
// In the order the tables are made; the table type is the family's.
constexpr TableOf kTables[EOSPFProtocolHandler::kLearnedInfoTableCount] = {
    {"routerLsaTable", 1},      {"networkLsaTable", 2},    {"summaryLsaTable", 3},
    {"externalSummaryLsaTable", 4}, {"externalAsLsaTable", 5}, {"nssaLsaTable", 6},
    {"opaqueLsaTable", 7},
};

// The database's segment-routing view, read once per request: the first two
// router-information or extended-link LSAs of every advertising router, its
// global block, and the prefix maps.
class DatabaseView : public EOSPFLearnedRowContext {
public:
    void Note(const EOSPFLSABase& lsa)
    {
        EOSPFLearnedLSARows::CollectPrefixSegmentInfo(lsa, prefixes, ranges);
        const auto* opaque = dynamic_cast<const EOSPFLSAOpaqueLocal*>(&lsa);
        if (opaque == nullptr) {
            return;
        }
        NoteLabels(*opaque);
        if (lsa.GetLSType() != kOSPFLSOpaqueArea) {
            return;
        }
        const uint8_t type = opaque->GetOpaqueType();
        if (type != kOSPFOpaqueRouterInfo && type != kOSPFOpaqueExtendedLink) {
            return;
        }
        std::vector<std::unique_ptr<EOSPFLSABase>>& kept = m_opaque[lsa.GetHeader().advertisingRouter];
        if (kept.size() < 2) {
            kept.emplace_back(lsa.Clone());
        }
    }
    std::vector<const EOSPFLSABase*> GetRouterOpaqueLSAs(uint32_t routerId) override
    {
        std::vector<const EOSPFLSABase*> out;
        auto it = m_opaque.find(routerId);
        if (it != m_opaque.end()) {
            for (const auto& lsa : it->second) out.push_back(lsa.get());
        }
        return out;
    }
    // The router's own ranges, as its router-information LSA advertises
    // them.
    std::vector<EOSPFLabelRange> GetRouterSRGB(uint32_t routerId) override
    {
        for (const EOSPFLSABase* lsa : GetRouterOpaqueLSAs(routerId)) {
            const auto* opaque = dynamic_cast<const EOSPFLSAOpaqueLocal*>(lsa);
            if (opaque != nullptr && opaque->GetOpaqueType() == kOSPFOpaqueRouterInfo) {
                return EOSPFLearnedLSARows::LabelRangesOf(*lsa);
            }
        }
        return {};
    }

    // The segment-routing tables of label records: prefix SIDs and ranges
    // of the extended-prefix LSAs, each router's own global block.
    EOSPFLabelRecords records;

private:
    static constexpr uint8_t kPrefixSidValueFlag = 0x08;  // RFC 8665 5

    void NoteLabels(const EOSPFLSAOpaqueLocal& lsa)
    {
        const uint32_t router = lsa.GetHeader().advertisingRouter;
        std::vector<std::unique_ptr<EOSPFSRTlv>> tlvs;
        if (lsa.GetOpaqueType() == kOSPFOpaqueRouterInfo) {
            if (records.srgbs.count(router) != 0) return;
            EOSPFLabelRecords::SRGB srgb;
            for (const EOSPFLabelRange& range : EOSPFLearnedLSARows::LabelRangesOf(lsa)) {
                srgb.firstLabels.push_back(range.firstLabel);
                srgb.sizes.push_back(range.size);
            }
            if (!srgb.sizes.empty()) records.srgbs[router] = srgb;
            return;
        }
        if (lsa.GetOpaqueType() != kOSPFOpaqueExtendedPrefix) return;
        lsa.ParseSrTlvs(tlvs);
        for (const auto& tlv : tlvs) {
            if (const auto* prefix = dynamic_cast<const EOSPFSRExtPrefixTlv*>(tlv.get())) {
                for (const auto& sub : prefix->GetSubTlvs()) {
                    if (const auto* sid = dynamic_cast<const EOSPFPrefixSIDSubTlv*>(sub.get())) {
                        records.prefixSIDs[{prefix->GetAddressPrefix(), prefix->GetPrefixLength()}] = {
                            sid->GetSid(), (sid->GetFlags() & kPrefixSidValueFlag) != 0, router};
                    }
                }
            } else if (const auto* range = dynamic_cast<const EOSPFSRExtPrefixRangeTlv*>(tlv.get())) {
                for (const auto& sub : range->GetSubTlvs()) {
                    if (const auto* sid = dynamic_cast<const EOSPFPrefixSIDSubTlv*>(sub.get())) {
                        records.prefixRanges[{range->GetAddressPrefix(), range->GetPrefixLength()}] = {
                            sid->GetSid(), range->GetRangeSize(), (sid->GetFlags() & kPrefixSidValueFlag) != 0,
                            router};
                    }
                }
            }
        }
    }

    std::map<uint32_t, std::vector<std::unique_ptr<EOSPFLSABase>>> m_opaque;  // by advertising router (wire order)
};

int TableIndexOf(uint32_t lsType)
{
    switch (lsType) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 7: return 5;
    case 9:
    case 10:
    case 11: return 6;
    default: return -1;
    }
}

}  // namespace

std::shared_ptr<ECPFEmLearnedInfoDB> EOSPFProtocolHandler::NewLearnedLSADatabase()
{
    auto db = std::make_shared<ECPFEmLearnedInfoDB>(kLearnedInfoFirstWord, static_cast<int32_t>(kMsgLearnedInfo));
    ECPFEmLearnedInfoTableMetadata metadata;
    for (const TableOf& t : kTables) {
        metadata.SetTableName(t.name);
        BuildLSATableColumns(t.tableType, metadata);
        auto table = std::make_shared<ECPFEmLearnedInfoTable>(t.name, nullptr);
        table->CreateColumns(metadata);
        db->AddTable(t.name, table);
        metadata.Clear();
    }
    return db;
}

bool EOSPFProtocolHandler::IsSRLearnedInfoEnabled(EOSPFStateMachine& engine)
{
    EOSPFServer* server = GetServer();
    if (server == nullptr) return false;
    EmProto_EAutoLock guard(*GetServerLock());
    const EOSPFRouter* router = server->FindOSPFRouter(engine.GetIdPath(), ELSServer::kMatchPrefix);
    return router != nullptr && router->GetLearnedInfoFlag();
}

bool EOSPFProtocolHandler::IsLabelRecordMode(EOSPFStateMachine& engine)
{
    EOSPFServer* server = GetServer();
    if (server == nullptr) return false;
    EmProto_EAutoLock guard(*GetServerLock());
    const EOSPFRouter* router = server->FindOSPFRouter(engine.GetIdPath(), ELSServer::kMatchPrefix);
    return router != nullptr && router->GetReceivedLSAFlag();
}

void EOSPFProtocolHandler::SendLearnedRecords(int clientId, const std::vector<EOSPFLabelRecord>& records, bool last)
{
    EPort* port = GetPort();
    if (port == nullptr) {
        return;
    }
    // Requests of message type 101 name no id list.
    port->GetCPFMessaging()->SendLearnedRecords(static_cast<uint32_t>(port->GetPortNumber()), kCpfProtocolCode, {},
                                                static_cast<uint32_t>(clientId), 1, last ? 1 : 0,
                                                static_cast<uint32_t>(records.size()), records.data(), nullptr, nullptr);
}

bool EOSPFProtocolHandler::ProcessCPFGetLearnedInfo(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                    const EmProto_eHal::EmProto_EClientID& client)
{
    EmProto_EArchive outer;
    outer.SetMode(EmProto_EArchive::kModeLoading);
    outer.SetBuffer(message.GetData(), false);
    const EmProto_EBlob inner = EmProto_ReadWhole<EmProto_EBlob>(outer);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(inner, false);
    const auto path = EmProto_ReadWhole<EmProto_EComponentId>(ar);
    ar.GetUnsigned();  // read and not interpreted

    EOSPFServer* server = GetServer();
    EOSPFInterface* iface = server != nullptr ? server->FindOSPFInterface(path, ELSServer::kMatchExact) : nullptr;
    auto* engine = dynamic_cast<EOSPFStateMachine*>(FindStateMachine(path));
    if (iface == nullptr || engine == nullptr) {
        SendLearnedInfo(path, *NewLearnedLSADatabase(), true);
        return false;
    }
    if (!HasLSAs(*engine)) {
        SendLearnedInfo(path, *NewLearnedLSADatabase(), true);
        return true;
    }
    // First pass: what the rows look up in the rest of the database.
    DatabaseView view;
    view.segmentRoutingReported = IsSRLearnedInfoEnabled(*engine);
    for (uint32_t start = 0;;) {
        EOSPFLearnedConfig batch;
        if (!GetLSABatch(*engine, batch, start, kLearnedBatch) || batch.GetLSAs().empty()) break;
        for (const auto& lsa : batch.GetLSAs()) view.Note(*lsa);
        if (batch.IsComplete()) break;
        start += static_cast<uint32_t>(batch.GetLSAs().size());
    }
    if (IsLabelRecordMode(*engine)) {
        view.records.Produce([&](const std::vector<EOSPFLabelRecord>& block, bool last) {
            SendLearnedRecords(client.GetId(), block, last);
        });
        return true;
    }

    bool ended = false;
    for (uint32_t start = 0;;) {
        EOSPFLearnedConfig batch;
        if (!GetLSABatch(*engine, batch, start, kLearnedBatch)) break;
        const auto& lsas = batch.GetLSAs();
        const bool lastBatch = batch.IsComplete() || lsas.empty();
        for (std::size_t first = 0; first < lsas.size(); first += kLearnedChunk) {
            const std::size_t end = std::min<std::size_t>(first + kLearnedChunk, lsas.size());
            std::shared_ptr<ECPFEmLearnedInfoDB> db = NewLearnedLSADatabase();
            std::shared_ptr<ECPFEmLearnedInfoTable> table = db->GetTable(kTables[0].name);
            uint32_t current = 1;
            for (std::size_t i = first; i < end; ++i) {
                const EOSPFLSABase& lsa = *lsas[i];
                if (lsa.GetLSType() != current) {
                    current = lsa.GetLSType();
                    const int index = TableIndexOf(current);
                    // Kinds without a table leave the current one.
                    if (index >= 0) table = db->GetTable(kTables[index].name);
                }
                if (TableIndexOf(lsa.GetLSType()) >= 0) {
                    EOSPFLearnedLSARows::Add(lsa, *table, view);
                }
            }
            const bool last = lastBatch && end == lsas.size();
            SendLearnedInfo(path, *db, last);
            ended = ended || last;
        }
        if (lastBatch) break;
        start += static_cast<uint32_t>(lsas.size());
    }
    if (!ended) {
        // The database shrank under the request: it still ends.
        SendLearnedInfo(path, *NewLearnedLSADatabase(), true);
    }
    return true;
}
