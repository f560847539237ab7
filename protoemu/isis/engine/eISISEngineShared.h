// What the interface engine's files share: the trace levels of the engine,
// the router's ID path of an engine's path, the read lock of the IS-IS
// configuration, and the CLVs of one class in a PDU.
#pragma once

#include <cstdint>
#include <vector>

#include "eComponentId.h"
#include "eISISMessage.h"
#include "eISISProtocol.h"
#include "ePort.h"

namespace EISISTraceLevel {
// Errors; refused PDUs and missing data that stops an action; protocol
// errors and capability changes; start, stop and corrupt packets; one line
// per PDU sent, accepted or refused and adjacency decisions; interface and
// state changes; per-packet dumps and timer bookkeeping.
inline constexpr int kError = 1;
inline constexpr int kRefused = 2;
inline constexpr int kProtocol = 4;
inline constexpr int kStartStop = 5;
inline constexpr int kPdu = 6;
inline constexpr int kState = 7;
inline constexpr int kDetail = 8;
}  // namespace EISISTraceLevel

// The router's ID path: the first three elements (server level, list,
// router) of an engine's.
inline EmProto_EComponentId IsisRouterPathOf(const EmProto_EComponentId& path)
{
    std::vector<uint32_t> ids;
    for (unsigned i = 0; i < 3 && i < path.GetLength(); ++i) ids.push_back(path.GetId(static_cast<int>(i)));
    return EmProto_EComponentId(ids);
}

// Configuration objects are read only under the IS-IS root's lock.
class IsisConfigReadLock {
public:
    explicit IsisConfigReadLock(EPort* port) : m_lock(port != nullptr ? &GetISISLock(port->GetProtocolServer()) : nullptr)
    {
        if (m_lock != nullptr) m_lock->Lock();
    }
    ~IsisConfigReadLock()
    {
        if (m_lock != nullptr) m_lock->Unlock();
    }
    IsisConfigReadLock(const IsisConfigReadLock&) = delete;
    IsisConfigReadLock& operator=(const IsisConfigReadLock&) = delete;

private:
    EmProto_ELock* m_lock;
};

// The CLVs of one class in a PDU, in PDU order.
template <class Clv>
std::vector<const Clv*> ClvsOf(const EISISMessage& pdu)
{
    std::vector<const Clv*> found;
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        if (const auto* c = dynamic_cast<const Clv*>(clv.Get())) found.push_back(c);
    }
    return found;
}
