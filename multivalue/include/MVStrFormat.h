// String format: texts made from a template whose every "*" is replaced, in
// turn, by the value of the next inner sequence at the same position. The
// text is the position's id and, as a string value, its value; a constant
// value stands for every position in numeric uses (native enumeration,
// value ranges, Add, splitting).
#pragma once

#include <string>
#include <vector>

#include "MVValueFormatOptions.h"
#include "MVValueSequence.h"

namespace MVInternals {

// Serves two views of the same positions: a text composed from the inner sequences, and one
// constant for numeric work. The native walk belongs to the second view and reads no inner
// sequence. Its reset puts a countdown into a buffer supplied by the caller, each successful move
// lowers it, and reading the current element returns the constant. The walk's progress lives only
// in that buffer, so a reset must come before the first move. The handle class at the end gives
// typed access to this storage.
class MVStrFormatStorage : public MVNativeEnumStorage<MVStrFormatStorage> {
public:
    MVStrFormatStorage(const std::string& format, const std::vector<MVValueFormatOptions>& options,
                       const std::vector<MVValueSequence>& sequences, const MVValue& value, int length,
                       MultiValueFormat valueFormat);

    const std::string& GetFormatString() const { return m_format; }
    const std::vector<MVValueSequence>& GetSequences() const { return m_sequences; }
    const std::vector<MVValueFormatOptions>& GetOptions() const { return m_options; }
    const MVValue& GetConstantValue() const { return m_value; }

    // The text made from the template with the given inner values.
    std::string Compose(const std::vector<MVValue>& values) const;

    MVValue GetValue(MVINDEX position) const override;
    std::string GetId(MVINDEX position) const override;
    // The first inner sequence alone decides the length, so the others have to cover the same
    // positions. Without inner sequences there are no positions.
    MVINDEX GetCount() const override { return m_sequences.empty() ? 0 : m_sequences[0].GetCount(); }
    void WriteToXml(MVXml::MVXmlWriter& writer) const override;
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self) const override;
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self, MVINDEX first, MVINDEX count) const override;
    MVINDEX GetCountBeforeNextId(MVINDEX position) const override;
    MVINDEX GetCountInValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override;
    MVINDEX GetCountBeforeValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override;
    MVINDEX GetCountBeforeNextType(MVINDEX position) const override
    {
        // The whole sequence counts as one type run, so the run ends with the sequence: with 10
        // positions, position 7 gives 3. The test makes a position at or past the end give 0.
        return position < GetCount() ? GetCount() - position : 0;
    }
    MVValueSequence RemapId(const MVValueSequence&, void*, RemapIdCallback) const override
    {
        // Like the three remaps below, this never calls the callback and returns a
        // default-constructed handle, so callers must be ready for a result that holds no
        // sequence.
        return MVValueSequence();
    }
    MVValueSequence RemapGeneratorSequences(const MVValueSequence&, void*, RemapSequenceCallback) const override
    {
        return MVValueSequence();
    }
    MVValueSequence RemapSequences(const MVValueSequence&, void*, RemapSequenceCallback) const override
    {
        return MVValueSequence();
    }
    MVValueSequence RemapIdToValue(const MVValueSequence&, void*, RemapIdToValueCallback) const override
    {
        return MVValueSequence();
    }
    MVValueSequence LimitToTop(MVINDEX count) const override;
    MVValueSequence LimitToBottom(MVINDEX position) const override;
    MVValueSequence Limit(MVINDEX first, MVINDEX count) const override;
    MultiValueFormat GetValueFormat() const override { return m_valueFormat; }
    void SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const override;
    int GetValueLength() const override { return m_length; }
    // Counts every position as an id of its own without comparing texts, so repeated inner values
    // still add to the result. The casts keep the low 32 bits: a count of 2^32 + 5 gives 5.
    int GetUniqueIdCount() const override { return static_cast<int>(static_cast<unsigned int>(GetCount())); }
    MVValueSequence Normalize(const MVValueSequence& self) const override { return self; }
    bool Equals(const MVValueSequence& self, const MVValueSequence& other) const override;
    // Holds for the numeric value; the ids can still differ between positions.
    bool IsConst() const override { return true; }
    MVValueSequence Add(MVValue value) const override;

    // remaining (64 bits); every position yields the constant value.
    template <typename T>
    int DoNativeReset(char* state, int size, MVINDEX, MVINDEX count, bool) const
    {
        // The reset already stands on the first element, so only the moves left are stored: a
        // count of 3 stores 2, two moves succeed and the third returns false. This needs a count
        // of at least 1. A buffer below 8 bytes is left untouched, and the returned 8 tells the
        // caller the size required.
        if (size >= 8) StoreState<MVINDEX>(state, 0, count - 1);
        return 8;
    }
    template <typename T>
    bool DoNativeMoveNext(char* state) const
    {
        MVINDEX remaining = LoadState<MVINDEX>(state, 0);
        // The state stays as it is at the end, so further calls keep returning false.
        if (remaining == 0) return false;
        StoreState<MVINDEX>(state, 0, remaining - 1);
        return true;
    }
    template <typename T>
    T DoNativeCurrent(const char*) const
    {
        // The position plays no part here, which is why the reset ignores its first argument.
        return m_value.GetAsNative<T>();
    }

private:
    MVValueSequence With(std::vector<MVValueSequence> sequences, const MVValue& value) const;

    std::vector<MVValueSequence> m_sequences;
    std::string m_format;
    MVValue m_value;
    int m_length;
    MultiValueFormat m_valueFormat;
    std::vector<MVValueFormatOptions> m_options;
};

}  // namespace MVInternals

class MVStrFormat : public MVValueSequence {
public:
    MVStrFormat() = default;
    explicit MVStrFormat(const MVValueSequence& s);
    MVStrFormat(const std::string& format, const std::vector<MVValueFormatOptions>& options,
                const std::vector<MVValueSequence>& sequences, const MVValue& value, int length,
                MultiValueFormat valueFormat);
    MVStrFormat(const std::string& format, const std::vector<MVValueSequence>& sequences, const MVValue& value,
                int length, MultiValueFormat valueFormat);

    const MVInternals::MVStrFormatStorage* GetStrFormat() const
    {
        // The cast is not checked at run time, so an initialized handle must hold this storage
        // type. A default-constructed handle gives null.
        return IsInit() ? static_cast<const MVInternals::MVStrFormatStorage*>(GetStorage()) : nullptr;
    }
};
