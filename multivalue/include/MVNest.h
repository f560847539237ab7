// Nest: inner sequences combined like the wheels of an odometer. Every
// combination of one position from each inner sequence is one position of
// the nest, the last inner sequence turning fastest; the value is the sum of
// the inner values, the id that of one chosen inner sequence (idsFrom) or
// empty (idsFrom -1).
#pragma once

#include <type_traits>
#include <vector>

#include "MVValueSequence.h"

namespace MVInternals {

class MVNestStorage : public MVNativeEnumStorage<MVNestStorage> {
public:
    // Native enumeration keeps one size entry per inner sequence in a fixed
    // table of this many entries.
    static constexpr int kMaxNativeSequences = 32;

    // The handle validates: every inner count at least 1, idsFrom -1 or a
    // valid index, the product of the counts within 64 bits.
    MVNestStorage(const std::vector<MVValueSequence>& sequences, int idsFrom);

    const std::vector<MVValueSequence>& GetSequences() const { return m_sequences; }
    int GetIdsFrom() const { return m_idsFrom; }

    MVValue GetValue(MVINDEX position) const override;
    std::string GetId(MVINDEX position) const override;
    MVINDEX GetCount() const override { return m_count; }
    void WriteToXml(MVXml::MVXmlWriter& writer) const override;
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self) const override;
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self, MVINDEX first, MVINDEX count) const override;
    MVINDEX GetCountBeforeNextId(MVINDEX position) const override;
    MVINDEX GetCountInValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override
    {
        return RangeRun(false, position, low, high);
    }
    MVINDEX GetCountBeforeValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override
    {
        return RangeRun(true, position, low, high);
    }
    MVINDEX GetCountBeforeNextType(MVINDEX position) const override
    {
        return position < m_count ? m_count - position : 0;
    }
    MVValueSequence RemapId(const MVValueSequence& self, void* context, RemapIdCallback f) const override;
    MVValueSequence RemapGeneratorSequences(const MVValueSequence& self, void* context,
                                            RemapSequenceCallback f) const override;
    MVValueSequence RemapSequences(const MVValueSequence& self, void* context, RemapSequenceCallback f) const override;
    MVValueSequence RemapIdToValue(const MVValueSequence&, void*, RemapIdToValueCallback) const override
    {
        return MVValueSequence();
    }
    MVValueSequence LimitToTop(MVINDEX count) const override { return Limit(0, count); }
    MVValueSequence LimitToBottom(MVINDEX position) const override
    {
        return position > m_count ? MVValueSequence() : Limit(position, m_count - position);
    }
    MVValueSequence Limit(MVINDEX first, MVINDEX count) const override;
    MultiValueFormat GetValueFormat() const override;
    void SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const override;
    int GetValueLength() const override;
    int GetUniqueIdCount() const override;
    MVValueSequence Normalize(const MVValueSequence& self) const override { return self; }
    bool Equals(const MVValueSequence& self, const MVValueSequence& other) const override;
    bool IsConst() const override;
    MVValueSequence Add(MVValue value) const override;

    // remaining (64 bits), 32 sub-state sizes (32 bits each), their total
    // (32 bits), the current sum in the width, then the inner sub-states.
    static constexpr int kSizesAt = 8;
    static constexpr int kTotalAt = 8 + 4 * kMaxNativeSequences;
    static constexpr int kSumAt = kTotalAt + 4;
    template <typename T>
    static constexpr int Header()
    {
        return kSumAt + int(sizeof(T));
    }

    template <typename T>
    int DoNativeReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize) const;
    template <typename T>
    bool DoNativeMoveNext(char* state) const;
    template <typename T>
    T DoNativeCurrent(const char* state) const
    {
        return LoadState<T>(state, kSumAt);
    }
    // The steps of a whole buffer: the fastest wheel is walked a buffer at
    // a time under the fixed sum of the slower ones, which move (one
    // ordinary step) only when it rolls over.
    template <typename T>
    int DoNativeFill(char* state, T* out, int max) const;

    // Position split into one index per inner sequence (taken modulo the
    // count), and joined back.
    void CalcIndexes(std::vector<MVINDEX>& out, MVINDEX position) const;
    MVINDEX CalcPosFromIndex(const std::vector<MVINDEX>& indexes) const;
    MVINDEX CalcIdIndex(MVINDEX position) const { return (position / m_strides[m_idsFrom]) % m_counts[m_idsFrom]; }

private:
    // Four values a round: the additions of one round are independent.
    template <typename T>
    static void AddToEach(T* values, int count, const T& addend)
    {
        int i = 0;
        if constexpr (std::is_integral_v<T>) {
            for (; i + 4 <= count; i += 4) {
                values[i] += addend;
                values[i + 1] += addend;
                values[i + 2] += addend;
                values[i + 3] += addend;
            }
        }
        for (; i < count; ++i) values[i] += addend;
    }
    MVINDEX RangeRun(bool before, MVINDEX position, const MVValue& low, const MVValue& high) const;
    // Sum of the inner values at the indexes of wheels [0, end).
    MVValue SumOf(const std::vector<MVINDEX>& indexes, size_t end) const;
    MVValueSequence Self() const { return MVValueSequence::Share(this); }

    std::vector<MVValueSequence> m_sequences;
    std::vector<MVINDEX> m_counts;
    std::vector<MVINDEX> m_strides;  // P(j): product of the counts after j
    int m_idsFrom;
    MVINDEX m_count;
};

template <typename T>
int MVNestStorage::DoNativeReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize) const
{
    const size_t n = m_sequences.size();
    if (n > size_t(kMaxNativeSequences))
        throw MVError("MVNestStorage: native enumeration supports at most 32 inner sequences");
    constexpr int header = Header<T>();
    std::vector<MVINDEX> idx;
    CalcIndexes(idx, first);
    if (initialize) {
        // Sizes first, without writing, so that a buffer too small for the
        // whole state stays untouched.
        long total = header;
        for (const MVValueSequence& s : m_sequences)
            total += s->InternalNativeEnumReset(nullptr, -1, 0, s.GetCount(), true, T());
        if (total > 0x7FFFFFFF) throw MVError("MVNestStorage: native enumeration state too large");
        if (size < total) return int(total);
        int at = header;
        for (size_t j = 0; j < n; ++j) {
            const MVValueSequence& s = m_sequences[j];
            int need = s->InternalNativeEnumReset(state + at, size - at, idx[j], m_counts[j] - idx[j], true, T());
            StoreState<int>(state, kSizesAt + 4 * int(j), need);
            at += need;
        }
        StoreState<int>(state, kTotalAt, at - header);
    } else {
        int at = header;
        for (size_t j = 0; j < n; ++j) {
            const int need = LoadState<int>(state, kSizesAt + 4 * int(j));
            m_sequences[j]->InternalNativeEnumReset(state + at, need, idx[j], m_counts[j] - idx[j], false, T());
            at += need;
        }
    }
    T sum = T();
    int at = header;
    for (size_t j = 0; j < n; ++j) {
        sum += m_sequences[j]->InternalNativeEnumCurrent(state + at, T());
        at += LoadState<int>(state, kSizesAt + 4 * int(j));
    }
    StoreState<T>(state, kSumAt, sum);
    StoreState<MVINDEX>(state, 0, count - 1);
    return initialize ? header + LoadState<int>(state, kTotalAt) : header;
}

template <typename T>
bool MVNestStorage::DoNativeMoveNext(char* state) const
{
    const MVINDEX remaining = LoadState<MVINDEX>(state, 0);
    if (remaining == 0) return false;
    T sum = LoadState<T>(state, kSumAt);
    // Sub-states are located from the end: only the wheels that roll over
    // are touched, usually just the fastest one.
    int at = Header<T>() + LoadState<int>(state, kTotalAt);
    for (size_t j = m_sequences.size(); j-- > 0;) {
        const int need = LoadState<int>(state, kSizesAt + 4 * int(j));
        at -= need;
        const MValueSequenceStorageBase* s = m_sequences[j].GetStorage();
        sum -= s->InternalNativeEnumCurrent(state + at, T());
        if (s->InternalNativeEnumMoveNext(state + at, T())) {
            sum += s->InternalNativeEnumCurrent(state + at, T());
            break;
        }
        s->InternalNativeEnumReset(state + at, need, 0, m_counts[j], false, T());
        sum += s->InternalNativeEnumCurrent(state + at, T());
    }
    StoreState<T>(state, kSumAt, sum);
    StoreState<MVINDEX>(state, 0, remaining - 1);
    return true;
}

template <typename T>
int MVNestStorage::DoNativeFill(char* state, T* out, int max) const
{
    const size_t wheels = m_sequences.size();
    if (wheels == 0) {
        int n = 0;
        while (n < max && DoNativeMoveNext<T>(state)) out[n++] = DoNativeCurrent<T>(state);
        return n;
    }
    const MValueSequenceStorageBase* fastest = m_sequences[wheels - 1].GetStorage();
    const int fastestSize = LoadState<int>(state, kSizesAt + 4 * int(wheels - 1));
    char* fastestState = state + Header<T>() + LoadState<int>(state, kTotalAt) - fastestSize;
    MVINDEX remaining = LoadState<MVINDEX>(state, 0);
    T sum = LoadState<T>(state, kSumAt);
    int n = 0;
    while (n < max && remaining != 0) {
        const T slower = sum - fastest->InternalNativeEnumCurrent(fastestState, T());
        const int want = MVINDEX(max - n) < remaining ? max - n : int(remaining);
        const int got = fastest->InternalNativeEnumFill(fastestState, out + n, want);
        AddToEach(out + n, got, slower);
        n += got;
        remaining -= MVINDEX(got);
        if (got != 0) sum = out[n - 1];
        if (got < want) {
            // The fastest wheel rolled over: one ordinary step carries into
            // the slower wheels and starts it again.
            StoreState<T>(state, kSumAt, sum);
            StoreState<MVINDEX>(state, 0, remaining);
            DoNativeMoveNext<T>(state);
            sum = LoadState<T>(state, kSumAt);
            remaining = LoadState<MVINDEX>(state, 0);
            out[n++] = sum;
        }
    }
    StoreState<T>(state, kSumAt, sum);
    StoreState<MVINDEX>(state, 0, remaining);
    return n;
}

}  // namespace MVInternals

class MVNest : public MVValueSequence {
public:
    MVNest() = default;
    // An inner sequence without positions, an idsFrom that is neither -1
    // nor an index of the inner sequences, or a product of the counts beyond
    // 64 bits give the bad sequence: every position split divides by the
    // inner counts.
    MVNest(const std::vector<MVValueSequence>& sequences, int idsFrom);
    explicit MVNest(const MVValueSequence& s);

    const MVInternals::MVNestStorage* GetNest() const
    {
        return IsInit() ? static_cast<const MVInternals::MVNestStorage*>(GetStorage()) : nullptr;
    }
};
