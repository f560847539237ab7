// EIsisDatabaseTimers: the timers of one level's database; each posts the
// database's event 8 with its kind when it ends. The database implements
// them; the test harness replaces them.
//
// Threads: those of the database.
#pragma once

#include <cstdint>

class EEventData;
class EEventIsValidObject;

class EIsisDatabaseTimers {
public:
    virtual void StartTimer(EEventIsValidObject*& handle, uint32_t kind, int ms, EEventData* data,
                            int32_t priority) = 0;
    virtual void CancelTimer(EEventIsValidObject*& handle) = 0;

protected:
    ~EIsisDatabaseTimers() = default;
};
