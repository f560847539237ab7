#include "eTimer.h"

#include "ePortable.h"

EmProto_ETimer::EmProto_ETimer(int seconds)
{
    Arm(seconds, true);
}

EmProto_ETimer::EmProto_ETimer(const EmProto_ETimer& other)
{
    other.Lock();
    m_duration = other.m_duration;
    m_expiry = other.m_expiry;
    other.Unlock();
}

EmProto_ETimer& EmProto_ETimer::operator=(const EmProto_ETimer& other)
{
    if (this != &other) {
        Assign(other);
    }
    return *this;
}

void EmProto_ETimer::Assign(const EmProto_ETimer& other)
{
    if (this == &other) {
        return;
    }
    Lock();
    other.Lock();
    m_duration = other.m_duration;
    m_expiry = other.m_expiry;
    other.Unlock();
    Unlock();
}

void EmProto_ETimer::Arm(int value, bool inSeconds)
{
    Lock();
    // Formed wide: a large count of seconds must not overflow into undefined
    // behaviour; the 32-bit duration keeps its low bits.
    m_duration = static_cast<int32_t>(inSeconds ? static_cast<int64_t>(value) * 1000 : value);
    m_expiry = static_cast<int32_t>(static_cast<uint32_t>(EGetTickCount()) +
                                    static_cast<uint32_t>(m_duration));
    Unlock();
}

void EmProto_ETimer::Restart()
{
    Lock();
    m_expiry = static_cast<int32_t>(static_cast<uint32_t>(EGetTickCount()) +
                                    static_cast<uint32_t>(m_duration));
    Unlock();
}

bool EmProto_ETimer::IsExpired() const
{
    Lock();
    const bool expired = m_duration != 0 && ETickDiff(m_expiry, EGetTickCount()) <= 0;
    Unlock();
    return expired;
}

int32_t EmProto_ETimer::GetExpiry() const
{
    Lock();
    const int32_t v = m_expiry;
    Unlock();
    return v;
}

int32_t EmProto_ETimer::GetDuration() const
{
    Lock();
    const int32_t v = m_duration;
    Unlock();
    return v;
}

int32_t EmProto_ETimer::GetElapsed() const
{
    Lock();
    const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(m_duration) -
                                           static_cast<uint32_t>(ETickDiff(m_expiry, EGetTickCount())));
    Unlock();
    return v;
}
