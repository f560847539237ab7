// EmProto_eHal::OvOSDaemonLink: what the handler base sends through a
// handler's daemon link (the daemon link thread, OvOSSendRecvThread,
// implements it): framed bytes, and a client's event-service request.
#pragma once

#include <cstdint>

class EmProto_EESData;

namespace EmProto_eHal {

class OvOSDaemonLink {
public:
    virtual ~OvOSDaemonLink() = default;
    // One whole frame; false when the link refuses it.
    virtual bool Send(const void* bytes, int length) = 0;
    // The request's record in event-service fragments for the port.
    virtual void SendESData(const EmProto_EESData& data, uint8_t port) = 0;
};

}  // namespace EmProto_eHal
