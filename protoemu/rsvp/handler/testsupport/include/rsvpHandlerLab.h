// What the RSVP-TE handler tests share: a port with its host record, trace
// channel and RSVP-TE statistics list, IPv4 addresses from bytes, a handler
// without card type file and the bounded wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "eConfigIPRouteRange.h"
#include "eIPAddress.h"
#include "ePort.h"
#include "eRSVPProtocol.h"
#include "eRSVPProtocolHandler.h"
#include "eSimHost.h"
#include "eStatList.h"
#include "eTrace.h"
#include "testsupport/eventually.h"

namespace rsvphandler {

inline EmProto_EIPAddress V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t bytes[4] = {a, b, c, d};
    EmProto_EIPAddress address;
    address.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
    return address;
}

// The tests' one bounded wait: 10 s, polled each 5 ms.
// `count` addresses from `first`, one network of `prefixLength` apart.
inline EmProto_eHal::BasicIPRouteRange Range(const EmProto_EIPAddress& first, unsigned count,
                                             unsigned prefixLength = 32)
{
    EmProto_eHal::BasicIPRouteRange range;
    range.SetFirstAddress(first);
    range.SetCount(count);
    range.SetPrefixLength(prefixLength);
    return range;
}

inline bool Soon(const std::function<bool()>& condition)
{
    return testsupport::Eventually(condition, std::chrono::seconds(10), std::chrono::milliseconds(5));
}

// A handler whose port has the given core count and no card type file.
class SizedHandler : public ERSVP::ProtocolHandler {
public:
    using ERSVP::ProtocolHandler::ProtocolHandler;
    ~SizedHandler() override { Stop(); }

protected:
    int GetCardType() const override { return -1; }
    bool PortSupportsDropAis() const override { return false; }
};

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
