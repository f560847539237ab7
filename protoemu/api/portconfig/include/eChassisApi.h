// DllApi::ChassisApi: the process-wide registry of the chassis-side
// handlers (per name one common handler and one chassis handler) and the
// host-facing calls the configuration side makes through it.
//
// What the host does with those calls lies beyond this library's
// configuration side: DllApi::HostSide is the seam. The host interface
// installs its implementation (callbacks or the poll-mode queue); tests
// install a recording one. Without one, every call does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class EmProto_EBlob;
namespace EmProto_eHal {
class EmProto_EOutgoingMessage;
}
namespace ProtocolHandler {
class PHCommonBase;
class PHChassisBase;
class PHCommonOperator;
class PHChassisOperator;
}  // namespace ProtocolHandler

namespace DllApi {

// The configuration chunk record {version 0, host handle, byte count,
// address}; byte count 0 with no address ends a series.
struct ConfigChunkRecord {
    int32_t version = 0;
    int32_t hostHandle = 0;
    uint32_t byteCount = 0;
    const void* data = nullptr;
};

// The statistic-group registration record: per group its name, active
// flag, statistic count and the address of its first host statistic id.
struct StatGroupsRecord {
    int32_t version = 0;
    int32_t hostHandle = 0;
    int32_t groupCount = 0;
    const char* const* names = nullptr;
    const int32_t* activeFlags = nullptr;
    const int32_t* counts = nullptr;
    const int32_t* const* ids = nullptr;
};

// The requesting client of a host message: its connection and its id.
struct Client {
    int32_t connection = -1;
    int32_t id = 0;
};

// The host's side of the dialogue, as the configuration side uses it.
class HostSide {
public:
    virtual ~HostSide() = default;
    // A block of TLV records for the port with this host handle (host
    // callback 3, or the port's poll queue).
    virtual int SendTlvToHost(int32_t hostHandle, uint32_t length, const uint8_t* data);
    // One configuration chunk (host callback 8).
    virtual int SendConfigChunk(void* hostContext, const ConfigChunkRecord& chunk);
    // The port's statistic groups (host callback 12).
    virtual int RegisterStatGroups(const StatGroupsRecord& groups);
    // The port log (host callback 15 with the port's host handle).
    virtual void LogMsg(int32_t hostHandle, const std::string& text);
    // The library's own log (the same callback, the library's log handle).
    virtual void LibraryLog(const std::string& text);
    // IGMP started (0) or stopped (1) on the host side (host callback 20).
    virtual void ProcessIGMPMessage(int32_t hostHandle, int32_t state);
    // Client delivery of an outgoing message: a client id named "ov" goes to
    // every client, any other to that client.
    virtual void DeliverToClients(int32_t portHandle, int32_t hostHandle,
                                  const EmProto_eHal::EmProto_EOutgoingMessage& message);
    // An archived outgoing message for one client (host callback 0).
    virtual void SendMsgToClient(const Client& client, int32_t hostHandle, const std::vector<uint8_t>& data);
    // Bytes queued for sending on the client's own connection.
    virtual void QueueForClient(const Client& client, const std::vector<uint8_t>& data);
    // An archived message for the port's processor (host callback 2).
    virtual void SendMsgToSM(int32_t portHandle, int32_t hostHandle, const std::vector<uint8_t>& data);
    // A protocol's statistics group switched on or off (host callback 13).
    virtual void EnableStatGroup(int32_t hostHandle, const char* protocol, bool enabled);
    // Statistic values by library statistic id: set (host callback 9) or,
    // with `change`, changed (host callback 10).
    virtual void SetIntegerStatValues(int32_t hostHandle, uint32_t count, const int32_t* ids, const int32_t* values,
                                      bool change);
    // The port's loopback notification (a poll-mode record only).
    virtual void SetIntegerLoopbackCommandValue(int32_t hostHandle, int32_t value);
    // The final status of a client's port-status request, from the port's
    // CPU.
    virtual void HandleFinalStatus(const EmProto_EBlob& data);
};

// The chassis API as the handlers and the port operations see it: the
// host-facing calls and the handler registry, in this slot order.
class CommonApiBase {
public:
    // A block of TLV records for the port with this host handle (host
    // callback 3, or the port's poll queue).
    virtual int SendInterfaceRequirements(int32_t hostHandle, uint32_t length, const uint8_t* data) const = 0;
    // One configuration chunk for the host (host callback 8).
    virtual int SendConfigChunk(void* hostContext, const ConfigChunkRecord& chunk) const = 0;
    // A port's statistic groups for the host (host callback 12).
    virtual int RegisterStatGroup(const StatGroupsRecord& groups) const = 0;
    // The host's id of a library statistic index (-1 when it has none).
    virtual int32_t GetRegisteredId(int32_t index) const = 0;
    // Sets the entry's common handler (creating the entry); a chassis
    // handler already there is given it.
    virtual void SetHandlerContext(const std::string& name, ProtocolHandler::PHCommonBase* handler) = 0;
    // Null when the name has no entry; never creates one.
    virtual ProtocolHandler::PHCommonBase* FindCommonHandler(const char* name) const = 0;
    // Calls the operator with the common handler of every entry that has
    // one, in ascending name order.
    virtual void ForEachHandler(ProtocolHandler::PHCommonOperator& op) const = 0;
    virtual int GetHandlerCount() const = 0;
    // A slot kept after the handler count; it does nothing and nothing
    // calls it.
    virtual void Reserved() = 0;
    virtual ~CommonApiBase() = default;

protected:
    CommonApiBase() = default;
    CommonApiBase(const CommonApiBase&) = default;
    CommonApiBase& operator=(const CommonApiBase&) = default;
};

// The API object holds nothing itself: every ChassisApi object works on
// the one process-wide registry and host side, so an object made for a
// single call reaches the same handlers as Instance().
class ChassisApi final : public CommonApiBase {
public:
    // The library's process-wide object.
    static ChassisApi& Instance();

    int SendInterfaceRequirements(int32_t hostHandle, uint32_t length, const uint8_t* data) const override;
    int SendConfigChunk(void* hostContext, const ConfigChunkRecord& chunk) const override;
    int RegisterStatGroup(const StatGroupsRecord& groups) const override;
    int32_t GetRegisteredId(int32_t index) const override;
    void SetHandlerContext(const std::string& name, ProtocolHandler::PHCommonBase* handler) override;
    ProtocolHandler::PHCommonBase* FindCommonHandler(const char* name) const override;
    // The registry lock is not held while the operator runs.
    void ForEachHandler(ProtocolHandler::PHCommonOperator& op) const override;
    int GetHandlerCount() const override;
    void Reserved() override {}

    // Sets the entry's chassis handler and gives it the entry's common
    // handler when there is one.
    void RegisterChassisHandler(const std::string& name, ProtocolHandler::PHChassisBase* handler);
    ProtocolHandler::PHChassisBase* FindChassisHandler(const char* name) const;
    void ForEachChassisHandler(const std::function<void(ProtocolHandler::PHChassisBase&)>& fn) const;
    void ForEachChassisHandler(ProtocolHandler::PHChassisOperator& op) const;
    // Drops the entry (unload, tests).
    void Unregister(const std::string& name);
    // The chassis handler that serves the interface table's table messages;
    // it is not in the registry.
    void SetInterfaceTableChassisHandler(ProtocolHandler::PHChassisBase* handler);
    ProtocolHandler::PHChassisBase* GetInterfaceTableChassisHandler() const;

    void SetHost(std::shared_ptr<HostSide> host);
    // The installed host side (one that does nothing when none is).
    std::shared_ptr<HostSide> Host() const;
    void SetHostStatIds(std::vector<int32_t> ids);
    std::vector<int32_t> GetHostStatIds() const;
};

}  // namespace DllApi
