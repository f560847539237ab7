// A flag one thread raises and others wait for by polling. The port server
// keeps two: one is raised when it shuts its protocol server down and
// cleared when the server starts again.
#pragma once

#include <cstdint>
#include "ePortable.h"

class EmProto_EPolledEvent {
public:
    EmProto_EPolledEvent() { Reset(); }
    EmProto_EPolledEvent(const EmProto_EPolledEvent&) = delete;
    EmProto_EPolledEvent& operator=(const EmProto_EPolledEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;

    // Returns once the flag is seen set; checks before the first sleep, then
    // sleeps `intervalMs` between checks. Holds no lock while sleeping, so a
    // flag set and cleared within one interval can be missed.
    void Wait(uint32_t intervalMs) const;

    // Returns when all of the events are set at one check (waitAll) or at
    // least one is (wait-any); sleeps `intervalMs` between checks. With no
    // events (count 0, negative, or a null array) it returns at once.
    static void WaitForEvents(const EmProto_EPolledEvent* const* events, int count, bool waitAll,
                              uint32_t intervalMs);

private:
    mutable EmProto_ELock m_lock;  // guards m_signalled only
    bool m_signalled = false;
};
