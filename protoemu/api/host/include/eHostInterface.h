// The library side of the host boundary: the port and client registries,
// the callback wrappers with their poll-mode fallbacks, and the entry
// points that InitProtocols hands to the host.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "eChassisApi.h"
#include "eHostBoundary.h"

class EConfigPort;
class EmProto_EBlob;
class EmProto_EMACAddress;
namespace EmProto_eHal {
class EmProto_EOutgoingMessage;
}
namespace ClientServer {
class ClientMessageProtocol;
class ClientPortHost;
}

namespace HostBoundary {

// The open ports under their protocols handles. Handles count up from
// 1000000 and are never handed out twice in a process.
class PortRegistry {
public:
    static constexpr uint32_t kFirstHandle = 1000000;
    static PortRegistry& Instance();
    // A new port; its handle is written to `handle`.
    std::shared_ptr<EConfigPort> Create(uint32_t& handle);
    std::shared_ptr<EConfigPort> Find(uint32_t handle) const;
    // The port with this OvOS handle; the lowest protocols handle wins.
    std::shared_ptr<EConfigPort> FindByOvOSHandle(int32_t ovosHandle) const;
    bool Remove(uint32_t handle);
    // Ascending protocols handle.
    std::vector<std::pair<uint32_t, std::shared_ptr<EConfigPort>>> Entries() const;
    // Runs `action` on every port of a snapshot, outside the registry's
    // lock (the action may take the ownership lock).
    void ForEach(const std::function<void(EConfigPort&)>& action) const;

private:
    mutable std::recursive_mutex m_lock;  // guards both fields
    std::map<uint32_t, std::shared_ptr<EConfigPort>> m_ports;
    uint32_t m_next = kFirstHandle;
};

struct EClient {
    uint32_t handle = 0;
    int32_t connectionId = 0;
};

// The clients: registered by the host, or connected to the client-connection
// server. Handles count up from 1000000, independently of the ports'.
class ClientRegistry {
public:
    static constexpr uint32_t kFirstHandle = 1000000;
    static ClientRegistry& Instance();
    uint32_t Create(int32_t connectionId);
    bool Find(uint32_t handle, EClient& client) const;
    bool Remove(uint32_t handle);

private:
    mutable std::recursive_mutex m_lock;  // guards both fields
    std::map<uint32_t, EClient> m_clients;
    uint32_t m_next = kFirstHandle;
};

// The host's callbacks (all null until InitProtocols in callback mode).
HostWord CallbackSlot(size_t slot);
void SetCallbackSlots(const HostWord* slots);
void ClearCallbackSlots();

// Queues one encoded record on the port with this OvOS handle; -1 when no
// open port has it (the record is dropped).
int EnqueuePortOutput(int32_t ovosHandle, std::vector<uint8_t> bytes);

// Wrappers: the host's callback when its slot is set, else the poll-mode
// record on the port's queue.
int LogToPort(int32_t ovosHandle, const std::string& text);
int LogToAnyPort(const std::string& text);
int SendProtocolServerState(int32_t ovosHandle);
int SendEnableStatGroup(int32_t ovosHandle, const char* protocol, bool enabled);
int SendProcessIGMPMessage(int32_t ovosHandle, int32_t state);
int SendSetIntegerStatValues(int32_t ovosHandle, uint32_t n, const int32_t* indexes, const int32_t* values,
                             bool change = false);
int SendSetIntegerLoopbackCommandValue(int32_t ovosHandle, int32_t value);
// An IP (slot 16) or raw (slot 18) frame.
int SendFrame(size_t slot, int32_t ovosHandle, const uint8_t* data, uint32_t length);
// An ISO frame with its 6-byte address (zeros without one) and the
// sender's 32-bit value, passed through.
int SendISOFrame(int32_t ovosHandle, const EmProto_EBlob& frame, const EmProto_EMACAddress* address, uint32_t value);
int SendToClient(int32_t connectionId, int32_t ovosHandle, const uint8_t* data, uint32_t length);
int BroadcastToClients(int32_t ovosHandle, const uint8_t* data, uint32_t length);
int SendToPortCpu(int32_t ovosHandle, const uint8_t* data, uint32_t length);

// The poll-mode collector of a configuration send (ProtocolsGetConfigChunks).
struct ChunkCollector {
    std::vector<uint32_t> lengths;
    std::vector<uint8_t*> data;  // malloc'ed copies; null for the empty end chunk
};
// The poll-mode source of a download (ProtocolsPollDownloadConfig).
struct ChunkCursor {
    uint32_t count = 0;
    const int32_t* lengths = nullptr;
    const uint8_t* const* data = nullptr;
    uint32_t next = 0;
};
// The next chunk of a download (slot 7, or the cursor in poll mode);
// length 0 ends it.
int GetConfigChunk(void* hostContext, int32_t ovosHandle, uint32_t& length, const uint8_t*& data);

// The host side the configuration side calls through DllApi::ChassisApi.
class HostInterface : public DllApi::HostSide {
public:
    int SendTlvToHost(int32_t hostHandle, uint32_t length, const uint8_t* data) override;
    int SendConfigChunk(void* hostContext, const DllApi::ConfigChunkRecord& chunk) override;
    int RegisterStatGroups(const DllApi::StatGroupsRecord& groups) override;
    void LogMsg(int32_t hostHandle, const std::string& text) override;
    void LibraryLog(const std::string& text) override;
    void ProcessIGMPMessage(int32_t hostHandle, int32_t state) override;
    void DeliverToClients(int32_t portHandle, int32_t hostHandle,
                          const EmProto_eHal::EmProto_EOutgoingMessage& message) override;
    void SendMsgToClient(const DllApi::Client& client, int32_t hostHandle, const std::vector<uint8_t>& data) override;
    void SendMsgToSM(int32_t portHandle, int32_t hostHandle, const std::vector<uint8_t>& data) override;
    void QueueForClient(const DllApi::Client& client, const std::vector<uint8_t>& data) override;
    void EnableStatGroup(int32_t hostHandle, const char* protocol, bool enabled) override;
    void SetIntegerStatValues(int32_t hostHandle, uint32_t count, const int32_t* ids, const int32_t* values,
                              bool change) override;
    void SetIntegerLoopbackCommandValue(int32_t hostHandle, int32_t value) override;
    void HandleFinalStatus(const EmProto_EBlob& data) override;
};

// The client-connection server and its configuration-request listener:
// started by the host's "ProtocolsReady", gone with ProtocolsShutdown.
class ClientServers {
public:
    // Starts both once (on the given TCP ports of the loopback address).
    static void Start(uint16_t clientPort, uint16_t configPort);
    // The ports "ProtocolsReady" starts them on: 6101 and 8008 unless set
    // otherwise (tests).
    static uint16_t ClientPort();
    static uint16_t ConfigPort();
    static void SetListenPorts(uint16_t clientPort, uint16_t configPort);
    static void Stop();
    // The running server, or empty.
    static std::shared_ptr<ClientServer::ClientMessageProtocol> Get();
};

// The host interface as the client message protocol sees it.
ClientServer::ClientPortHost& LibraryClientHost();

// A message from the port's CPU to the clients: "ov" names one registered
// client (by handle), any other name every client.
int RouteToClients(EConfigPort& port, const EmProto_eHal::EmProto_EOutgoingMessage& message);

// The statistics this library publishes (the 114 global statistics), by
// name, and the ids the host gave them.
std::vector<const char*>& StatisticsTableNames();

// Registers the chassis-side handler family with DllApi::ChassisApi (once).
void RegisterHandlerFamily();
// The names of the 23 members, in table order.
const std::vector<std::string>& HandlerFamilyNames();

// The entry-point tables (index as in eHostBoundary.h).
const HostWord* CallbackModeEntries();
const HostWord* PollModeEntries();

const char* VersionText();

}  // namespace HostBoundary
