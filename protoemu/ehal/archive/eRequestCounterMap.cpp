#include "eRequestCounterMap.h"

bool ERequestCounterMap::Find(uint32_t key, const EmProto_EComponentId& path, KeyMap::iterator& keyPos,
                              PathCounters::iterator& pathPos)
{
    keyPos = m_counters.find(key);
    if (keyPos == m_counters.end()) return false;
    pathPos = keyPos->second.find(path);
    return pathPos != keyPos->second.end();
}

int32_t ERequestCounterMap::GetCount(uint32_t key, const EmProto_EComponentId& path)
{
    KeyMap::iterator keyPos;
    PathCounters::iterator pathPos;
    return Find(key, path, keyPos, pathPos) ? pathPos->second : 0;
}

bool ERequestCounterMap::AddCount(uint32_t key, const EmProto_EComponentId& path, int32_t n)
{
    EmProto_EAutoLock guard(m_lock);
    KeyMap::iterator keyPos;
    PathCounters::iterator pathPos;
    if (Find(key, path, keyPos, pathPos)) {
        pathPos->second += n;
    } else {
        m_counters[key][path] = n;
    }
    return true;
}

int ERequestCounterMap::ReleaseCount(uint32_t key, const EmProto_EComponentId& path)
{
    EmProto_EAutoLock guard(m_lock);
    auto keyPos = m_counters.find(key);
    if (keyPos == m_counters.end()) return kNoKey;
    auto pathPos = keyPos->second.find(path);
    if (pathPos == keyPos->second.end()) return kNoPath;
    if (--pathPos->second != 0) return kDecremented;
    keyPos->second.erase(pathPos);
    if (!keyPos->second.empty()) return kPathRemoved;
    m_counters.erase(keyPos);
    return kKeyRemoved;
}

bool ERequestCounterMap::RemoveKey(uint32_t key)
{
    EmProto_EAutoLock guard(m_lock);
    return m_counters.erase(key) != 0;
}
