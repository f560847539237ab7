// EConfigPort: the per-port configuration holder of the library. One holder
// exists for every port the host opens; it owns one protocol owner per
// protocol (the interface table's, then one per registered protocol that
// has one, each made by the protocol's descriptor, in the descriptors'
// owner order), the port's shared view of their roots
// (ProtocolConfig::PortCommon), the port's identity and ownership state,
// and the poll-mode queues.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eChassisApi.h"
#include "eInterfaceTable.h"
#include "eProtocolOwner.h"

class CInterfaceRequirementsLink;
// The roots of the requirement report's getters below; declared only.
class EBGPServer;
class EISISServer;
class ERSVPServer;
class EOSPFServer;
class ELDPServer;
class ERIPngServer;
class ERIPServer;
class EIGMPv3Server;
class EmProto_ECommandLog;
class EmProto_EStatList;
namespace EmProto_eHal {
class EmProto_EClientID;
class EmProto_EMessage;
class EmProto_EGlobalMessage;
class EmProto_EOutgoingMessage;
class EmProto_EOutgoingGlobalMessage;
}  // namespace EmProto_eHal
namespace ProtocolHandler {
class PHCommonBase;
}

namespace ProtocolConfig {

struct FilterFlags {
    uint8_t arpFilterSet = 0;   // ARP and neighbour-discovery filters installed
    uint8_t pingFilterSet = 0;  // PING filters installed
};

// One entry of the port's statistic-group list.
struct StatGroupEntry {
    std::vector<int32_t> ids;
    std::string name;
};

// The port's shared view of its roots. The references are not owned: the
// owners own the roots.
class PortCommon {
public:
    PortCommon(const std::vector<Owner*>& owners, FilterFlags* filterFlags)
        : m_owners(owners), m_filterFlags(filterFlags)
    {
    }
    virtual ~PortCommon() = default;
    PortCommon(const PortCommon&) = delete;
    PortCommon& operator=(const PortCommon&) = delete;

    std::vector<StatGroupEntry> statGroupIds;
    int32_t applicationOwnedCopy = 0;
    bool portLocalCpu = false;

    EConfigPort& GetPort() const { return *m_port; }
    void SetPort(EConfigPort* port) { m_port = port; }

    // The port's root of class Root; null when the port holds none.
    template <class Root>
    Root* GetRoot() const
    {
        return static_cast<Root*>(FindRoot(&kRootKey<Root>));
    }
    EmProto_EInterfaceTable* GetInterfaceTableRoot() const { return GetRoot<EmProto_EInterfaceTable>(); }
    FilterFlags* GetFilterFlags() const { return m_filterFlags; }
    EBGPServer* GetBGPRoot() const { return GetRoot<EBGPServer>(); }
    EISISServer* GetISISRoot() const { return GetRoot<EISISServer>(); }
    ERSVPServer* GetRSVPRoot() const { return GetRoot<ERSVPServer>(); }
    EOSPFServer* GetOSPFRoot() const { return GetRoot<EOSPFServer>(); }
    ELDPServer* GetLDPRoot() const { return GetRoot<ELDPServer>(); }
    ERIPngServer* GetRIPngRoot() const { return GetRoot<ERIPngServer>(); }
    ERIPServer* GetRIPRoot() const { return GetRoot<ERIPServer>(); }
    EIGMPv3Server* GetIGMPv3Root() const { return GetRoot<EIGMPv3Server>(); }

    // Collects the requirements of the protocols of the port's requirement
    // report, in the report's order, and publishes them as one list.
    void ReportInterfaceRequirements(int32_t hostHandle);
    // The same for the multicast report.
    void ReportIgmpInterfaceRequirements(int32_t hostHandle);
    // Binds the object a link request names to its interface: builds the
    // commands, applies them to the root held here and leaves them in `log`
    // (its previous content replaced) under the protocol's `tableName`.
    void ApplyInterfaceLink(const CInterfaceRequirementsLink& link, EmProto_ECommandLog& log, std::string& tableName);

private:
    void* FindRoot(const void* rootKey) const;

    const std::vector<Owner*>& m_owners;  // the holder's, in its order
    FilterFlags* m_filterFlags;
    EConfigPort* m_port = nullptr;  // back-reference to the holder
};

}  // namespace ProtocolConfig

// One encoded record for the host and the port it belongs to.
struct TlvQueueEntry {
    std::vector<uint8_t> bytes;
    int32_t hostHandle = 0;
};

struct PortTlvQueue {
    std::list<std::shared_ptr<TlvQueueEntry>> outgoing;
    std::list<std::shared_ptr<TlvQueueEntry>> delivered;
    std::list<std::pair<int32_t, std::shared_ptr<EmProto_EBlob>>> incoming;
};

// The host's poll record (entry points 23 and 24).
struct PortPollRecord {
    int32_t version = 0;
    int32_t portHandle = 0;
    uint32_t count = 0;
    uint32_t releaseCount = 0;
    uint32_t* sizes = nullptr;          // malloc'd by PollPort, freed by the entry point
    const uint8_t** data = nullptr;     // malloc'd by PollPort, freed by the entry point
};

class EConfigPort {
public:
    // The results of the port's message handling.
    enum Result : int { kHandled = 0, kForward = 1, kNoHandler = 2 };
    static constexpr uint32_t kIncomingHeaderBytes = 8;  // transport header of a multi-port message
    static constexpr uint32_t kPollBudgetMs = 800;

    EConfigPort();
    ~EConfigPort();
    EConfigPort(const EConfigPort&) = delete;
    EConfigPort& operator=(const EConfigPort&) = delete;

    // Identity.
    int32_t GetHostHandle() const { return m_hostHandle; }
    void SetHostHandle(int32_t handle) { m_hostHandle = handle; }
    int32_t GetPortHandle() const { return m_portHandle; }
    void SetPortHandle(int32_t handle) { m_portHandle = handle; }
    void SetPortType(int32_t type) { m_portType = type; }
    int32_t GetPortType() const { return m_portType; }
    int16_t GetCardNumber() const { return m_cardNumber; }
    int16_t GetPortNumber() const { return m_portNumber; }
    void SetCardNumber(int16_t card) { m_cardNumber = card; }
    void SetPortNumber(int16_t port) { m_portNumber = port; }
    void SetMultiNicCapable(bool capable) { m_multiNicCapable = capable; }
    bool IsMultiNicCapable() const { return m_multiNicCapable; }
    // The host's "CardAndPortNumber" record has named the port.
    bool IsCardAndPortKnown() const { return m_cardPortKnown; }
    // The port's protocols run on a CPU of its own ("PortLocalCPU").
    bool IsCpuPort() const;

    // State flags.
    bool IsPortUp() const { return m_portUp; }
    bool IsPortInfoSent() const { return m_portInfoSent; }
    void SetPortInfoSent(bool sent) { m_portInfoSent = sent; }
    bool IsDownloadInProgress() const { return m_downloadInProgress; }
    void SetDownloadInProgress(bool inProgress) { m_downloadInProgress = inProgress; }
    bool IsSendConfigAllowed() const { return m_sendConfigAllowed; }
    void SetSendConfigAllowed(bool allowed) { m_sendConfigAllowed = allowed; }
    int32_t GetApplicationOwned() const { return m_applicationOwned; }
    int32_t GetOwningClientId() const { return m_owningClientId; }
    void SetOwnership(int32_t owned, int32_t clientId)
    {
        m_applicationOwned = owned;
        m_owningClientId = clientId;
    }
    struct NameLess {
        bool operator()(const std::string& a, const std::string& b) const { return std::strcmp(a.c_str(), b.c_str()) < 0; }
    };
    std::map<std::string, bool, NameLess>& ChangedProtocols() { return m_changedProtocols; }
    ProtocolConfig::FilterFlags& GetFilterFlags() { return m_filterFlags; }
    ProtocolConfig::PortCommon& Common() { return *m_common; }

    // Owners.
    template <typename Root>
    ProtocolConfig::ProtocolOwner<Root>& GetOwner();
    // The owner whose table name is `name`, or null.
    ProtocolConfig::Owner* FindOwner(const std::string& name) const;
    const std::vector<ProtocolConfig::Owner*>& Owners() const { return m_owners; }

    // Config-request sockets.
    void AddConfigRequestSocket(int32_t socket);
    void ClearConfigRequestSockets();
    void TakeConfigRequestSockets(std::list<int32_t>& sockets);

    // Poll mode.
    void QueueIncomingMessage(int32_t clientHandle, std::shared_ptr<EmProto_EBlob> blob);
    void QueueOutgoingRecord(std::shared_ptr<TlvQueueEntry> entry);
    uint32_t GetIncomingQueueSize() const;
    int32_t PollPort(PortPollRecord& record);
    void ReleasePolledOutput(const PortPollRecord& record);
    // The library entry point that serves a queued incoming message
    // (client handle, port handle, message bytes after the transport
    // header); installed by the host interface.
    using GlobalMessageEntry = std::function<void(int32_t, int32_t, uint32_t, const uint8_t*)>;
    static void SetGlobalMessageEntry(GlobalMessageEntry entry);

    // Messages the host addresses to the port.
    int ProcessMessage(const DllApi::Client& client, const EmProto_eHal::EmProto_EMessage& message);
    int ProcessGlobalMessage(const DllApi::Client& client, const EmProto_eHal::EmProto_EGlobalMessage& message);
    int HandleProtocolStart(const DllApi::Client& client, const EmProto_eHal::EmProto_EGlobalMessage& message);
    int HandleProtocolStop(const DllApi::Client& client, const EmProto_eHal::EmProto_EGlobalMessage& message);
    int ProcessMultiPortStartStop(const DllApi::Client& client, const EmProto_eHal::EmProto_EGlobalMessage& message,
                                  bool start);
    bool IsIgmpRunning() const;
    void RequestPortFileFromHost();

    // Ownership by the test application: taking a port another client owns
    // is refused, and only the owner releases it. Both stop every protocol
    // of the port. Answer whether the ownership changed.
    bool TakeOwnership(const DllApi::Client& client);
    bool ReleaseOwnership(const DllApi::Client& client);
    // Every ownership change and the owning client's disconnect hold this
    // process-wide lock (recursive) for their whole run.
    static std::recursive_mutex& OwnershipLock();
    bool IsOwned() const;
    // A client application has disconnected: when it owns this port, every
    // protocol is stopped and the port is free again. Answers whether it
    // owned the port.
    bool StopIfOwnedBy(int32_t clientHandle);
    // Stops every protocol of the port through the chassis handlers and,
    // unless the port has a CPU of its own, hands each protocol's filter
    // removals to the host in a "ProtocolFilter" record of its own.
    void StopAllProtocols();
    // After a download: the protocols the download did not name are put
    // back to their defaults, and every protocol is stopped.
    void TouchUpConfiguration();

    // --- the port's CPU ---------------------------------------------------------------
    // Hands one archived envelope to the port's CPU (host callback 2). A
    // port without a CPU of its own keeps it and logs why. Always 0.
    int SendMsgToSM(const std::vector<uint8_t>& bytes);
    // A message for the port's CPU from `sender`: card and port are written
    // into it when the port is multi-NIC capable; archived and sent.
    int ForwardToPortCpu(EmProto_eHal::EmProto_EMessage message, const EmProto_eHal::EmProto_EClientID& sender);
    // The host's statistic-name message (global message 22), archived; kept
    // process-wide for every port.
    static void SetStatNamesMessage(std::vector<uint8_t> archived);
    int SendStatNamesToPortCpu();
    bool AreStatNamesSent() const { return m_statNamesSent; }

    // What the port's CPU sends back: 1 when the message goes on to the
    // clients, 0 when it was consumed here.
    int HandlePortCpuMessage(const EmProto_eHal::EmProto_EOutgoingMessage& message);
    int HandleGlobalMessage(const EmProto_eHal::EmProto_EOutgoingGlobalMessage& message);
    void HandleProtocolStartStop(const EmProto_eHal::EmProto_EOutgoingGlobalMessage& message);
    // Requests to the port's CPU.
    void SendRunningStateRequest(const std::string& protocol);
    void RequestAllRunningStates();
    void SendConfigurationDown();
    void SendHandlerConfigurationDown(ProtocolHandler::PHCommonBase& handler);
    void SendStatisticsDone();
    void SendGlobalMessage23();
    // Statistics to the host: ids 42 to 45 change values, the others set.
    void FeedStatistics(EmProto_EStatList& list);
    void ForwardLoopbackValue(int32_t value);
    void LogToHost(const std::string& text);
    // Whether the library runs a protocol server for the port with this
    // OvOS handle (none does: the protocol servers run on the ports).
    static uint8_t GetProtocolServerStarted(int32_t hostHandle);
    static void SetProtocolServerStarted(int32_t hostHandle, uint8_t started);
    // Delivery to a protocol server run inside the library for a port
    // without its own CPU: there is none, so nothing is delivered.
    static int DeliverToLocalPortServer(const EmProto_EBlob& message);
    // The local protocol server of a port without its own CPU: started with
    // the first accepted protocol start, stopped when the port closes.
    // Each change is logged to the host.
    void StartLocalProtocolServer();
    void StopLocalProtocolServer();

    // The process-wide (card, port) map of open ports.
    static void RecordCardAndPort(const std::shared_ptr<EConfigPort>& port, int16_t card, int16_t portNumber);
    static std::shared_ptr<EConfigPort> FindByCardAndPort(int16_t card, int16_t portNumber);
    static void ForgetCardAndPort(int16_t card, int16_t portNumber);

    // Logs on the port log / the library log.
    void PortLog(const std::string& text) const;

private:
    int32_t m_hostHandle = 0;
    bool m_portUp = true;
    bool m_portInfoSent = false;
    bool m_downloadInProgress = false;
    std::map<std::string, bool, NameLess> m_changedProtocols;
    int32_t m_portType = 0;
    int32_t m_portHandle = 0;
    int32_t m_applicationOwned = 0;
    int32_t m_owningClientId = 0;
    bool m_multiNicCapable = false;
    bool m_sendConfigAllowed = false;
    int16_t m_cardNumber = 0;
    int16_t m_portNumber = 0;
    bool m_cardPortKnown = false;
    bool m_statNamesSent = false;
    std::list<int32_t> m_configRequestSockets;  // guarded by m_portMutex
    std::shared_ptr<PortTlvQueue> m_tlvQueue;   // contents guarded by m_portMutex
    mutable std::recursive_mutex m_portMutex;
    ProtocolConfig::FilterFlags m_filterFlags;

    // The owners, in the holder's order: the interface table's first.
    std::vector<std::unique_ptr<ProtocolConfig::Owner>> m_ownerStore;
    std::vector<ProtocolConfig::Owner*> m_owners;
    std::unique_ptr<ProtocolConfig::PortCommon> m_common;
    // The port's key/value store of configuration blobs: constructed
    // closed, closed again on destruction; nothing opens it.
    struct ConfigStore {
        bool open = false;
        std::string path;
        void Close() { open = false; }
    } m_configStore;
};

template <typename Root>
ProtocolConfig::ProtocolOwner<Root>& EConfigPort::GetOwner()
{
    for (ProtocolConfig::Owner* owner : m_owners) {
        if (auto* typed = ProtocolConfig::OwnerFor<Root>(*owner)) return *typed;
    }
    throw std::logic_error("no owner of that root type");
}
