// ERSVP::NeighborTables: what a neighbour state machine asks of the two
// state tables of its pair, one operation per role, both tables at once
// where a role names both. ERSVP::NeighborTableLink forwards each role to
// the ingress sender table and the egress reservation table the handler
// attached; tests put a recorder in its place.
#pragma once

#include <cstdint>
#include <list>

namespace ERSVP {

class EgressReservationTable;
class IdListItem;
class IngressSenderTable;

class NeighborTables {
public:
    virtual ~NeighborTables() = default;

    virtual void SetEpoch(uint32_t epoch) = 0;
    // The neighbour's restart phase kept by both tables: 0 normal, 1 the
    // neighbour restarts, 2 it recovers.
    virtual void SetPeerRestartState(uint8_t state) = 0;
    // Refresh and state timers of every state stopped, and re-armed.
    virtual void SuspendAll() = 0;
    virtual void ResumeAll() = 0;
    // The neighbour's recovery time given to every state.
    virtual void SetRecoveryTime(uint32_t ms) = 0;
    virtual void EndRecovery() = 0;
    virtual void DropAll() = 0;
    // Ingress only: Paths again with their recovery labels (RFC 3473,
    // 9.5.2), within the recovery time.
    virtual void StartIngressRecovery(uint32_t recoveryMs) = 0;
    virtual void ResendIngress() = 0;
    virtual void ResumeIngress() = 0;
    virtual void TearDownIngress() = 0;
    virtual void RestartEgressTimers() = 0;
    virtual void RemoveEgressReservations() = 0;
    virtual void ForgetMessageIdMaps() = 0;
    virtual void ClearMessageIdMarks() = 0;
    virtual void SetOwnRestart() = 0;
    virtual void ClearOwnRestart() = 0;
    // Egress only, around our own recovery.
    virtual void MarkStale() = 0;
    virtual void RemoveUnrecovered(bool sendTear) = 0;
    virtual void StopRefreshReduction() = 0;
    // Message-IDs: true when a table knew it.
    virtual bool RefreshByMessageId(uint32_t id) = 0;
    virtual bool HandleNack(uint32_t id) = 0;
    virtual void CollectRefreshIds(std::list<IdListItem>& out) = 0;
};

class NeighborTableLink : public NeighborTables {
public:
    void AttachIngress(IngressSenderTable* table) { m_ingress = table; }
    void AttachEgress(EgressReservationTable* table) { m_egress = table; }
    IngressSenderTable* GetIngress() const { return m_ingress; }
    EgressReservationTable* GetEgress() const { return m_egress; }

    void SetEpoch(uint32_t epoch) override;
    void SetPeerRestartState(uint8_t state) override;
    void SuspendAll() override;
    void ResumeAll() override;
    void SetRecoveryTime(uint32_t ms) override;
    void EndRecovery() override;
    void DropAll() override;
    void StartIngressRecovery(uint32_t recoveryMs) override;
    void ResendIngress() override;
    void ResumeIngress() override;
    void TearDownIngress() override;
    void RestartEgressTimers() override;
    void RemoveEgressReservations() override;
    void ForgetMessageIdMaps() override;
    void ClearMessageIdMarks() override;
    void SetOwnRestart() override;
    void ClearOwnRestart() override;
    void MarkStale() override;
    void RemoveUnrecovered(bool sendTear) override;
    void StopRefreshReduction() override;
    bool RefreshByMessageId(uint32_t id) override;
    bool HandleNack(uint32_t id) override;
    void CollectRefreshIds(std::list<IdListItem>& out) override;

private:
    IngressSenderTable* m_ingress = nullptr;
    EgressReservationTable* m_egress = nullptr;
};

}  // namespace ERSVP
