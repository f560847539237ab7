// List: the concatenation of member sequences; and the list builder, which
// hands back the only member itself or a list of all of them.
#pragma once

#include <vector>

#include "MVValueSequence.h"

namespace MVInternals {

class MVListStorage : public MVNativeEnumStorage<MVListStorage> {
public:
    // A count of 0 makes the constructor sum the members' counts.
    MVListStorage(const std::vector<MVValueSequence>& members, MVINDEX count);

    const std::vector<MVValueSequence>& Members() const { return m_members; }

    MVValue GetValue(MVINDEX position) const override;
    std::string GetId(MVINDEX position) const override;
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
                                            RemapSequenceCallback f) const override;
    MVValueSequence RemapSequences(const MVValueSequence& self, void* context, RemapSequenceCallback f) const override;
    MVValueSequence RemapIdToValue(const MVValueSequence&, void*, RemapIdToValueCallback) const override
    {
        return MVValueSequence();
    }
    MVValueSequence LimitToTop(MVINDEX count) const override;
    MVValueSequence LimitToBottom(MVINDEX position) const override;
    MVValueSequence Limit(MVINDEX first, MVINDEX count) const override;
    MultiValueFormat GetValueFormat() const override;
    void SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const override;
    int GetValueLength() const override;
    int GetUniqueIdCount() const override;
    MVValueSequence Normalize(const MVValueSequence& self) const override;
    bool Equals(const MVValueSequence& self, const MVValueSequence& other) const override;
    bool IsConst() const override;
    MVValueSequence Add(MVValue value) const override;

    // remaining (64 bits), member index (32), inner size (32), current
    // member storage (pointer), then the member's own state
    static constexpr int kHeader = 16 + int(sizeof(const MValueSequenceStorageBase*));

    template <typename T>
    int DoNativeReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize) const;
    template <typename T>
    bool DoNativeMoveNext(char* state) const;
    template <typename T>
    T DoNativeCurrent(const char* state) const
    {
        const MValueSequenceStorageBase* member = LoadState<const MValueSequenceStorageBase*>(state, 16);
        if (!member) return T();
        return member->InternalNativeEnumCurrent(state + kHeader, T());
    }

private:
    // Member holding the position and the local position; false past the end.
    bool Locate(MVINDEX position, size_t& member, MVINDEX& local) const;
    enum RunKind { kRunId, kRunInRange, kRunBeforeRange, kRunType };
    MVINDEX Run(RunKind kind, MVINDEX position, const MVValue* low, const MVValue* high) const;
    MVValueSequence Self() const { return MVValueSequence::Share(this); }

    std::vector<MVValueSequence> m_members;
    MVINDEX m_count;
};

template <typename T>
int MVListStorage::DoNativeReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize) const
{
    int inner;
    int result;
    if (initialize) {
        int largest = 0;
        for (const MVValueSequence& m : m_members) {
            int need = m->InternalNativeEnumReset(nullptr, -1, 0, m.GetCount(), true, T());
            if (need > largest) largest = need;
        }
        result = kHeader + largest;
        if (size < result) return result;
        inner = largest;
        StoreState<int>(state, 12, inner);
    } else {
        inner = LoadState<int>(state, 12);
        result = kHeader;
    }
    size_t index;
    MVINDEX local;
    const MValueSequenceStorageBase* member = nullptr;
    if (Locate(first, index, local)) {
        member = m_members[index].GetStorage();
        member->InternalNativeEnumReset(state + kHeader, inner, local, m_members[index].GetCount() - local, true, T());
    } else {
        // Past the end (a window of no positions): nothing to deliver.
        index = m_members.size();
    }
    StoreState<const MValueSequenceStorageBase*>(state, 16, member);
    StoreState<MVINDEX>(state, 0, count - 1);
    StoreState<unsigned int>(state, 8, static_cast<unsigned int>(index));
    return result;
}

template <typename T>
bool MVListStorage::DoNativeMoveNext(char* state) const
{
    MVINDEX remaining = LoadState<MVINDEX>(state, 0);
    if (remaining == 0) return false;
    const MValueSequenceStorageBase* member = LoadState<const MValueSequenceStorageBase*>(state, 16);
    if (!member) return false;
    if (!member->InternalNativeEnumMoveNext(state + kHeader, T())) {
        size_t index = LoadState<unsigned int>(state, 8);
        do {
            ++index;
        } while (index < m_members.size() && m_members[index].GetCount() == 0);
        if (index >= m_members.size()) return false;
        member = m_members[index].GetStorage();
        member->InternalNativeEnumReset(state + kHeader, LoadState<int>(state, 12), 0, m_members[index].GetCount(),
                                        true, T());
        StoreState<const MValueSequenceStorageBase*>(state, 16, member);
        StoreState<unsigned int>(state, 8, static_cast<unsigned int>(index));
    }
    StoreState<MVINDEX>(state, 0, remaining - 1);
    return true;
}

}  // namespace MVInternals

class MVList : public MVValueSequence {
public:
    // An empty list (no members, count 0).
    MVList();
    // The same storage when s is a list, else the bad sequence.
    explicit MVList(const MVValueSequence& s);

    const MVInternals::MVListStorage* GetList() const
    {
        return IsInit() ? static_cast<const MVInternals::MVListStorage*>(GetStorage()) : nullptr;
    }
};

class MVListBuilder {
public:
    MVListBuilder() = default;

    void Add(const MVValueSequence& member) { m_members.push_back(member); }
    void Add(const std::vector<MVValueSequence>& members);
    // One level of flattening: the members of the list.
    void AddListContents(const MVList& list);
    void SwapLast(const MVValueSequence& member);
    // The only member itself, else a list of all of them.
    MVValueSequence Get() const;
    MVList GetAsList() const;
    size_t Size() const { return m_members.size(); }

private:
    std::vector<MVValueSequence> m_members;
};
