// Client messages of the OSPF handler (summary, link-state database dump,
// activation, LSA headers as a table) and event-service requests, which
// become engine events for the engines of the router concerned.
#include <arpa/inet.h>

#include <cstring>
#include <exception>

#include "ECPFEmLearnedInfoDB.h"
#include "ECPFEmLearnedInfoRow.h"
#include "ECPFEmLearnedInfoTable.h"
#include "ECPFEmLearnedInfoTableMetadata.h"
#include "eArchive.h"
#include "eEngineEventData.h"
#include "eLSServer.h"
#include "eOSPFLearnedConfig.h"
#include "eOSPFProtocolHandler.h"
#include "eOSPFServer.h"
#include "eOSPFStateMachine.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "eTrace.h"
#include "eValuePair.h"

using EmProto_eHal::ECPFEmLearnedInfoColumnDefinition;
using EmProto_eHal::ECPFEmLearnedInfoDB;
using EmProto_eHal::ECPFEmLearnedInfoRow;
using EmProto_eHal::ECPFEmLearnedInfoTable;
using EmProto_eHal::ECPFEmLearnedInfoTableMetadata;

namespace {

ECPFEmLearnedInfoColumnDefinition Column(const char* name, MVValueConstants::MultiValueFormat format,
                                         int32_t length = 32)
{
    ECPFEmLearnedInfoColumnDefinition column;
    column.name = name;
    column.format = format;
    column.length = length;
    return column;
}

// Opens the archive of a request body; the operator reads it.
EmProto_EArchive Loading(const EmProto_EBlob& data)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(data, false);
    return ar;
}

}  // namespace

// --- table columns ---------------------------------------------------------------

void EOSPFProtocolHandler::BuildLSATableColumns(uint32_t tableType, ECPFEmLearnedInfoTableMetadata& metadata)
{
    using F = MVValueConstants;
    if (tableType > 7) {
        return;
    }
    metadata.AddColumn(Column("linkStateId", F::kIpv4));
    metadata.AddColumn(Column("advRouterID", F::kIpv4));
    metadata.AddColumn(Column("seqNum", F::kHex));
    metadata.AddColumn(Column("age", F::kDecimal));
    metadata.AddColumn(Column("options", F::kHex));
    // Segment-routing label and BIER columns shared by several types.
    auto labelsAndBier = [&](bool withLabel) {
        if (withLabel) metadata.AddColumn(Column("label", F::kDecimal));
        metadata.AddColumn(Column("subDomainId", F::kDecimal));
        metadata.AddColumn(Column("bfrId", F::kDecimal));
        metadata.AddColumn(Column("bierBitStringLength", F::kDecimal));
        metadata.AddColumn(Column("labelStart", F::kDecimal));
        metadata.AddColumn(Column("labelRange", F::kDecimal));
    };
    switch (tableType) {
    case 0:
        metadata.AddColumn(Column("ospfTableType", F::kDecimal));
        break;
    case 1:
        metadata.AddColumn(Column("label", F::kDecimal));
        metadata.AddColumn(Column("segmentRoutingGlobalBlock", F::kString, 1024));
        metadata.AddColumn(Column("linkId", F::kIpv4));
        metadata.AddColumn(Column("linkData", F::kIpv4));
        metadata.AddColumn(Column("linkType", F::kDecimal));
        metadata.AddColumn(Column("linkMetric", F::kDecimal));
        metadata.AddColumn(Column("adjLabel", F::kDecimal));
        labelsAndBier(false);
        break;
    case 2:
        metadata.AddColumn(Column("networkMask", F::kIpv4));
        metadata.AddColumn(Column("neighborRouterId", F::kIpv4));
        break;
    case 3:
    case 4:
        metadata.AddColumn(Column("networkMask", F::kIpv4));
        metadata.AddColumn(Column("metric", F::kDecimal));
        labelsAndBier(true);
        break;
    case 5:
    case 6:
        metadata.AddColumn(Column("networkMask", F::kIpv4));
        metadata.AddColumn(Column("metric", F::kDecimal));
        metadata.AddColumn(Column("metricType", F::kDecimal));
        metadata.AddColumn(Column("forwardingAddress", F::kIpv4));
        metadata.AddColumn(Column("routeTag", F::kIpv4));
        labelsAndBier(true);
        break;
    case 7:
        metadata.AddColumn(Column("opaqueTableType", F::kDecimal));
        metadata.AddColumn(Column("tlvType", F::kDecimal));
        metadata.AddColumn(Column("tlvLength", F::kDecimal));
        metadata.AddColumn(Column("tlvValue", F::kString, 128));
        metadata.AddColumn(Column("subTlvType", F::kDecimal));
        metadata.AddColumn(Column("subTlvLength", F::kDecimal));
        metadata.AddColumn(Column("subTlvValue", F::kString, 1024));
        break;
    default:
        break;
    }
}

uint32_t EOSPFProtocolHandler::GetOspfTableType(uint32_t lsType)
{
    switch (lsType) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 5: return 5;
    case 7: return 6;
    case 9:
    case 10:
    case 11: return 7;
    default: return 0;
    }
}

void EOSPFProtocolHandler::FillHeaderRow(const EOSPFLSABase& lsa, ECPFEmLearnedInfoRow& row)
{
    const EOSPFLSAHeader& header = lsa.GetHeader();
    row.SetValue("linkStateId", MVValue(static_cast<unsigned>(ntohl(header.linkStateId))));
    row.SetValue("advRouterID", MVValue(static_cast<unsigned>(ntohl(header.advertisingRouter))));
    row.SetValue("seqNum", MVValue(static_cast<unsigned>(header.lsSequenceNumber)));
    row.SetValue("age", MVValue(static_cast<unsigned>(header.lsAge)));
    row.SetValue("options", MVValue(static_cast<unsigned>(header.options)));
    row.SetValue("ospfTableType", MVValue(static_cast<unsigned>(GetOspfTableType(lsa.GetLSType()))));
}

// --- client messages ------------------------------------------------------------------

bool EOSPFProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                const EmProto_eHal::EmProto_EClientID& client)
{
    const uint32_t type = message.GetType();
    const uint32_t subtype = message.GetSubType();
    try {
        if (type == kMsgSummary) {
            HandleGetSummary(message, client);
        } else if (type == kMsgLSDB && subtype == kSubTypeLSDB) {
            ProcessLSDBRequest(message, client);
        } else if (type == kMsgActivation && subtype == kSubTypeActivation) {
            ProcessActivationRequest(message);
        } else if (type == kMsgLearnedInfo && subtype == kSubTypeLearnedInfo) {
            ProcessCPFGetLearnedInfo(message, client);
        } else if (type == kMsgLSAHeaders && subtype == kSubTypeLSAHeaders) {
            ProcessGetLearnedStateMachineInfo(message, client);
        }
    } catch (const std::exception& error) {
        // A request that does not read is not answered.
        TraceText(2, std::string("OSPF client request does not read, not answered: ") + error.what() + "\n");
    }
    return false;
}

// The engine's database belongs to its dispatcher thread, which changes it
// as packets arrive: replies read it there, never from this thread.
bool EOSPFProtocolHandler::HasLSAs(EOSPFStateMachine& engine)
{
    bool has = false;
    engine.RunOnDispatcher([&](EOSPFStateMachine& e) { has = e.GetDatabase().HasLearnedLSAs(); });
    return has;
}

bool EOSPFProtocolHandler::GetLSABatch(EOSPFStateMachine& engine, EOSPFLearnedConfig& batch, uint32_t start,
                                       uint32_t max)
{
    bool filled = false;
    engine.RunOnDispatcher([&](EOSPFStateMachine& e) { filled = e.GetDatabase().FillLearnedBatch(batch, start, max); });
    return filled;
}

void EOSPFProtocolHandler::SendLearnedInfo(const EmProto_EComponentId& path, const ECPFEmLearnedInfoDB& db, bool last)
{
    EPort* port = GetPort();
    if (port == nullptr) {
        return;
    }
    port->GetCPFMessaging()->SendLearnedInfo(static_cast<uint32_t>(port->GetPortNumber()), kCpfProtocolCode,
                                             path.AsVector(), db, last ? 1 : 0);
}

void EOSPFProtocolHandler::SendLSDBChunk(const EmProto_EComponentId& path, const EOSPFLearnedConfig& batch,
                                         const EmProto_eHal::EmProto_EClientID& client)
{
    EmProto_EArchive data;
    data.SetMode(EmProto_EArchive::kModeStoring);
    path.SerializeOut(data);
    data << batch;
    EmProto_EBlob bytes;
    data.GetBlob(bytes);
    SendLearnedReply(kLSDBReplyType, kLSDBReplySubType, kProtocolName, bytes, client);
}

int EOSPFProtocolHandler::ProcessLSDBRequest(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                             const EmProto_eHal::EmProto_EClientID& client)
{
    EmProto_EArchive ar = Loading(message.GetData());
    const auto path = EmProto_ReadWhole<EmProto_EComponentId>(ar);
    auto* engine = dynamic_cast<EOSPFStateMachine*>(FindStateMachine(path));
    if (engine == nullptr) {
        return 1;
    }
    uint32_t start = 0;
    for (;;) {
        EOSPFLearnedConfig batch;
        // An empty database refuses the first chunk: nothing is sent.
        if (!GetLSABatch(*engine, batch, start, kLSDBChunk)) {
            break;
        }
        SendLSDBChunk(path, batch, client);
        if (batch.IsComplete() || batch.GetLSAs().empty()) {
            break;
        }
        start += static_cast<uint32_t>(batch.GetLSAs().size());
    }
    return 1;
}

int EOSPFProtocolHandler::ProcessActivationRequest(const EmProto_eHal::EmProto_EProtocolMessage& message)
{
    // Read whole: an activation cut before its flag would read as a
    // deactivation.
    EmProto_EArchive ar = Loading(message.GetData());
    const auto path = EmProto_ReadWhole<EmProto_EComponentId>(ar);
    const bool enable = EmProto_ReadWhole<bool>(ar);
    EmProto_EMultiComponentId objects;
    objects.AddComponentId(path);
    if (!enable) {
        EnableComponents(objects, false);
    } else if (!HasStateMachine(path)) {
        EnableComponents(objects, true);
    }
    return 1;
}

std::shared_ptr<ECPFEmLearnedInfoDB> EOSPFProtocolHandler::NewHeaderDatabase()
{
    auto db = std::make_shared<ECPFEmLearnedInfoDB>(kLearnedInfoFirstWord, static_cast<int32_t>(kMsgLSAHeaders));
    ECPFEmLearnedInfoTableMetadata metadata;
    metadata.SetTableName(kHeaderTableName);
    BuildLSATableColumns(0, metadata);
    auto table = std::make_shared<ECPFEmLearnedInfoTable>(kHeaderTableName, nullptr);
    table->CreateColumns(metadata);
    db->AddTable(kHeaderTableName, table);
    return db;
}

int EOSPFProtocolHandler::ProcessGetLearnedStateMachineInfo(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                            const EmProto_eHal::EmProto_EClientID&)
{
    EmProto_EArchive outer = Loading(message.GetData());
    EmProto_EArchive ar = Loading(EmProto_ReadWhole<EmProto_EBlob>(outer));
    const auto path = EmProto_ReadWhole<EmProto_EComponentId>(ar);
    ar.GetUnsigned();  // read and not used

    EOSPFServer* server = GetServer();
    EOSPFInterface* iface = server != nullptr ? server->FindOSPFInterface(path, ELSServer::kMatchExact) : nullptr;
    auto* engine = dynamic_cast<EOSPFStateMachine*>(FindStateMachine(path));
    if (iface == nullptr || engine == nullptr) {
        SendLearnedInfo(path, *NewHeaderDatabase(), true);
        return 0;
    }
    if (!HasLSAs(*engine)) {
        SendLearnedInfo(path, *NewHeaderDatabase(), true);
        return 1;
    }
    uint32_t start = 0;
    for (;;) {
        EOSPFLearnedConfig batch;
        if (!GetLSABatch(*engine, batch, start, kLSAHeaderChunk)) {
            // The database shrank under the request: it still ends.
            SendLearnedInfo(path, *NewHeaderDatabase(), true);
            break;
        }
        std::shared_ptr<ECPFEmLearnedInfoDB> db = NewHeaderDatabase();
        std::shared_ptr<ECPFEmLearnedInfoTable> table = db->GetTable(kHeaderTableName);
        for (const auto& lsa : batch.GetLSAs()) {
            ECPFEmLearnedInfoRow row;
            FillHeaderRow(*lsa, row);
            table->AddRow(row, 0);
        }
        const bool last = batch.IsComplete() || batch.GetLSAs().empty();
        SendLearnedInfo(path, *db, last);
        if (last) {
            break;
        }
        start += static_cast<uint32_t>(batch.GetLSAs().size());
    }
    return 1;
}

// --- event-service requests ---------------------------------------------------------------

int EOSPFProtocolHandler::ProcessESEvent(const EmProto_EESData& record)
{
    EOSPFServer* server = GetServer();
    if (server == nullptr || !server->IsEnabled()) {
        return 1;
    }
    if (record.type == kESTypeCancel) {
        RemoveClientRequests(record);
        TraceText(8, "Handling Cancel Event\n");
        return 1;
    }
    if ((record.flag & kESClassMask) != kESClassRegisterOnly) {
        if (record.event == kESValuePairsA || record.event == kESValuePairsB) {
            ProcessESValuePairEvent(record);
        } else {
            ProcessESCommand(record);
        }
    } else if ((record.flag & kESFlagPending) != 0) {
        AddClientRequest(record);
    }
    return 1;
}

int EOSPFProtocolHandler::ProcessESCommand(const EmProto_EESData& record)
{
    if ((record.flag & kESFlagPending) != 0) {
        AddClientRequest(record);
    }
    EOSPFServer* server = GetServer();
    if (server == nullptr) {
        return 1;
    }
    for (const EmProto_EMultiComponentId& objects : record.components) {
        for (unsigned i = 0; i < objects.GetCount(); ++i) {
            EmProto_EComponentId path;
            if (!objects.GetComponentId(i, path)) {
                continue;
            }
            EOSPFRouter* router = server->FindOSPFRouter(path, ELSServer::kMatchPrefix);
            if (router == nullptr || !router->IsEnabled()) {
                EmProto_ETrace* trace = GetTrace();
                if (trace != nullptr && trace->IsLevelEnabled(7)) {
                    trace->Trace(2, "ProtocolHandler::ProcessESEvent() :: Error!! router not found!!\n");
                }
                if (router != nullptr && record.event == kESDisableRouter) {
                    SendESReply(record.instance, 0, std::string());
                    continue;
                }
                SendESReply(record.instance, -1, "Could not find router/router is disabled");
                return 1;
            }
            EmProto_EComponentId engine;
            const bool running = FindStateMachineKey(GetRouterPath(path), engine);
            if (record.event == kESDisableRouter) {
                if (running) {
                    ActivateRouter(path, false);
                } else {
                    SendESReply(record.instance, 0, std::string());
                }
            } else if (record.event == kESDisableInterface) {
                if (running) {
                    ActivateInterface(path, false);
                } else {
                    EOSPFInterface* iface = server->FindOSPFInterface(path, ELSServer::kMatchExact);
                    if (iface != nullptr && iface->IsConnected()) {
                        SendESReply(record.instance, 0, std::string());
                    } else {
                        SendESReply(record.instance, -1, "State Machine not running");
                        return 1;
                    }
                }
            } else if (!running) {
                SendESReply(record.instance, -1, "State Machine not running");
                return 1;
            } else {
                EngineForRequest(path, engine);
                PostEventWithData(kEventScheduler, engine, new EEventDataEventScheduler(path, record));
            }
        }
    }
    return 1;
}

int EOSPFProtocolHandler::ProcessESValuePairEvent(const EmProto_EESData& record)
{
    const bool pending = (record.flag & kESFlagPending) != 0;
    if (pending) {
        // One pending request covers every object of the record.
        EmProto_EESData covering;
        covering.client = record.client;
        covering.event = record.event;
        covering.instance = record.instance;
        covering.flag = record.flag | 3u | (record.flag & kESClassMask);
        for (const EmProto_EMultiComponentId& objects : record.components) {
            covering.components.emplace_back(objects.GetParentId());
        }
        AddClientRequest(covering);
    }
    EOSPFServer* server = GetServer();
    for (const EmProto_EMultiComponentId& objects : record.components) {
        EmProto_EESData request;
        request.client = record.client;
        request.event = record.event;
        request.instance = record.instance;
        request.flag = pending ? kESFlagPending : 0;
        request.type = EmProto_EESData::kDataValuePair;
        EValuePair::List ids;
        for (uint32_t id : objects.GetIds()) {
            ids.emplace_back();
            ids.back().SetValueUInt32(0, id);
        }
        EValuePair list(0);
        list.SetValueList(ids);
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        ar << list;
        ar.GetBlob(request.data);
        const EmProto_EComponentId parent = objects.GetParentId();
        EOSPFRouter* router = server != nullptr ? server->FindOSPFRouter(parent, ELSServer::kMatchPrefix) : nullptr;
        if (router == nullptr || !router->IsEnabled()) {
            EmProto_ETrace* trace = GetTrace();
            if (trace != nullptr && trace->IsLevelEnabled(7)) {
                trace->Trace(2, "ProtocolHandler::ProcessESEvent() :: Error!! router not found!!\n");
            }
            SendESReply(record.instance, -1, "Could not find router/route is Disabled");
            continue;
        }
        EmProto_EComponentId engine;
        if (!EngineForRequest(parent, engine)) {
            SendESReply(record.instance, -1, "State Machine not running");
            continue;
        }
        PostEventWithData(kEventScheduler, engine, new EEventDataEventScheduler(parent, request));
    }
    return 1;
}

// --- object notifications ---------------------------------------------------------------------

void EOSPFProtocolHandler::SendObjectNotification(const std::list<EmProto_EComponentId>& ids, uint8_t value,
                                                  const std::string&)
{
    const bool registering = value != 0;
    for (const EmProto_EComponentId& path : ids) {
        const std::string dotted = path.ToString();
        // {u16 length, u16 0, the text and its terminating zero}, host order.
        std::vector<uint8_t> body(4 + dotted.size() + 1, 0);
        const uint16_t length = static_cast<uint16_t>(dotted.size() + 1);
        std::memcpy(body.data(), &length, sizeof length);
        std::memcpy(body.data() + 4, dotted.data(), dotted.size());
        m_nsmMessageHandler.Dispatch(registering ? EOSPFNSMMessageHandler::kComponentTrackRegister
                                                 : EOSPFNSMMessageHandler::kComponentTrackDeregister,
                                     body.data(), 0, static_cast<int>(body.size()));
    }
}
