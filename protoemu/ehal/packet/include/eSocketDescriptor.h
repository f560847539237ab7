// Socket descriptors: what a protocol socket of an in-process engine is
// bound to. A stack keeps clones of them under keys and matches received
// packets against them.
#pragma once

#include <string>

#include "eIPAddress.h"

namespace EmProto_eHal {
namespace Protocol {

class SocketDescriptor {
public:
    virtual ~SocketDescriptor() = default;
    // A new heap copy of the same class; the caller owns it.
    virtual SocketDescriptor* Clone() const = 0;
    // True only for a descriptor of the same class with matching contents.
    virtual bool Equals(const SocketDescriptor* other) const = 0;
    virtual int Query() const { return -1; }

protected:
    SocketDescriptor() = default;
    SocketDescriptor(const SocketDescriptor&) = default;
    SocketDescriptor& operator=(const SocketDescriptor&) = default;
};

// An IP exchange: local (sending) and remote address.
class IPDescriptor : public SocketDescriptor {
public:
    IPDescriptor() = default;
    IPDescriptor(const IPDescriptor& other) = default;
    IPDescriptor(const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination);
    IPDescriptor& operator=(const IPDescriptor& other);
    ~IPDescriptor() override = default;

    SocketDescriptor* Clone() const override { return new IPDescriptor(*this); }
    // Each address of this descriptor whose first 4 bytes are zero matches
    // anything; the others must equal the other descriptor's. One-sided: a
    // wildcard here matches a specific address there, not the reverse.
    bool Equals(const SocketDescriptor* other) const override;

    const EmProto_EIPAddress& GetSource() const { return m_source; }
    void SetSource(const EmProto_EIPAddress& source) { m_source = source; }
    const EmProto_EIPAddress& GetDestination() const { return m_destination; }
    void SetDestination(const EmProto_EIPAddress& destination) { m_destination = destination; }
    void CopyAddresses(const IPDescriptor& other);
    std::string ToString() const;

private:
    EmProto_EIPAddress m_source;       // IPv4 0.0.0.0 by default
    EmProto_EIPAddress m_destination;  // IPv4 0.0.0.0 by default
};

}  // namespace Protocol
}  // namespace EmProto_eHal
