// EProtocolHandler: the base of every protocol handler. A handler belongs
// to one port; the protocol server creates it when the protocol starts,
// routes host and client messages, configuration events and event-service
// requests to it, and deletes it when the protocol stops.
//
// The base gives every handler its port binding and trace channel, the book
// of clients' pending event-service requests and the reply that completes
// them, its statistics lists and the answer to a summary request, and the
// operations the daemon-backed handlers share (forwarding requests to the
// daemon link, object notifications, daemon restart, the filter port id,
// the dynamic-label-change container).
//
// Locks: the request lock guards the pending requests and is held while a
// reply goes to the host; the state-machine lock guards the state-machine
// registry. Statistics lists, port and trace links and the container are
// set while the protocol starts or stops and are not locked.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>

#include "eComponentId.h"
#include "eESData.h"
#include "eOvOSDaemonLink.h"
#include "ePortServices.h"
#include "ePortable.h"
#include "eProtocolMessage.h"
#include "eStatList.h"

class EPort;
class EmProto_ETrace;
class EmProto_EPacket;
class EEventData;
class EEventListener;
class PH_DynamicLabelChangeContainer;
namespace EmProto_eHal {
class EmProto_ConfigEvent;
class EmProto_EClientID;
}  // namespace EmProto_eHal

// Daemon packages are loaded by name only while this is on; it is off at
// start and nothing in the library turns it on.
extern std::atomic<bool> loadPackagesOnDemand;

class EProtocolHandler {
public:
    using PendingRequest = EmProto_EESPendingRequest;

    // Subtypes of a summary request (protocol message type 10).
    static constexpr uint32_t kSummaryServerStats = 3;
    static constexpr uint32_t kSummaryReplyType = 6;
    static constexpr uint8_t kObjectNotifyTextMax = 16;
    static constexpr unsigned kObjectNotifyIdMax = 79;
    static constexpr unsigned long kFilterSetPortId = 0x81;

    EProtocolHandler();
    explicit EProtocolHandler(EPortServices* port);
    EProtocolHandler(const EProtocolHandler& other);
    EProtocolHandler& operator=(const EProtocolHandler& other);
    virtual ~EProtocolHandler();

    virtual bool AcceptsPacket(const EmProto_EPacket& packet) = 0;
    virtual void Dispatch(const EmProto_EPacket& packet) = 0;
    virtual EProtocolHandler* Clone() const = 0;
    virtual void Start() {}
    virtual void Stop() {}
    virtual bool MatchesProtocolName(const std::string& name) const = 0;
    virtual bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                      const EmProto_eHal::EmProto_EClientID& client) = 0;
    virtual int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event);
    virtual int ProcessRequest(uint32_t a, uint32_t b, uint32_t c);
    virtual int SetTraceLevel(EEventData& event);
    virtual std::string GetProtocolName() const = 0;
    virtual void SetFiltersStart() = 0;
    virtual void SetFiltersStop() = 0;
    // The handler's daemon link (the daemon-backed handlers return their
    // OvOSSendRecvThread); none here.
    virtual EmProto_eHal::OvOSDaemonLink* GetSendRecvThread() { return nullptr; }
    virtual int ProcessESEvent(const EmProto_EESData& data);
    virtual void RequestGlobalStats() {}
    virtual void OnInterfaceTableChanged() {}
    virtual int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset);
    virtual void SetStatValue(uint32_t word, uint32_t statId, uint32_t value);
    virtual int GetCpfProtocolId() { return 1; }
    virtual void SendObjectNotification(const std::list<EmProto_EComponentId>& ids, uint8_t value,
                                        const std::string& text);
    virtual int HandleGetSummary(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                 const EmProto_eHal::EmProto_EClientID& client);

    void SetPort(EPortServices* port);
    EPort* GetPort() const { return EmProto_PortOf(m_port); }
    EPortServices* GetPortServices() const { return m_port; }
    EmProto_ETrace* GetTrace() const { return m_trace; }
    void CopyFrom(const EProtocolHandler& other);
    void ResetDynamicLabelChange();
    PH_DynamicLabelChangeContainer* GetDynamicLabelChangeContainer();
    EmProto_EStatLists& GetStatLists() { return m_statLists; }

    int AddClientRequest(const EmProto_EESData& data);
    int RemoveClientRequests(const EmProto_EESData& data);
    bool FindClientByObject(const EmProto_EComponentId& id, uint32_t event, uint32_t& instance, int relation);
    int SendESReply(uint32_t instance, int result, const std::string& message);
    std::size_t GetPendingCount();

    // Runs the daemon's stop script and, unless packages load on demand,
    // its start script (both under the path root).
    static void RestartDaemon(EProtocolHandler* handler, const char* daemonName);
    static int SetPortIdInFilter(int descriptor, int portNumber);

protected:
    void Trace(int level, const char* text);
    // Wraps a protocol message (type, subtype, protocol name, data) in an
    // outgoing message for `client` and hands it to the port for the host;
    // in CPF mode, or without a port, nothing goes out. True when the port
    // took it.
    bool SendProtocolMessageToClient(uint32_t type, uint32_t subType, const std::string& protocolName,
                                     const EmProto_EBlob& data, const EmProto_eHal::EmProto_EClientID& client);

    EmProto_ELock m_stateMachineLock;                                // guards m_stateMachines
    std::map<EmProto_EComponentId, EEventListener*> m_stateMachines;  // listeners not owned

private:
    EmProto_ETrace* m_trace = nullptr;  // owned by the channel registry
    EPortServices* m_port = nullptr;    // not owned
    EmProto_EStatLists m_statLists;
    EmProto_ELock m_requestLock;        // guards m_pending
    std::set<PendingRequest> m_pending;
    PH_DynamicLabelChangeContainer* m_labelChange = nullptr;  // owned
};
