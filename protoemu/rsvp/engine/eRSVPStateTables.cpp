#include "eRSVPEgressReservationTable.h"
#include "eRSVPIngressSenderTable.h"

namespace ERSVP {

bool IngressSenderTable::HandleNack(uint32_t)
{
    return false;
}

void IngressSenderTable::StopRefreshReduction() {}

bool EgressReservationTable::ResendResvForMessageId(uint32_t)
{
    return false;
}

void EgressReservationTable::RestartRefresh() {}

}  // namespace ERSVP
