/*
 * Passes the neighbour's calls on to its two state tables, the ingress sender table and the egress
 * reservation table. Either pointer may be null, and that half of a call is then left out. The two
 * halves often differ: where the ingress side suspends refreshing, the egress side stops its
 * timers altogether. Calls that look up a Message-ID ask the ingress table first and the egress
 * table only if that fails, while collecting ids takes from both.
 */
#include "eRSVPNeighborTables.h"

#include "eRSVPEgressReservationTable.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPObjMessageId.h"

namespace ERSVP {

void NeighborTableLink::SetEpoch(uint32_t epoch)
{
    if (m_ingress != nullptr) m_ingress->SetEpoch(epoch);
    if (m_egress != nullptr) m_egress->SetEpoch(epoch);
}

void NeighborTableLink::SetPeerRestartState(uint8_t state)
{
    if (m_ingress != nullptr) m_ingress->SetRestartMode(state);
    if (m_egress != nullptr) m_egress->SetRestartMode(state);
}

// On the egress side the lifetimes stop as well as the refreshes, so no reservation runs out while
// suspended; ResumeAll arms both again.
void NeighborTableLink::SuspendAll()
{
    if (m_ingress != nullptr) m_ingress->SuspendRefresh();
    if (m_egress != nullptr) m_egress->StopTimers();
}

void NeighborTableLink::ResumeAll()
{
    ResumeIngress();
    RestartEgressTimers();
}

void NeighborTableLink::SetRecoveryTime(uint32_t ms)
{
    if (m_ingress != nullptr) m_ingress->SetRecoveryTime(ms);
    if (m_egress != nullptr) m_egress->StartRecoveryLifetimes(ms);
}

// Egress reservations that a Path refreshed during recovery keep the lifetime it gave them; the
// others get the configured one.
void NeighborTableLink::EndRecovery()
{
    if (m_ingress != nullptr) m_ingress->EndRecovery();
    if (m_egress != nullptr) m_egress->ApplyUnrecoveredLifetimes();
}

void NeighborTableLink::DropAll()
{
    TearDownIngress();
    RemoveEgressReservations();
}

void NeighborTableLink::StartIngressRecovery(uint32_t recoveryMs)
{
    if (m_ingress != nullptr) m_ingress->StartRecovery(recoveryMs);
}

void NeighborTableLink::ResendIngress()
{
    if (m_ingress != nullptr) m_ingress->ResendAll();
}

void NeighborTableLink::ResumeIngress()
{
    if (m_ingress != nullptr) m_ingress->ResumeRefresh();
}

void NeighborTableLink::TearDownIngress()
{
    if (m_ingress != nullptr) m_ingress->TearDownAll();
}

void NeighborTableLink::RestartEgressTimers()
{
    if (m_egress != nullptr) m_egress->RestartTimers();
}

void NeighborTableLink::RemoveEgressReservations()
{
    if (m_egress != nullptr) m_egress->RemoveAllReservations();
}

// The egress table's ForgetMessageIds is not the call for this: it resets only the marks on the
// reservations and belongs to ClearMessageIdMarks.
void NeighborTableLink::ForgetMessageIdMaps()
{
    if (m_ingress != nullptr) m_ingress->ForgetMessageIds();
    if (m_egress != nullptr) m_egress->ClearMessageIdMaps();
}

void NeighborTableLink::ClearMessageIdMarks()
{
    if (m_ingress != nullptr) m_ingress->ClearMessageIdMarks();
    if (m_egress != nullptr) m_egress->ForgetMessageIds();
}

void NeighborTableLink::SetOwnRestart()
{
    if (m_ingress != nullptr) m_ingress->SetOwnRestart();
    if (m_egress != nullptr) m_egress->MarkRestarting();
}

void NeighborTableLink::ClearOwnRestart()
{
    if (m_ingress != nullptr) m_ingress->ClearOwnRestart();
    if (m_egress != nullptr) m_egress->ClearLspRestartMarks();
}

void NeighborTableLink::MarkStale()
{
    if (m_egress != nullptr) m_egress->MarkStale();
}

void NeighborTableLink::RemoveUnrecovered(bool sendTear)
{
    if (m_egress != nullptr) m_egress->RemoveUnrecoveredReservations(sendTear);
}

void NeighborTableLink::StopRefreshReduction()
{
    if (m_ingress != nullptr) m_ingress->StopRefreshReduction();
    if (m_egress != nullptr) m_egress->RestartRefresh();
}

// False means that neither table knows the id, also when both are null, and ProcessSrefresh then
// NACKs it.
bool NeighborTableLink::RefreshByMessageId(uint32_t id)
{
    if (m_ingress != nullptr && m_ingress->RefreshByMessageId(id)) return true;
    return m_egress != nullptr && m_egress->RefreshByMessageId(id);
}

// The egress table is asked only for an id the ingress table did not take, so one NACK brings back
// state from one table.
bool NeighborTableLink::HandleNack(uint32_t id)
{
    if (m_ingress != nullptr && m_ingress->HandleNack(id)) return true;
    return m_egress != nullptr && m_egress->ResendResvForMessageId(id);
}

void NeighborTableLink::CollectRefreshIds(std::list<IdListItem>& out)
{
    // Ingress identifiers first, then the egress's, each in its table's
    // own order.
    if (m_ingress != nullptr) m_ingress->CollectRefreshIds(out);
    if (m_egress != nullptr) m_egress->CollectRefreshIds(out);
}

}  // namespace ERSVP
