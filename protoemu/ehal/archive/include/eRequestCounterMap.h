// ERequestCounterMap: outstanding requests counted per 32-bit key and per ID
// path. Several protocol threads of one protocol share one instance.
#pragma once

#include <cstdint>
#include <map>
#include "ePortable.h"

#include "eComponentId.h"

class ERequestCounterMap {
public:
    using PathCounters = std::map<EmProto_EComponentId, int32_t>;
    using KeyMap = std::map<uint32_t, PathCounters>;

    // Results of ReleaseCount.
    enum Result : int {
        kDecremented = 1,   // the counter is still above zero
        kPathRemoved = 2,   // reached zero; other paths remain under the key
        kKeyRemoved = 3,    // reached zero and the key had no other path
        kNoKey = 4,
        kNoPath = 5,
    };

    ERequestCounterMap() = default;
    ERequestCounterMap(const ERequestCounterMap&) = delete;
    ERequestCounterMap& operator=(const ERequestCounterMap&) = delete;
    ~ERequestCounterMap() = default;

    // Adds n to the counter of (key, path), creating it with n when missing.
    bool AddCount(uint32_t key, const EmProto_EComponentId& path, int32_t n);
    int ReleaseCount(uint32_t key, const EmProto_EComponentId& path);
    bool RemoveKey(uint32_t key);

    // Takes no lock: callers hold it or own the map alone.
    bool Find(uint32_t key, const EmProto_EComponentId& path, KeyMap::iterator& keyPos,
              PathCounters::iterator& pathPos);
    // The counter of (key, path), 0 when absent (no lock; for inspection).
    int32_t GetCount(uint32_t key, const EmProto_EComponentId& path);

private:
    EmProto_ELock m_lock;  // guards m_counters in AddCount, ReleaseCount and RemoveKey
    KeyMap m_counters;
};
