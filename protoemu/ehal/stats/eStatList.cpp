/*
 * Keeps numbered statistics with a type, a name and a value, and moves them to and from archives.
 * A list holds global ids in pages of slots and larger ids in a map; AccessStat creates an entry
 * on demand, while FindStat only looks. Counts may add to a slot without the list's lock, so pages
 * stay in place until the list is destroyed, and a slot's value and use mark are atomic. A
 * statistic is normally defined first and set afterwards. The free functions at the end choose
 * whole lists by name.
 */
#include "eStatList.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sstream>

#include "eArchive.h"

namespace {

// Holds a list's lock (when it has one) for a scope, so that an archive
// error thrown while reading leaves the list unlocked.
class ListGuard {
public:
    // With shared false the guard holds null and both ends do nothing, so callers need no branch
    // of their own.
    ListGuard(EmProto_ELock* lock, bool shared) : m_lock(shared ? lock : nullptr)
    {
        if (m_lock) m_lock->Lock();
    }
    ~ListGuard()
    {
        if (m_lock) m_lock->Unlock();
    }
    // A copied guard would unlock the same lock twice.
    ListGuard(const ListGuard&) = delete;
    ListGuard& operator=(const ListGuard&) = delete;

private:
    EmProto_ELock* m_lock;
};

// A slot's value and use mark are read and written atomically: the
// counts of a shared list add to a value in use without its lock.
int32_t LoadValue(const EmProto_EStat& s)
{
    // Relaxed order is enough for the number itself; the use mark orders it against the slot's
    // start. The const_cast is needed because atomic_ref wants a non-const object, though only a
    // load follows.
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(s.value)).load(std::memory_order_relaxed);
}

void StoreValue(EmProto_EStat& s, int32_t v)
{
    std::atomic_ref<int32_t>(s.value).store(v, std::memory_order_relaxed);
}

uint8_t LoadInUse(const EmProto_EStat& s)
{
    // Acquire pairs with the release in StoreInUse: whoever sees the mark set also sees the zero
    // that AccessStat stored before it.
    return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(s.inUse)).load(std::memory_order_acquire);
}

void StoreInUse(EmProto_EStat& s, uint8_t v)
{
    std::atomic_ref<uint8_t>(s.inUse).store(v, std::memory_order_release);
}

}  // namespace

// --- EmProto_EStat -------------------------------------------------------------

EmProto_EStat& EmProto_EStat::operator=(const EmProto_EStat& other)
{
    if (this == &other) {
        return *this;
    }
    StoreInUse(*this, LoadInUse(other));
    name = other.name;
    type = other.type;
    enumKey = other.enumKey;
    // Names and text are copied, not shared, since each statistic owns its own.
    valueNames = other.valueNames ? std::make_unique<ValueNames>(*other.valueNames) : nullptr;
    StoreValue(*this, LoadValue(other));
    startTick = other.startTick;
    boolValue = other.boolValue;
    text = other.text ? std::make_unique<std::string>(*other.text) : nullptr;
    return *this;
}

// Frees names or text only when the type moves away from the one that uses them; setting the same
// type again keeps them. The value is not touched.
void EmProto_EStat::SetType(uint32_t newType)
{
    if (type == kStatEnumerated && newType != kStatEnumerated) {
        valueNames.reset();
    }
    if (type == kStatText && newType != kStatText) {
        text.reset();
    }
    type = newType;
}

// Returns a slot to unused while its page stays. The name, enumKey, startTick and boolValue keep
// their old contents, so a reused slot needs its definition again.
void EmProto_EStat::ResetSlot()
{
    type = kStatInteger;
    StoreValue(*this, 0);
    valueNames.reset();
    text.reset();
    StoreInUse(*this, 0);
}

// Amount per 1000 ticks since startTick: a value of 500 after 2000 ticks gives 500000 / 2000 =
// 250. It is a mean over the whole span, not a recent rate.
int32_t EmProto_EStat::Rate() const
{
    const int32_t elapsed = ETickDiff(EGetTickCount(), startTick);
    // Guards the division when no tick has passed yet.
    if (elapsed == 0) {
        return 0;
    }
    // Signed 32-bit arithmetic as the host reads it; the product wraps.
    const int32_t scaled = static_cast<int32_t>(static_cast<uint32_t>(LoadValue(*this)) * 1000u);
    // A value of 3000000 scales to 3000000000, which wraps to -1294967296; after 1000 ticks the
    // result is -1294967. Dividing in 64 bits avoids the overflow of the lowest 32-bit number over
    // -1.
    return static_cast<int32_t>(static_cast<int64_t>(scaled) / elapsed);
}

int32_t EmProto_EStat::GetValue() const
{
    return type == kStatInteger || type == kStatHexInteger ? LoadValue(*this) : Rate();
}

// Takes over type and content but leaves the use mark alone, which operator= would replace; the
// list methods have already set it through AccessStat. An empty source name keeps the present one.
void EmProto_EStat::AssignFrom(const EmProto_EStat& other)
{
    SetType(other.type);
    if (!other.name.empty()) {
        name = other.name;
    }
    StoreValue(*this, other.GetValue());
    if (other.type == kStatBoolean) {
        boolValue = other.boolValue;
        return;
    }
    // A source without a names map passes on neither names nor key.
    if (other.type == kStatEnumerated && other.valueNames) {
        if (!valueNames) {
            valueNames = std::make_unique<ValueNames>();
        }
        *valueNames = *other.valueNames;
        if (type == kStatEnumerated) {
            enumKey = other.enumKey;
        }
    }
    if (other.type == kStatText && other.text) {
        if (!text) {
            text = std::make_unique<std::string>();
        }
        *text = *other.text;
    }
}

// The key is not checked against the names; GetEnumText returns an empty string for one it does
// not know.
void EmProto_EStat::SetEnumValue(int32_t key)
{
    if (!valueNames) {
        valueNames = std::make_unique<ValueNames>();
    }
    enumKey = key;
}

std::string EmProto_EStat::GetEnumText() const
{
    if (!valueNames) {
        return "";
    }
    auto it = valueNames->find(enumKey);
    return it == valueNames->end() ? "" : it->second;
}

std::string EmProto_EStat::ToString() const
{
    std::ostringstream out;
    switch (type) {
    case kStatInteger:
        // Printed unsigned, so a stored -1 reads 4294967295.
        out << static_cast<uint32_t>(LoadValue(*this));
        break;
    case kStatHexInteger: {
        char hex[16];
        // The prefix, eight digits and the terminator take 11 of the 16 bytes: 255 gives
        // 0x000000FF.
        std::snprintf(hex, sizeof hex, "0x%.08X", static_cast<unsigned>(LoadValue(*this)));
        out << hex;
        break;
    }
    case kStatRate:
        out << static_cast<uint32_t>(Rate());
        break;
    case kStatEnumerated:
        out << GetEnumText();
        break;
    case kStatBoolean:
        out << (boolValue ? "true" : "false");
        break;
    case kStatText:
        if (text) out << *text;
        break;
    default:
        out << "unknown statistic type";
        break;
    }
    return out.str();
}

// Two unused slots are equal whatever they still hold, as ResetSlot leaves some fields behind.
// Names take no part in the comparison.
bool EmProto_EStat::operator==(const EmProto_EStat& other) const
{
    if (!LoadInUse(*this)) {
        return !LoadInUse(other);
    }
    if (!LoadInUse(other) || type != other.type) {
        return false;
    }
    switch (type) {
    case kStatInteger:
    case kStatHexInteger:
        return LoadValue(*this) == LoadValue(other);
    case kStatRate:
        // The rate itself moves with the clock, while the start tick stays put.
        return startTick == other.startTick;
    case kStatEnumerated:
        return enumKey == other.enumKey;
    case kStatBoolean:
        return boolValue == other.boolValue;
    case kStatText:
        if (!text || !other.text) return !text && !other.text;
        return *text == *other.text;
    default:
        return true;
    }
}

// Writes the optional name, the type, and then fields that depend on the type. No field is
// labelled, so SerializeIn must read the same order and be given the same withName.
void EmProto_EStat::SerializeOut(EmProto_EArchive& ar, bool withName) const
{
    if (withName) {
        ar << name;
    }
    ar << static_cast<int>(type);
    switch (type) {
    case kStatInteger:
    case kStatHexInteger:
        ar << static_cast<int>(LoadValue(*this));
        break;
    case kStatRate:
        ar << static_cast<int>(startTick) << static_cast<int>(LoadValue(*this));
        break;
    case kStatEnumerated:
        ar << static_cast<int>(enumKey);
        // Missing names go out as a count of 0, and the reader then ends with an empty map.
        ar.PutUnsigned(valueNames ? static_cast<unsigned>(valueNames->size()) : 0u);
        if (valueNames) {
            for (const auto& [key, keyName] : *valueNames) {
                ar << static_cast<int>(key) << keyName;
            }
        }
        break;
    case kStatBoolean:
        ar << static_cast<bool>(boolValue);
        break;
    case kStatText:
        // The host's reader cannot take an empty text here.
        ar << (text ? *text : std::string(" "));
        break;
    // Nothing follows an unknown type, and the reader takes nothing either, so both stay in step.
    default:
        break;
    }
}

void EmProto_EStat::SerializeIn(EmProto_EArchive& ar, bool withName)
{
    if (withName) {
        ar >> name;
    }
    type = static_cast<uint32_t>(ar.GetSigned());
    switch (type) {
    case kStatInteger:
    case kStatHexInteger:
        StoreValue(*this, ar.GetSigned());
        break;
    case kStatRate:
        startTick = ar.GetSigned();
        StoreValue(*this, ar.GetSigned());
        break;
    case kStatEnumerated: {
        enumKey = ar.GetSigned();
        if (!valueNames) {
            valueNames = std::make_unique<ValueNames>();
        }
        // The statistic may hold names from earlier; without this they would mix with the ones
        // read.
        valueNames->clear();
        const unsigned n = ar.GetCount("EmProto_EStat::SerializeIn");
        for (unsigned i = 0; i < n; ++i) {
            // If a key comes twice, the later name replaces the earlier.
            const int32_t key = ar.GetSigned();
            std::string keyName;
            ar >> keyName;
            (*valueNames)[key] = keyName;
        }
        break;
    }
    case kStatBoolean:
        boolValue = ar.GetUnsigned() != 0 ? 1 : 0;
        break;
    case kStatText:
        if (!text) {
            text = std::make_unique<std::string>();
        }
        ar >> *text;
        break;
    default:
        break;
    }
}

// --- EmProto_EStatList ---------------------------------------------------------

EmProto_EStatList::EmProto_EStatList() : m_lock(std::make_unique<EmProto_ELock>()), m_shared(true)
{
    Clear();
}

EmProto_EStatList::EmProto_EStatList(const EmProto_EStatId& id) : EmProto_EStatList()
{
    m_id = id;
}

// With shared false no lock is made, and the caller has to keep the list to one thread.
EmProto_EStatList::EmProto_EStatList(bool shared)
    : m_lock(shared ? std::make_unique<EmProto_ELock>() : nullptr), m_shared(shared)
{
    Clear();
}

// The copy is shared and has its own lock, even if the source has none.
EmProto_EStatList::EmProto_EStatList(const EmProto_EStatList& other) : EmProto_EStatList()
{
    *this = other;
}

EmProto_EStatList::~EmProto_EStatList()
{
    // The list owns its pages, and they are freed only here, so no thread may still be counting
    // into it.
    for (std::atomic<EmProto_EStat*>& page : m_pages) {
        delete[] page.load(std::memory_order_relaxed);
    }
}

EmProto_EStatList& EmProto_EStatList::operator=(const EmProto_EStatList& other)
{
    // Assigning a list to itself would otherwise take its lock twice.
    if (this == &other) {
        return *this;
    }
    ListGuard mine(m_lock.get(), m_shared);
    ListGuard theirs(other.m_lock.get(), m_shared && other.m_shared);
    AssignLocked(other);
    return *this;
}

// The caller deals with the locks. This list keeps its own lock and m_shared; contents, count and
// id come from the other.
void EmProto_EStatList::AssignLocked(const EmProto_EStatList& other)
{
    m_namesIncluded = other.m_namesIncluded;
    // Slot by slot, in place: a page the other has not made reads as slots
    // never used.
    static const EmProto_EStat unused;
    for (int32_t p = 0; p < kPageCount; ++p) {
        const EmProto_EStat* theirs = other.m_pages[p].load(std::memory_order_acquire);
        EmProto_EStat* mine = m_pages[p].load(std::memory_order_relaxed);
        if (theirs == nullptr && mine == nullptr) continue;
        // p * kPageSize is the id of the first slot on page p, so the reference returned is the
        // start of the page.
        if (mine == nullptr) mine = &GrowToSlot(p * kPageSize);
        for (int32_t k = 0; k < kPageSize; ++k) {
            mine[k] = theirs != nullptr ? theirs[k] : unused;
        }
    }
    m_overflow = other.m_overflow;
    m_count = other.m_count;
    m_id = other.m_id;
}

// Resets slots in place instead of freeing pages, because a count without the lock may be reading
// them. The list's id is kept.
void EmProto_EStatList::ClearLocked()
{
    m_count = 0;
    for (std::atomic<EmProto_EStat*>& page : m_pages) {
        EmProto_EStat* slots = page.load(std::memory_order_relaxed);
        if (slots == nullptr) continue;
        for (int32_t k = 0; k < kPageSize; ++k) {
            slots[k].ResetSlot();
        }
    }
    m_overflow.clear();
}

void EmProto_EStatList::Clear()
{
    {
        ListGuard guard(m_lock.get(), m_shared);
        ClearLocked();
    }
    m_namesIncluded = false;
}

// Finds or creates the statistic; the caller holds the lock. With 114 global ids, 113 is a slot
// and 114 a map entry. m_count rises only on creation, so it stays the number of statistics
// present.
EmProto_EStat& EmProto_EStatList::AccessStat(int32_t id)
{
    if (id < 0) {
        // A negative id gets a fresh scratch statistic: the caller can write as usual, but nothing
        // enters the list or the count.
        m_scratch = EmProto_EStat();
        return m_scratch;
    }
    if (id < kGlobalStatCount) {
        EmProto_EStat* slot = Slot(id);
        EmProto_EStat& s = slot != nullptr ? *slot : GrowToSlot(id);
        if (!LoadInUse(s)) {
            // A count that raced with the slot's removal may have left its
            // amount here: the slot starts anew.
            StoreValue(s, 0);
            // Set after the zero, so that a thread counting in place cannot see the mark before
            // the new start value.
            StoreInUse(s, 1);
            ++m_count;
        }
        return s;
    }
    auto [it, inserted] = m_overflow.try_emplace(id);
    if (inserted) {
        ++m_count;
    }
    return it->second;
}

EmProto_EStat& EmProto_EStatList::GrowToSlot(int32_t id)
{
    // Called for a fixed id whose page is not made: the page is made and
    // stays where it is (counts read it without the lock).
    const auto i = static_cast<uint32_t>(id);
    auto* page = new EmProto_EStat[kPageSize];
    // Release order publishes the page only once its slots are built. Id kPageSize + 3 belongs to
    // page 1, slot 3.
    m_pages[i / kPageSize].store(page, std::memory_order_release);
    return page[i % kPageSize];
}

// Takes the lock itself and creates the statistic if it is absent. An amount for a negative id
// lands in the scratch statistic and is lost.
void EmProto_EStatList::CountLocked(int32_t id, int32_t n)
{
    ListGuard guard(m_lock.get(), m_shared);
    EmProto_EStat& s = AccessStat(id);
    // An add, not a load and a store: once the slot is in use, other
    // threads count into it in place meanwhile. It wraps, as the counts in
    // place do.
    std::atomic_ref<int32_t>(s.value).fetch_add(n, std::memory_order_relaxed);
}

// Looks without creating and returns null if the id is absent. It takes no lock, so the caller
// must hold it for as long as the pointer is used.
const EmProto_EStat* EmProto_EStatList::FindStat(int32_t id) const
{
    if (id < 0) {
        return nullptr;
    }
    if (id < kGlobalStatCount) {
        const EmProto_EStat* s = Slot(id);
        return s != nullptr && LoadInUse(*s) ? s : nullptr;
    }
    auto it = m_overflow.find(id);
    return it == m_overflow.end() ? nullptr : &it->second;
}

EmProto_EStat* EmProto_EStatList::FindStat(int32_t id)
{
    // Casting const away is allowed because this overload runs on a non-const list.
    return const_cast<EmProto_EStat*>(static_cast<const EmProto_EStatList*>(this)->FindStat(id));
}

// Defines a statistic or redefines an existing one, in both cases with value zero. A null or empty
// name keeps the name already there.
void EmProto_EStatList::UpdateStat(const EmProto_EStatDefinition& d)
{
    ListGuard guard(m_lock.get(), m_shared);
    EmProto_EStat& s = AccessStat(d.id);
    if (s.type != static_cast<uint32_t>(d.type)) {
        s.SetType(static_cast<uint32_t>(d.type));
    }
    if (d.name != nullptr && d.name[0] != '\0') {
        s.name = d.name;
    }
    StoreValue(s, 0);
    if (s.type == kStatBoolean) {
        s.boolValue = 0;
    }
}

// Replaces the whole set of names and selects key 0, which shows as empty text unless names has an
// entry for 0.
void EmProto_EStatList::UpdateEnumStat(int32_t id, const std::string& name, const EmProto_EStat::ValueNames& names)
{
    ListGuard guard(m_lock.get(), m_shared);
    EmProto_EStat& s = AccessStat(id);
    s.SetType(kStatEnumerated);
    s.name = name;
    s.valueNames = std::make_unique<EmProto_EStat::ValueNames>(names);
    s.enumKey = 0;
}

void EmProto_EStatList::SetStat(int32_t id, int32_t v)
{
    ListGuard guard(m_lock.get(), m_shared);
    EmProto_EStat& s = AccessStat(id);
    // For an enumerated statistic v is a key into its names and the plain value stays as it is.
    if (s.type == kStatEnumerated) {
        s.SetEnumValue(v);
    } else {
        StoreValue(s, v);
    }
}

void EmProto_EStatList::SetBoolStat(int32_t id)
{
    ListGuard guard(m_lock.get(), m_shared);
    // The type is not changed: ToString shows true only if a definition made this statistic a
    // kStatBoolean.
    AccessStat(id).boolValue = 1;
}

void EmProto_EStatList::ToggleBoolStat(int32_t id)
{
    ListGuard guard(m_lock.get(), m_shared);
    EmProto_EStat& s = AccessStat(id);
    s.boolValue = s.boolValue ? 0 : 1;
}

void EmProto_EStatList::ResetStat(int32_t id)
{
    ListGuard guard(m_lock.get(), m_shared);
    EmProto_EStat& s = AccessStat(id);
    if (s.type == kStatBoolean) {
        s.boolValue = 0;
    } else {
        StoreValue(s, 0);
        // The clock restarts with the amount; otherwise Rate() would spread new counts over the
        // old span.
        s.startTick = EGetTickCount();
    }
}

// Stores the text but not the type, and GetStringStat returns it only for type kStatText, so
// define the statistic first.
void EmProto_EStatList::SetStringStat(int32_t id, const std::string& text)
{
    ListGuard guard(m_lock.get(), m_shared);
    EmProto_EStat& s = AccessStat(id);
    if (!s.text) {
        s.text = std::make_unique<std::string>();
    }
    *s.text = text;
}

void EmProto_EStatList::SetStatName(int32_t id, const std::string& name)
{
    ListGuard guard(m_lock.get(), m_shared);
    // Renames only what exists; unlike the setters above it creates nothing.
    if (EmProto_EStat* s = FindStat(id)) {
        s->name = name;
    }
}

int32_t EmProto_EStatList::GetStat(int32_t id)
{
    bool found = false;
    return GetStat(id, found);
}

int32_t EmProto_EStatList::GetStat(int32_t id, bool& found)
{
    ListGuard guard(m_lock.get(), m_shared);
    const EmProto_EStat* s = FindStat(id);
    // Tells an absent statistic from one whose value is 0, as both return 0.
    found = s != nullptr;
    return s ? s->GetValue() : 0;
}

bool EmProto_EStatList::GetBoolStat(int32_t id)
{
    ListGuard guard(m_lock.get(), m_shared);
    const EmProto_EStat* s = FindStat(id);
    return s && s->boolValue;
}

bool EmProto_EStatList::GetStringStat(int32_t id, std::string& text)
{
    ListGuard guard(m_lock.get(), m_shared);
    const EmProto_EStat* s = FindStat(id);
    // On failure the caller's text is left unchanged.
    if (!s || s->type != kStatText || !s->text) {
        return false;
    }
    text = *s->text;
    return true;
}

std::string EmProto_EStatList::GetStatName(int32_t id)
{
    ListGuard guard(m_lock.get(), m_shared);
    const EmProto_EStat* s = FindStat(id);
    return s ? s->name : "";
}

std::string EmProto_EStatList::GetStatText(int32_t id)
{
    ListGuard guard(m_lock.get(), m_shared);
    const EmProto_EStat* s = FindStat(id);
    return s ? s->ToString() : "";
}

std::string EmProto_EStatList::GetStatEnumText(int32_t id)
{
    ListGuard guard(m_lock.get(), m_shared);
    const EmProto_EStat* s = FindStat(id);
    return s ? s->GetEnumText() : "";
}

uint32_t EmProto_EStatList::GetStatCount()
{
    ListGuard guard(m_lock.get(), m_shared);
    return m_count;
}

void EmProto_EStatList::GetStatIds(std::vector<int32_t>& ids)
{
    ids.clear();
    ListGuard guard(m_lock.get(), m_shared);
    // m_count covers slots and map entries together, so one allocation is enough.
    ids.reserve(m_count);
    for (int32_t id = 0; id < kGlobalStatCount; ++id) {
        const EmProto_EStat* s = Slot(id);
        if (s != nullptr && LoadInUse(*s)) ids.push_back(id);
    }
    for (const auto& entry : m_overflow) {
        ids.push_back(entry.first);
    }
}

// Resets a global slot in place but erases a map entry. The count drops only if something was
// there; a negative id finds nothing to erase.
void EmProto_EStatList::RemoveStat(int32_t id)
{
    ListGuard guard(m_lock.get(), m_shared);
    if (id >= 0 && id < kGlobalStatCount) {
        EmProto_EStat* s = Slot(id);
        if (s != nullptr && LoadInUse(*s)) {
            s->ResetSlot();
            --m_count;
        }
    } else if (m_overflow.erase(id) != 0) {
        --m_count;
    }
}

// Turns this list into the chosen part of source, under the id of source. Ids that source lacks
// are skipped, and a repeated id is simply assigned again.
void EmProto_EStatList::CopySelectedStats(const EmProto_EStatList& source, const std::vector<int32_t>& ids)
{
    ListGuard theirs(source.m_lock.get(), source.m_shared);
    ListGuard mine(m_lock.get(), m_shared && source.m_shared);
    m_id = source.m_id;
    ClearLocked();
    m_namesIncluded = false;
    for (int32_t id : ids) {
        if (const EmProto_EStat* s = source.FindStat(id)) {
            AccessStat(id).AssignFrom(*s);
        }
    }
}

// For an id in both lists the source wins; the other statistics and the id of this list stay.
void EmProto_EStatList::MergeStats(const EmProto_EStatList& source)
{
    // Merging a list with itself would take the same lock twice.
    if (this == &source) {
        return;
    }
    ListGuard mine(m_lock.get(), m_shared);
    ListGuard theirs(source.m_lock.get(), m_shared && source.m_shared);
    for (int32_t id = 0; id < kGlobalStatCount; ++id) {
        const EmProto_EStat* s = source.Slot(id);
        if (s != nullptr && LoadInUse(*s)) AccessStat(id).AssignFrom(*s);
    }
    for (const auto& [id, s] : source.m_overflow) {
        AccessStat(id).AssignFrom(s);
    }
}

bool EmProto_EStatList::operator==(const EmProto_EStatList& other) const
{
    ListGuard guard(m_lock.get(), m_shared);
    // Slot by slot; a slot of a page not made reads as one never used.
    static const EmProto_EStat unused;
    for (int32_t id = 0; id < kGlobalStatCount; ++id) {
        const EmProto_EStat* a = Slot(id);
        const EmProto_EStat* b = other.Slot(id);
        if (a == nullptr && b == nullptr) continue;
        // A missing page compares like unused slots, so a list that once grew a page can equal one
        // that never did.
        if (!((a != nullptr ? *a : unused) == (b != nullptr ? *b : unused))) return false;
    }
    if (m_overflow.size() != other.m_overflow.size()) return false;
    auto a = m_overflow.begin();
    auto b = other.m_overflow.begin();
    for (; a != m_overflow.end(); ++a, ++b) {
        if (!(a->second == b->second)) return false;
    }
    return true;
}

void EmProto_EStatList::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_namesIncluded << m_id;
    ListGuard guard(m_lock.get(), m_shared);
    // The reader loops this many times, so m_count must match the number of records the two loops
    // below write.
    ar << static_cast<int>(m_count);
    for (int32_t id = 0; id < kGlobalStatCount; ++id) {
        const EmProto_EStat* s = Slot(id);
        if (s != nullptr && LoadInUse(*s)) {
            ar << static_cast<unsigned>(id);
            s->SerializeOut(ar, m_namesIncluded);
        }
    }
    for (const auto& [id, s] : m_overflow) {
        ar << static_cast<int>(id);
        s.SerializeOut(ar, m_namesIncluded);
    }
}

// Nothing is cleared first: statistics whose ids are absent from the archive stay in the list.
void EmProto_EStatList::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EmProto_EStatList::SerializeIn";
    m_namesIncluded = true;
    // Only the current version is accepted here, while the ids also take a legacy one.
    if (ar.GetSigned() != kVersion) {
        EMPROTO_SERIALIZE_ERROR(kFn);
    }
    ar >> m_namesIncluded >> m_id;
    // A count of 1000 with 300 bytes left is refused below, before any statistic is touched.
    const int count = ar.GetSigned();
    // Every pair takes at least two bytes: a larger count is damage, not
    // a list to spin through.
    if (count < 0 || static_cast<unsigned>(count) > ar.Remaining()) {
        EMPROTO_SERIALIZE_ERROR(kFn);
    }
    ListGuard guard(m_lock.get(), m_shared);
    for (int i = 0; i < count; ++i) {
        const int32_t id = static_cast<int32_t>(ar.GetUnsigned());
        // An id that turns out negative goes to the scratch statistic, yet its fields are still
        // read, so the next pair starts at the right place. A repeated id overwrites the earlier
        // record.
        AccessStat(id).SerializeIn(ar, m_namesIncluded);
    }
}

// --- lists of lists --------------------------------------------------------------

EmProto_EStatList* FindStatList(EmProto_EStatLists& lists, const EmProto_EStatId& id)
{
    // The first match wins. MatchesName ignores the group and accepts a wildcard on either side,
    // so a list with the wildcard as its name hides those after it.
    for (EmProto_EStatList& list : lists) {
        if (list.GetId().MatchesName(id)) return &list;
    }
    return nullptr;
}

// If a list with a matching name exists, it is returned as it is and the contents of the argument
// are not taken over. Otherwise a copy with its own lock is appended.
EmProto_EStatList& AddStatList(EmProto_EStatLists& lists, const EmProto_EStatList& list)
{
    if (EmProto_EStatList* found = FindStatList(lists, list.GetId())) {
        return *found;
    }
    lists.emplace_back(list);
    return lists.back();
}

void RemoveStatList(EmProto_EStatLists& lists, const EmProto_EStatId& id)
{
    for (auto it = lists.begin(); it != lists.end(); ++it) {
        if (it->GetId().MatchesName(id)) {
            lists.erase(it);
            // The iterator is invalid after the erase. Stopping here also means that a wildcard
            // removes one list, not all it matches.
            return;
        }
    }
}

// Appends one subset for each match of a couple with a list: two wildcard couples over three lists
// give six. out is not cleared first.
void CollectStatSubsets(const EmProto_EStatLists& lists, const std::vector<EmProto_EStatIdCouple>& couples,
                        EmProto_EStatLists& out)
{
    for (const EmProto_EStatIdCouple& couple : couples) {
        for (const EmProto_EStatList& list : lists) {
            if (list.GetId().MatchesName(couple.id)) {
                // The entry is made in place and then filled, so the finished subset is not copied
                // again.
                out.emplace_back();
                out.back().CopySelectedStats(list, couple.statIds);
            }
        }
    }
}
