/*
 * Keeps label entries in a map by handle, each with optional sub-LSPs, for use from several
 * threads. AllocateEntry gives out a handle, the setters fill the entry through it, and readers
 * ask by handle or by position in the map. These methods hold m_lock for the whole call and give
 * out copies; the private-style helpers Find and At return pointers into the map and rely on the
 * caller's lock. Some values of an entry are mirrored into its first sub-LSP, but not back. Row
 * tables drive copying, swapping and the archive.
 */
#include "eRSVPConfigLabelTable.h"

#include <iterator>

#include "eArchive.h"
#include "eConfigFields.h"

namespace ERSVP {

namespace {

// Shared by the four row tables below, so an error in a key, a sub-LSP or an entry names the
// table's reader. It stands at namespace scope because its address is a template argument.
constexpr const char* kReader = "ERSVP::ConfigLabelTable::SerializeIn";

// A map as a count, then each key and value: the form of the entries by
// handle and of an entry's sub-LSPs, whose reader names the table's in the
// error of a count past the archive's end. A key that occurs twice keeps
// the later value; the map is replaced once it is read whole.
template <class C, auto Items>
using MapForm = EmProto_eHal::ConfigCountedList<C, Items, EmProto_eHal::ConfigCountWord::kUnsigned32, &kReader,
                                                EmProto_eHal::ConfigListRead::kReplace>;

// The first sub-LSP of an entry, where the entry-level times and the
// inactive mark are mirrored; null without sub-LSPs.
ConfigLabelTable::SubLspInfo* FirstSubLsp(ConfigLabelTable::Entry& entry)
{
    // First means lowest by SubLspKey::operator<, not the one added first. A lower key added later
    // becomes the new target of the mirroring, without receiving the values set before.
    return entry.subLsps.empty() ? nullptr : &entry.subLsps.begin()->second;
}

}  // namespace

// --- keys and entries ----------------------------------------------------------------------

bool ConfigLabelTable::SubLspKey::operator<(const SubLspKey& other) const
{
    // Orders by destination, then originator, then group ID, each later field counting only if the
    // earlier ones are equal. The map of sub-LSPs needs this to be a strict order over the same
    // three fields that operator== compares; a field added to one must be added to the other.
    if (m_s2lDestination < other.m_s2lDestination) return true;
    if (other.m_s2lDestination < m_s2lDestination) return false;
    if (m_subGroupOriginator < other.m_subGroupOriginator) return true;
    if (other.m_subGroupOriginator < m_subGroupOriginator) return false;
    return m_subGroupId < other.m_subGroupId;
}

bool ConfigLabelTable::SubLspKey::operator==(const SubLspKey& other) const
{
    return m_s2lDestination == other.m_s2lDestination && m_subGroupOriginator == other.m_subGroupOriginator &&
           m_subGroupId == other.m_subGroupId;
}

const EmProto_eHal::ConfigFields<ConfigLabelTable::SubLspKey>& ConfigLabelTable::SubLspKey::Fields()
{
    using R = SubLspKey;
    using F = EmProto_eHal::ConfigRows<R>;
    // Keys, sub-LSPs and entries carry no version word of their own. Only the table writes one, so
    // a new archived row in any of them changes the form of the whole table.
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = kReader, .versioned = false};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_s2lDestination>("s2lDestination").Archived(1),
        F::Member<&R::m_subGroupOriginator>("subGroupOriginator").Archived(1),
        F::Member<&R::m_subGroupId>("subGroupId").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

const EmProto_eHal::ConfigFields<ConfigLabelTable::SubLspInfo>& ConfigLabelTable::SubLspInfo::Fields()
{
    using R = SubLspInfo;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = kReader, .versioned = false};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::active>("active").Archived(1),
        F::Member<&R::status>("status").Archived(1),
        F::Member<&R::setupTime>("setupTime").Archived(1),
        F::Member<&R::upTimeStamp>("upTimeStamp").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

const EmProto_eHal::ConfigFields<ConfigLabelTable::Entry>& ConfigLabelTable::Entry::Fields()
{
    using R = Entry;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = kReader, .versioned = false};
    // The two extra source values have rows without Archived: copies take them along, but they are
    // neither written nor read.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::source>("source").Archived(1),
        F::Member<&R::lspId>("lspId").Archived(1),
        F::Member<&R::destination>("destination").Archived(1),
        F::Member<&R::tunnelId>("tunnelId").Archived(1),
        F::Member<&R::label>("label").Archived(1),
        F::Member<&R::state>("state").Archived(1),
        F::Member<&R::active>("active").Archived(1),
        F::Member<&R::status>("status").Archived(1),
        F::Member<&R::setupTime>("setupTime").Archived(1),
        F::Member<&R::upTimeStamp>("upTimeStamp").Archived(1),
        F::Member<&R::subLsps>("subLsps").Archived(1).Through(MapForm<R, &R::subLsps>::Write,
                                                              MapForm<R, &R::subLsps>::ReadItems),
        F::Member<&R::sourceExtraA>("sourceExtraA"),
        F::Member<&R::sourceExtraB>("sourceExtraB"),
        // A copy starts without it, an assignment keeps its own.
        F::Member<&R::headRangeText>("headRangeText").Kept(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// Without sub-LSPs only the entry's own value is set. With several, the others keep their times,
// which are set by key through SetSubLspTimes.
void ConfigLabelTable::Entry::SetSetupTime(uint32_t ms)
{
    setupTime = ms;
    if (SubLspInfo* first = FirstSubLsp(*this)) first->setupTime = ms;
}

void ConfigLabelTable::Entry::SetUpTimeStamp(uint32_t tick)
{
    upTimeStamp = tick;
    if (SubLspInfo* first = FirstSubLsp(*this)) first->upTimeStamp = tick;
}

// Changes the status alone and leaves the active marks as they are, unlike SetEntryInactive.
void ConfigLabelTable::Entry::SetStatus(uint8_t value)
{
    status = value;
    if (SubLspInfo* first = FirstSubLsp(*this)) first->status = value;
}

void ConfigLabelTable::Entry::AddSubLsp(const SubLspKey& key)
{
    auto it = subLsps.find(key);
    // A known key is only marked active again and keeps its status and times. The entry's own
    // active mark is not touched in either case.
    if (it != subLsps.end()) {
        it->second.active = 1;
        return;
    }
    SubLspInfo info;
    info.active = 1;
    subLsps.emplace(key, info);
}

// With source A, LSP ID 7, destination B and tunnel ID 3 the text is "Src: A:7/Dst: TB:3". It also
// serves as the name under which PublishStatistics reports the label.
std::string ConfigLabelTable::Entry::GetText() const
{
    return "Src: " + source.ToString() + ":" + std::to_string(lspId) + "/Dst: T" + destination.ToString() + ":" +
           std::to_string(tunnelId);
}

// --- the table ------------------------------------------------------------------------------

const EmProto_eHal::ConfigFields<ConfigLabelTable>& ConfigLabelTable::Fields()
{
    using R = ConfigLabelTable;
    using F = EmProto_eHal::ConfigRows<R>;
    // The version word is 0, which no row's version can be: it is a row of
    // its own.
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = kReader, .versioned = false};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook(
             "version",
             [](R&, EmProto_EArchive& ar) {
                 // Only the current version word is accepted; any other is reported as an archive
                 // error.
                 if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) EMPROTO_SERIALIZE_ERROR(kReader);
             },
             [](const R&, EmProto_EArchive& ar) { ar.PutSigned(kVersion); })
            .Archived(1),
        F::Member<&R::m_name>("name").Archived(1),
        F::Member<&R::m_componentId>("componentId").Archived(1),
        F::Member<&R::m_entries>("entries").Archived(1).Through(MapForm<R, &R::m_entries>::Write,
                                                                MapForm<R, &R::m_entries>::ReadItems),
        // A read leaves it: allocations go on from the table's own count.
        F::Member<&R::m_nextHandle>("nextHandle").StaysOnSwap(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigLabelTable::ConfigLabelTable(const ConfigLabelTable& other)
{
    // Only the other table needs its lock, since no other thread can know the object under
    // construction.
    EmProto_EAutoLock guard(other.m_lock);
    Fields().Assign(*this, other);
}

ConfigLabelTable& ConfigLabelTable::operator=(const ConfigLabelTable& other)
{
    // Self-assignment would only copy the table and swap it with itself.
    if (this == &other) return *this;
    // Taken under the other's lock, stored under our own: the two locks are
    // never held together, so copies in both directions cannot deadlock.
    ConfigLabelTable copy(other);
    // Declared after the copy and so destroyed before it: the old entries, which the swap moves
    // into the copy, are freed when the lock is already released.
    EmProto_EAutoLock guard(m_lock);
    Fields().Swap(*this, copy);
    // The swap leaves this count alone, so it is carried over by hand. Otherwise a later
    // AllocateEntry could give out a handle that one of the entries taken over already has, and
    // overwrite it.
    m_nextHandle = copy.m_nextHandle;
    return *this;
}

ConfigLabelTable::~ConfigLabelTable()
{
    // Waits for a call that still holds the lock. No new call may start once destruction has
    // begun.
    EmProto_EAutoLock guard(m_lock);
    m_entries.clear();
}

// The caller must hold m_lock and must not use the pointer after releasing it or after the entry
// is erased. An unknown handle gives null.
ConfigLabelTable::Entry* ConfigLabelTable::Find(int32_t handle)
{
    auto it = m_entries.find(handle);
    return it != m_entries.end() ? &it->second : nullptr;
}

const ConfigLabelTable::Entry* ConfigLabelTable::Find(int32_t handle) const
{
    auto it = m_entries.find(handle);
    return it != m_entries.end() ? &it->second : nullptr;
}

// Positions follow the order of the map and shift when entries are added or removed. The walk
// starts at the beginning each time, so a loop over all positions costs quadratic time. Like Find,
// it expects the lock to be held.
const ConfigLabelTable::Entry* ConfigLabelTable::At(int position) const
{
    if (position < 0 || static_cast<size_t>(position) >= m_entries.size()) return nullptr;
    return &std::next(m_entries.begin(), position)->second;
}

void ConfigLabelTable::SetComponentId(const EmProto_EComponentId& path)
{
    EmProto_EAutoLock guard(m_lock);
    m_componentId = path;
}

EmProto_EComponentId ConfigLabelTable::GetComponentId() const
{
    EmProto_EAutoLock guard(m_lock);
    return m_componentId;
}

void ConfigLabelTable::SetName(const std::string& name)
{
    EmProto_EAutoLock guard(m_lock);
    m_name = name;
}

std::string ConfigLabelTable::GetName() const
{
    EmProto_EAutoLock guard(m_lock);
    return m_name;
}

bool ConfigLabelTable::IsRelatedTo(const EmProto_EComponentId& path) const
{
    EmProto_EAutoLock guard(m_lock);
    return m_componentId.CompareHierarchy(path) != 0;
}

int32_t ConfigLabelTable::AllocateEntry()
{
    EmProto_EAutoLock guard(m_lock);
    // Handles are counted upwards and a removal does not give one back, so an old handle finds
    // nothing rather than a newer entry.
    const int32_t handle = m_nextHandle++;
    Entry entry;
    // The entry counts as active at once, before its addresses and label have been set.
    entry.active = 1;
    m_entries[handle] = entry;
    return handle;
}

bool ConfigLabelTable::FindEntry(int32_t handle, Entry& out) const
{
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = Find(handle);
    if (entry == nullptr) return false;
    out = *entry;
    // Assigning an entry leaves this text out, so it is copied separately; without this line the
    // caller's entry would keep whatever text it had.
    out.headRangeText = entry->headRangeText;
    return true;
}

void ConfigLabelTable::RemoveEntry(int32_t handle)
{
    EmProto_EAutoLock guard(m_lock);
    // Erasing an unknown handle does nothing, so a repeated removal is harmless.
    m_entries.erase(handle);
}

void ConfigLabelTable::RemoveEntryAndSubLsps(int32_t handle)
{
    EmProto_EAutoLock guard(m_lock);
    if (Entry* entry = Find(handle)) {
        entry->subLsps.clear();
        m_entries.erase(handle);
    }
}

void ConfigLabelTable::MarkEntryInUse(int32_t handle)
{
    EmProto_EAutoLock guard(m_lock);
    // Sets the entry's own mark only. If the entry has sub-LSPs, GetActiveCount goes by their
    // marks, which AddSubLsp sets again.
    if (Entry* entry = Find(handle)) entry->active = 1;
}

// The entry stays in the table with its status until it is removed. Only the first sub-LSP
// follows; the others keep their marks and are set by key through SetSubLspInactive.
void ConfigLabelTable::SetEntryInactive(int32_t handle, uint8_t status)
{
    EmProto_EAutoLock guard(m_lock);
    Entry* entry = Find(handle);
    if (entry == nullptr) return;
    entry->active = 0;
    entry->status = status;
    if (SubLspInfo* first = FirstSubLsp(*entry)) {
        first->active = 0;
        first->status = status;
    }
}

void ConfigLabelTable::SetEntryState(int32_t handle, uint32_t state)
{
    EmProto_EAutoLock guard(m_lock);
    if (Entry* entry = Find(handle)) entry->state = state;
}

uint32_t ConfigLabelTable::GetEntryState(int32_t handle) const
{
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = Find(handle);
    // An unknown handle gives the same answer as an entry without a restart state.
    return entry != nullptr ? entry->state : kStateNone;
}

bool ConfigLabelTable::GetEntryAddresses(int32_t handle, EmProto_EIPAddress& source, EmProto_EIPAddress& destination,
                                         uint32_t& label) const
{
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = Find(handle);
    // An entry with the hidden label is treated like a missing one, and the outputs stay
    // unchanged. GetLabel makes no such distinction and returns the hidden value.
    if (entry == nullptr || entry->label == kHiddenLabel) return false;
    source = entry->source;
    destination = entry->destination;
    label = entry->label;
    return true;
}

// Made to be called on several tables in turn: count and found carry over, so the caller sets them
// to 0 and false before the first call. With 2 matches in one table and 3 in the next, count ends
// at 5, the label is the first match of the first table, and the calls return true, then false.
bool ConfigLabelTable::FindLabel(const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination,
                                 uint32_t& count, uint32_t& label, bool& found) const
{
    EmProto_EAutoLock guard(m_lock);
    bool setHere = false;
    for (const auto& [handle, entry] : m_entries) {
        if (entry.source != source || entry.destination != destination || entry.label == kHiddenLabel) continue;
        ++count;
        // Only the first match supplies the label. Later ones are still counted, which is why the
        // loop does not stop here.
        if (!found) {
            label = entry.label;
            found = true;
            setHere = true;
        }
    }
    return setHere;
}

int ConfigLabelTable::GetEntryCount() const
{
    EmProto_EAutoLock guard(m_lock);
    return static_cast<int>(m_entries.size());
}

// The list is a snapshot in map order. An entry may be removed right after the call, so users must
// expect a handle from it to be unknown.
std::vector<int32_t> ConfigLabelTable::GetHandles() const
{
    EmProto_EAutoLock guard(m_lock);
    std::vector<int32_t> handles;
    for (const auto& [handle, entry] : m_entries) handles.push_back(handle);
    return handles;
}

// --- by handle ----------------------------------------------------------------------------------

void ConfigLabelTable::SetSource(int32_t handle, const EmProto_EIPAddress& source, uint32_t lspId)
{
    // An unknown handle is ignored without a report, here and in the other setters by handle. This
    // overload leaves the two extra values as they were.
    EmProto_EAutoLock guard(m_lock);
    if (Entry* entry = Find(handle)) {
        entry->source = source;
        entry->lspId = lspId;
    }
}

void ConfigLabelTable::SetSource(int32_t handle, const EmProto_EIPAddress& source, uint32_t lspId, uint32_t extraA,
                                 uint32_t extraB)
{
    // All four values change under one hold of the lock, so a reader does not see the new source
    // with the old extra values.
    EmProto_EAutoLock guard(m_lock);
    if (Entry* entry = Find(handle)) {
        entry->source = source;
        entry->lspId = lspId;
        entry->sourceExtraA = extraA;
        entry->sourceExtraB = extraB;
    }
}

void ConfigLabelTable::SetDestination(int32_t handle, const EmProto_EIPAddress& destination, uint32_t tunnelId)
{
    EmProto_EAutoLock guard(m_lock);
    if (Entry* entry = Find(handle)) {
        entry->destination = destination;
        entry->tunnelId = tunnelId;
    }
}

void ConfigLabelTable::SetLabel(int32_t handle, uint32_t label)
{
    EmProto_EAutoLock guard(m_lock);
    if (Entry* entry = Find(handle)) entry->label = label;
}

void ConfigLabelTable::SetSetupTime(int32_t handle, uint32_t ms)
{
    EmProto_EAutoLock guard(m_lock);
    // Goes through the entry's setter rather than its field, so that the first sub-LSP is kept in
    // step.
    if (Entry* entry = Find(handle)) entry->SetSetupTime(ms);
}

void ConfigLabelTable::SetUpTimeStamp(int32_t handle, uint32_t tick)
{
    EmProto_EAutoLock guard(m_lock);
    if (Entry* entry = Find(handle)) entry->SetUpTimeStamp(tick);
}

void ConfigLabelTable::SetStatus(int32_t handle, uint8_t status)
{
    EmProto_EAutoLock guard(m_lock);
    if (Entry* entry = Find(handle)) entry->SetStatus(status);
}

void ConfigLabelTable::SetTimes(int32_t handle, uint32_t setupTime, uint32_t upTimeStamp)
{
    // Both times are set under one lock, so GetTimes cannot return a new setup time with an old
    // time stamp, as it could between two separate calls.
    EmProto_EAutoLock guard(m_lock);
    if (Entry* entry = Find(handle)) {
        entry->SetSetupTime(setupTime);
        entry->SetUpTimeStamp(upTimeStamp);
    }
}

void ConfigLabelTable::SetHeadRangeText(int32_t handle, const std::string& text)
{
    EmProto_EAutoLock guard(m_lock);
    // The text is not archived and is left out when an entry is copied, so SplitIntoChunks and
    // CopyEntries deliver entries without it. FindEntry passes it on.
    if (Entry* entry = Find(handle)) entry->headRangeText = text;
}

bool ConfigLabelTable::GetSource(int32_t handle, EmProto_EIPAddress& source, uint32_t& lspId) const
{
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = Find(handle);
    if (entry == nullptr) return false;
    source = entry->source;
    lspId = entry->lspId;
    return true;
}

bool ConfigLabelTable::GetDestination(int32_t handle, EmProto_EIPAddress& destination, uint32_t& tunnelId) const
{
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = Find(handle);
    if (entry == nullptr) return false;
    destination = entry->destination;
    tunnelId = entry->tunnelId;
    return true;
}

// The result is 64 bits wide so that -1 for an unknown handle differs from each 32-bit label,
// including 4294967295.
int64_t ConfigLabelTable::GetLabel(int32_t handle) const
{
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = Find(handle);
    return entry != nullptr ? int64_t(entry->label) : -1;
}

bool ConfigLabelTable::GetTimes(int32_t handle, uint32_t& setupTime, uint32_t& upTimeStamp) const
{
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = Find(handle);
    if (entry == nullptr) return false;
    setupTime = entry->setupTime;
    upTimeStamp = entry->upTimeStamp;
    return true;
}

// --- sub-LSPs --------------------------------------------------------------------------------------

void ConfigLabelTable::AddSubLsp(int32_t handle, const SubLspKey& key)
{
    EmProto_EAutoLock guard(m_lock);
    if (Entry* entry = Find(handle)) entry->AddSubLsp(key);
}

// An entry does not outlive its last sub-LSP: one with two survives the first removal and
// disappears with the second. An entry that had none is removed as well, even though the key is
// not found.
void ConfigLabelTable::RemoveSubLsp(int32_t handle, const SubLspKey& key)
{
    EmProto_EAutoLock guard(m_lock);
    Entry* entry = Find(handle);
    if (entry == nullptr) return;
    entry->subLsps.erase(key);
    // This must come last, as the entry pointer is invalid after the erase.
    if (entry->subLsps.empty()) m_entries.erase(handle);
}

void ConfigLabelTable::SetSubLspInactive(int32_t handle, const SubLspKey& key, uint8_t status, bool alsoEntry)
{
    EmProto_EAutoLock guard(m_lock);
    Entry* entry = Find(handle);
    if (entry == nullptr) return;
    // The entry is marked whether or not the key exists below. Its fields are written directly,
    // because SetStatus would also change the first sub-LSP, which may be a different one.
    if (alsoEntry) {
        entry->active = 0;
        entry->status = status;
    }
    auto it = entry->subLsps.find(key);
    if (it != entry->subLsps.end()) {
        it->second.active = 0;
        it->second.status = status;
    }
}

// Touches the sub-LSP alone. Even if it is the first one, the times of the entry stay as they are.
void ConfigLabelTable::SetSubLspTimes(int32_t handle, const SubLspKey& key, uint32_t setupTime, uint32_t upTimeStamp)
{
    EmProto_EAutoLock guard(m_lock);
    Entry* entry = Find(handle);
    if (entry == nullptr) return;
    auto it = entry->subLsps.find(key);
    if (it == entry->subLsps.end()) return;
    it->second.setupTime = setupTime;
    it->second.upTimeStamp = upTimeStamp;
}

void ConfigLabelTable::SetSubLsps(int32_t handle, const SubLsps& subLsps)
{
    EmProto_EAutoLock guard(m_lock);
    // Replaces the whole set. An empty set leaves the entry in the table, unlike RemoveSubLsp, and
    // the entry's own times and status are not mirrored into the new first sub-LSP.
    if (Entry* entry = Find(handle)) entry->subLsps = subLsps;
}

bool ConfigLabelTable::GetSubLsps(int32_t handle, SubLsps& out) const
{
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = Find(handle);
    if (entry == nullptr) return false;
    out = entry->subLsps;
    return true;
}

// --- by position ----------------------------------------------------------------------------------

bool ConfigLabelTable::GetSourceAt(int position, EmProto_EIPAddress& source, uint32_t& lspId) const
{
    // Each call by position takes the lock anew, so the same position may mean another entry in
    // the next call. To read several values of one entry, take a handle from GetHandles or use
    // FindEntry.
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = At(position);
    if (entry == nullptr) return false;
    source = entry->source;
    lspId = entry->lspId;
    return true;
}

bool ConfigLabelTable::GetDestinationAt(int position, EmProto_EIPAddress& destination, uint32_t& tunnelId) const
{
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = At(position);
    if (entry == nullptr) return false;
    destination = entry->destination;
    tunnelId = entry->tunnelId;
    return true;
}

int64_t ConfigLabelTable::GetLabelAt(int position) const
{
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = At(position);
    // The same -1 as in GetLabel, here for a position out of range.
    return entry != nullptr ? int64_t(entry->label) : -1;
}

uint32_t ConfigLabelTable::GetStateAt(int position) const
{
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = At(position);
    return entry != nullptr ? entry->state : kStateNone;
}

bool ConfigLabelTable::GetTimesAt(int position, uint32_t& setupTime, uint32_t& upTimeStamp) const
{
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = At(position);
    if (entry == nullptr) return false;
    setupTime = entry->setupTime;
    upTimeStamp = entry->upTimeStamp;
    return true;
}

bool ConfigLabelTable::GetSubLspsAt(int position, SubLsps& out) const
{
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = At(position);
    if (entry == nullptr) return false;
    out = entry->subLsps;
    return true;
}

// --- counts, copies, text --------------------------------------------------------------------------

int ConfigLabelTable::GetRecordCount() const
{
    // Counts sub-LSPs, and one for an entry without any. Three entries with 0, 2 and 1 sub-LSPs
    // give 1 + 2 + 1 = 4, where GetEntryCount gives 3.
    EmProto_EAutoLock guard(m_lock);
    int count = 0;
    for (const auto& [handle, entry] : m_entries) {
        count += entry.subLsps.empty() ? 1 : static_cast<int>(entry.subLsps.size());
    }
    return count;
}

int ConfigLabelTable::GetActiveCount() const
{
    EmProto_EAutoLock guard(m_lock);
    int count = 0;
    for (const auto& [handle, entry] : m_entries) {
        // The entry's own mark counts only if there are no sub-LSPs. After SetEntryInactive on an
        // entry with three active sub-LSPs, the remaining two are still counted.
        if (entry.subLsps.empty()) {
            count += entry.active == 1 ? 1 : 0;
            continue;
        }
        for (const auto& [key, info] : entry.subLsps) count += info.active == 1 ? 1 : 0;
    }
    return count;
}

void ConfigLabelTable::Merge(const ConfigLabelTable& other)
{
    // Merging a table with itself would change nothing.
    if (this == &other) return;
    // The entries are copied under the other table's lock and stored under our own after that one
    // is released. Holding both at once could deadlock when two tables are merged into each other.
    Entries entries;
    {
        EmProto_EAutoLock guard(other.m_lock);
        entries = other.m_entries;
    }
    EmProto_EAutoLock guard(m_lock);
    // If a handle is in both tables, the other's entry wins, but the head range text already
    // stored here stays, as an assignment does not touch it.
    for (auto& [handle, entry] : entries) m_entries[handle] = entry;
}

// Appends to the list without clearing it. Five entries with a chunk size of 2 give chunks of 2, 2
// and 1; an empty table or a size of 0 or less adds none.
void ConfigLabelTable::SplitIntoChunks(std::list<ConfigLabelTable>& out, int chunkSize, bool convertTimes) const
{
    if (chunkSize <= 0) return;
    // Read once, so that the times in all chunks refer to the same moment.
    const uint32_t now = static_cast<uint32_t>(EGetTickCount());
    EmProto_EAutoLock guard(m_lock);
    ConfigLabelTable* chunk = nullptr;
    for (const auto& [handle, entry] : m_entries) {
        if (chunk == nullptr || static_cast<int>(chunk->m_entries.size()) == chunkSize) {
            out.emplace_back();
            // Elements of a list do not move, so the pointer would stay valid even as further
            // chunks are added.
            chunk = &out.back();
            // The chunk gets the component path and the handles of the original entries, but not
            // the table's name.
            chunk->m_componentId = m_componentId;
        }
        Entry& copy = chunk->m_entries[handle];
        copy = entry;
        if (convertTimes) {
            // Turns the time stamp into the time since then: 10000 - 4000 gives 6000. The unsigned
            // subtraction also holds when the tick counter has wrapped: at tick 5, a stamp of
            // 4294967290 gives 11. Only the copy changes, the table keeps its stamps.
            copy.upTimeStamp = now - copy.upTimeStamp;
            for (auto& [key, info] : copy.subLsps) info.upTimeStamp = now - info.upTimeStamp;
        }
    }
}

void ConfigLabelTable::CopyEntries(std::list<Entry>& out, int /*groupSize*/) const
{
    EmProto_EAutoLock guard(m_lock);
    // Adds to what the list already holds. The copies come without their head range text.
    for (const auto& [handle, entry] : m_entries) out.push_back(entry);
}

void ConfigLabelTable::PublishStatistics(
    const std::function<void(const std::string& name, uint32_t value)>& publish) const
{
    // Names and labels are gathered under the lock but published after its release, so the
    // callback may call this table again and a slow one does not hold up other threads.
    std::vector<std::pair<std::string, uint32_t>> statistics;
    {
        EmProto_EAutoLock guard(m_lock);
        for (const auto& [handle, entry] : m_entries) statistics.emplace_back(entry.GetText(), entry.label);
    }
    for (const auto& [name, value] : statistics) publish(name, value);
}

std::string ConfigLabelTable::GetEntryText(int32_t handle) const
{
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = Find(handle);
    // An unknown handle gives an empty text, which an existing entry cannot produce.
    return entry != nullptr ? entry->GetText() : std::string();
}

std::string ConfigLabelTable::GetLabelAndEntryText(int32_t handle) const
{
    EmProto_EAutoLock guard(m_lock);
    const Entry* entry = Find(handle);
    // A label of 100 gives "100:" followed by the entry's text.
    return entry != nullptr ? std::to_string(entry->label) + ":" + entry->GetText() : std::string();
}

std::string ConfigLabelTable::GetStateText(uint32_t state)
{
    switch (state) {
    case kStateRestarting: return "Restarting";
    case kStateStale: return "Stale";
    case kStateRecovered: return "Recovered";
    // Covers kStateNone and any value without a text of its own.
    default: return "None";
    }
}

// --- archive ------------------------------------------------------------------------------------------

void ConfigLabelTable::SerializeOut(EmProto_EArchive& ar) const
{
    // Held for the whole write, so the count and the entries that follow it come from the same
    // state of the table.
    EmProto_EAutoLock guard(m_lock);
    Fields().Write(*this, ar);
}

void ConfigLabelTable::SerializeIn(EmProto_EArchive& ar)
{
    // Reading goes into a separate table without holding our lock, so other threads can use the
    // old contents meanwhile, and an exception during the read leaves them untouched.
    ConfigLabelTable read;
    Fields().Read(read, ar);
    EmProto_EAutoLock guard(m_lock);
    // The old entries move into the local table and are freed after the lock is released.
    Fields().Swap(*this, read);
}

}  // namespace ERSVP
