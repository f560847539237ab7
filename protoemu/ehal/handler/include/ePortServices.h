// EPortServices: the port as its protocol handlers, their daemon links and
// its protocol server see it (EPort implements it): its number, CPF mode,
// tracer and "EHAL" channel, statistics lists, and the way to the host.
// These layers sit below the port, which owns the protocol server; they
// hand the port object itself (AsPort) to the protocols above.
#pragma once

#include <cstdint>
#include <string>

#include "eStatList.h"
#include "eTrace.h"

class EPort;
class EmProto_EPortTracer;
namespace EmProto_eHal {
class EmProto_EClientID;
class EmProto_EOutgoingMessage;
}  // namespace EmProto_eHal

class EPortServices : public EmProto_ETraceOwner {
public:
    ~EPortServices() override = default;

    // The port object.
    virtual EPort* AsPort() = 0;
    virtual bool IsCPFMode() const = 0;
    // The port's tracer: the origin of its channels' time stamps.
    virtual EmProto_EPortTracer* GetTracer() = 0;
    // The port's own channel ("EHAL").
    virtual EmProto_ETrace* GetTrace() = 0;
    // The port's statistics lists (its own and each protocol's global list).
    virtual EmProto_EStatLists& GetStatLists() = 0;
    // In CPF mode true at once, nothing sent; else the host's SendEvent.
    virtual bool SendEventToHost(EmProto_eHal::EmProto_EOutgoingMessage& message) = 0;
    // Answers a client's event-service request. Always 1.
    virtual int SendESReply(const EmProto_eHal::EmProto_EClientID& client, uint32_t instance, int result,
                            const std::string& text) = 0;
};

// The port object behind the services; null for none.
inline EPort* EmProto_PortOf(EPortServices* services)
{
    return services != nullptr ? services->AsPort() : nullptr;
}
