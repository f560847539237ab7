// Subset: regular blocks of an inner sequence. From inner position offset
// on, countPerStep consecutive inner positions out of every step are kept,
// up to the end of the inner sequence.
#pragma once

#include "MVValueSequence.h"

namespace MVInternals {

class MVSubsetStorage : public MVNativeEnumStorage<MVSubsetStorage> {
public:
    // Throws std::invalid_argument for a countPerStep above step, an offset
    // outside the inner sequence and a step of 0.
    MVSubsetStorage(const MVValueSequence& inner, MVINDEX offset, MVINDEX step, MVINDEX countPerStep);

    const MVValueSequence& GetInner() const { return m_inner; }
    MVINDEX GetOffset() const { return m_offset; }
    MVINDEX GetStep() const { return m_step; }
    MVINDEX GetCountPerStep() const { return m_countPerStep; }

    MVINDEX GetInnerIndex(MVINDEX p) const
    {
        return m_offset + (p / m_countPerStep) * m_step + (p % m_countPerStep);
    }
    // The subset position of inner position x (x >= offset), or the first
    // one after the gap that holds x.
    MVINDEX GetOuterIndex(MVINDEX x, bool& inside) const;

    MVValue GetValue(MVINDEX position) const override;
    std::string GetId(MVINDEX position) const override;
    MVINDEX GetCount() const override { return m_cachedCount; }
    void WriteToXml(MVXml::MVXmlWriter& writer) const override;
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self) const override;
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self, MVINDEX first, MVINDEX count) const override;
    MVINDEX GetCountBeforeNextId(MVINDEX position) const override;
    MVINDEX GetCountInValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override;
    MVINDEX GetCountBeforeValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override;
    MVINDEX GetCountBeforeNextType(MVINDEX position) const override;
    MVValueSequence RemapId(const MVValueSequence& self, void* context, RemapIdCallback f) const override;
    MVValueSequence RemapGeneratorSequences(const MVValueSequence& self, void* context,
                                            RemapSequenceCallback f) const override
    {
        return f(context, self);
    }
    MVValueSequence RemapSequences(const MVValueSequence& self, void* context, RemapSequenceCallback f) const override
    {
        return f(context, self);
    }
    MVValueSequence RemapIdToValue(const MVValueSequence& self, void* context,
                                   RemapIdToValueCallback f) const override;
    MVValueSequence LimitToTop(MVINDEX count) const override;
    MVValueSequence LimitToBottom(MVINDEX position) const override;
    MVValueSequence Limit(MVINDEX first, MVINDEX count) const override;
    MultiValueFormat GetValueFormat() const override { return m_inner.GetValueFormat(); }
    void SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const override;
    int GetValueLength() const override { return m_inner.GetValueLength(); }
    int GetUniqueIdCount() const override;
    MVValueSequence Normalize(const MVValueSequence& self) const override;
    bool Equals(const MVValueSequence& self, const MVValueSequence& other) const override;
    bool IsConst() const override;
    MVValueSequence Add(MVValue value) const override;

    // remaining (64 bits), next block's subset position (64), moves left in
    // the open block (64), inner size (32), then the inner state of the block
    static constexpr int kHeader = 28;

    template <typename T>
    int DoNativeReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize) const
    {
        const MVINDEX take = Take(first, count);
        const MVINDEX x = m_countPerStep == 0 ? m_offset : GetInnerIndex(first);
        int result;
        if (initialize) {
            int inner = m_inner->InternalNativeEnumReset(state ? state + kHeader : nullptr, size - kHeader, x, take,
                                                         true, T());
            result = inner + kHeader;
            if (size < result) return result;
            StoreState<int>(state, 24, inner);
        } else {
            m_inner->InternalNativeEnumReset(state + kHeader, LoadState<int>(state, 24), x, take, false, T());
            result = kHeader;
        }
        StoreState<MVINDEX>(state, 0, count - 1);
        StoreState<MVINDEX>(state, 8, first + take);
        StoreState<MVINDEX>(state, 16, take == 0 ? 0 : take - 1);
        return result;
    }
    template <typename T>
    bool DoNativeMoveNext(char* state) const
    {
        const MVINDEX remaining = LoadState<MVINDEX>(state, 0);
        if (remaining == 0) return false;
        MVINDEX left = LoadState<MVINDEX>(state, 16);
        if (left > 0) {
            m_inner->InternalNativeEnumMoveNext(state + kHeader, T());
            --left;
        } else {
            // The next block opens a new window of the inner sequence.
            const MVINDEX next = LoadState<MVINDEX>(state, 8);
            const MVINDEX take = Take(next, remaining);
            if (take == 0) return false;
            m_inner->InternalNativeEnumReset(state + kHeader, LoadState<int>(state, 24), GetInnerIndex(next), take,
                                             false, T());
            StoreState<MVINDEX>(state, 8, next + take);
            left = take - 1;
        }
        StoreState<MVINDEX>(state, 16, left);
        StoreState<MVINDEX>(state, 0, remaining - 1);
        return true;
    }
    template <typename T>
    T DoNativeCurrent(const char* state) const
    {
        return m_inner->InternalNativeEnumCurrent(state + kHeader, T());
    }

    // The rest of the block that holds subset position p, cut to count.
    MVINDEX Take(MVINDEX p, MVINDEX count) const
    {
        if (m_countPerStep == 0) return 0;
        const MVINDEX rest = m_countPerStep - p % m_countPerStep;
        return rest < count ? rest : count;
    }

private:
    // Walks a run through the inner sequence block by block (see the four
    // run-count operations).
    enum RunKind { kRunId, kRunInRange, kRunBeforeRange, kRunType };
    MVINDEX Run(RunKind kind, MVINDEX p, const MVValue* low, const MVValue* high) const;

    MVValueSequence m_inner;
    MVINDEX m_offset;
    MVINDEX m_step;
    MVINDEX m_countPerStep;
    MVINDEX m_cachedCount;
};

}  // namespace MVInternals

class MVSubset : public MVValueSequence {
public:
    MVSubset() = default;
    // Throws std::invalid_argument as the storage does.
    MVSubset(const MVValueSequence& inner, MVINDEX offset, MVINDEX step, MVINDEX countPerStep);
    explicit MVSubset(const MVValueSequence& s);

    const MVInternals::MVSubsetStorage* GetSubset() const
    {
        return IsInit() ? static_cast<const MVInternals::MVSubsetStorage*>(GetStorage()) : nullptr;
    }
};
