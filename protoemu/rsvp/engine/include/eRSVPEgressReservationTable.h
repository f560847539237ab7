// ERSVP::EgressReservationTable: per neighbour pair, the Resv state of
// every reservation of the pair's egress LSPs.
#pragma once

#include <cstdint>

#include "ePortable.h"

namespace ERSVP {

class EgressReservationTable {
public:
    EgressReservationTable() = default;
    EgressReservationTable(const EgressReservationTable&) = delete;
    EgressReservationTable& operator=(const EgressReservationTable&) = delete;
    virtual ~EgressReservationTable() = default;

    // A NACK of a Resv's Message-ID: that Resv is sent again in full. False
    // when no reservation holds the id.
    virtual bool ResendResvForMessageId(uint32_t messageId);
    // The peer stopped being refresh-reduction capable.
    virtual void RestartRefresh();

protected:
    EmProto_ELock m_lock;
};

}  // namespace ERSVP
