// A sliding-window rate limiter: at most maxEvents checks pass in any
// window of windowMs milliseconds of the clock seam. The transmitters of
// the in-process engines consult one each before sending.
#pragma once

#include <cstdint>
#include <vector>

#include "ePortable.h"

class ERateLimiter {
public:
    ERateLimiter() = default;
    ERateLimiter(const ERateLimiter&) = delete;
    ERateLimiter& operator=(const ERateLimiter&) = delete;

    // Configures; arms unless already armed. A zero value disarms. Answers
    // the armed flag afterwards.
    bool Arm(uint32_t windowMs, uint32_t maxEvents);
    // Both values non-zero: stores them and starts an empty ring without
    // touching the armed flag; a zero value disarms.
    void Configure(uint32_t windowMs, uint32_t maxEvents);
    void Disarm();
    // True when not armed or when the oldest of the last maxEvents passes is
    // at least windowMs old; else false with the wait until it will be.
    bool Check(uint32_t& waitMs);
    bool IsArmed();

private:
    EmProto_ELock m_lock;               // guards every field below
    bool m_armed = false;
    uint32_t m_maxEvents = 0;
    uint32_t m_windowMs = 0;
    // One slot per allowed pass; a slot without a stamp is older than any window.
    std::vector<uint32_t> m_ring;
    std::vector<bool> m_stamped;
    uint32_t m_next = 0;                // slot of the oldest stamp
};
