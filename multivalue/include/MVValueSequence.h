// MVValueSequence: a sequence that gives each object of a range its own
// value, generated lazily by one generator storage behind the handle.
// Enumerators walk it as values; MVValueSequenceNativeEnumerator walks it as
// plain integers in a caller-owned state buffer without allocating.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "MVValue.h"

namespace MVXml {
class MVXmlWriter;
}

class MVValueSequence;
class MVValueSequenceEnumerator;

namespace MVInternals {

class MValueSequenceEnumeratorStorageBase : public MVRefCountedStorage {
public:
    MValueSequenceEnumeratorStorageBase() = default;
    explicit MValueSequenceEnumeratorStorageBase(Permanent p) : MVRefCountedStorage(p) {}

    virtual bool MoveNext() = 0;
    virtual MVValue Current() const = 0;
    virtual std::string Id() const = 0;
};

class MValueSequenceStorageBase : public MVRefCountedStorage {
public:
    typedef MVValueConstants::MultiValueFormat MultiValueFormat;
    typedef MVUtils::CompositeUInt<unsigned long long> UInt128;
    typedef std::string (*RemapIdCallback)(void*, const std::string&);
    typedef MVValueSequence (*RemapSequenceCallback)(void*, const MVValueSequence&);
    typedef MVValue (*RemapIdToValueCallback)(void*, const std::string&);

    MValueSequenceStorageBase() = default;
    explicit MValueSequenceStorageBase(Permanent p) : MVRefCountedStorage(p) {}

    static MValueSequenceStorageBase* GetBadStorage();

    // Where an operation takes the sequence handle first, the caller passes
    // the handle through which it calls (one on this very storage).
    virtual MVValue GetValue(MVINDEX position) const = 0;
    virtual std::string GetId(MVINDEX position) const = 0;
    virtual MVINDEX GetCount() const = 0;
    virtual void WriteToXml(MVXml::MVXmlWriter& writer) const = 0;
    virtual MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self) const = 0;
    virtual MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self, MVINDEX first,
                                                    MVINDEX count) const = 0;
    // Run lengths count positions from the given one, never absolute positions.
    virtual MVINDEX GetCountBeforeNextId(MVINDEX position) const = 0;
    virtual MVINDEX GetCountInValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const = 0;
    virtual MVINDEX GetCountBeforeValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const = 0;
    virtual MVINDEX GetCountBeforeNextType(MVINDEX position) const = 0;
    virtual MVValueSequence RemapId(const MVValueSequence& self, void* context, RemapIdCallback f) const = 0;
    virtual MVValueSequence RemapGeneratorSequences(const MVValueSequence& self, void* context,
                                                    RemapSequenceCallback f) const = 0;
    virtual MVValueSequence RemapSequences(const MVValueSequence& self, void* context,
                                           RemapSequenceCallback f) const = 0;
    virtual MVValueSequence RemapIdToValue(const MVValueSequence& self, void* context,
                                           RemapIdToValueCallback f) const = 0;
    virtual MVValueSequence LimitToTop(MVINDEX count) const = 0;
    virtual MVValueSequence LimitToBottom(MVINDEX position) const = 0;
    virtual MVValueSequence Limit(MVINDEX first, MVINDEX count) const = 0;
    virtual MultiValueFormat GetValueFormat() const = 0;
    virtual void SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const = 0;
    virtual int GetValueLength() const = 0;
    virtual int GetUniqueIdCount() const = 0;
    virtual MVValueSequence Normalize(const MVValueSequence& self) const = 0;
    virtual bool Equals(const MVValueSequence& self, const MVValueSequence& other) const = 0;
    virtual bool IsConst() const = 0;
    virtual MVValueSequence Add(MVValue value) const = 0;

    // Native enumeration. Reset returns the bytes of state the storage needs
    // (fixed per storage); with initialize set and too small a size it writes
    // nothing. The tag's type selects the width, its value is ignored.
    virtual int InternalNativeEnumReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize,
                                        unsigned int tag) const = 0;
    virtual int InternalNativeEnumReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize,
                                        unsigned long long tag) const = 0;
    virtual int InternalNativeEnumReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize,
                                        UInt128 tag) const = 0;
    virtual bool InternalNativeEnumMoveNext(char* state, unsigned int tag) const = 0;
    virtual bool InternalNativeEnumMoveNext(char* state, unsigned long long tag) const = 0;
    virtual bool InternalNativeEnumMoveNext(char* state, UInt128 tag) const = 0;
    virtual unsigned int InternalNativeEnumCurrent(const char* state, unsigned int tag) const = 0;
    virtual unsigned long long InternalNativeEnumCurrent(const char* state, unsigned long long tag) const = 0;
    virtual UInt128 InternalNativeEnumCurrent(const char* state, UInt128 tag) const = 0;
    // Moves on up to `max` times and writes each value reached to `out`;
    // the number written, fewer than `max` only at the end of the walk. One
    // call stands for 2 * max calls of MoveNext and Current.
    virtual int InternalNativeEnumFill(char* state, unsigned int* out, int max) const
    {
        return FillByCalls(state, out, max);
    }
    virtual int InternalNativeEnumFill(char* state, unsigned long long* out, int max) const
    {
        return FillByCalls(state, out, max);
    }
    virtual int InternalNativeEnumFill(char* state, UInt128* out, int max) const
    {
        return FillByCalls(state, out, max);
    }

protected:
    template <typename T>
    int FillByCalls(char* state, T* out, int max) const
    {
        int n = 0;
        while (n < max && InternalNativeEnumMoveNext(state, T())) {
            out[n++] = InternalNativeEnumCurrent(state, T());
        }
        return n;
    }
};

class BadValueSequenceEnumeratorStorage : public MValueSequenceEnumeratorStorageBase {
public:
    static BadValueSequenceEnumeratorStorage* GetBad();
    bool MoveNext() override { return false; }
    MVValue Current() const override { return MVValue(); }
    std::string Id() const override { return std::string(); }

private:
    BadValueSequenceEnumeratorStorage() : MValueSequenceEnumeratorStorageBase(Permanent()) {}
};

// Fields of native enumeration states live at fixed byte offsets of a buffer
// with no alignment guarantee (an inner state follows a 20-byte header).
template <typename T>
inline T LoadState(const char* state, int offset)
{
    T v;
    std::memcpy(&v, state + offset, sizeof(T));
    return v;
}
template <typename T>
inline void StoreState(char* state, int offset, const T& v)
{
    std::memcpy(state + offset, &v, sizeof(T));
}

}  // namespace MVInternals

class MVValueSequenceEnumerator {
public:
    MVValueSequenceEnumerator();
    static MVValueSequenceEnumerator Adopt(MVInternals::MValueSequenceEnumeratorStorageBase* storage);

    bool IsInit() const;
    bool MoveNext() { return m_storage.get()->MoveNext(); }
    MVValue Current() const { return m_storage.get()->Current(); }
    std::string Id() const { return m_storage.get()->Id(); }

private:
    MVInternals::CountedPtr<MVInternals::MValueSequenceEnumeratorStorageBase> m_storage;
};

class MVValueSequence {
public:
    typedef MVValueConstants::MultiValueFormat MultiValueFormat;
    typedef MVInternals::MValueSequenceStorageBase Storage;

    MVValueSequence();
    // Takes over a storage created with count 1.
    static MVValueSequence Adopt(const Storage* storage);
    // A new handle on a storage already held elsewhere.
    static MVValueSequence Share(const Storage* storage);

    bool IsInit() const;
    const Storage* GetStorage() const { return m_storage.get(); }
    const Storage* operator->() const { return m_storage.get(); }
    bool SameStorage(const MVValueSequence& other) const { return m_storage.get() == other.m_storage.get(); }

    MVValue GetValue(MVINDEX position) const { return s()->GetValue(position); }
    std::string GetId(MVINDEX position) const { return s()->GetId(position); }
    MVINDEX GetCount() const { return s()->GetCount(); }
    void WriteToXml(MVXml::MVXmlWriter& writer) const { s()->WriteToXml(writer); }
    MVValueSequenceEnumerator GetEnumerator() const;
    MVValueSequenceEnumerator GetEnumerator(MVINDEX first, MVINDEX count) const;
    MVINDEX GetCountBeforeNextId(MVINDEX position) const { return s()->GetCountBeforeNextId(position); }
    MVINDEX GetCountInValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const
    {
        return s()->GetCountInValueRange(position, low, high);
    }
    MVINDEX GetCountBeforeValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const
    {
        return s()->GetCountBeforeValueRange(position, low, high);
    }
    MVINDEX GetCountBeforeNextType(MVINDEX position) const { return s()->GetCountBeforeNextType(position); }
    MVValueSequence RemapId(void* context, Storage::RemapIdCallback f) const;
    MVValueSequence RemapGeneratorSequences(void* context, Storage::RemapSequenceCallback f) const;
    MVValueSequence RemapSequences(void* context, Storage::RemapSequenceCallback f) const;
    MVValueSequence RemapIdToValue(void* context, Storage::RemapIdToValueCallback f) const;
    MVValueSequence LimitToTop(MVINDEX count) const;
    MVValueSequence LimitToBottom(MVINDEX position) const;
    MVValueSequence Limit(MVINDEX first, MVINDEX count) const;
    MultiValueFormat GetValueFormat() const { return s()->GetValueFormat(); }
    void SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const
    {
        s()->SplitMultiValue(out, lengths);
    }
    int GetValueLength() const { return s()->GetValueLength(); }
    int GetUniqueIdCount() const { return s()->GetUniqueIdCount(); }
    MVValueSequence Normalize() const;
    bool Equals(const MVValueSequence& other) const;
    bool IsConst() const { return s()->IsConst(); }
    MVValueSequence Add(const MVValue& value) const;

private:
    const Storage* s() const { return m_storage.get(); }
    MVInternals::CountedPtr<const Storage> m_storage;
};

// Walks a sequence's values as integers of type T (unsigned int, unsigned
// long long or MVUtils::CompositeUInt<unsigned long long>).
template <typename T>
class MVValueSequenceNativeEnumerator {
public:
    enum { kFirstLoaded = 0, kCurrent = 1, kExhausted = 2, kUnbound = 3 };

    MVValueSequenceNativeEnumerator() : m_position(kUnbound), m_at(m_values), m_end(m_values) {}
    // The buffer's bounds point into the enumerator itself: a copy takes
    // the values and places the bounds on its own buffer.
    MVValueSequenceNativeEnumerator(const MVValueSequenceNativeEnumerator& o)
        : m_sequence(o.m_sequence), m_state(o.m_state), m_position(o.m_position)
    {
        CopyValues(o);
    }
    MVValueSequenceNativeEnumerator& operator=(const MVValueSequenceNativeEnumerator& o)
    {
        if (this != &o) {
            m_sequence = o.m_sequence;
            m_state = o.m_state;
            m_position = o.m_position;
            CopyValues(o);
        }
        return *this;
    }

    int Reset(const MVValueSequence& sequence, MVINDEX first, MVINDEX count)
    {
        m_sequence = sequence;
        const MVInternals::MValueSequenceStorageBase* s = m_sequence.GetStorage();
        int need = s->InternalNativeEnumReset(Buffer(), Size(), first, count, true, T());
        if (need > Size()) {
            m_state.assign(size_t(need), 0);
            s->InternalNativeEnumReset(Buffer(), Size(), first, count, true, T());
        }
        m_position = count == 0 ? kExhausted : kFirstLoaded;
        LoadFirst(s);
        return m_position;
    }

    int Reset(MVINDEX first, MVINDEX count)
    {
        if (m_position == kUnbound) UsageError();
        m_sequence->InternalNativeEnumReset(Buffer(), Size(), first, count, false, T());
        m_position = count == 0 ? kExhausted : kFirstLoaded;
        LoadFirst(m_sequence.GetStorage());
        return m_position;
    }

    // The values after the first are taken from the storage a buffer at a
    // time, so a step costs a virtual call only once per kFill values. The
    // buffer is looked at first: m_at < m_end only while kFirstLoaded (the
    // first value, which the reset put in the buffer) or kCurrent.
    bool MoveNext()
    {
        const T* next = m_at + 1;
        if (next < m_end) [[likely]] {
            m_at = next;
            return true;
        }
        return Refill();
    }

    T Current() const
    {
        if (m_at < m_end) [[likely]]
            return *m_at;  // filled: bound
        return CurrentOfState();
    }

    int GetPositionState() const { return m_position; }
    size_t GetStateSize() const { return m_state.size(); }

private:
    [[noreturn]] static void UsageError()
    {
        // A caller bug, never outside input: the enumerator was used unbound.
        std::abort();
    }
    void LoadFirst(const MVInternals::MValueSequenceStorageBase* s)
    {
        m_at = m_end = m_values;
        if (m_position == kFirstLoaded) {
            m_values[0] = s->InternalNativeEnumCurrent(Buffer(), T());
            m_end = m_values + 1;
        }
    }
    // Every step that returns true leaves m_at < m_end, so that the caller's
    // Current() after it needs no test of its own.
    bool Refill()
    {
        if (m_position == kFirstLoaded) {
            m_position = kCurrent;
            return true;
        }
        if (m_position != kCurrent) return false;
        const int filled = m_sequence->InternalNativeEnumFill(Buffer(), m_values, kFill);
        if (filled > 0) {
            m_at = m_values;
            m_end = m_values + filled;
            return true;
        }
        m_at = m_end = m_values;
        m_position = kExhausted;
        return false;
    }
    [[gnu::noinline]] T CurrentOfState() const
    {
        if (m_position == kUnbound) UsageError();
        return m_sequence->InternalNativeEnumCurrent(m_state.empty() ? nullptr : m_state.data(), T());
    }
    void CopyValues(const MVValueSequenceNativeEnumerator& o)
    {
        std::copy(o.m_values, o.m_end, m_values);  // the values filled
        m_at = m_values + (o.m_at - o.m_values);
        m_end = m_values + (o.m_end - o.m_values);
    }
    char* Buffer() { return m_state.empty() ? nullptr : m_state.data(); }
    int Size() const { return static_cast<int>(m_state.size()); }

    static constexpr int kFill = 256;

    MVValueSequence m_sequence;
    std::vector<char> m_state;
    int m_position;
    // *m_at is the current value while m_at < m_end (the end of the
    // values filled); the state then stands at the last value of the buffer.
    const T* m_at;
    const T* m_end;
    T m_values[kFill];
};

namespace MVInternals {

// Implements the nine native-enumeration entry points of a storage by
// forwarding to its member templates DoNativeReset<T>, DoNativeMoveNext<T>
// and DoNativeCurrent<T>.
template <typename Derived, typename Base = MValueSequenceStorageBase>
class MVNativeEnumStorage : public Base {
public:
    typedef MVUtils::CompositeUInt<unsigned long long> UInt128;
    using Base::Base;

    int InternalNativeEnumReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize,
                                unsigned int) const override
    {
        return self().template DoNativeReset<unsigned int>(state, size, first, count, initialize);
    }
    int InternalNativeEnumReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize,
                                unsigned long long) const override
    {
        return self().template DoNativeReset<unsigned long long>(state, size, first, count, initialize);
    }
    int InternalNativeEnumReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize,
                                UInt128) const override
    {
        return self().template DoNativeReset<UInt128>(state, size, first, count, initialize);
    }
    bool InternalNativeEnumMoveNext(char* state, unsigned int) const override
    {
        return self().template DoNativeMoveNext<unsigned int>(state);
    }
    bool InternalNativeEnumMoveNext(char* state, unsigned long long) const override
    {
        return self().template DoNativeMoveNext<unsigned long long>(state);
    }
    bool InternalNativeEnumMoveNext(char* state, UInt128) const override
    {
        return self().template DoNativeMoveNext<UInt128>(state);
    }
    unsigned int InternalNativeEnumCurrent(const char* state, unsigned int) const override
    {
        return self().template DoNativeCurrent<unsigned int>(state);
    }
    unsigned long long InternalNativeEnumCurrent(const char* state, unsigned long long) const override
    {
        return self().template DoNativeCurrent<unsigned long long>(state);
    }
    UInt128 InternalNativeEnumCurrent(const char* state, UInt128) const override
    {
        return self().template DoNativeCurrent<UInt128>(state);
    }
    // The walk itself, with the storage's own steps inlined: no virtual
    // call per value. A storage with a member template DoNativeFill<T>
    // fills the buffer itself (same contract as InternalNativeEnumFill).
    int InternalNativeEnumFill(char* state, unsigned int* out, int max) const override
    {
        return Fill(state, out, max);
    }
    int InternalNativeEnumFill(char* state, unsigned long long* out, int max) const override
    {
        return Fill(state, out, max);
    }
    int InternalNativeEnumFill(char* state, UInt128* out, int max) const override
    {
        return Fill(state, out, max);
    }

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
    template <typename T>
    int Fill(char* state, T* out, int max) const
    {
        // A storage derived further may watch or change the single steps
        // through the virtual entry points: it is walked through them.
        if (typeid(*this) != typeid(Derived)) {
            return this->FillByCalls(state, out, max);
        }
        if (max <= 0) {
            return 0;
        }
        if constexpr (requires(const Derived& d) { d.template DoNativeFill<T>(state, out, max); }) {
            return self().template DoNativeFill<T>(state, out, max);
        }
        int n = 0;
        while (n < max && self().template DoNativeMoveNext<T>(state)) {
            out[n++] = self().template DoNativeCurrent<T>(state);
        }
        return n;
    }
};

// Equality by walking both sequences in step: same value type, equal values
// and (when compareIds) equal ids; the end of either walk ends the test.
bool EqualsByEnumeration(const MVValueSequence& self, const MVValueSequence& other, bool compareIds);

// The lengths text of SplitMultiValue read into bit lengths.
std::vector<int> ParseSplitLengths(const std::string& lengths);

inline bool InValueRange(const MVValue& v, const MVValue& low, const MVValue& high)
{
    return low.LessThanOrEqual(v) && v.LessThanOrEqual(high);
}

}  // namespace MVInternals

namespace MVUtils {
// The pieces of text between separators, empty ones kept; at most limit
// pieces (the rest dropped), none for 0, no limit when negative.
std::vector<std::string> SplitString(const std::string& text, char separator, int limit);
}  // namespace MVUtils
