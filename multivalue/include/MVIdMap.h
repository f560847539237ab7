// Id map: values, count and value answers from one sequence, ids and id-run
// answers from another, position by position.
#pragma once

#include "MVValueSequence.h"

namespace MVInternals {

class MVIdMapStorage : public MVNativeEnumStorage<MVIdMapStorage> {
public:
    MVIdMapStorage(const MVValueSequence& values, const MVValueSequence& ids) : m_values(values), m_ids(ids) {}

    const MVValueSequence& GetValues() const { return m_values; }
    const MVValueSequence& GetIds() const { return m_ids; }

    MVValue GetValue(MVINDEX position) const override { return m_values.GetValue(position); }
    std::string GetId(MVINDEX position) const override { return m_ids.GetId(position); }
    MVINDEX GetCount() const override { return m_values.GetCount(); }
    void WriteToXml(MVXml::MVXmlWriter& writer) const override;
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self) const override;
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self, MVINDEX first, MVINDEX count) const override;
    MVINDEX GetCountBeforeNextId(MVINDEX position) const override;
    MVINDEX GetCountInValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override
    {
        return m_values.GetCountInValueRange(position, low, high);
    }
    MVINDEX GetCountBeforeValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override
    {
        return m_values.GetCountBeforeValueRange(position, low, high);
    }
    MVINDEX GetCountBeforeNextType(MVINDEX position) const override
    {
        return m_values.GetCountBeforeNextType(position);
    }
    MVValueSequence RemapId(const MVValueSequence& self, void*, RemapIdCallback) const override { return self; }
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
    MultiValueFormat GetValueFormat() const override { return m_values.GetValueFormat(); }
    void SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const override
    {
        m_values.SplitMultiValue(out, lengths);
    }
    int GetValueLength() const override { return m_values.GetValueLength(); }
    int GetUniqueIdCount() const override { return m_ids.GetUniqueIdCount(); }
    MVValueSequence Normalize(const MVValueSequence& self) const override { return self; }
    bool Equals(const MVValueSequence& self, const MVValueSequence& other) const override;
    bool IsConst() const override { return m_values.IsConst(); }
    MVValueSequence Add(MVValue value) const override;

    template <typename T>
    int DoNativeReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize) const
    {
        return m_values->InternalNativeEnumReset(state, size, first, count, initialize, T());
    }
    template <typename T>
    bool DoNativeMoveNext(char* state) const
    {
        return m_values->InternalNativeEnumMoveNext(state, T());
    }
    template <typename T>
    T DoNativeCurrent(const char* state) const
    {
        return m_values->InternalNativeEnumCurrent(state, T());
    }

private:
    MVValueSequence m_values;
    MVValueSequence m_ids;
};

}  // namespace MVInternals

class MVIdMap : public MVValueSequence {
public:
    MVIdMap() = default;
    MVIdMap(const MVValueSequence& values, const MVValueSequence& ids);
    explicit MVIdMap(const MVValueSequence& s);

    const MVInternals::MVIdMapStorage* GetIdMap() const
    {
        return IsInit() ? static_cast<const MVInternals::MVIdMapStorage*>(GetStorage()) : nullptr;
    }
};
