// The entry points the host calls through the tables InitProtocols writes.
// Each one runs inside a catch-all: a failure is logged toward the host and
// answered with -1; nothing is rolled back.
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>

#include "ClientMessageProtocol.h"
#include "eArchive.h"
#include "eBlob.h"
#include "eCommandLog.h"
#include "eConfigKeyNames.h"
#include "eConfigPort.h"
#include "eGlobalMessage.h"
#include "eHostInterface.h"
#include "eInterfaceLinkRequest.h"
#include "eInterfaceTableCommonHandler.h"
#include "eInterfaceTableTLV.h"
#include "eKeyNames.h"
#include "eMessage.h"
#include "eOutgoingMessage.h"
#include "ePHCommon.h"
#include "ePackageVersion.h"
#include "eProtocolDescriptor.h"
#include "eProtocols.h"
#include "eScriptGenDataCommonHandler.h"
#include "eStatDefinitions.h"
#include "eTlvRecord.h"

namespace HostBoundary {

namespace {

int ReportStdException(int32_t ovosHandle, const std::exception& e)
{
    LogToPort(ovosHandle, e.what());
    return -1;
}

int ReportUnknownException(int32_t ovosHandle)
{
    LogToPort(ovosHandle, "Caught unhandled exception");
    return -1;
}

// Runs `work` with the OvOS handle it reports under (-1 until the port is
// found).
template <typename Work>
int Guarded(Work work)
{
    int32_t ovosHandle = -1;
    try {
        return work(ovosHandle);
    } catch (const std::exception& e) {
        return ReportStdException(ovosHandle, e);
    } catch (...) {
        return ReportUnknownException(ovosHandle);
    }
}

bool VersionOk(const HostWord* record) { return record != nullptr && record[0] == 0; }

int32_t Int(HostWord w) { return static_cast<int32_t>(static_cast<intptr_t>(w)); }

std::shared_ptr<EConfigPort> PortOf(const HostWord* record, int32_t& ovosHandle)
{
    std::shared_ptr<EConfigPort> port = PortRegistry::Instance().Find(static_cast<uint32_t>(record[1]));
    if (port) ovosHandle = port->GetHostHandle();
    return port;
}

// The port's statistic groups go to the host (slot 12).
void SetupPortStatGroups(EConfigPort& port)
{
    ProtocolHandler::SetupStatGroups(port.Common(), port.GetHostHandle());
}

// Pulls chunks until the host hands an empty one or one is refused.
int Download(EConfigPort& port, void* hostContext)
{
    port.SetDownloadInProgress(true);
    int result = 0;
    while (result == 0) {
        uint32_t length = 0;
        const uint8_t* data = nullptr;
        GetConfigChunk(hostContext, port.GetHostHandle(), length, data);
        if (length == 0) break;
        ProtocolHandler::ApplyChunkResult outcome;
        result = ProtocolHandler::ApplyConfigChunk(port.Common(), static_cast<int32_t>(length), data, outcome);
        if (result == 0 && outcome.name != nullptr) port.ChangedProtocols()[outcome.name] = outcome.changed != 0;
    }
    SetupPortStatGroups(port);
    port.SendConfigurationDown();
    if (port.IsDownloadInProgress()) {
        port.TouchUpConfiguration();
        port.SetDownloadInProgress(false);
        port.ChangedProtocols().clear();
    }
    return result;
}

bool OwnedByClient(const EConfigPort& port) { return port.IsOwned(); }

// The archived bytes of a message.
template <typename Message>
std::vector<uint8_t> Archived(const Message& message)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    message.SerializeOut(ar);
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize());
}

template <typename Message>
void ReadArchived(Message& message, uint32_t length, const uint8_t* data)
{
    EmProto_EArchive ar;
    ar.SetBuffer(EmProto_EBlob(data, length), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    message.SerializeIn(ar);
}

constexpr uint32_t kGlobalRecords = 21;
constexpr uint32_t kGlobalRecordNames = 22;

// --- entry points ------------------------------------------------------------------------

int ProtocolsShutdown()
{
    return Guarded([](int32_t&) {
        ClearCallbackSlots();
        RegisteredStatNames().clear();
        ClientServers::Stop();
        return 0;
    });
}

int ProtocolsOpenPort(HostWord* record)
{
    if (record == nullptr) return -1;
    return Guarded([&](int32_t& ovosHandle) {
        uint32_t handle = 0;
        std::shared_ptr<EConfigPort> port = PortRegistry::Instance().Create(handle);
        if (!port) return -1;
        record[2] = handle;
        ovosHandle = Int(record[1]);
        port->SetHostHandle(ovosHandle);
        ProtocolHandler::InitializeOp op(port->Common());
        DllApi::ChassisApi::Instance().ForEachHandler(op);
        return 0;
    });
}

int ProtocolsClosePort(HostWord* record)
{
    if (record == nullptr) return -1;
    return Guarded([&](int32_t&) {
        const auto handle = static_cast<uint32_t>(record[2]);
        std::shared_ptr<EConfigPort> port = PortRegistry::Instance().Find(handle);
        if (!port) return -1;
        if (!port->IsCpuPort()) port->StopLocalProtocolServer();
        // Only this port's own pairing goes; a re-paired card/port keeps
        // the port it now names.
        if (EConfigPort::FindByCardAndPort(port->GetCardNumber(), port->GetPortNumber()) == port) {
            EConfigPort::ForgetCardAndPort(port->GetCardNumber(), port->GetPortNumber());
        }
        return PortRegistry::Instance().Remove(handle) ? 0 : -1;
    });
}

// --- TLV blocks from the chassis operating system ------------------------------------

namespace M = EmProto_ConfigKeys::Message;

void OnPortType(ETlvRecordReader& value, EConfigPort* port) { port->SetPortType(value.ReadInt32()); }
void OnPortLocalCpu(ETlvRecordReader& value, EConfigPort* port) { port->Common().portLocalCpu = value.ReadUInt32() != 0; }
void OnMultiNicCapable(ETlvRecordReader& value, EConfigPort* port) { port->SetMultiNicCapable(value.ReadUInt32() != 0); }
void OnStopAllProtocols(ETlvRecordReader&, EConfigPort* port) { port->StopAllProtocols(); }
void OnCardAndPortNumber(ETlvRecordReader& value, EConfigPort* port)
{
    const auto card = static_cast<int16_t>(value.ReadInt32());
    const auto number = static_cast<int16_t>(value.ReadInt32());
    std::shared_ptr<EConfigPort> self = PortRegistry::Instance().Find(static_cast<uint32_t>(port->GetPortHandle()));
    EConfigPort::RecordCardAndPort(self, card, number);
}

// The interface list goes into the port's interface table; the whole
// record, header included, goes on to the port's CPU as global message 21.
void OnInterfaceTable(ETlvRecordReader& value, EConfigPort* port)
{
    // The record's 8 header bytes lie right before its value.
    constexpr uint32_t kHeader = 8;
    const EmProto_EBlob record(value.Cursor() - kHeader, value.Remaining() + kHeader);
    static const ETlvHandlerMap<EmProto_EInterfaceTable> lists = {{"InterfaceList", &InterfaceListRecordHandler}};
    if (EmProto_EInterfaceTable* table = port->Common().GetInterfaceTableRoot()) {
        DispatchTlvRecords(value, table, lists);
    }
    EmProto_eHal::EmProto_EGlobalMessage global;
    global.Set(kGlobalRecords, record);
    EmProto_eHal::EmProto_EMessage message;
    const std::vector<uint8_t> body = Archived(global);
    message.Set(EmProto_eHal::EmProto_EMessage::kGlobal, EmProto_EBlob(body.data(), static_cast<unsigned>(body.size())));
    // The port's CPU reads the records by the host's names.
    if (!port->AreStatNamesSent()) port->SendStatNamesToPortCpu();
    port->ForwardToPortCpu(message, EmProto_eHal::EmProto_EClientID());
}

// A link request: applied here, and its commands go on to the port's CPU.
void OnInterfaceRequirements(ETlvRecordReader& value, EConfigPort* port)
{
    EmProto_ECommandLog log;
    std::string table;
    ReadInterfaceLinkRequest(value, port->Common(), log, table);
    if (log.GetSize() == 0 || table.empty()) return;
    std::list<EmProto_eHal::EmProto_EMessage> messages;
    log.SendInChunks(table, messages, ECustomDataInserter::GetDefault());
    for (EmProto_eHal::EmProto_EMessage& message : messages) port->ForwardToPortCpu(message, message.GetClientId());
}

// The host's answer to a configuration request: the port file for the
// clients waiting on the configuration-request port.
void OnPortFileResponse(ETlvRecordReader& value, EConfigPort* port)
{
    const std::string file = value.ReadRest();
    if (auto server = ClientServers::Get()) {
        server->HandleConfigFileResponse(static_cast<uint32_t>(port->GetPortHandle()),
                                         EmProto_EBlob(file.data(), static_cast<unsigned>(file.size())));
    } else {
        port->ClearConfigRequestSockets();
    }
}

// The port tables: the full one, and the one used while a client
// application owns the port (no interface table changes then).
const ETlvHandlerMap<EConfigPort>& PortTlvHandlers(bool owned)
{
    static const ETlvHandlerMap<EConfigPort> ownedTable = {
        {"InterfaceRequirements", &OnInterfaceRequirements},
        {"PortType", &OnPortType},
        {"PortLocalCPU", &OnPortLocalCpu},
        {"CardAndPortNumber", &OnCardAndPortNumber},
        {"MultiNicCapable", &OnMultiNicCapable},
        {"StopAllProtocols", &OnStopAllProtocols},
        {"GetPrtFileNoProtocolServerResponse", &OnPortFileResponse},
    };
    static const ETlvHandlerMap<EConfigPort> fullTable = [] {
        ETlvHandlerMap<EConfigPort> table = ownedTable;
        table["InterfaceTable"] = &OnInterfaceTable;
        return table;
    }();
    return owned ? ownedTable : fullTable;
}

// A record a protocol answers: the descriptor that names it writes the
// value of its answer record, from the port's owner of the protocol.
void AnswerProtocolRecord(ETlvRecordReader& value, EConfigPort& port, const char* name)
{
    for (const EProtocolDescriptor& d : EProtocolRegistry::All()) {
        for (const EHostProtocolFacts::RecordHandler& handler : d.host.records) {
            if (std::strcmp(handler.request, name) != 0) continue;
            const int answer = FindKeyId(handler.answer);
            if (answer < 0) return;
            ETlvRecordWriter record(value.Reply(), answer);
            handler.write(value, value.Reply(), port.FindOwner(d.name));
            return;
        }
    }
}

// Every record of the block in order: the port's own handlers first, then
// the records the protocols answer; records nobody knows are skipped.
void DispatchPortRecords(ETlvRecordReader& reader, EConfigPort& port, bool owned)
{
    const ETlvHandlerMap<EConfigPort>& own = PortTlvHandlers(owned);
    for (;;) {
        ETlvRecordHeader header;
        if (!reader.ReadHeader(header)) return;
        ETlvRecordReader value(reader.TakeWindow(header.headerLength), &reader.Reply(), reader.KeyNames());
        if (header.headerName == nullptr) continue;
        const auto found = own.find(header.headerName);
        if (found != own.end()) {
            found->second(value, &port);
        } else {
            AnswerProtocolRecord(value, port, header.headerName);
        }
    }
}

// The statistics this library publishes, by name, in id order.
void OnProtocolsInitialize(ETlvRecordReader& value, void*)
{
    ETlvRecordWriter record(value.Reply(), M::ProtocolStatRegister);
    for (const char* name : StatisticsTableNames()) AppendBytes(value.Reply(), std::strlen(name) + 1, name);
}

// The host's id of every statistic, in table order.
void OnStatHandleMapping(ETlvRecordReader& value, void*)
{
    DllApi::ChassisApi& api = DllApi::ChassisApi::Instance();
    std::vector<int32_t> ids = api.GetHostStatIds();
    const size_t count = StatisticsTableNames().size();
    ids.resize(count, 0);
    for (size_t i = 0; i < count && value.Remaining() >= 4; ++i) ids[i] = value.ReadInt32();
    api.SetHostStatIds(std::move(ids));
}

void OnProtocolsReady(ETlvRecordReader&, void*)
{
    ClientServers::Start(ClientServers::ClientPort(), ClientServers::ConfigPort());
}

const ETlvHandlerMap<void>& GlobalTlvHandlers()
{
    static const ETlvHandlerMap<void> table = {
        {"ProtocolsInitialize", &OnProtocolsInitialize},
        {"StatHandleMapping", &OnStatHandleMapping},
        {"ProtocolsReady", &OnProtocolsReady},
    };
    return table;
}

// Hands the answer records to the host in a malloc'ed buffer.
void StoreAnswer(const EmProto_TlvBuffer& answer, HostWord* lengthField, HostWord* dataField)
{
    if (answer.empty()) return;
    void* copy = std::malloc(answer.size());
    if (copy == nullptr) throw std::bad_alloc();
    std::memcpy(copy, answer.data(), answer.size());
    *lengthField = answer.size();
    *dataField = reinterpret_cast<HostWord>(copy);
}

int TlvFromOvOS(HostWord* record)
{
    if (!VersionOk(record)) return -1;
    record[4] = 0;
    record[5] = 0;
    return Guarded([&](int32_t& ovosHandle) {
        std::shared_ptr<EConfigPort> port = PortOf(record, ovosHandle);
        if (!port) return -1;
        const bool owned = OwnedByClient(*port);
        if (owned) LogToPort(ovosHandle, "INFO: TlvFromOvOS:  ignore interfaceTable changes, while OvNetwork has ownership");
        const auto* data = reinterpret_cast<const uint8_t*>(record[2]);
        if (data == nullptr) return 0;
        ETlvRecordReader reader(static_cast<uint32_t>(record[3]), data);
        DispatchPortRecords(reader, *port, owned);
        StoreAnswer(reader.Reply(), &record[4], &record[5]);
        return 0;
    });
}

int ProtocolsProcessGlobalTlv(HostWord* record)
{
    if (!VersionOk(record)) return -1;
    record[3] = 0;
    record[4] = 0;
    return Guarded([&](int32_t&) {
        const auto* data = reinterpret_cast<const uint8_t*>(record[1]);
        if (data == nullptr) return 0;
        ETlvRecordReader reader(static_cast<uint32_t>(record[2]), data);
        ETlvRecordReader::Dispatch<void>(reader, nullptr, GlobalTlvHandlers());
        StoreAnswer(reader.Reply(), &record[3], &record[4]);
        return 0;
    });
}

int FreeAnswer(HostWord* record, size_t field)
{
    if (!VersionOk(record)) return -1;
    std::free(reinterpret_cast<void*>(record[field]));
    record[field] = 0;
    return 0;
}

int ProtocolsFreeTlvResult(HostWord* record) { return FreeAnswer(record, 5); }
int ProtocolsFreeGlobalTlvResult(HostWord* record) { return FreeAnswer(record, 4); }

int ProtocolsDownloadConfig(HostWord* record)
{
    if (!VersionOk(record)) return -1;
    return Guarded([&](int32_t& ovosHandle) {
        std::shared_ptr<EConfigPort> port = PortOf(record, ovosHandle);
        if (!port) return -1;
        if (OwnedByClient(*port)) return 0;
        return Download(*port, reinterpret_cast<void*>(record[2]));
    });
}

int ProtocolsPollDownloadConfig(HostWord* record)
{
    if (!VersionOk(record)) return -1;
    return Guarded([&](int32_t& ovosHandle) {
        std::shared_ptr<EConfigPort> port = PortOf(record, ovosHandle);
        if (!port) return -1;
        if (OwnedByClient(*port)) return 0;
        ChunkCursor cursor;
        cursor.count = static_cast<uint32_t>(record[2]);
        cursor.lengths = reinterpret_cast<const int32_t*>(record[3]);
        cursor.data = reinterpret_cast<const uint8_t* const*>(record[4]);
        if (cursor.lengths == nullptr || cursor.data == nullptr) cursor.count = 0;
        return Download(*port, &cursor);
    });
}

int SendConfig(EConfigPort& port, void* hostContext)
{
    if (!port.IsSendConfigAllowed()) return 0;
    ProtocolHandler::SendConfigToHost(port.Common(), hostContext, port.GetHostHandle());
    SetupPortStatGroups(port);
    return 0;
}

int ProtocolsSendConfigToPort(HostWord* record)
{
    if (!VersionOk(record)) return -1;
    return Guarded([&](int32_t& ovosHandle) {
        std::shared_ptr<EConfigPort> port = PortOf(record, ovosHandle);
        if (!port) return -1;
        return SendConfig(*port, reinterpret_cast<void*>(record[2]));
    });
}

void FreeCollected(ChunkCollector& collected)
{
    for (uint8_t* chunk : collected.data) std::free(chunk);
    collected.data.clear();
    collected.lengths.clear();
}

int ProtocolsGetConfigChunks(HostWord* record)
{
    if (!VersionOk(record)) return -1;
    record[2] = 0;
    record[3] = 0;
    record[4] = 0;
    ChunkCollector collected;
    const int result = Guarded([&](int32_t& ovosHandle) {
        std::shared_ptr<EConfigPort> port = PortOf(record, ovosHandle);
        if (!port) return -1;
        const int sent = SendConfig(*port, &collected);
        if (port->IsSendConfigAllowed()) {
            // The interface table and the filter settings have handlers of
            // their own outside the registry.
            InterfaceTableCommonHandler::Instance().SendConfigChunk(port->Common(), &collected, ovosHandle);
            ScriptGenDataCommonHandler::Instance().SendConfigChunk(port->Common(), &collected, ovosHandle);
        }
        return sent;
    });
    if (collected.data.empty()) return result;
    auto* lengths = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * collected.data.size()));
    auto* data = static_cast<uint8_t**>(std::malloc(sizeof(uint8_t*) * collected.data.size()));
    if (lengths == nullptr || data == nullptr) {
        std::free(lengths);
        std::free(data);
        FreeCollected(collected);
        return -1;
    }
    for (size_t i = 0; i < collected.data.size(); ++i) {
        lengths[i] = static_cast<int32_t>(collected.lengths[i]);
        data[i] = collected.data[i];
    }
    record[2] = collected.data.size();
    record[3] = reinterpret_cast<HostWord>(lengths);
    record[4] = reinterpret_cast<HostWord>(data);
    return result;
}

int ProtocolsFreeConfigChunks(HostWord* record)
{
    if (!VersionOk(record)) return -1;
    auto* lengths = reinterpret_cast<int32_t*>(record[3]);
    auto* data = reinterpret_cast<uint8_t**>(record[4]);
    if (data != nullptr) {
        for (HostWord i = 0; i < record[2]; ++i) std::free(data[i]);
    }
    std::free(lengths);
    std::free(data);
    record[2] = 0;
    record[3] = 0;
    record[4] = 0;
    return 0;
}

int StatGroups(HostWord* record)
{
    return Guarded([&](int32_t& ovosHandle) {
        std::shared_ptr<EConfigPort> port = PortOf(record, ovosHandle);
        if (!port) return -1;
        SetupPortStatGroups(*port);
        return 0;
    });
}

int ProtocolsSetupStatGroups(HostWord* record) { return record == nullptr ? -1 : StatGroups(record); }
int ProtocolsSetupStatGroupsEx(HostWord* record) { return VersionOk(record) ? StatGroups(record) : -1; }

int ProtocolsRegisterClient(HostWord* record)
{
    if (record == nullptr) return -1;
    return Guarded([&](int32_t&) {
        record[2] = ClientRegistry::Instance().Create(Int(record[1]));
        return 0;
    });
}

int ProtocolsUnregisterClient(HostWord* record)
{
    if (record == nullptr) return -1;
    return ClientRegistry::Instance().Remove(static_cast<uint32_t>(record[2])) ? 0 : -1;
}

int ProtocolsGlobalMessage(HostWord clientHandle, HostWord* record)
{
    if (!VersionOk(record)) return -1;
    return Guarded([&](int32_t& ovosHandle) {
        std::shared_ptr<EConfigPort> port = PortOf(record, ovosHandle);
        if (!port) return -1;
        EClient client;
        if (!ClientRegistry::Instance().Find(static_cast<uint32_t>(clientHandle), client)) return -1;
        const auto length = static_cast<uint32_t>(record[2]);
        const auto* data = reinterpret_cast<const uint8_t*>(record[3]);
        if (data == nullptr && length != 0) return -1;
        EmProto_eHal::EmProto_EMessage message;
        ReadArchived(message, length, data);
        DllApi::Client requester;
        requester.connection = client.connectionId;
        requester.id = static_cast<int32_t>(client.handle);
        if (port->ProcessMessage(requester, message) != EConfigPort::kForward) return 0;
        // For the port's CPU, from this client of the library.
        EmProto_eHal::EmProto_EClientID sender;
        sender.SetName("ov");
        sender.SetId(static_cast<int>(client.handle));
        return port->ForwardToPortCpu(message, sender);
    });
}

int RecvMsgFromMultiPortCPU_SM(HostWord* record)
{
    if (!VersionOk(record)) return -1;
    return Guarded([&](int32_t& ovosHandle) {
        const auto length = static_cast<uint32_t>(record[2]);
        const auto* data = reinterpret_cast<const uint8_t*>(record[3]);
        if (data == nullptr && length != 0) return -1;
        EmProto_eHal::EmProto_EOutgoingMessage message;
        ReadArchived(message, length, data);
        // A multi-port CPU names its port by card and port; port 0 is the
        // port of the record.
        std::shared_ptr<EConfigPort> port = EConfigPort::FindByCardAndPort(
            static_cast<int16_t>(message.GetCard()), static_cast<int16_t>(message.GetPort()));
        if (port && !PortRegistry::Instance().Find(static_cast<uint32_t>(port->GetPortHandle()))) port.reset();
        if (!port && message.GetPort() == 0) port = PortRegistry::Instance().Find(static_cast<uint32_t>(record[1]));
        if (!port) return -1;
        ovosHandle = port->GetHostHandle();
        if (port->HandlePortCpuMessage(message) == EConfigPort::kForward) RouteToClients(*port, message);
        return 0;
    });
}

int ProtocolsSetStatNames(HostWord* record)
{
    if (record == nullptr) return -1;
    return Guarded([&](int32_t&) {
        const auto count = static_cast<size_t>(record[1]);
        const auto* names = reinterpret_cast<const char* const*>(record[2]);
        EmProto_NameList& list = RegisteredStatNames();
        list.clear();
        if (names != nullptr) list.assign(names, names + count);
        // The same names for the ports' CPUs, which read the host's records
        // too: global message 22, every name with its zero byte.
        std::vector<uint8_t> blob;
        for (const char* name : list) {
            if (name != nullptr) AppendBytes(blob, std::strlen(name) + 1, name);
        }
        EmProto_eHal::EmProto_EGlobalMessage global;
        global.Set(kGlobalRecordNames, EmProto_EBlob(blob.data(), static_cast<unsigned>(blob.size())));
        const std::vector<uint8_t> body = Archived(global);
        EmProto_eHal::EmProto_EMessage message;
        message.Set(EmProto_eHal::EmProto_EMessage::kGlobal,
                    EmProto_EBlob(body.data(), static_cast<unsigned>(body.size())));
        EConfigPort::SetStatNamesMessage(Archived(message));
        PortRegistry::Instance().ForEach([](EConfigPort& port) { port.SendStatNamesToPortCpu(); });
        return 0;
    });
}

int InterfaceRequirements(HostWord* record, bool igmpOnly)
{
    if (!VersionOk(record)) return -1;
    return Guarded([&](int32_t& ovosHandle) {
        std::shared_ptr<EConfigPort> port = PortOf(record, ovosHandle);
        if (!port) return -1;
        if (igmpOnly) {
            port->Common().ReportIgmpInterfaceRequirements(ovosHandle);
        } else {
            port->Common().ReportInterfaceRequirements(ovosHandle);
        }
        return 0;
    });
}

int ProtocolsGetInterfaceRequirements(HostWord* record) { return InterfaceRequirements(record, false); }
int ProtocolsGetIgmpInterfaceRequirements(HostWord* record) { return InterfaceRequirements(record, true); }

const char* ProtocolsGetVersion() { return VersionText(); }

int ProtocolsDeliverToPort(HostWord* record)
{
    if (!VersionOk(record)) return -1;
    return Guarded([&](int32_t& ovosHandle) {
        if (!PortOf(record, ovosHandle)) return -1;
        const auto length = static_cast<uint32_t>(record[2]);
        const auto* data = reinterpret_cast<const uint8_t*>(record[3]);
        EConfigPort::DeliverToLocalPortServer(EmProto_EBlob(data, data != nullptr ? length : 0));
        return 0;
    });
}

int ProtocolsGetKeyNames(HostWord* record)
{
    if (!VersionOk(record)) return -1;
    EmProto_NameList& names = RegisteredKeyNames();
    record[1] = names.size();
    record[2] = reinterpret_cast<HostWord>(names.data());
    return 0;
}

int ProtocolsNoOp() { return 0; }

int ProtocolsPollPort(HostWord* record)
{
    if (!VersionOk(record)) return -1;
    return Guarded([&](int32_t& ovosHandle) {
        std::shared_ptr<EConfigPort> port = PortOf(record, ovosHandle);
        if (!port) return -1;
        PortPollRecord poll;
        poll.portHandle = Int(record[1]);
        if (port->PollPort(poll) != 0) return -1;
        record[2] = poll.count;
        record[3] = poll.releaseCount;
        if (poll.count == 0) return 0;
        // The library's arrays hold 32-bit sizes; the host's are ints.
        record[4] = reinterpret_cast<HostWord>(poll.sizes);
        record[5] = reinterpret_cast<HostWord>(poll.data);
        return 0;
    });
}

int ProtocolsReleasePortOutput(HostWord* record)
{
    if (!VersionOk(record)) return -1;
    return Guarded([&](int32_t& ovosHandle) {
        std::shared_ptr<EConfigPort> port = PortOf(record, ovosHandle);
        if (!port) return -1;
        if (record[2] == 0) return 0;
        PortPollRecord poll;
        poll.portHandle = Int(record[1]);
        poll.releaseCount = static_cast<uint32_t>(record[3]);
        port->ReleasePolledOutput(poll);
        std::free(reinterpret_cast<void*>(record[5]));
        std::free(reinterpret_cast<void*>(record[4]));
        record[4] = 0;
        record[5] = 0;
        return 0;
    });
}

template <typename F>
HostWord W(F f)
{
    return reinterpret_cast<HostWord>(f);
}

}  // namespace

const HostWord* CallbackModeEntries()
{
    static const HostWord table[kCallbackEntryCount] = {
        W(&ProtocolsShutdown),         W(&ProtocolsOpenPort),          W(&ProtocolsClosePort),
        W(&TlvFromOvOS),               W(&ProtocolsProcessGlobalTlv),  W(&ProtocolsFreeTlvResult),
        W(&ProtocolsFreeGlobalTlvResult), W(&ProtocolsDownloadConfig), W(&ProtocolsSendConfigToPort),
        W(&ProtocolsSetupStatGroups),  W(&ProtocolsRegisterClient),    W(&ProtocolsUnregisterClient),
        W(&ProtocolsGlobalMessage),    W(&RecvMsgFromMultiPortCPU_SM), W(&ProtocolsSetupStatGroupsEx),
        W(&ProtocolsSetStatNames),     W(&ProtocolsGetInterfaceRequirements),
        W(&ProtocolsGetIgmpInterfaceRequirements), W(&ProtocolsGetVersion), W(&ProtocolsDeliverToPort)};
    return table;
}

const HostWord* PollModeEntries()
{
    static const HostWord table[kPollEntryCount] = {
        W(&ProtocolsShutdown),         W(&ProtocolsOpenPort),          W(&ProtocolsClosePort),
        W(&TlvFromOvOS),               W(&ProtocolsProcessGlobalTlv),  W(&ProtocolsFreeTlvResult),
        W(&ProtocolsFreeGlobalTlvResult), W(&ProtocolsPollDownloadConfig), W(&ProtocolsGetConfigChunks),
        W(&ProtocolsFreeConfigChunks), W(&ProtocolsSetupStatGroups),   W(&ProtocolsRegisterClient),
        W(&ProtocolsUnregisterClient), W(&ProtocolsGlobalMessage),     W(&RecvMsgFromMultiPortCPU_SM),
        W(&ProtocolsSetupStatGroupsEx), W(&ProtocolsSetStatNames),     W(&ProtocolsGetInterfaceRequirements),
        W(&ProtocolsGetIgmpInterfaceRequirements), W(&ProtocolsGetVersion), W(&ProtocolsDeliverToPort),
        W(&ProtocolsGetKeyNames),      W(&ProtocolsNoOp),              W(&ProtocolsPollPort),
        W(&ProtocolsReleasePortOutput)};
    return table;
}

const char* VersionText()
{
    static const std::string text("9.10.2500.1");
    return text.c_str();
}

}  // namespace HostBoundary

// --- the exports --------------------------------------------------------------------------

using namespace HostBoundary;

extern "C" __attribute__((visibility("default"))) int InitProtocols(HostWord* table)
{
    if (table == nullptr) return -1;
    try {
        static std::once_flag installed;
        std::call_once(installed, [] {
            EmProto_RegisterProtocols();
            RegisterHandlerFamily();
            DllApi::ChassisApi::Instance().SetHost(std::make_shared<HostInterface>());
            EConfigPort::SetGlobalMessageEntry([](int32_t client, int32_t port, uint32_t length, const uint8_t* data) {
                HostWord record[] = {0, static_cast<HostWord>(port), length, reinterpret_cast<HostWord>(data)};
                ProtocolsGlobalMessage(static_cast<HostWord>(client), record);
            });
        });
        if (!RegisteredKeyNames().empty()) RunInitCallbacks();
        switch (table[0]) {
        case kPollMode:
            for (size_t i = 0; i < kPollEntryCount; ++i) table[kPollEntryWord + i] = PollModeEntries()[i];
            break;
        case kCallbackMode: {
            for (size_t i = 0; i < kCallbackEntryCount; ++i) table[kCallbackEntryWord + i] = CallbackModeEntries()[i];
            SetCallbackSlots(table + kFirstSlotWord);
            EmProto_NameList& keys = RegisteredKeyNames();
            if (auto cb = reinterpret_cast<RecordCallback>(CallbackSlot(kCallHostKeyNames))) {
                HostWord record[] = {0, keys.size(), reinterpret_cast<HostWord>(keys.data())};
                cb(record);
            }
            // The statistics this library publishes, by name; the host
            // answers one id per name.
            const std::vector<const char*>& statNames = StatisticsTableNames();
            static std::vector<int32_t> hostIds;
            hostIds.assign(statNames.size(), -1);
            if (auto cb = reinterpret_cast<RecordCallback>(CallbackSlot(kCallHostRegisterNames))) {
                HostWord record[] = {0, statNames.size(), reinterpret_cast<HostWord>(statNames.data()),
                                     reinterpret_cast<HostWord>(hostIds.data())};
                cb(record);
            }
            DllApi::ChassisApi::Instance().SetHostStatIds(hostIds);
            break;
        }
        default:
            return -1;
        }
        LoadPackageVersion();
        return 0;
    } catch (const std::exception& e) {
        return ReportStdException(-1, e);
    } catch (...) {
        return ReportUnknownException(-1);
    }
}

extern "C" __attribute__((visibility("default"))) int ProtocolCfgAPIVersion(void* record)
{
    return record != nullptr ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int CheckProtocolVersionCompatibility(void*, void*)
{
    return 0;
}
