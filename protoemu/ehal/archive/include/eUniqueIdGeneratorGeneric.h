// EUniqueIDGeneratorGeneric: hands out 32-bit IDs from (base, max] and takes
// them back, keeping the free IDs as ascending disjoint intervals. IDs are
// given in rising order from the last one handed out and wrap to the lowest
// free ID after max, so a released ID is not reused at once.
#pragma once

#include <cstdint>
#include <list>
#include <utility>

class EmProto_EArchive;

class EUniqueIDGeneratorGeneric {
public:
    using Interval = std::pair<uint32_t, uint32_t>;  // first, last (inclusive)

    static constexpr int kVersion = 1;

    EUniqueIDGeneratorGeneric() { Reset(); }
    EUniqueIDGeneratorGeneric(uint32_t base, uint32_t max) : m_base(base), m_max(max) { Reset(); }
    EUniqueIDGeneratorGeneric(const EUniqueIDGeneratorGeneric& other) = default;
    EUniqueIDGeneratorGeneric& operator=(const EUniqueIDGeneratorGeneric& other);
    ~EUniqueIDGeneratorGeneric() = default;

    void Reset();
    // A new ID, or base when none is free.
    uint32_t GetNextID();
    // Takes `id` out of the free list; false when it was not free.
    bool ReserveID(uint32_t id);
    // Gives `id` back. Base is ignored; nothing else is refused.
    void ReleaseID(uint32_t id);

    uint32_t GetBase() const { return m_base; }
    uint32_t GetMax() const { return m_max; }
    uint32_t GetLast() const { return m_last; }
    const std::list<Interval>& GetFreeIntervals() const { return m_free; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_base = 0;          // below the range; never handed out
    uint32_t m_max = 0xFFFFFFFF;  // highest ID of the range
    std::list<Interval> m_free;   // ascending, disjoint
    uint32_t m_last = 0;          // handed out or reserved most recently
};

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EUniqueIDGeneratorGeneric& generator);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EUniqueIDGeneratorGeneric& generator);
