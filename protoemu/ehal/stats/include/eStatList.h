// Statistics lists. A list, named by an EmProto_EStatId, holds numbered
// statistics of six value types: ids 0..113 (the global statistic ids and
// every per-object table) in slots indexed by id, higher ids in a map. The
// slots lie in pages of eight ids, a page made when a write first reaches
// one of its ids and kept, in place, until the list goes: each protocol's
// global list uses one short run of the 114 (a port holds seventeen such
// lists), and a slot of a page not made reads as a slot never used.
// Engines count into lists from their own threads while the port copies,
// selects and archives them; a shared list serialises every locked
// operation on its own lock (not re-entrant: no locked operation calls
// another). A count (IncrementStat, IncrementStats, DecrementStat) of a
// slot in use takes no lock: its value is an atomic add, and every other
// reading or writing of a slot's value and use mark is atomic too, so a
// locked reader sees each count whole, before or after it. A count of an
// id without a slot in use (one it makes), of an overflow id or of a
// scratch id goes through the lock.
//
// Lock order: when an operation touches two lists, the lock of the list
// being written before the other's.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ePortable.h"
#include "eStatId.h"

class EmProto_EArchive;

enum EmProto_EStatType : uint32_t {
    kStatInteger = 0,
    kStatHexInteger = 1,
    kStatRate = 2,
    kStatEnumerated = 3,
    kStatBoolean = 4,
    kStatText = 5,
};

// Number of global statistic ids of a port (and of fixed slots of a list).
inline constexpr int kGlobalStatCount = 114;

// One row of a statistic-name table.
struct EmProto_EStatDefinition {
    int32_t id;
    const char* name;
    int32_t type;
};

class EmProto_EStat {
public:
    using ValueNames = std::map<int32_t, std::string>;

    EmProto_EStat() = default;
    EmProto_EStat(const EmProto_EStat& other) { *this = other; }
    EmProto_EStat& operator=(const EmProto_EStat& other);

    // Frees the value names when leaving type 3 and the text when leaving 5.
    void SetType(uint32_t type);
    // Takes other's type, name (when not empty) and value; a rate is taken
    // as its value of the moment. inUse is not touched.
    void AssignFrom(const EmProto_EStat& other);
    // The integer reading: the value for types 0 and 1, the rate otherwise.
    int32_t GetValue() const;
    void SetEnumValue(int32_t key);
    std::string GetEnumText() const;
    std::string ToString() const;
    bool operator==(const EmProto_EStat& other) const;

    void SerializeOut(EmProto_EArchive& ar, bool withName) const;
    void SerializeIn(EmProto_EArchive& ar, bool withName);

    // Releases value names and text and returns to a free type-0 slot; the
    // name, boolean and start tick stay.
    void ResetSlot();
    int32_t Rate() const;

    uint8_t inUse = 0;
    std::string name;
    uint32_t type = kStatInteger;
    int32_t enumKey = 0;
    std::unique_ptr<ValueNames> valueNames;
    int32_t value = 0;
    int32_t startTick = 0;
    uint8_t boolValue = 0;
    std::unique_ptr<std::string> text;
};

class EmProto_EStatList {
public:
    static constexpr int kVersion = 1;

    // Shared, with its own lock.
    EmProto_EStatList();
    explicit EmProto_EStatList(const EmProto_EStatId& id);
    // A lock only when shared.
    explicit EmProto_EStatList(bool shared);
    // Always shared with a lock of its own, whatever the source.
    EmProto_EStatList(const EmProto_EStatList& other);
    EmProto_EStatList& operator=(const EmProto_EStatList& other);
    ~EmProto_EStatList();

    const EmProto_EStatId& GetId() const { return m_id; }
    void SetId(const EmProto_EStatId& id) { m_id = id; }
    bool GetNamesIncluded() const { return m_namesIncluded; }
    void SetNamesIncluded(bool included) { m_namesIncluded = included; }
    bool IsShared() const { return m_shared; }

    void Clear();
    void UpdateStat(const EmProto_EStatDefinition& definition);
    void UpdateEnumStat(int32_t id, const std::string& name, const EmProto_EStat::ValueNames& names);
    void IncrementStat(int32_t id, int32_t n = 1)
    {
        if (!CountInPlace(id, n)) CountLocked(id, n);
    }
    // Both statistics by `n` (the two counts of one received PDU, say),
    // each a count of its own.
    void IncrementStats(int32_t first, int32_t second, int32_t n = 1)
    {
        IncrementStat(first, n);
        IncrementStat(second, n);
    }
    void DecrementStat(int32_t id, int32_t n = 1) { IncrementStat(id, static_cast<int32_t>(0u - static_cast<uint32_t>(n))); }
    void SetStat(int32_t id, int32_t v);
    void SetBoolStat(int32_t id);
    void ToggleBoolStat(int32_t id);
    void ResetStat(int32_t id);
    void SetStringStat(int32_t id, const std::string& text);
    void SetStatName(int32_t id, const std::string& name);
    int32_t GetStat(int32_t id);
    int32_t GetStat(int32_t id, bool& found);
    bool GetBoolStat(int32_t id);
    bool GetStringStat(int32_t id, std::string& text);
    std::string GetStatName(int32_t id);
    std::string GetStatText(int32_t id);
    std::string GetStatEnumText(int32_t id);
    uint32_t GetStatCount();
    void GetStatIds(std::vector<int32_t>& ids);
    void RemoveStat(int32_t id);

    // This list takes the source's id and just the listed statistics of it.
    void CopySelectedStats(const EmProto_EStatList& source, const std::vector<int32_t>& ids);
    void MergeStats(const EmProto_EStatList& source);
    bool operator==(const EmProto_EStatList& other) const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    // An unshared list (one thread's own) takes no lock.
    void LockList() const EM_NO_THREAD_SAFETY_ANALYSIS
    {
        if (m_shared) m_lock->Lock();
    }
    void UnlockList() const EM_NO_THREAD_SAFETY_ANALYSIS
    {
        if (m_shared) m_lock->Unlock();
    }
    // Called locked. Writing access creates; a negative id answers scratch.
    EmProto_EStat& AccessStat(int32_t id);
    const EmProto_EStat* FindStat(int32_t id) const;
    EmProto_EStat* FindStat(int32_t id);
    void ClearLocked();
    void AssignLocked(const EmProto_EStatList& other);
    static constexpr int32_t kPageSize = 8;
    static constexpr int32_t kPageCount = (kGlobalStatCount + kPageSize - 1) / kPageSize;
    // The slot of a fixed id whose page is made, else null.
    const EmProto_EStat* Slot(int32_t id) const
    {
        const auto i = static_cast<uint32_t>(id);
        if (i >= static_cast<uint32_t>(kGlobalStatCount)) return nullptr;
        const EmProto_EStat* page = m_pages[i / kPageSize].load(std::memory_order_acquire);
        return page != nullptr ? &page[i % kPageSize] : nullptr;
    }
    EmProto_EStat* Slot(int32_t id) { return const_cast<EmProto_EStat*>(std::as_const(*this).Slot(id)); }
    // The slot of a fixed id, its page made. Called locked.
    EmProto_EStat& GrowToSlot(int32_t id);
    // `n` added to the value of a slot in use, without the lock (wrapping,
    // as the value's unsigned sum does); false for an id without one.
    bool CountInPlace(int32_t id, int32_t n)
    {
        EmProto_EStat* s = Slot(id);
        if (s == nullptr || std::atomic_ref<uint8_t>(s->inUse).load(std::memory_order_acquire) == 0) return false;
        std::atomic_ref<int32_t>(s->value).fetch_add(n, std::memory_order_relaxed);
        return true;
    }
    // The count of an id without a slot in use, under the lock.
    void CountLocked(int32_t id, int32_t n);

    EmProto_EStatId m_id;
    bool m_namesIncluded = false;
    std::unique_ptr<EmProto_ELock> m_lock;
    bool m_shared = true;
    uint32_t m_count = 0;                 // guarded by m_lock: slots in use plus overflow entries
    // Pages of kPageSize fixed ids, made under m_lock and read without it
    // by the counts; owned, freed with the list.
    std::array<std::atomic<EmProto_EStat*>, kPageCount> m_pages{};
    std::map<int32_t, EmProto_EStat> m_overflow;  // guarded by m_lock
    EmProto_EStat m_scratch;                      // target of writes to negative ids
};

// A holder's collection of lists.
using EmProto_EStatLists = std::list<EmProto_EStatList>;

EmProto_EStatList* FindStatList(EmProto_EStatLists& lists, const EmProto_EStatId& id);
// The first list matching the given one's name, unchanged; else a copy of
// the given list appended.
EmProto_EStatList& AddStatList(EmProto_EStatLists& lists, const EmProto_EStatList& list);
void RemoveStatList(EmProto_EStatLists& lists, const EmProto_EStatId& id);
void CollectStatSubsets(const EmProto_EStatLists& lists, const std::vector<EmProto_EStatIdCouple>& couples,
                        EmProto_EStatLists& out);
