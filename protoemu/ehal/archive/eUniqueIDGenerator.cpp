#include "eUniqueIDGenerator.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

#include "eArchive.h"
#include "eArchiveCounts.h"
#include "eUniqueIDMap.h"

namespace {
constexpr uint32_t kMaxID = 0xFFFFFFFFu;
}

EmProto_EUniqueIDGenerator& EmProto_EUniqueIDGenerator::operator=(const EmProto_EUniqueIDGenerator& other)
{
    if (this != &other) {
        std::map<uint32_t, uint32_t> copy(other.m_free);
        m_free.swap(copy);
        m_lastId = other.m_lastId;
    }
    return *this;
}

void EmProto_EUniqueIDGenerator::Reset()
{
    // Maps and attributes are cleared far more often than they are used: a
    // generator still in its first state keeps its one free-range node.
    if (m_lastId == 0 && m_free.size() == 1 && m_free.begin()->first == 1u && m_free.begin()->second == kMaxID) {
        return;
    }
    m_free.clear();
    m_free.emplace(1u, kMaxID);
    m_lastId = 0;
}

void EmProto_EUniqueIDGenerator::Swap(EmProto_EUniqueIDGenerator& other)
{
    m_free.swap(other.m_free);
    std::swap(m_lastId, other.m_lastId);
}

uint32_t EmProto_EUniqueIDGenerator::AllocateID()
{
    const uint32_t candidate = m_lastId == kMaxID ? 1u : m_lastId + 1u;
    m_lastId = 0;
    if (m_free.empty()) {
        return 0;
    }
    // The intervals are disjoint and sorted, so their last IDs rise too: the
    // first interval whose last ID reaches the candidate is either the one
    // starting at or below it (when it reaches that far) or the next one.
    auto it = m_free.upper_bound(candidate);
    if (it != m_free.begin()) {
        auto prev = std::prev(it);
        if (prev->second >= candidate) {
            it = prev;
        }
    }
    if (it == m_free.end()) {
        it = m_free.begin();  // nothing free above: wrap to the lowest free ID
    }
    // At or above the candidate, or after a wrap: the interval's first ID;
    // strictly inside the interval: the candidate itself.
    const uint32_t id = (it->first < candidate && it->second >= candidate) ? candidate : it->first;
    if (id == it->first) {
        const uint32_t last = it->second;
        m_free.erase(it);
        if (last != id) {
            m_free.emplace(id + 1u, last);
        }
    } else {
        const uint32_t last = it->second;
        it->second = id - 1u;
        if (last != id) {
            m_free.emplace(id + 1u, last);
        }
    }
    m_lastId = id;
    return id;
}

bool EmProto_EUniqueIDGenerator::ReserveID(uint32_t id)
{
    if (id == 0) {
        return false;
    }
    auto it = m_free.upper_bound(id);
    if (it == m_free.begin()) {
        return false;
    }
    --it;
    if (it->second < id) {
        return false;
    }
    const uint32_t first = it->first;
    const uint32_t last = it->second;
    if (first == id) {
        m_free.erase(it);
        if (last != id) {
            m_free.emplace(id + 1u, last);
        }
    } else {
        it->second = id - 1u;
        if (last != id) {
            m_free.emplace(id + 1u, last);
        }
    }
    m_lastId = id;
    return true;
}

void EmProto_EUniqueIDGenerator::ReleaseID(uint32_t id)
{
    if (id == 0) {
        return;
    }
    // The first interval whose last ID is at least id - 1.
    auto it = m_free.upper_bound(id - 1u);
    if (it != m_free.begin()) {
        auto prev = std::prev(it);
        if (prev->second >= id - 1u) {
            it = prev;
        }
    }
    if (it == m_free.end()) {
        m_free.emplace(id, id);
        return;
    }
    if (it->second != kMaxID && id == it->second + 1u) {
        it->second = id;
        auto next = std::next(it);
        if (id != kMaxID && next != m_free.end() && next->first == id + 1u) {
            it->second = next->second;
            m_free.erase(next);
        }
        return;
    }
    if (id != kMaxID && id + 1u == it->first) {
        const uint32_t last = it->second;
        m_free.erase(it);
        m_free.emplace(id, last);
        return;
    }
    if (id >= it->first) {
        return;  // already free
    }
    m_free.emplace(id, id);
}

bool EmProto_EUniqueIDGenerator::IsFree(uint32_t id) const
{
    auto it = m_free.upper_bound(id);
    if (it == m_free.begin()) {
        return false;
    }
    --it;
    return id >= it->first && id <= it->second;
}

std::vector<EmProto_EUniqueIDGenerator::Interval> EmProto_EUniqueIDGenerator::GetIntervals() const
{
    std::vector<Interval> out;
    out.reserve(m_free.size());
    for (const auto& [first, last] : m_free) {
        out.emplace_back(first, last);
    }
    return out;
}

void EmProto_EUniqueIDGenerator::Rebuild(const std::vector<uint32_t>& usedIds, uint32_t lastId)
{
    std::vector<uint32_t> used(usedIds);
    std::sort(used.begin(), used.end());
    m_free.clear();
    uint64_t next = 1;  // lowest ID not yet placed
    for (uint32_t id : used) {
        if (id == 0 || id < next) {
            continue;
        }
        if (id > next) {
            m_free.emplace(static_cast<uint32_t>(next), id - 1u);
        }
        next = static_cast<uint64_t>(id) + 1;
    }
    if (next <= kMaxID) {
        m_free.emplace(static_cast<uint32_t>(next), kMaxID);
    }
    m_lastId = lastId;
}

void EmProto_EUniqueIDGenerator::AddInterval(uint32_t first, uint32_t last)
{
    // Merges into the sorted set, joining overlapping and touching intervals.
    auto it = m_free.upper_bound(first);
    if (it != m_free.begin()) {
        auto prev = std::prev(it);
        if (prev->second == kMaxID || prev->second + 1u >= first) {
            first = prev->first;
            last = std::max(last, prev->second);
            it = m_free.erase(prev);
        }
    }
    while (it != m_free.end() && (last == kMaxID || it->first <= last + 1u)) {
        last = std::max(last, it->second);
        it = m_free.erase(it);
    }
    m_free.emplace(first, last);
}

void EmProto_EUniqueIDGenerator::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_lastId;
    for (const auto& [first, last] : m_free) {
        ar << first << last;
    }
    // No free ID (what a list of intervals all written backwards reads as):
    // an empty list would read as a fresh one, so one interval that the
    // reader drops stands for none, and the state reads back as it was.
    if (m_free.empty()) ar << 1u << 0u;
    ar << 0u;
}

void EmProto_EUniqueIDGenerator::SerializeIn(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    if (version != kVersion) {
        EMPROTO_SERIALIZE_ERROR("EmProto_EUniqueIDGenerator::SerializeIn");
    }
    m_lastId = ar.GetUnsigned();
    m_free.clear();
    bool any = false;
    // The list ends at a first ID of 0 (no interval can start there); a
    // truncated archive reads 0 at its end, so the loop is bounded by it.
    for (uint32_t first = ar.GetUnsigned(); first != 0; first = ar.GetUnsigned()) {
        const uint32_t last = ar.GetUnsigned();
        any = true;
        // The free set must stay sorted and disjoint, or one ID could be
        // handed out twice: an interval written backwards is dropped, and
        // unordered or overlapping ones are merged into place. A list we
        // wrote ourselves is already in this shape and reads unchanged.
        if (first <= last) {
            AddInterval(first, last);
        }
    }
    if (!any) {
        m_free.emplace(1u, kMaxID);
    }
}

// ---------------------------------------------------------------------------
// EmProto_EUniqueIDMapImplBase

std::size_t EmProto_EUniqueIDMapImplBase::LowerBound(uint32_t id) const
{
    // New IDs rise: the last entry is the usual answer.
    if (m_index.empty() || m_index.back().first < id) {
        return m_index.size();
    }
    const auto at = std::lower_bound(m_index.begin(), m_index.end(), id,
                                     [](const Entry& entry, uint32_t key) { return entry.first < key; });
    return static_cast<std::size_t>(at - m_index.begin());
}

std::size_t EmProto_EUniqueIDMapImplBase::After(uint32_t id) const
{
    return id == 0xFFFFFFFFu ? m_index.size() : m_index.LiveFrom(LowerBound(id + 1));
}

std::size_t EmProto_EUniqueIDMapImplBase::FindOffset(uint32_t id) const
{
    const std::size_t at = LowerBound(id);
    return at < m_index.size() && m_index[at].first == id && !m_index.IsErasedAt(at) ? at : Iterator::kEnd;
}

EmProto_EUniqueIDMapImplBase::Iterator EmProto_EUniqueIDMapImplBase::Enter(uint32_t id, void* item)
{
    std::size_t at = LowerBound(id);
    // An entry that goes in among erased ones would move the distances of
    // the runs it lands beside: the array is closed up first (the insertion
    // moves the entries above anyway). Appending keeps them right.
    if (at < m_index.size() && m_index.erased != 0) {
        m_index.Close();
        m_index.Changed();
        at = LowerBound(id);
    }
    // The item is still the caller's until it is entered: a failed growth
    // of the index destroys it, as a refused ID does.
    try {
        m_index.insert(m_index.begin() + static_cast<std::ptrdiff_t>(at), Entry(id, item));
        m_index.Changed();
    } catch (...) {
        m_generator.ReleaseID(id);
        DeleteItem(item);
        throw;
    }
    return Iterator(&m_index, at);
}

EmProto_EUniqueIDMapImplBase::Iterator EmProto_EUniqueIDMapImplBase::Insert(void* item)
{
    const uint32_t id = m_generator.AllocateID();
    if (id == 0 || FindOffset(id) != Iterator::kEnd) {
        DeleteItem(item);
        return End();
    }
    SetItemParent(item);
    SetItemID(item, id);
    return Enter(id, item);
}

EmProto_EUniqueIDMapImplBase::Iterator EmProto_EUniqueIDMapImplBase::InsertWithID(uint32_t id, void* item)
{
    if (!m_generator.ReserveID(id) || FindOffset(id) != Iterator::kEnd) {
        DeleteItem(item);
        return End();
    }
    SetItemParent(item);
    SetItemID(item, id);
    return Enter(id, item);
}

bool EmProto_EUniqueIDMapImplBase::Erase(Iterator it)
{
    const std::size_t at = it.Offset();
    if (at >= m_index.size()) {
        return false;
    }
    const uint32_t id = m_index[at].first;
    void* item = m_index[at].second;
    // While the item is destroyed its entry is there, holding no item.
    if (item) {
        m_index[at].second = nullptr;
        m_generator.ReleaseID(GetItemID(item));
        DeleteItem(item);
    }
    // Found again should the item's destructor have changed the index.
    std::size_t now = at;
    if (now >= m_index.size() || m_index[now].first != id) {
        now = FindOffset(id);
    }
    if (now < m_index.size() && m_index[now].second == nullptr) {
        m_index.Erase(now);
        m_index.Changed();
    }
    return true;
}

void EmProto_EUniqueIDMapImplBase::Clear()
{
    for (auto& entry : m_index) {
        if (Index::IsErased(entry)) continue;
        void* item = entry.second;
        entry.second = nullptr;
        DeleteItem(item);
    }
    m_index.clear();
    m_index.Changed();
    m_generator.Reset();
}

void EmProto_EUniqueIDMapImplBase::Assign(const EmProto_EUniqueIDMapImplBase& other)
{
    if (&other == this) {
        return;
    }
    m_generator = other.m_generator;
    for (auto& entry : m_index) {
        if (Index::IsErased(entry)) continue;
        void* item = entry.second;
        entry.second = nullptr;
        DeleteItem(item);
    }
    // Emptied first: a copy of the index that runs out of memory leaves no
    // entry behind that names a deleted item or one of the other's.
    m_index.clear();
    m_index.Changed();
    m_index = other.m_index;  // same IDs, still naming the other's items (its live entries only)
    CloneItems();
}

void EmProto_EUniqueIDMapImplBase::CloneItems()
{
    if (m_index.erased != 0) {
        m_index.Close();
        m_index.Changed();
    }
    for (auto it = m_index.begin(); it != m_index.end(); ++it) {
        const void* source = it->second;
        it->second = nullptr;
        try {
            it->second = CloneItem(source);
        } catch (...) {
            // The entries from here on still name the other map's items:
            // they go, and their IDs are free again.
            for (auto rest = it; rest != m_index.end(); ++rest) {
                m_generator.ReleaseID(rest->first);
            }
            m_index.erase(it, m_index.end());
            m_index.Changed();
            throw;
        }
        SetItemParent(it->second);
    }
}

void EmProto_EUniqueIDMapImplBase::Swap(EmProto_EUniqueIDMapImplBase& other)
{
    m_index.swap(other.m_index);
    m_index.Changed();
    other.m_index.Changed();
    m_generator.Swap(other.m_generator);
    ReparentAll();
    other.ReparentAll();
}

void EmProto_EUniqueIDMapImplBase::ReparentAll()
{
    for (auto& entry : m_index) {
        if (Index::IsErased(entry)) continue;
        SetItemParent(entry.second);
    }
}

void EmProto_EUniqueIDMapImplBase::SetIDGenerator(const EmProto_EUniqueIDGenerator& generator)
{
    m_generator = generator;
    ReconcileGenerator();
}

void EmProto_EUniqueIDMapImplBase::ReconcileGenerator()
{
    bool clash = false;
    for (const auto& entry : m_index) {
        if (!Index::IsErased(entry) && m_generator.IsFree(entry.first)) {
            clash = true;
            break;
        }
    }
    if (!clash) {
        return;
    }
    std::vector<uint32_t> used;
    used.reserve(m_index.Live());
    for (const auto& entry : m_index) {
        if (Index::IsErased(entry)) continue;
        used.push_back(entry.first);
    }
    m_generator.Rebuild(used, m_generator.GetLastID());
}

void EmProto_EUniqueIDMapImplBase::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << Size();
    for (const auto& entry : m_index) {
        if (Index::IsErased(entry)) continue;
        ar << GetItemID(entry.second);
        WriteItem(entry.second, ar);
    }
    m_generator.SerializeOut(ar);
}

void EmProto_EUniqueIDMapImplBase::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EmProto_EUniqueIDMap<MapItem, ParentPType>::SerializeIn";
    Clear();
    const uint32_t version = ar.GetUnsigned();
    if (version != kVersion) {
        char text[32];
        std::snprintf(text, sizeof text, "Version = %x", version);
        EMPROTO_SERIALIZE_ERROR_TEXT(kFn, text);
    }
    const unsigned count = EmProto_GetSignedCount(ar, kFn);
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t id = ar.GetUnsigned();
        void* item = ReadItem(ar);
        // An item under ID 0 or an ID already taken is dropped.
        InsertWithID(id, item);
    }
    m_generator.SerializeIn(ar);
    // The archived generator must not hand out an ID that an item holds.
    ReconcileGenerator();
}
