#include <array>
#include <atomic>
#include <cstring>

#include <boost/make_shared.hpp>

#include "ClientMessageProtocol.h"
#include "eArchive.h"
#include "eConfigKeyNames.h"
#include "eConfigPort.h"
#include "eHostInterface.h"
#include "eMACAddress.h"
#include "eOutgoingMessage.h"
#include "eStatDefinitions.h"
#include "eTlvRecord.h"

namespace HostBoundary {

namespace M = EmProto_ConfigKeys::Message;

// --- registries ------------------------------------------------------------------------

PortRegistry& PortRegistry::Instance()
{
    static PortRegistry registry;
    return registry;
}

std::shared_ptr<EConfigPort> PortRegistry::Create(uint32_t& handle)
{
    auto port = std::make_shared<EConfigPort>();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    handle = m_next++;
    port->SetPortHandle(static_cast<int32_t>(handle));
    m_ports[handle] = port;
    return port;
}

std::shared_ptr<EConfigPort> PortRegistry::Find(uint32_t handle) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto it = m_ports.find(handle);
    return it == m_ports.end() ? nullptr : it->second;
}

std::shared_ptr<EConfigPort> PortRegistry::FindByOvOSHandle(int32_t ovosHandle) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    for (const auto& [handle, port] : m_ports) {
        if (port->GetHostHandle() == ovosHandle) return port;
    }
    return nullptr;
}

bool PortRegistry::Remove(uint32_t handle)
{
    std::shared_ptr<EConfigPort> gone;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        auto it = m_ports.find(handle);
        if (it == m_ports.end()) return false;
        gone = std::move(it->second);
        m_ports.erase(it);
    }
    // The port goes here, outside the lock, unless an operation still holds it.
    return true;
}

std::vector<std::pair<uint32_t, std::shared_ptr<EConfigPort>>> PortRegistry::Entries() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return {m_ports.begin(), m_ports.end()};
}

void PortRegistry::ForEach(const std::function<void(EConfigPort&)>& action) const
{
    for (const auto& [handle, port] : Entries()) action(*port);
}

ClientRegistry& ClientRegistry::Instance()
{
    static ClientRegistry registry;
    return registry;
}

uint32_t ClientRegistry::Create(int32_t connectionId)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const uint32_t handle = m_next++;
    m_clients[handle] = EClient{handle, connectionId};
    return handle;
}

bool ClientRegistry::Find(uint32_t handle, EClient& client) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto it = m_clients.find(handle);
    if (it == m_clients.end()) return false;
    client = it->second;
    return true;
}

bool ClientRegistry::Remove(uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_clients.erase(handle) == 1;
}

std::vector<const char*>& StatisticsTableNames()
{
    static std::vector<const char*> names = EmProto_GlobalStatNames();
    return names;
}

// --- callback slots ----------------------------------------------------------------------

namespace {

std::array<std::atomic<HostWord>, kCallbackSlotCount>& Slots()
{
    static std::array<std::atomic<HostWord>, kCallbackSlotCount> slots{};
    return slots;
}

RecordCallback RecordSlot(size_t slot)
{
    return reinterpret_cast<RecordCallback>(CallbackSlot(slot));
}

HostWord Word(int32_t value)
{
    return static_cast<HostWord>(static_cast<intptr_t>(value));
}

HostWord Pointer(const void* p)
{
    return reinterpret_cast<HostWord>(p);
}

// One record whose value is what `fill` appends.
template <typename Fill>
int QueueRecord(int32_t ovosHandle, const int& keyId, Fill fill)
{
    EmProto_TlvBuffer buffer;
    {
        ETlvRecordWriter record(buffer, keyId);
        fill(buffer);
    }
    return EnqueuePortOutput(ovosHandle, std::move(buffer));
}

}  // namespace

HostWord CallbackSlot(size_t slot)
{
    return slot < kCallbackSlotCount ? Slots()[slot].load() : 0;
}

void SetCallbackSlots(const HostWord* slots)
{
    for (size_t i = 0; i < kCallbackSlotCount; ++i) Slots()[i].store(slots[i]);
}

void ClearCallbackSlots()
{
    for (auto& slot : Slots()) slot.store(0);
}

namespace {

// Callback mode: the host gave callbacks, and has no entry point that
// drains a port's queue.
bool InCallbackMode()
{
    for (const auto& slot : Slots()) {
        if (slot.load() != 0) return true;
    }
    return false;
}

}  // namespace

int EnqueuePortOutput(int32_t ovosHandle, std::vector<uint8_t> bytes)
{
    // A record nobody will ever drain is not kept (a callback the host
    // left out, or the loopback value that has no callback).
    if (InCallbackMode()) return 0;
    std::shared_ptr<EConfigPort> port = PortRegistry::Instance().FindByOvOSHandle(ovosHandle);
    if (!port) return -1;
    auto entry = std::make_shared<TlvQueueEntry>();
    entry->bytes = std::move(bytes);
    entry->hostHandle = ovosHandle;
    port->QueueOutgoingRecord(std::move(entry));
    return 0;
}

// --- wrappers ------------------------------------------------------------------------------

int LogToPort(int32_t ovosHandle, const std::string& text)
{
    if (RecordCallback cb = RecordSlot(kLogMsg)) {
        HostWord record[] = {0, Word(ovosHandle), static_cast<HostWord>(text.size() + 1), Pointer(text.c_str())};
        return cb(record);
    }
    return QueueRecord(ovosHandle, M::LogMsg,
                       [&](EmProto_TlvBuffer& b) { AppendBytes(b, text.size() + 1, text.c_str()); });
}

int LogToAnyPort(const std::string& text)
{
    const auto ports = PortRegistry::Instance().Entries();
    if (ports.empty()) return -1;
    return LogToPort(ports.front().second->GetHostHandle(), text);
}

int SendProtocolServerState(int32_t ovosHandle)
{
    if (RecordCallback cb = RecordSlot(kProtocolServerState)) {
        HostWord record[] = {0, Word(ovosHandle), 0, 0};
        return cb(record);
    }
    return QueueRecord(ovosHandle, M::ProtocolServerState, [](EmProto_TlvBuffer&) {});
}

int SendEnableStatGroup(int32_t ovosHandle, const char* protocol, bool enabled)
{
    const char* name = protocol != nullptr ? protocol : "";
    if (RecordCallback cb = RecordSlot(kEnableStatGroup)) {
        HostWord record[] = {0, Word(ovosHandle), Pointer(name), enabled ? 1u : 0u};
        return cb(record);
    }
    return QueueRecord(ovosHandle, M::EnableStatGroup, [&](EmProto_TlvBuffer& b) {
        AppendBigEndian32Value(b, enabled ? 1 : 0);
        AppendBytes(b, std::strlen(name) + 1, name);
    });
}

int SendProcessIGMPMessage(int32_t ovosHandle, int32_t state)
{
    if (RecordCallback cb = RecordSlot(kProcessIGMPMessage)) {
        HostWord record[] = {0, Word(ovosHandle), Word(state), 0};
        return cb(record);
    }
    return QueueRecord(ovosHandle, M::ProcessIGMPMessage,
                       [&](EmProto_TlvBuffer& b) { AppendBigEndian32Value(b, static_cast<uint32_t>(state)); });
}

int SendSetIntegerStatValues(int32_t ovosHandle, uint32_t n, const int32_t* indexes, const int32_t* values,
                             bool change)
{
    DllApi::ChassisApi& api = DllApi::ChassisApi::Instance();
    const size_t slot = change ? kChangeIntegerStatValues : kSetIntegerStatValues;
    if (RecordCallback cb = RecordSlot(slot)) {
        for (uint32_t i = 0; i < n; ++i) {
            HostWord record[] = {0, Word(ovosHandle), Word(api.GetRegisteredId(indexes[i])), Word(values[i])};
            if (cb(record) != 0) return 1;
        }
        return 0;
    }
    return QueueRecord(ovosHandle, change ? M::ChangeIntegerStatValues : M::SetIntegerStatValues,
                       [&](EmProto_TlvBuffer& b) {
                           for (uint32_t i = 0; i < n; ++i) {
                               AppendBigEndian32Value(b, static_cast<uint32_t>(api.GetRegisteredId(indexes[i])));
                               AppendBigEndian32Value(b, static_cast<uint32_t>(values[i]));
                           }
                       });
}

int SendSetIntegerLoopbackCommandValue(int32_t ovosHandle, int32_t value)
{
    // No slot: always a record (which callback mode does not keep).
    return QueueRecord(ovosHandle, M::SetIntegerLoopbackCommandValue,
                       [&](EmProto_TlvBuffer& b) { AppendBigEndian32Value(b, static_cast<uint32_t>(value)); });
}

int SendFrame(size_t slot, int32_t ovosHandle, const uint8_t* data, uint32_t length)
{
    // An ISO frame carries more than this form passes (SendISOFrame).
    if (slot != kTransmitIPFrame && slot != kTransmitRawFrame) return -1;
    if (RecordCallback cb = RecordSlot(slot)) {
        HostWord record[] = {0, Word(ovosHandle), length, Pointer(data)};
        return cb(record);
    }
    const int& key = slot == kTransmitIPFrame ? M::TransmitIPFrame : M::TransmitRawFrame;
    return QueueRecord(ovosHandle, key, [&](EmProto_TlvBuffer& b) { AppendBytes(b, length, data); });
}

int SendISOFrame(int32_t ovosHandle, const EmProto_EBlob& frame, const EmProto_EMACAddress* address, uint32_t value)
{
    constexpr size_t kAddressBytes = EmProto_EMACAddress::kLength;
    uint8_t bytes[kAddressBytes] = {};
    if (address != nullptr && address->GetBlob().GetSize() >= kAddressBytes) {
        std::memcpy(bytes, address->GetBlob().GetData(), kAddressBytes);
    }
    const auto* data = static_cast<const uint8_t*>(frame.GetData());
    const uint32_t length = frame.GetSize();
    if (RecordCallback cb = RecordSlot(kTransmitISOFrame)) {
        HostWord record[] = {0, Word(ovosHandle), Pointer(address != nullptr ? bytes : nullptr), value, Pointer(data),
                             length};
        return cb(record);
    }
    return QueueRecord(ovosHandle, M::TransmitISOFrame, [&](EmProto_TlvBuffer& b) {
        AppendBigEndian32Value(b, value);
        AppendBytes(b, kAddressBytes, bytes);
        AppendBytes(b, length, data);
    });
}

int SendToClient(int32_t connectionId, int32_t ovosHandle, const uint8_t* data, uint32_t length)
{
    if (auto cb = reinterpret_cast<FirstArgCallback>(CallbackSlot(kSendMsgToClient))) {
        HostWord record[] = {0, Word(ovosHandle), length, Pointer(data)};
        return cb(Word(connectionId), record);
    }
    return QueueRecord(ovosHandle, M::SendMsgToClient, [&](EmProto_TlvBuffer& b) {
        AppendBigEndian32Value(b, static_cast<uint32_t>(connectionId));
        AppendBytes(b, length, data);
    });
}

int BroadcastToClients(int32_t ovosHandle, const uint8_t* data, uint32_t length)
{
    if (RecordCallback cb = RecordSlot(kBroadcastMsgToClients)) {
        HostWord record[] = {0, Word(ovosHandle), length, Pointer(data)};
        return cb(record);
    }
    return QueueRecord(ovosHandle, M::BroadcastMsgToClients,
                       [&](EmProto_TlvBuffer& b) { AppendBytes(b, length, data); });
}

int SendToPortCpu(int32_t ovosHandle, const uint8_t* data, uint32_t length)
{
    if (RecordCallback cb = RecordSlot(kSendMsgToPortCPU_SM)) {
        HostWord record[] = {0, Word(ovosHandle), length, Pointer(data)};
        return cb(record);
    }
    return QueueRecord(ovosHandle, M::SendMsgToPortCPU_SM,
                       [&](EmProto_TlvBuffer& b) { AppendBytes(b, length, data); });
}

// --- the host side of the configuration side ------------------------------------------------

int HostInterface::SendTlvToHost(int32_t hostHandle, uint32_t length, const uint8_t* data)
{
    if (RecordCallback cb = RecordSlot(kCallHostInterfaceRequirements)) {
        HostWord record[] = {0, Word(hostHandle), length, Pointer(data), 0, 0};
        return cb(record);
    }
    // The bytes already form a TLV block: queued as they are.
    return EnqueuePortOutput(hostHandle, std::vector<uint8_t>(data, data + (data != nullptr ? length : 0)));
}

int GetConfigChunk(void* hostContext, int32_t ovosHandle, uint32_t& length, const uint8_t*& data)
{
    length = 0;
    data = nullptr;
    if (auto cb = reinterpret_cast<FirstArgCallback>(CallbackSlot(kCallHostGetConfigChunk))) {
        HostWord record[] = {0, Word(ovosHandle), 0, 0};
        const int result = cb(Pointer(hostContext), record);
        length = static_cast<uint32_t>(record[2]);
        data = reinterpret_cast<const uint8_t*>(record[3]);
        if (data == nullptr) length = 0;
        return result;
    }
    auto* cursor = static_cast<ChunkCursor*>(hostContext);
    if (cursor == nullptr || cursor->next >= cursor->count) return 0;
    const uint32_t i = cursor->next++;
    data = cursor->data[i];
    length = data != nullptr && cursor->lengths[i] > 0 ? static_cast<uint32_t>(cursor->lengths[i]) : 0;
    return 0;
}

int HostInterface::SendConfigChunk(void* hostContext, const DllApi::ConfigChunkRecord& chunk)
{
    if (auto cb = reinterpret_cast<FirstArgCallback>(CallbackSlot(kCallHostSendConfigChunk))) {
        HostWord record[] = {0, Word(chunk.hostHandle), chunk.byteCount, Pointer(chunk.data)};
        return cb(Pointer(hostContext), record);
    }
    auto* collector = static_cast<ChunkCollector*>(hostContext);
    if (collector == nullptr) return 0;
    // The empty chunk that ends a configuration is collected too: a download
    // from these arrays stops there.
    if (chunk.byteCount == 0 || chunk.data == nullptr) {
        collector->lengths.push_back(0);
        collector->data.push_back(nullptr);
        return 0;
    }
    auto* copy = static_cast<uint8_t*>(std::malloc(chunk.byteCount));
    if (copy == nullptr) return -1;
    std::memcpy(copy, chunk.data, chunk.byteCount);
    collector->lengths.push_back(chunk.byteCount);
    collector->data.push_back(copy);
    return 0;
}

int HostInterface::RegisterStatGroups(const DllApi::StatGroupsRecord& groups)
{
    if (RecordCallback cb = RecordSlot(kRegisterStatGroups)) {
        HostWord record[] = {0,
                             Word(groups.hostHandle),
                             Word(groups.groupCount),
                             Pointer(groups.names),
                             Pointer(groups.activeFlags),
                             Pointer(groups.counts),
                             Pointer(groups.ids)};
        return cb(record);
    }
    return QueueRecord(groups.hostHandle, M::RegisterStatGroups, [&](EmProto_TlvBuffer& b) {
        AppendBigEndian32Value(b, static_cast<uint32_t>(groups.groupCount));
        for (int32_t g = 0; g < groups.groupCount; ++g) {
            AppendBigEndian32Value(b, static_cast<uint32_t>(groups.activeFlags[g]));
            AppendBigEndian32Value(b, static_cast<uint32_t>(groups.counts[g]));
            for (int32_t k = 0; k < groups.counts[g]; ++k) {
                AppendBigEndian32Value(b, static_cast<uint32_t>(groups.ids[g][k]));
            }
            AppendBytes(b, std::strlen(groups.names[g]) + 1, groups.names[g]);
        }
    });
}

void HostInterface::LogMsg(int32_t hostHandle, const std::string& text) { LogToPort(hostHandle, text); }

void HostInterface::LibraryLog(const std::string& text) { LogToAnyPort(text); }

void HostInterface::ProcessIGMPMessage(int32_t hostHandle, int32_t state) { SendProcessIGMPMessage(hostHandle, state); }

void HostInterface::DeliverToClients(int32_t, int32_t hostHandle, const EmProto_eHal::EmProto_EOutgoingMessage& message)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    message.SerializeOut(ar);
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    const auto* data = static_cast<const uint8_t*>(blob.GetData());
    const uint32_t length = blob.GetSize();
    // The client id "ov" names every client.
    if (message.GetClientId().GetName() == "ov") {
        BroadcastToClients(hostHandle, data, length);
    } else {
        SendToClient(message.GetClientId().GetId(), hostHandle, data, length);
    }
}

void HostInterface::SendMsgToClient(const DllApi::Client& client, int32_t hostHandle, const std::vector<uint8_t>& data)
{
    SendToClient(client.connection, hostHandle, data.data(), static_cast<uint32_t>(data.size()));
}

void HostInterface::SendMsgToSM(int32_t, int32_t hostHandle, const std::vector<uint8_t>& data)
{
    SendToPortCpu(hostHandle, data.data(), static_cast<uint32_t>(data.size()));
}

void HostInterface::QueueForClient(const DllApi::Client& client, const std::vector<uint8_t>& data)
{
    // Only a client of the client-connection server has a connection of its
    // own to queue on.
    if (auto server = ClientServers::Get()) {
        auto blob = boost::make_shared<EmProto_EBlob>(data.data(), static_cast<unsigned>(data.size()));
        server->Server().SendToClient(client.connection, blob);
    }
}

void HostInterface::EnableStatGroup(int32_t hostHandle, const char* protocol, bool enabled)
{
    SendEnableStatGroup(hostHandle, protocol, enabled);
}

void HostInterface::SetIntegerStatValues(int32_t hostHandle, uint32_t count, const int32_t* ids,
                                         const int32_t* values, bool change)
{
    SendSetIntegerStatValues(hostHandle, count, ids, values, change);
}

void HostInterface::SetIntegerLoopbackCommandValue(int32_t hostHandle, int32_t value)
{
    SendSetIntegerLoopbackCommandValue(hostHandle, value);
}

void HostInterface::HandleFinalStatus(const EmProto_EBlob& data)
{
    if (auto server = ClientServers::Get()) server->HandleFinalStatus(data);
}

// --- messages from the port's CPU to the clients ---------------------------------------------

int RouteToClients(EConfigPort& port, const EmProto_eHal::EmProto_EOutgoingMessage& message)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    message.SerializeOut(ar);
    EmProto_EBlob archived;
    ar.GetBlob(archived);
    const auto* data = static_cast<const uint8_t*>(archived.GetData());
    const uint32_t length = archived.GetSize();
    const int32_t hostHandle = port.GetHostHandle();
    const auto card = static_cast<uint16_t>(port.GetCardNumber());
    const auto number = static_cast<uint16_t>(port.GetPortNumber());
    // The client applications address a port by card and port: without a
    // pairing they cannot be told which port spoke.
    const bool paired = port.IsCardAndPortKnown();
    auto server = ClientServers::Get();
    const EmProto_eHal::EmProto_EClientID& client = message.GetClientId();
    if (client.GetName() != "ov") {
        BroadcastToClients(hostHandle, data, length);
        if (server && paired) {
            server->Server().Broadcast(boost::make_shared<EmProto_EBlob>(
                ClientServer::ClientMessageProtocol::PortMessageFrame(card, number, archived)));
        }
        return 0;
    }
    EClient registered;
    if (!ClientRegistry::Instance().Find(static_cast<uint32_t>(client.GetId()), registered)) return 0;
    if (server && server->Server().IsConnected(registered.connectionId)) {
        if (paired) {
            server->Server().SendToClient(registered.connectionId,
                                          boost::make_shared<EmProto_EBlob>(
                                              ClientServer::ClientMessageProtocol::PortMessageFrame(card, number,
                                                                                                    archived)));
        }
        return 0;
    }
    SendToClient(registered.connectionId, hostHandle, data, length);
    return 0;
}

}  // namespace HostBoundary
