// ERSVP::IngressSenderTable: per neighbour pair, the Path state of every
// sender of the pair's ingress LSPs.
#pragma once

#include <cstdint>

#include "ePortable.h"

namespace ERSVP {

class IngressSenderTable {
public:
    IngressSenderTable() = default;
    IngressSenderTable(const IngressSenderTable&) = delete;
    IngressSenderTable& operator=(const IngressSenderTable&) = delete;
    virtual ~IngressSenderTable() = default;

    // A NACK of one of our Message-IDs (RFC 2961, 4.4): the sender that
    // sent it goes back to a full Path. False when no sender holds the id.
    virtual bool HandleNack(uint32_t messageId);
    // The peer stopped being refresh-reduction capable: every sender
    // returns to full refreshes.
    virtual void StopRefreshReduction();

protected:
    EmProto_ELock m_lock;
};

}  // namespace ERSVP
