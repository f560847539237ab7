// What a RIP router keeps of what it hears. PeerEntry: one neighbour, with
// the fields of the RIP-2 MIB's peer table (RFC 1724 section 3): its
// domain, the time since its last update, the version it speaks and the
// packets and routes of it that were discarded. TableEntry: a route entry
// with the time it was last heard, the value type of a table of learned
// routes.
#pragma once

#include <cstdint>
#include <string>

#include "eIPAddress.h"
#include "eRIPMessage.h"
#include "eTimerList.h"

namespace EmProto_eHal::RIP {

class PeerEntry {
public:
    PeerEntry() = default;
    PeerEntry(const PeerEntry& other) = default;
    PeerEntry& operator=(const PeerEntry& other) = default;
    virtual ~PeerEntry() = default;

    // Every field back to 0, the timer started again.
    virtual void Reset();
    virtual std::string ToString() const;

    // Milliseconds since the timer was last restarted (or the entry made).
    int32_t GetElapsed() const { return m_lastUpdate.GetElapsed(); }
    void RestartTimer() { m_lastUpdate.Restart(); }
    uint8_t GetVersion() const { return m_version; }
    void SetVersion(uint8_t version) { m_version = version; }
    uint16_t GetDomain() const { return m_domain; }
    void SetDomain(uint16_t domain) { m_domain = domain; }
    uint32_t GetBadPackets() const { return m_badPackets; }
    void ClearBadPackets() { m_badPackets = 0; }
    void IncrementBadPackets() { ++m_badPackets; }
    uint32_t GetBadRoutes() const { return m_badRoutes; }
    void ClearBadRoutes() { m_badRoutes = 0; }
    void IncrementBadRoutes() { ++m_badRoutes; }

private:
    uint16_t m_domain = 0;
    EmProto_ELockedTimer m_lastUpdate{0};
    uint8_t m_version = 0;
    uint32_t m_badPackets = 0;  // rip2PeerRcvBadPackets
    uint32_t m_badRoutes = 0;   // rip2PeerRcvBadRoutes
};

class TableEntry : public Entry {
public:
    TableEntry() = default;
    TableEntry(const TableEntry& other) = default;
    TableEntry& operator=(const TableEntry& other) = default;
    ~TableEntry() override = default;

    // The entry part's defaults, the timer started again, both flags 0.
    void Reset() override;
    std::string ToString() const override;
    // The entry part of `other`, the timer started again, both flags 1.
    void Update(const Entry& other);

    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& address) { m_address = address; }
    int32_t GetElapsed() const { return m_timer.GetElapsed(); }
    uint32_t GetFirstFlag() const { return m_first; }
    uint32_t GetSecondFlag() const { return m_second; }

private:
    EmProto_EIPAddress m_address;
    EmProto_ELockedTimer m_timer{0};
    uint32_t m_first = 0;
    uint32_t m_second = 0;
};

}  // namespace EmProto_eHal::RIP
