// Limit: a window of count positions of an inner sequence from its position
// start.
#pragma once

#include "MVValueSequence.h"

namespace MVInternals {

class MVLimitStorage : public MVNativeEnumStorage<MVLimitStorage> {
public:
    MVLimitStorage(const MVValueSequence& inner, MVINDEX start, MVINDEX count)
        : m_inner(inner), m_start(start), m_count(count)
    {
    }

    const MVValueSequence& GetInner() const { return m_inner; }
    MVINDEX GetStart() const { return m_start; }

    MVValue GetValue(MVINDEX position) const override { return m_inner.GetValue(m_start + position); }
    std::string GetId(MVINDEX position) const override { return m_inner.GetId(m_start + position); }
    MVINDEX GetCount() const override { return m_count; }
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
    MVValueSequence RemapSequences(const MVValueSequence& self, void* context, RemapSequenceCallback f) const override;
    MVValueSequence RemapIdToValue(const MVValueSequence&, void*, RemapIdToValueCallback) const override
    {
        return MVValueSequence();
    }
    MVValueSequence LimitToTop(MVINDEX count) const override;
    MVValueSequence LimitToBottom(MVINDEX position) const override;
    MVValueSequence Limit(MVINDEX first, MVINDEX count) const override;
    MultiValueFormat GetValueFormat() const override { return m_inner.GetValueFormat(); }
    void SplitMultiValue(std::vector<MVValueSequence>&, const std::string&) const override {}
    int GetValueLength() const override { return m_inner.GetValueLength(); }
    int GetUniqueIdCount() const override;
    MVValueSequence Normalize(const MVValueSequence& self) const override { return self; }
    bool Equals(const MVValueSequence& self, const MVValueSequence& other) const override;
    bool IsConst() const override;
    MVValueSequence Add(MVValue value) const override;

    // The state buffer belongs to the inner sequence.
    template <typename T>
    int DoNativeReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize) const
    {
        return m_inner->InternalNativeEnumReset(state, size, m_start + first, count, initialize, T());
    }
    template <typename T>
    bool DoNativeMoveNext(char* state) const
    {
        return m_inner->InternalNativeEnumMoveNext(state, T());
    }
    template <typename T>
    T DoNativeCurrent(const char* state) const
    {
        return m_inner->InternalNativeEnumCurrent(state, T());
    }

private:
    MVINDEX Capped(MVINDEX position, MVINDEX r) const
    {
        MVINDEX rest = position < m_count ? m_count - position : 0;
        return r < rest ? r : rest;
    }

    MVValueSequence m_inner;
    MVINDEX m_start;
    MVINDEX m_count;
};

}  // namespace MVInternals

class MVLimit : public MVValueSequence {
public:
    MVLimit() = default;
    // A window that reaches beyond the inner sequence gives the bad sequence.
    MVLimit(const MVValueSequence& inner, MVINDEX start, MVINDEX count);
    explicit MVLimit(const MVValueSequence& s);

    const MVInternals::MVLimitStorage* GetLimit() const
    {
        return IsInit() ? static_cast<const MVInternals::MVLimitStorage*>(GetStorage()) : nullptr;
    }
};
