// ERSVP::MessageIdCounter: the outgoing Message-IDs of one neighbour pair
// (RFC 2961, 4.3), shared by its ingress and egress tables.
#pragma once

#include <cstdint>

#include "ePortable.h"

namespace ERSVP {

class MessageIdCounter {
public:
    // Ids count up from 0 and wrap at 2^32 (billions of refreshes away).
    uint32_t Next()
    {
        EmProto_EAutoLock hold(m_lock);
        return m_next++;
    }

private:
    EmProto_ELock m_lock;  // guards m_next
    uint32_t m_next = 0;
};

}  // namespace ERSVP
