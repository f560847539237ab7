// The random kinds: one id for every position, values computed from the
// position alone (no walk is cheaper than asking each position), and bounds
// tests that let a range count answer without walking.
#pragma once

#include <string>

#include "MVValueSequence.h"

namespace MVInternals {

// An enumerator that asks the sequence for each position in turn.
MVValueSequenceEnumerator MakePositionalEnumerator(const MVValueSequence& self, MVINDEX first, MVINDEX count);

// Derived supplies AllValuesInRange and AllValuesOutOfRange (true only when
// every value is certain to be inside, or outside, [low, high]) and the
// native walk of MVNativeEnumStorage.
template <typename Derived>
class MVPositionalStorage : public MVNativeEnumStorage<Derived> {
public:
    typedef MValueSequenceStorageBase::RemapSequenceCallback RemapSequenceCallback;
    typedef MValueSequenceStorageBase::RemapIdToValueCallback RemapIdToValueCallback;

    explicit MVPositionalStorage(std::string id) : m_id(std::move(id)) {}

    std::string GetId(MVINDEX) const override { return m_id; }
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self) const override
    {
        return MakePositionalEnumerator(self, 0, this->GetCount());
    }
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self, MVINDEX first, MVINDEX count) const override
    {
        return MakePositionalEnumerator(self, first, count);
    }
    MVINDEX GetCountBeforeNextId(MVINDEX position) const override { return Rest(position); }
    MVINDEX GetCountBeforeNextType(MVINDEX position) const override { return Rest(position); }
    MVINDEX GetCountInValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override
    {
        const MVINDEX rest = Rest(position);
        if (rest == 0) return 0;
        if (self().AllValuesInRange(low, high)) return rest;
        MVValueSequenceEnumerator e = GetEnumerator(MVValueSequence::Share(this), position, rest);
        MVINDEX n = 0;
        while (e.MoveNext()) {
            const MVValue v = e.Current();
            if (v.LessThan(low) || high.LessThan(v)) break;
            ++n;
        }
        return n;
    }
    MVINDEX GetCountBeforeValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override
    {
        const MVINDEX rest = Rest(position);
        if (rest == 0) return 0;
        if (self().AllValuesOutOfRange(low, high)) return rest;
        MVValueSequenceEnumerator e = GetEnumerator(MVValueSequence::Share(this), position, rest);
        MVINDEX n = 0;
        while (e.MoveNext()) {
            const MVValue v = e.Current();
            if (!v.LessThan(low) && !high.LessThan(v)) break;
            ++n;
        }
        return n;
    }
    MVValueSequence RemapGeneratorSequences(const MVValueSequence& self, void* context,
                                            RemapSequenceCallback f) const override
    {
        return f(context, self);
    }
    MVValueSequence RemapSequences(const MVValueSequence& self, void* context, RemapSequenceCallback f) const override
    {
        return f(context, self);
    }
    MVValueSequence RemapIdToValue(const MVValueSequence&, void*, RemapIdToValueCallback) const override
    {
        return MVValueSequence();
    }
    int GetUniqueIdCount() const override { return 1; }
    MVValueSequence Normalize(const MVValueSequence& self) const override { return self; }

protected:
    MVINDEX Rest(MVINDEX position) const
    {
        const MVINDEX n = this->GetCount();
        return position < n ? n - position : 0;
    }

    std::string m_id;

private:
    const Derived& self() const { return static_cast<const Derived&>(*this); }
};

}  // namespace MVInternals
