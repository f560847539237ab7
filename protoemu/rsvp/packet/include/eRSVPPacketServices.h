// What the RSVP packet layer asks of its protocol handler: whether the port
// runs in CPF mode (ingress LSPs are then found by their full sender key)
// the answer to an event-scheduler request once its message was sent, and
// the count of the Bundles it sent.
#pragma once

#include <cstdint>
#include <string>

class EmProto_EMultiComponentId;

namespace EmProto_eHal {
namespace Protocol {

class RSVPPacketServices {
public:
    virtual ~RSVPPacketServices() = default;
    virtual bool IsCPFMode() const = 0;
    // Called on the transmit thread.
    virtual void CompleteScheduledRequest(const EmProto_EMultiComponentId& path, uint32_t instance, int result,
                                          const std::string& text, bool abort) = 0;
    // A Bundle went out on the queue of the neighbour `queueName` (on the
    // transmit thread).
    virtual void CountBundleSent(const std::string& /*queueName*/) {}
};

}  // namespace Protocol
}  // namespace EmProto_eHal
