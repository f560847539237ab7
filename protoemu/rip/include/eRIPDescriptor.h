// EmProto_eHal::RIP::Descriptor: what the RIP stack knows of a router's
// socket: the router's address and its interface mask, and how it sends
// (send mode 0 to 224.0.0.9, 1 and 2 to the directed broadcast address of
// the subnet). Matched against the descriptor of a received datagram it
// tells whether the datagram is the router's to hear: it came from a
// neighbour on the router's subnet (RFC 2453 section 3.9.2), not from the
// router itself.
#pragma once

#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eIPMaskedAddress.h"
#include "eSocketDescriptor.h"

namespace EmProto_eHal::RIP {

class Descriptor : public Protocol::IPDescriptor {
public:
    enum SendMode : int32_t { kSendMulticast = 0, kSendV1Broadcast = 1, kSendV2Broadcast = 2 };

    Descriptor() = default;
    // Source: the address; mask: its mask bytes (4 for IPv4).
    explicit Descriptor(const EmProto_EIPMaskedAddress& address);
    Descriptor(const Descriptor& other);
    Descriptor& operator=(const Descriptor& other)
    {
        Assign(&other);
        return *this;
    }
    ~Descriptor() override = default;

    Protocol::SocketDescriptor* Clone() const override { return new Descriptor(*this); }
    // True for a RIP descriptor whose source lies in this one's subnet and
    // is not this source; false for anything else.
    bool Equals(const Protocol::SocketDescriptor* other) const override;

    // Source, destination, mask and send mode; a null source changes
    // nothing.
    void Assign(const Descriptor* other);
    // The destination of an outgoing datagram, by the send mode; another
    // mode keeps the destination as it is.
    void SetDestination();
    using Protocol::IPDescriptor::SetDestination;
    const EmProto_EBlob& GetMask() const { return m_mask; }
    void SetMask(const EmProto_EBlob& mask) { m_mask = mask; }
    int32_t GetSendMode() const { return m_sendMode; }
    void SetSendMode(int32_t mode) { m_sendMode = mode; }
    // "RIP descriptor, source:S, mask:HH HH HH HH ".
    std::string ToString() const;

private:
    EmProto_EIPMaskedAddress Subnet() const;

    EmProto_EBlob m_mask;  // the interface's mask bytes; empty: no mask
    int32_t m_sendMode = kSendMulticast;
};

}  // namespace EmProto_eHal::RIP
