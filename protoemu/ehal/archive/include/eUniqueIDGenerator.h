// EmProto_EUniqueIDGenerator: the allocator of the local IDs of a unique-ID
// map. IDs run from 1 to 0xFFFFFFFF; 0 means "no ID" to every caller. The
// free IDs are kept as sorted, disjoint, non-touching intervals together
// with the ID handed out last, so that IDs rise without reuse until the
// search wraps.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class EmProto_EArchive;

class EmProto_EUniqueIDGenerator {
public:
    struct Interval {
        Interval() = default;
        Interval(uint32_t f, uint32_t l) : first(f), last(l) {}
        bool operator==(const Interval& other) const = default;
        uint32_t first = 1;
        uint32_t last = 0xFFFFFFFFu;
    };

    static constexpr uint32_t kVersion = 0x1101001;

    EmProto_EUniqueIDGenerator() { Reset(); }
    EmProto_EUniqueIDGenerator(const EmProto_EUniqueIDGenerator& other) = default;
    EmProto_EUniqueIDGenerator& operator=(const EmProto_EUniqueIDGenerator& other);
    ~EmProto_EUniqueIDGenerator() = default;

    // One free interval [1, 0xFFFFFFFF], last ID 0.
    void Reset();
    // The lowest free ID above the last one given, else the lowest free ID;
    // 0 when every ID is in use.
    uint32_t AllocateID();
    // Takes a caller-chosen ID when it is free; false when in use or 0.
    bool ReserveID(uint32_t id);
    // Gives an ID back; 0 and IDs already free are ignored.
    void ReleaseID(uint32_t id);

    bool IsFree(uint32_t id) const;
    uint32_t GetLastID() const { return m_lastId; }
    std::vector<Interval> GetIntervals() const;
    void Swap(EmProto_EUniqueIDGenerator& other);

    // Makes the free set exactly "every ID but the given ones" and keeps
    // `lastId` as the starting point of the next search.
    void Rebuild(const std::vector<uint32_t>& usedIds, uint32_t lastId);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    void AddInterval(uint32_t first, uint32_t last);

    // Free intervals keyed by their first ID, value their last ID (both
    // included). Sorted, disjoint, never touching, never holding 0.
    std::map<uint32_t, uint32_t> m_free;
    uint32_t m_lastId = 0;  // last ID handed out or reserved; 0 after Reset
};
