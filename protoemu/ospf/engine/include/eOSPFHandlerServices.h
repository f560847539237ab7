// What an OSPF interface engine asks of the OSPF protocol handler that owns
// it: the configuration tree, the binding of an emulated interface to a
// system interface, BFD sessions of neighbours and event-service replies.
// The handler implements this next to ELSProtocolHandler; an engine whose
// handler does not runs without configuration and without a socket.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eComponentId.h"
#include "eIPAddress.h"
#include "eIPMaskedAddress.h"

class EOSPFServer;
class EOSPFBgpLsExporter;
class EOSPFRouterOrigin;
class EmProto_EBaseLock;
struct ov_cpdp_db;

struct EOSPFNsmInterfaceInfo {
    std::string systemName;          // name of the system interface
    uint32_t mtu = 0;                // its MTU, 0 when not known
    EmProto_EIPMaskedAddress address;  // its IPv4 address and mask
    bool loopbackFlag = false;       // the binding asks for the port kernel's loopback option
};

class EOSPFHandlerServices {
public:
    virtual ~EOSPFHandlerServices() = default;

    // The port's OSPF configuration and the lock it is read under.
    virtual EOSPFServer* GetOSPFServer() = 0;
    virtual EmProto_EBaseLock* GetServerLock() = 0;
    // Found: the system interface that carries the emulated one. Not
    // found: the handler keeps the request and binds later.
    virtual bool LookupNsmInterface(uint32_t interfaceId, const std::string& layerName,
                                    const EmProto_EComponentId& path, EOSPFNsmInterfaceInfo& out) = 0;
    virtual void ReleaseNsmInterface(uint32_t interfaceId, const std::string& layerName,
                                     const EmProto_EComponentId& path) = 0;
    // 0 sent, 7 send failed, 1 no NSM client.
    virtual int RequestBfdSession(uint32_t interfaceId, const std::string& layerName,
                                  const EmProto_EIPAddress& peer, bool registerSession) = 0;
    // Event-service reply: result 0 success, -1 failure with text.
    virtual void ReplyES(uint32_t sequence, int result, const std::string& text) = 0;
    // Per-neighbour statistics nodes are kept.
    virtual bool GetNeighborStatsFlag() const = 0;
    // The handler's transmit-timestamp context and the lock it is used
    // under; none: updates with tracked LSAs leave as any other packet.
    virtual ov_cpdp_db* GetTimestampContext() { return nullptr; }
    virtual EmProto_EBaseLock* GetTimestampLock() { return nullptr; }
    // The BGP-LS exporter of the engine with that ID path; none: the
    // engine's database exports nothing.
    virtual EOSPFBgpLsExporter* GetBgpLsExporter(const EmProto_EComponentId& /*enginePath*/) { return nullptr; }
    // Whether the handler's control-plane/data-plane tracking table holds
    // an object of that name (looked up under the handler's lock).
    virtual bool IsTrackedObject(const std::string& /*name*/) { return false; }
    // The originator of the router LSA and the router's other own LSAs that
    // every engine of the router with that ID path shares; none: each
    // engine originates them on its own.
    virtual std::shared_ptr<EOSPFRouterOrigin> GetRouterOrigin(const EmProto_EComponentId& /*routerPath*/)
    {
        return nullptr;
    }
};
