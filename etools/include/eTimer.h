// EmProto_ETimer: a millisecond deadline over EGetTickCount. Its Lock and
// Unlock hooks are empty here; a timer shared between threads is a derived
// class that fills them (EmProto_ELockedTimer), since every operation
// brackets its access with them.
#pragma once

#include <cstdint>

class EmProto_ETimer {
public:
    // Armed for `seconds` (0: not armed).
    explicit EmProto_ETimer(int seconds = 0);
    EmProto_ETimer(const EmProto_ETimer& other);
    EmProto_ETimer& operator=(const EmProto_ETimer& other);
    virtual ~EmProto_ETimer() = default;

    virtual void Lock() const {}
    virtual void Unlock() const {}

    // Locks this timer, then the other.
    void Assign(const EmProto_ETimer& other);
    // Duration := value seconds (inSeconds) or milliseconds; expiry := now +
    // duration. A duration of 0 disarms the timer.
    void Arm(int value, bool inSeconds = true);
    void Restart();
    // Armed and the expiry reached; the comparison is by the sign of the
    // 32-bit difference, so it holds across the tick's wrap.
    bool IsExpired() const;
    int32_t GetExpiry() const;
    int32_t GetDuration() const;
    // Milliseconds since arming or restarting; keeps growing after expiry.
    int32_t GetElapsed() const;

protected:
    int32_t m_duration = 0;  // ms; 0 means not armed
    int32_t m_expiry = 0;    // tick of EGetTickCount
};
