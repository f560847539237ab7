#include "eRSVPEgressReservationTable.h"

namespace ERSVP {

bool EgressReservationTable::ResendResvForMessageId(uint32_t)
{
    return false;
}

void EgressReservationTable::RestartRefresh() {}

}  // namespace ERSVP
