// ERSVP::OutgoingPacket: one RSVP packet queued toward a neighbour. It is
// built by the sending state machine, then owned by the neighbour's transmit
// queue, then by the transmit thread, one thread at a time.
#pragma once

#include <cstdint>
#include <list>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eRSVPSendRequest.h"

namespace ERSVP {

class OutgoingPacket {
public:
    OutgoingPacket() = default;
    OutgoingPacket(const OutgoingPacket&) = delete;
    OutgoingPacket& operator=(const OutgoingPacket&) = delete;
    ~OutgoingPacket();

    // The packet owns its attachments and frees them with itself.
    void Attach(EmProto_eHal::Protocol::RSVPSendRequest* record);
    // Ready to be filled again: the attachments freed, the allocation of the
    // bytes kept (their size 0).
    void Reuse();
    std::list<EmProto_eHal::Protocol::RSVPSendRequest*>& GetAttachments() { return m_attachments; }
    const std::list<EmProto_eHal::Protocol::RSVPSendRequest*>& GetAttachments() const { return m_attachments; }

    void SetDestination(const EmProto_EIPAddress& address);
    const EmProto_EIPAddress& GetDestination() const { return m_destination; }
    void SetSource(const EmProto_EIPAddress& address);
    const EmProto_EIPAddress& GetSource() const { return m_source; }

    void SetBytes(const void* data, unsigned length) { m_bytes.Assign(data, length); }
    void CopyBytes(const EmProto_EBlob& blob) { m_bytes.Assign(blob); }
    EmProto_EBlob& GetBytes() { return m_bytes; }
    const EmProto_EBlob& GetBytes() const { return m_bytes; }

    void SetTtl(uint8_t value) { m_ttl = value; }
    uint8_t GetTtl() const { return m_ttl; }

    // Index of the transmit thread's socket; written by the transmit path.
    uint8_t m_socketSelector = 0;

private:
    std::list<EmProto_eHal::Protocol::RSVPSendRequest*> m_attachments;
    EmProto_EIPAddress m_destination;
    EmProto_EIPAddress m_source;
    EmProto_EBlob m_bytes;
    uint8_t m_ttl = 0;
};

}  // namespace ERSVP
