#include "eRateLimiter.h"

bool ERateLimiter::Arm(uint32_t windowMs, uint32_t maxEvents)
{
    Configure(windowMs, maxEvents);
    EmProto_EAutoLock guard(m_lock);
    if (m_armed || windowMs == 0 || maxEvents == 0) {
        return m_armed;
    }
    m_armed = true;
    return true;
}

void ERateLimiter::Configure(uint32_t windowMs, uint32_t maxEvents)
{
    if (windowMs == 0 || maxEvents == 0) {
        Disarm();
        return;
    }
    EmProto_EAutoLock guard(m_lock);
    m_windowMs = windowMs;
    m_maxEvents = maxEvents;
    m_next = 0;
    m_ring.assign(maxEvents, 0);
    m_stamped.assign(maxEvents, false);
}

void ERateLimiter::Disarm()
{
    EmProto_EAutoLock guard(m_lock);
    m_armed = false;
    m_ring.clear();
    m_stamped.clear();
    m_next = 0;
}

bool ERateLimiter::Check(uint32_t& waitMs)
{
    EmProto_EAutoLock guard(m_lock);
    if (!m_armed || m_ring.empty()) {
        return true;
    }
    const uint32_t now = static_cast<uint32_t>(EGetTickCount());
    if (m_stamped[m_next]) {
        const uint32_t elapsed = now - m_ring[m_next];
        if (elapsed < m_windowMs) {
            waitMs = m_windowMs - elapsed;
            return false;
        }
    }
    m_ring[m_next] = now;
    m_stamped[m_next] = true;
    m_next = (m_next + 1) % m_maxEvents;
    return true;
}

bool ERateLimiter::IsArmed()
{
    EmProto_EAutoLock guard(m_lock);
    return m_armed;
}
