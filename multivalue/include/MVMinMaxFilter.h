// Min/max filter: the values of an inner sequence kept within [min, max]: a
// value outside is clamped to the nearer bound or, in rollover mode, wrapped
// around into the range. Positions, ids and counts are the inner sequence's.
#pragma once

#include "MVValueSequence.h"

namespace MVInternals {

class MVMinMaxFilterStorage : public MVNativeEnumStorage<MVMinMaxFilterStorage> {
public:
    // Throws MVError "min value must be less then max value" unless min < max.
    MVMinMaxFilterStorage(const MVValueSequence& inner, const MVValue& min, const MVValue& max, bool rollover);

    const MVValueSequence& GetInner() const { return m_inner; }
    const MVValue& GetMin() const { return m_min; }
    const MVValue& GetMax() const { return m_max; }
    bool IsRollover() const { return m_rollover; }
    long long GetRangeSize() const { return m_rangeSize; }

    // Signed reading of a value at a value length: 64 bits above 32, else
    // the 32-bit reading sign-extended.
    static long long GetAsInt64(const MVValue& value, int length);
    MVValue LimitValue(const MVValue& value) const;
    // The same values and ids without a filter, for positions start to
    // start + count - 1; runs the filter leaves alone stay cuts of the inner
    // sequence.
    MVValueSequence CreateNoMinMaxSequence(MVINDEX start, MVINDEX count) const;

    MVValue GetValue(MVINDEX position) const override { return LimitValue(m_inner.GetValue(position)); }
    std::string GetId(MVINDEX position) const override { return m_inner.GetId(position); }
    MVINDEX GetCount() const override { return m_inner.GetCount(); }
    void WriteToXml(MVXml::MVXmlWriter& writer) const override;
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self) const override;
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self, MVINDEX first, MVINDEX count) const override;
    MVINDEX GetCountBeforeNextId(MVINDEX position) const override { return m_inner.GetCountBeforeNextId(position); }
    MVINDEX GetCountInValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override
    {
        return Walk(true, position, low, high);
    }
    MVINDEX GetCountBeforeValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override
    {
        return Walk(false, position, low, high);
    }
    MVINDEX GetCountBeforeNextType(MVINDEX position) const override
    {
        return m_inner.GetCountBeforeNextType(position);
    }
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
    int GetUniqueIdCount() const override { return m_inner.GetUniqueIdCount(); }
    MVValueSequence Normalize(const MVValueSequence& self) const override { return self; }
    bool Equals(const MVValueSequence& self, const MVValueSequence& other) const override;
    bool IsConst() const override { return m_inner.IsConst(); }
    MVValueSequence Add(MVValue value) const override;

    // The state buffer is the inner sequence's.
    template <typename T>
    int DoNativeReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize) const
    {
        return m_inner->InternalNativeEnumReset(state, size, first, count, initialize, T());
    }
    template <typename T>
    bool DoNativeMoveNext(char* state) const
    {
        return m_inner->InternalNativeEnumMoveNext(state, T());
    }
    template <typename T>
    T DoNativeCurrent(const char* state) const
    {
        return LimitValue(ValueLikeBounds(m_inner->InternalNativeEnumCurrent(state, T()))).template GetAsNative<T>();
    }

private:
    MVINDEX Walk(bool inside, MVINDEX position, const MVValue& low, const MVValue& high) const;
    MVValueSequence Wrap(const MVValueSequence& inner) const;
    // A native number as a value of the bounds' kind, so that it can be
    // compared with them whatever the width of the walk.
    MVValue ValueLikeBounds(unsigned int v) const;
    MVValue ValueLikeBounds(unsigned long long v) const;
    MVValue ValueLikeBounds(const UInt128& v) const;

    MVValueSequence m_inner;
    MVValue m_min;
    MVValue m_max;
    bool m_rollover;
    long long m_rangeSize;
    long long m_maxReading;
    long long m_minReading;
};

}  // namespace MVInternals

class MVMinMaxFilter : public MVValueSequence {
public:
    MVMinMaxFilter() = default;
    explicit MVMinMaxFilter(const MVValueSequence& s);
    // Throws as the storage does. A range that covers the whole space of
    // readings (its size computes to 0) gives the bad sequence: rolling over
    // would divide by it.
    MVMinMaxFilter(const MVValueSequence& inner, const MVValue& min, const MVValue& max, bool rollover);

    const MVInternals::MVMinMaxFilterStorage* GetFilter() const
    {
        return IsInit() ? static_cast<const MVInternals::MVMinMaxFilterStorage*>(GetStorage()) : nullptr;
    }
};
