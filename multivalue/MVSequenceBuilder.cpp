// The sequence builder.
#include "MVSequenceBuilder.h"

#include <algorithm>
#include <typeinfo>

#include "MVArray.h"
#include "MVIdMap.h"
#include "MVList.h"
#include "MVMesh.h"
#include "MVNest.h"
#include "MVStrFormat.h"
#include "MVValueStorages.h"

// Packs values, added singly or as whole sequences, into few compact sequences. Equal neighbours
// are first joined into a run, finished runs enter a filter that looks for arithmetic progressions
// and leaves the rest to arrays, and the item list merges neighbouring counters further. Each
// stage holds back its latest input, so the stages must be flushed front to back before a whole
// sequence is appended or the result is read. In map mode ids are gathered apart from the values
// and joined to them at the end. Copies of the handle share one reference-counted storage and so
// feed the same builder.
typedef MVValueConstants C;

namespace {

// Values whose differences the counter arithmetic reproduces exactly: the
// same storage kind and value type. Float differences round, so floats never
// take part in progressions or merges.
bool Chainable(const MVValue& a, const MVValue& b)
{
    if (a.GetMultiValueType() != b.GetMultiValueType()) return false;
    const MVInternals::MValueStorageBase& x = *a;
    const MVInternals::MValueStorageBase& y = *b;
    if (typeid(x) != typeid(y)) return false;
    // No kind derives from MVFloat32: a type test is the cast's answer at a
    // fraction of its cost.
    return typeid(x) != typeid(MVInternals::MVFloat32);
}

// Each kind's Equals takes only values of its own kind, so values of two
// kinds differ without the failing cast inside it (a column alternating
// numbers and a blank text asks this at every cell).
bool SameValue(const MVValue& a, const MVValue& b)
{
    const MVInternals::MValueStorageBase& x = *a;
    const MVInternals::MValueStorageBase& y = *b;
    return typeid(x) == typeid(y) && a.Equals(b);
}

// Whether a sequence is of the storage kind K, nothing deriving from the
// list and nest storages asked about.
template <class K>
bool IsKind(const MVValueSequence& s)
{
    const MVInternals::MValueSequenceStorageBase* storage = s.GetStorage();
    // The null test has to come first, since typeid of a dereferenced null pointer throws.
    return storage != nullptr && typeid(*storage) == typeid(K);
}

// The special markers carry a text; the bad value carries none.
bool IsMarker(const MVValue& v)
{
    const MVValueConstants::MultiValueType t = v.GetMultiValueType();
    return t == C::kRemovePacket || t == C::kRemoveProtocol || t == C::kReserveSlot;
}

}  // namespace

// ---- handle -----------------------------------------------------------------

MVSequenceBuilder::MVSequenceBuilder()
    : m_storage(new MVInternals::MVSequenceBuilderStorage(C::kIpv4, 0, MVSequenceBuilderConsts::kIdModeKeep))
{
}

MVSequenceBuilder::MVSequenceBuilder(MultiValueFormat format, int length, MVSequenceBuilderConsts::IdModeEnum mode)
    : m_storage(new MVInternals::MVSequenceBuilderStorage(format, length, mode))
{
}

MVSequenceBuilder::MVSequenceBuilder(const MVSequenceBuilder& other) : m_storage(other.m_storage)
{
    m_storage->AddRef();
}

MVSequenceBuilder& MVSequenceBuilder::operator=(const MVSequenceBuilder& other)
{
    // The reference is taken before the old one is released, so assigning a builder to itself
    // cannot delete the storage in between.
    other.m_storage->AddRef();
    MVInternals::MVSequenceBuilderStorage* old = m_storage;
    m_storage = other.m_storage;
    if (old->Release()) delete old;
    return *this;
}

MVSequenceBuilder::~MVSequenceBuilder()
{
    if (m_storage->Release()) delete m_storage;
}

void MVSequenceBuilder::Add(const MVValue& value, const std::string& id)
{
    m_storage->Add(value, id);
}
void MVSequenceBuilder::AddMultiple(const MVValue& value, const std::string& id, MVINDEX n)
{
    m_storage->AddMultiple(value, id, n);
}
void MVSequenceBuilder::AddNativeMultiple(unsigned long long value, const std::string& id, MVINDEX n)
{
    m_storage->AddNativeMultiple(value, id, n);
}
void MVSequenceBuilder::Add(const MVValueSequence& sequence)
{
    m_storage->Add(sequence);
}
void MVSequenceBuilder::AddFormat(const MVValue& value, const MVValue* placeholderValues)
{
    m_storage->AddFormat(value, placeholderValues);
}
void MVSequenceBuilder::AddMultipleFormat(const MVValue& value, const MVValue* placeholderValues, MVINDEX n)
{
    m_storage->AddMultipleFormat(value, placeholderValues, n);
}
// Although const, this flushes the stages of the shared storage, so later values start new runs.
MVValueSequence MVSequenceBuilder::Get() const
{
    return m_storage->Get();
}
MVSequenceBuilder::MultiValueFormat MVSequenceBuilder::GetMultiValueFormat() const
{
    return m_storage->GetMultiValueFormat();
}
MVINDEX MVSequenceBuilder::GetAddedCount() const
{
    return m_storage->GetAddedCount();
}

namespace MVInternals {

// The count starts at 1 for the handle that creates the storage, which is why the handle's
// constructors do not call AddRef.
MVSequenceBuilderStorage::MVSequenceBuilderStorage(MultiValueFormat format, int length, IdModeEnum mode)
    : m_refCount(1), m_format(format), m_length(length), m_idMode(mode)
{
}

// Chooses the value kind by length, so that values added natively can be compared with those added
// as MVValue. Above 64 bits the number is widened.
MVValue MVSequenceBuilderStorage::Make(unsigned long long native) const
{
    if (m_length <= 32) return MVValue::CreateInt32Value(static_cast<unsigned int>(native));
    if (m_length <= 48) return MVValue::CreateInt48Value(native);
    if (m_length <= 64) return MVValue::CreateInt64Value(native);
    return MVValue::CreateInt128Value(MVUtils::CompositeUInt<unsigned long long>(native));
}

MVCounter MVSequenceBuilderStorage::MakeCounter(const MVValue& start, const MVValue& step, MVINDEX count,
                                                const std::string& id) const
{
    return MVCounter(m_format, start, step, count, id, true, m_length);
}

// ---- run stage --------------------------------------------------------------

void MVSequenceBuilderStorage::Add(const MVValue& value, const std::string& id)
{
    if (m_idMode == MVSequenceBuilderConsts::kIdModeIgnore && !id.empty())
        AddValue(value, std::string());
    else
        AddValue(value, id);
}

void MVSequenceBuilderStorage::AddValue(const MVValue& value, const std::string& id)
{
    AddMultiple(value, id, 1);
}

void MVSequenceBuilderStorage::AddMultiple(const MVValue& value, const std::string& idIn, MVINDEX n)
{
    if (n == 0) return;
    // The conditional yields a temporary string, which the const reference keeps alive to the end
    // of the method.
    const std::string& id = m_idMode == MVSequenceBuilderConsts::kIdModeIgnore ? std::string() : idIn;
    m_added += n;
    if (m_runCount == 0) {
        m_runValue = value;
        m_runId = id;
        m_runCount = n;
        m_runNative = false;
        return;
    }
    // The held run came in as a plain number; it is turned into a value so that it can be compared
    // with this one.
    if (m_runNative) {
        m_runValue = Make(m_runNativeValue);
        m_runNative = false;
    }
    if (SameValue(m_runValue, value) && m_runId == id) {
        m_runCount += n;
        return;
    }
    // Every value in the filter stands for the same number of copies.
    if (m_runCount != m_repeat) {
        // The filter must be emptied while m_repeat still holds the old number. For 5, 5, 6, 6, 7,
        // 7, 8 the counter 5 to 7 is emitted with each value twice before the single 8 enters.
        FlushCounter();
        m_repeat = m_runCount;
    }
    AddCounterFilter(m_runValue, m_runId);
    m_runValue = value;
    m_runCount = n;
    m_runId = id;
}

void MVSequenceBuilderStorage::AddNativeMultiple(unsigned long long x, const std::string& idIn, MVINDEX n)
{
    if (n == 0) return;
    const std::string& id = m_idMode == MVSequenceBuilderConsts::kIdModeIgnore ? std::string() : idIn;
    // Other lengths take the general path, as only these three are masked and compared as plain
    // numbers.
    if (m_length != 32 && m_length != 48 && m_length != 64) {
        AddMultiple(Make(x), id, n);
        return;
    }
    // Bits above the width would make equal values look different: at 32 bits 0x100000005 is 5.
    if (m_length == 32) x &= 0xFFFFFFFFull;
    if (m_length == 48) x &= 0xFFFFFFFFFFFFull;
    if (m_runCount == 0) {
        m_added += n;
        m_runNativeValue = x;
        m_runNative = true;
        m_runCount = n;
        m_runId = id;
        return;
    }
    // The held run is a full value, so this number joins it through the general path.
    if (!m_runNative) {
        AddMultiple(Make(x), id, n);
        return;
    }
    // Counted only here, since the calls to AddMultiple above count their values themselves.
    m_added += n;
    if (x == m_runNativeValue && id == m_runId) {
        m_runCount += n;
        return;
    }
    if (m_runCount != m_repeat) {
        FlushCounter();
        m_repeat = m_runCount;
    }
    AddCounterFilterNative(m_runId, m_runNativeValue);
    m_runNativeValue = x;
    m_runNative = true;
    m_runCount = n;
    m_runId = id;
}

// ---- counter filter ---------------------------------------------------------

void MVSequenceBuilderStorage::EndCounter()
{
    const MVCounterStorage* c = m_counter.GetCounter();
    // The stored counter keeps the count it was created with; while it grows only m_counterCount
    // is raised, so the final counter is built here. It must be built before m_counter is reset,
    // because c points into it.
    MVCounter done = MakeCounter(c->GetStart(), c->GetStep(), m_counterCount, c->GetId(0));
    m_counter = MVCounter();
    m_counterNative = false;
    AddToList(done);
}

void MVSequenceBuilderStorage::FlushArray()
{
    MVArray a(m_format, m_pendingId, m_pendingArray, m_length);
    m_pendingArray.clear();
    AddToList(a);
}

// Holds back two values, because three with equal differences are needed to start a counter. For
// 9, 1, 2, 3 the 9 moves to the pending array when 2 arrives, and 3 then flushes that array and
// starts the counter 1 to 3. Values held back and waiting in the array share one id, so a change
// of id flushes them.
void MVSequenceBuilderStorage::AddCounterFilter(const MVValue& value, const std::string& id)
{
    if (const MVCounterStorage* c = m_counter.GetCounter()) {
        if (id == c->GetId(0) && Chainable(value, c->GetStart())) {
            // The native path left the last value as a number only; it is rebuilt before the sum
            // is compared.
            if (m_counterNative) {
                m_counterLast = Make(m_counterNativeLast);
                m_counterNative = false;
            }
            if (m_counterLast.IsSumEqual(c->GetStep(), value)) {
                m_counterLast = value;
                ++m_counterCount;
                return;
            }
        }
        // The value does not continue the counter. It is closed, and the value goes on below as
        // the first one held back.
        EndCounter();
    }
    if (!m_hasFirst) {
        m_first = value;
        m_hasFirst = true;
        m_pendingId = id;
        return;
    }
    if (!m_hasSecond) {
        if (id == m_pendingId) {
            m_second = value;
            m_hasSecond = true;
            return;
        }
        // The id changed after a single value, which is emitted as an array of its own.
        m_pendingArray.push_back(m_first);
        FlushArray();
        m_first = value;
        m_pendingId = id;
        return;
    }
    if (id != m_pendingId) {
        m_pendingArray.push_back(m_first);
        m_pendingArray.push_back(m_second);
        FlushArray();
        m_first = value;
        m_pendingId = id;
        m_hasSecond = false;
        m_second = MVValue();
        return;
    }
    if (Chainable(m_first, m_second) && Chainable(m_second, value) &&
        m_second.Subtract(m_first).Equals(value.Subtract(m_second))) {
        // The array holds earlier values, so it must reach the list before the counter does.
        if (!m_pendingArray.empty()) FlushArray();
        m_counter = MakeCounter(m_first, m_second.Subtract(m_first), 3, id);
        m_counterCount = 3;
        m_counterNative = false;
        m_counterLast = value;
        m_hasFirst = m_hasSecond = false;
        m_first = m_second = MVValue();
        return;
    }
    // No progression ends here: the oldest value goes to the array and the window moves on by one.
    m_pendingArray.push_back(m_first);
    m_first = m_second;
    m_second = value;
}

// Extends a running counter with plain integer arithmetic, creating no values. Whatever does not
// fit goes through AddCounterFilter as a value.
void MVSequenceBuilderStorage::AddCounterFilterNative(const std::string& id, unsigned long long x)
{
    if (const MVCounterStorage* c = m_counter.GetCounter()) {
        if (m_counterNative && id == c->GetId(0)) {
            unsigned long long next = m_counterNativeLast + c->GetStep().GetAsUint64();
            // Masking makes the sum wrap at the width, which also handles falling counters: 5 plus
            // step 0xFFFFFFFF is 0x100000004, cut to 4.
            if (m_length == 32) next &= 0xFFFFFFFFull;
            if (m_length == 48) next &= 0xFFFFFFFFFFFFull;
            if (next == x) {
                m_counterNativeLast = x;
                ++m_counterCount;
                return;
            }
            EndCounter();
        }
    }
    AddCounterFilter(Make(x), id);
    // An open counter has just been started or extended by x, so x is its last value and the next
    // number can be compared natively.
    if (m_counter.IsInit()) {
        m_counterNative = true;
        m_counterNativeLast = x;
        m_counterLast = MVValue();
    }
}

// The step of a counter of one value: the value less itself. Values are
// immutable, so the step of the value last asked for serves again (a
// column's shared blank, a repeated flag).
MVValue MVSequenceBuilderStorage::ZeroStepOf(const MVValue& value)
{
    if (!m_zeroStepKept || m_zeroStepOf.GetStorage() != value.GetStorage()) {
        m_zeroStep = value.Subtract(value);
        m_zeroStepOf = value;
        m_zeroStepKept = true;
    }
    return m_zeroStep;
}

// Empties the filter into the item list whatever state it is in: an open counter, a pending array
// with up to two values held back, or just one or two values. Everything it emits stands for
// m_repeat copies, so callers change m_repeat only afterwards.
void MVSequenceBuilderStorage::FlushCounter()
{
    if (m_counter.IsInit()) {
        EndCounter();
    } else if (m_hasFirst) {
        if (!m_pendingArray.empty()) {
            m_pendingArray.push_back(m_first);
            if (m_hasSecond) m_pendingArray.push_back(m_second);
            FlushArray();
        } else if (m_hasSecond &&
                   (!Chainable(m_first, m_second) || (IsMarker(m_first) && m_first.GetErrorString() !=
                                                                                   m_second.GetErrorString()))) {
            // A counter cannot reproduce this pair, because the values are not chainable or are
            // markers with different texts, so an array keeps both.
            m_pendingArray = {m_first, m_second};
            FlushArray();
        } else {
            // Two chainable values form a counter by themselves: 7 and 3 get the step -4. A single
            // value gets the step 0.
            const MVValue step = m_hasSecond ? m_second.Subtract(m_first) : ZeroStepOf(m_first);
            const MVINDEX count = m_hasSecond ? 2 : 1;
            // A value repeated: one counter of all copies, no mesh around it.
            if (step.IsZero() && m_repeat != 1)
                m_items.push_back(MakeCounter(m_first, step, count * m_repeat, m_pendingId));
            else
                AddToList(MakeCounter(m_first, step, count, m_pendingId));
        }
    }
    // The reset covers every branch, so the filter starts empty for the next number of copies.
    m_counter = MVCounter();
    m_counterNative = false;
    m_pendingArray.clear();
    m_hasFirst = m_hasSecond = false;
    m_first = m_second = MVValue();
}

// Pushes the held run through the filter and empties both. The first flush is needed when the run
// has another number of copies than the values already filtered.
void MVSequenceBuilderStorage::FullFlush()
{
    if (m_runCount != m_repeat) FlushCounter();
    if (m_runCount != 0) {
        if (m_runNative)
            AddCounterFilterNative(m_runId, m_runNativeValue);
        else
            AddCounterFilter(m_runValue, m_runId);
        // The run alone may be in the filter by now, so its own count has to be set before the
        // flush that uses it.
        m_repeat = m_runCount;
        FlushCounter();
        m_runCount = 0;
        m_runNative = false;
        m_runValue = MVValue();
    }
}

// ---- item list --------------------------------------------------------------

void MVSequenceBuilderStorage::AddToList(const MVValueSequence& sequence)
{
    // A mesh repeats each value in place: the counter 1 to 3 with m_repeat 2 gives 1, 1, 2, 2, 3,
    // 3 with a total of 6.
    if (m_repeat != 1)
        AppendToListOptimized(MVMesh(sequence, m_repeat, sequence.GetCount() * m_repeat));
    else
        AppendToListOptimized(sequence);
}

// Tries to fold the sequence into the last item, as a longer counter or as a nest of two counters,
// and appends it only if neither works. Only the last item is ever changed, so the order of the
// values holds.
void MVSequenceBuilderStorage::AppendToListOptimized(const MVValueSequence& sequence)
{
    if (sequence.GetCount() == 0) return;  // no values: nothing to keep
    if (IsKind<MVListStorage>(sequence)) {
        const MVList list(sequence);
        const MVListStorage* l = list.GetList();
        bool first = true;
        for (const MVValueSequence& m : l->Members()) {
            if (first)
                AppendToListOptimized(m);
            else if (m.GetCount() != 0)
                m_items.push_back(m);
            // Only the first member that has values can touch the previous item and so gets the
            // merge attempt; the members after it are appended as they are.
            first = first && m.GetCount() == 0;
        }
        return;
    }
    if (m_items.empty()) {
        m_items.push_back(sequence);
        return;
    }
    // This refers to the list slot itself, so assigning to it replaces the last item by the merged
    // sequence.
    MVValueSequence& prev = m_items.back();
    const MVCounter seqCounter(sequence);
    const MVCounterStorage* b = seqCounter.GetCounter();
    // Merges are made only of increasing counters, whose steps run the way
    // their values do.
    if (b && !b->IsIncrement()) b = nullptr;
    const MVCounter prevCounter(prev);
    const MVCounterStorage* a = prevCounter.GetCounter();
    if (a && !a->IsIncrement()) a = nullptr;
    // The last value of a counter is arithmetic: worked out only where the
    // two counters' values could chain at all.
    const MVValue prevLast = a && b && Chainable(a->GetStart(), b->GetStart()) ? prev.GetValue(prev.GetCount() - 1)
                                                                              : MVValue();
    if (a && b && Chainable(a->GetStart(), b->GetStart()) && Chainable(prevLast, b->GetStart())) {
        const bool sameId = a->GetId(0) == b->GetId(0);
        const MVINDEX na = a->GetCount(), nb = b->GetCount();
        const MultiValueFormat format = prev.GetValueFormat();
        const int length = prev.GetValueLength();
        // Markers and other special values merge only if both counters start with the same value.
        const bool compatible = (a->GetStart().GetMultiValueType() == C::kOrdinary &&
                                 b->GetStart().GetMultiValueType() == C::kOrdinary) ||
                                a->GetStart().Equals(b->GetStart());
        if (compatible) {
            const MVValue diff = b->GetStart().Subtract(prevLast);
            // A counter of one value has no step that matters, so it fits any gap: a single 1
            // followed by 5, 9 has the gap 4, equal to the second step, and becomes 1, 5, 9.
            if ((na == 1 || a->GetStep().Equals(diff)) && (nb == 1 || b->GetStep().Equals(diff)) && sameId) {
                prev = MVCounter(format, a->GetStart(), diff, na + nb, a->GetId(0), true, length);
                return;
            }
        }
        if (a->GetStep().Equals(b->GetStep())) {
            if (prevLast.Add(a->GetStep()).Equals(b->GetStart()) && sameId) {
                prev = MVCounter(format, a->GetStart(), a->GetStep(), na + nb, a->GetId(0), true, length);
                return;
            }
            // Equal blocks at a distance become a nest: 1, 2, 3 and 11, 12, 13 give an outer
            // counter 1, 11 and an inner one 0, 1, 2 that is added to it. The inner start is the
            // start less itself, a zero of the right kind.
            if (na == nb && sameId) {
                const std::string id = a->GetId(0);
                MVCounter outer(format, a->GetStart(), b->GetStart().Subtract(a->GetStart()), 2, id, true, length);
                MVCounter inner(format, a->GetStart().Subtract(a->GetStart()), a->GetStep(), na, id, true, length);
                // The last argument names the nested sequence that supplies the ids; -1 stands for
                // none.
                prev = MVNest({outer, inner}, id.empty() ? -1 : 0);
                return;
            }
        }
    }
    if (b && IsKind<MVNestStorage>(prev)) {
        const MVNest prevNest(prev);
        const MVNestStorage* nest = prevNest.GetNest();
        if (nest != nullptr && nest->GetSequences().size() == 2) {
            const MVCounter outerC(nest->GetSequences()[0]);
            const MVCounter innerC(nest->GetSequences()[1]);
            const MVCounterStorage* o = outerC.GetCounter();
            const MVCounterStorage* i = innerC.GetCounter();
            if (o && i && o->IsIncrement() && i->IsIncrement()) {
                // A further block extends the nest if it has the inner counter's step and count
                // and starts one outer step after the last block: 21, 22, 23 raises the outer
                // count of 1, 11 to three.
                const MVValue outerLast = o->GetValue(o->GetCount() - 1);
                if (Chainable(outerLast, b->GetStart()) && i->GetStart().IsZero() &&
                    i->GetStep().Equals(b->GetStep()) && i->GetCount() == b->GetCount() &&
                    outerLast.IsSumEqual(o->GetStep(), b->GetStart()) &&
                    b->GetId(0) == o->GetId(0) && b->GetId(0) == i->GetId(0)) {
                    const std::string id = o->GetId(0);
                    MVCounter grown(o->GetValueFormat(), o->GetStart(), o->GetStep(), o->GetCount() + 1, id, true,
                                    o->GetValueLength());
                    prev = MVNest({grown, innerC}, id.empty() ? -1 : 0);
                    return;
                }
            }
        }
    }
    m_items.push_back(sequence);
}

// ---- whole sequences and ids --------------------------------------------------

void MVSequenceBuilderStorage::Add(const MVValueSequence& sequence)
{
    const MVINDEX count = sequence.GetCount();
    if (count == 0) return;
    switch (m_idMode) {
    case MVSequenceBuilderConsts::kIdModeKeep:
        // One value under one id can join the current run. Anything else goes in whole, to keep
        // its ids.
        if (sequence.IsConst() && sequence.GetCountBeforeNextId(0) == count) {
            AddMultiple(sequence.GetValue(0), sequence.GetId(0), count);
        } else {
            // Values still held back come before this sequence, so they must reach the list first.
            FullFlush();
            m_added += count;
            AppendToListOptimized(sequence);
        }
        return;
    case MVSequenceBuilderConsts::kIdModeIgnore:
    case MVSequenceBuilderConsts::kIdModeMap:
        if (sequence.IsConst()) {
            AddMultiple(sequence.GetValue(0), std::string(), count);
        } else if (count > 9) {
            FullFlush();
            m_added += count;
            AppendToListOptimized(sequence);
        } else {
            // Short sequences go value by value, so that they can merge with
            // their neighbours.
            MVValueSequenceEnumerator e = sequence.GetEnumerator();
            while (e.MoveNext()) Add(e.Current(), std::string());
        }
        // As many ids are recorded as values were added, which keeps the two sides aligned by
        // position. The values themselves were added with an empty id.
        if (m_idMode == MVSequenceBuilderConsts::kIdModeMap) ConsumeIds(sequence, 1, count);
        return;
    }
}

void MVSequenceBuilderStorage::AddFormat(const MVValue& value, const MVValue* placeholderValues)
{
    // Every placeholder gets one entry per value, so all of them stay the same length. The
    // caller's array must hold at least as many values as there are placeholders.
    for (size_t i = 0; i < m_placeholders.size(); ++i) m_placeholders[i].Add(placeholderValues[i], std::string());
    AddValue(value, std::string());
}

void MVSequenceBuilderStorage::AddMultipleFormat(const MVValue& value, const MVValue* placeholderValues, MVINDEX n)
{
    for (size_t i = 0; i < m_placeholders.size(); ++i)
        m_placeholders[i].AddMultiple(placeholderValues[i], std::string(), n);
    AddMultiple(value, std::string(), n);
}

void MVSequenceBuilderStorage::SetIdFormat(const std::string& format, const MultiValueFormat* formats,
                                           const int* lengths)
{
    size_t stars = 0;
    for (char c : format) stars += c == '*';
    // Both arrays must have an entry for each "*" in the format.
    SetIdFormat(format, std::vector<MultiValueFormat>(formats, formats + stars),
                std::vector<int>(lengths, lengths + stars));
}

// One placeholder builder per "*" that has a sequence to fill it; surplus
// "*" stay in the texts as they are.
void MVSequenceBuilderStorage::SetIdFormat(const std::string& format, const std::vector<MultiValueFormat>& formats,
                                           const std::vector<int>& lengths)
{
    size_t stars = 0;
    for (char c : format) stars += c == '*';
    const size_t n = std::min(stars, std::min(formats.size(), lengths.size()));
    // With the same format and the same kinds the placeholders go on filling, so the ids stay in
    // one formatted sequence.
    if (format == m_idFormat && n == m_placeholders.size()) {
        bool same = true;
        for (size_t i = 0; i < n && same; ++i)
            same = m_placeholders[i]->GetMultiValueFormat() == formats[i] &&
                   m_placeholders[i]->GetLength() == lengths[i];
        if (same) return;
    }
    // Must run before the format changes, since the ids gathered so far are built from the old
    // format and placeholders.
    FlushStringSequence();
    m_idFormat = format;
    m_placeholders.clear();
    for (size_t i = 0; i < n; ++i)
        m_placeholders.emplace_back(formats[i], lengths[i], MVSequenceBuilderConsts::kIdModeIgnore);
}

void MVSequenceBuilderStorage::FlushStringSequence()
{
    // The first placeholder answers for all of them, as they are filled together.
    if (m_placeholders.empty() || m_placeholders[0].GetAddedCount() == 0) return;
    std::vector<MVValueSequence> sequences;
    for (MVSequenceBuilder& b : m_placeholders) {
        MVValueSequence s = b.Get();
        sequences.push_back(s);
        // Get leaves the values in the builder, so a new one takes its place; otherwise the next
        // flush would repeat these ids.
        b = MVSequenceBuilder(s.GetValueFormat(), s.GetValueLength(), MVSequenceBuilderConsts::kIdModeIgnore);
    }
    m_idSequences.push_back(MVStrFormat(m_idFormat, sequences, MVValue(0u), 32, C::kDecimal));
}

// Records n ids, each id of the source standing r times in a row. Lists, id maps and meshes are
// taken apart, so that formatted ids inside them reach the placeholders and can merge there; a
// source of another kind is kept whole.
void MVSequenceBuilderStorage::ConsumeIds(const MVValueSequence& source, MVINDEX r, MVINDEX n)
{
    const MVList list(source);
    // Members are taken one by one only if a single pass over the list gives exactly n ids. A list
    // that is cut short or starts over is handled further down as one sequence.
    if (const MVListStorage* l = list.GetList(); l && source.GetCount() * r == n) {
        for (const MVValueSequence& m : l->Members()) ConsumeIds(m, r, m.GetCount() * r);
        return;
    }
    const MVIdMap map(source);
    if (const MVIdMapStorage* m = map.GetIdMap()) {
        ConsumeIds(m->GetIds(), r, n);
        return;
    }
    const MVMesh mesh(source);
    if (const MVMeshStorage* m = mesh.GetMesh()) {
        // The mesh covers the n ids exactly, so its own repeat and total take over: 3 inner ids
        // with 4 copies each become r = 4 and n = 12.
        if (r == 1 && source.GetCount() == n) {
            ConsumeIds(m->GetInner(), m->GetCountBetweenSteps(), m->GetTotalCount());
            return;
        }
        // Repeats multiply: 2 copies inside a source repeated 3 times make 6. This is done only if
        // the inner sequence covers n without starting over.
        if (m->GetInner().GetCount() * r >= n) {
            ConsumeIds(m->GetInner(), m->GetCountBetweenSteps() * r, n);
            return;
        }
    } else {
        const MVStrFormat format(source);
        if (const MVStrFormatStorage* f = format.GetStrFormat()) {
            std::vector<MultiValueFormat> formats;
            std::vector<int> lengths;
            for (const MVValueSequence& s : f->GetSequences()) {
                formats.push_back(s.GetValueFormat());
                lengths.push_back(s.GetValueLength());
            }
            // Another format flushes the placeholders gathered so far and sets up new ones, so the
            // loop below fills matching builders.
            SetIdFormat(f->GetFormatString(), formats, lengths);
            for (size_t i = 0; i < m_placeholders.size(); ++i) {
                const MVValueSequence& s = f->GetSequences()[i];
                // A sequence that has exactly n values is added as it is; the others are stretched
                // by a mesh, so that each placeholder grows by n.
                if (r == 1 && s.GetCount() == n)
                    m_placeholders[i].Add(s);
                else
                    m_placeholders[i].Add(MVMesh(s, r, n));
            }
            return;
        }
    }
    // Formatted ids gathered earlier belong before this sequence, so they are flushed first.
    FlushStringSequence();
    m_idSequences.push_back(r == 1 && source.GetCount() == n ? source : MVMesh(source, r, n));
}

// The items stay in the builder, so values can still be added afterwards, and a later call returns
// the earlier ones as well.
MVValueSequence MVSequenceBuilderStorage::Get()
{
    FullFlush();
    MVListBuilder items;
    items.Add(m_items);
    MVValueSequence result = items.Get();
    if (m_idMode > MVSequenceBuilderConsts::kIdModeIgnore) {
        // Ids still in the placeholders must join the id list before it is paired with the values.
        FlushStringSequence();
        MVListBuilder ids;
        ids.Add(m_idSequences);
        result = MVIdMap(result, ids.Get());
    }
    return result;
}

}  // namespace MVInternals
