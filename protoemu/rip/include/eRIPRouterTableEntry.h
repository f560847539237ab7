// EmProto_eHal::RIP::RouterTableEntry: a RIP engine's working copy of one
// range it advertises: the configured range as it was last taken over, the
// timer of its next update, what the engine is doing with it (the state
// word) and whether an update of it is due.
#pragma once

#include <cstdint>
#include <string>

#include "eRIPRouteRange.h"
#include "eTimerList.h"

namespace EmProto_eHal::RIP {

class RouterTableEntry : public ERIPRouteRange {
public:
    // States the engine gives an entry.
    static constexpr uint32_t kStateAdvertised = 1;
    static constexpr uint32_t kStateWithdrawn = 2;

    RouterTableEntry();
    RouterTableEntry(const RouterTableEntry& other);
    RouterTableEntry& operator=(const RouterTableEntry& other);
    ~RouterTableEntry() override;

    // The range part's defaults, the timer started again, state 0, nothing
    // pending.
    void Reset() override;
    virtual std::string ToString() const { return std::string(); }

    // Takes the source range over when `compare` is false or when it differs
    // in what goes on the wire (networks, metric, next hop, route tag); the
    // entry is then advertised and pending. An entry without a local ID takes
    // the source's.
    void Update(const EmProto_EAnyIpRouteRange* source, bool compare);

    void ArmTimer(int seconds) { m_timer.Arm(seconds, true); }
    bool IsExpired() const { return m_timer.IsExpired(); }
    void RestartTimer() { m_timer.Restart(); }
    int32_t GetElapsed() const { return m_timer.GetElapsed(); }
    uint32_t GetState() const { return m_state; }
    void SetState(uint32_t state) { m_state = state; }
    bool IsPending() const { return m_pending; }
    void SetPending(bool pending) { m_pending = pending; }

private:
    bool DiffersFrom(const ERIPRouteRange& source) const;

    EmProto_ELockedTimer m_timer{0};
    uint32_t m_state = 0;
    bool m_pending = false;
};

}  // namespace EmProto_eHal::RIP
