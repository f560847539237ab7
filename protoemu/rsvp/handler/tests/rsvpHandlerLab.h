// What the RSVP-TE handler tests share: a port with its host record, trace
// channel and RSVP-TE statistics list, and IPv4 addresses from bytes.
#pragma once

#include <cstdint>

#include "eIPAddress.h"
#include "ePort.h"
#include "eRSVPProtocol.h"
#include "eSimHost.h"
#include "eStatList.h"
#include "eTrace.h"

namespace rsvphandler {

inline EmProto_EIPAddress V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t bytes[4] = {a, b, c, d};
    EmProto_EIPAddress address;
    address.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
    return address;
}

// One port with its host record and the port's RSVP-TE statistics list.
struct PortLab {
    EmProto_SimHost::PortRecord host;
    EPort port;
    EmProto_EStatList stats{EmProto_EStatId("EHAL", "RSVP")};

    explicit PortLab(uint32_t number)
    {
        port.SetPortNumber(number);
        port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
        CreateTrace("RSVP", port.GetTracer())->SetLevel(kTraceLowDebug, false);
    }
    ERSVPServer& Root() { return *GetRSVPServer(port.GetProtocolServer()); }
};

}  // namespace rsvphandler
