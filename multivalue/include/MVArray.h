// Array: position p holds element p; every position carries the one id.
// General arrays hold values of any kind; the native arrays hold bits or
// unsigned 32-, 64- or 128-bit numbers and make a value only when asked.
#pragma once

#include <string>
#include <vector>

#include "MVValueSequence.h"

namespace MVInternals {

// The part shared by the five element types, so that any array can be
// recognised by one type test.
class MVArrayStorageBase : public MValueSequenceStorageBase {
public:
    MVArrayStorageBase(MultiValueFormat format, std::string id, int length)
        : m_id(std::move(id)), m_format(format), m_length(length)
    {
    }

    // The position is ignored because all elements share one id. It is not checked against the
    // count either.
    std::string GetId(MVINDEX) const override { return m_id; }
    MultiValueFormat GetValueFormat() const override { return m_format; }
    int GetValueLength() const override { return m_length; }
    // This holds for an empty array too.
    int GetUniqueIdCount() const override { return 1; }
    MVINDEX GetCountBeforeNextId(MVINDEX position) const override;
    // An array counts as already normal, so the same sequence comes back.
    MVValueSequence Normalize(const MVValueSequence& self) const override { return self; }
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self) const override;
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self, MVINDEX first, MVINDEX count) const override;
    // The callback receives the whole array once, not element by element, and its result is
    // returned as it is. RemapSequences does the same.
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
    MVValueSequence RemapId(const MVValueSequence& self, void* context, RemapIdCallback f) const override;
    bool Equals(const MVValueSequence& self, const MVValueSequence& other) const override;
    bool IsConst() const override;
    MVINDEX GetCountBeforeNextType(MVINDEX position) const override;

    // A copy of this array with another id.
    virtual MVValueSequence WithId(const std::string& id) const = 0;

protected:
    // One id for the whole array, which is why changing it goes through WithId and gives another
    // sequence.
    std::string m_id;
    MultiValueFormat m_format;
    int m_length;
};

// The class passes itself to its base as a template argument. The DoNative functions are member
// templates, which C++ does not allow to be virtual, so a base can reach them only through that
// derived type.
template <typename T>
class MVArrayStorage : public MVNativeEnumStorage<MVArrayStorage<T>, MVArrayStorageBase> {
public:
    typedef MVNativeEnumStorage<MVArrayStorage<T>, MVArrayStorageBase> Base;
    typedef MVValueConstants::MultiValueFormat MultiValueFormat;
    typedef MVUtils::CompositeUInt<unsigned long long> UInt128;

    // The elements are taken by value and moved in, so a caller that hands over a temporary or a
    // moved vector avoids copying them.
    MVArrayStorage(MultiValueFormat format, const std::string& id, std::vector<T> elements, int length)
        : Base(format, id, length), m_elements(std::move(elements))
    {
    }

    // The reference is good only as long as this storage lives.
    const std::vector<T>& Elements() const { return m_elements; }

    MVValue GetValue(MVINDEX position) const override;
    MVINDEX GetCount() const override { return m_elements.size(); }
    void WriteToXml(MVXml::MVXmlWriter& writer) const override;
    MVINDEX GetCountInValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override;
    MVINDEX GetCountBeforeValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override;
    // LimitToTop, LimitToBottom and Limit all reduce to Window, so a change to how a range is cut
    // belongs there.
    MVValueSequence LimitToTop(MVINDEX count) const override { return Window(0, count); }
    MVValueSequence LimitToBottom(MVINDEX position) const override
    {
        // The test keeps the unsigned subtraction from wrapping to a huge count. A position equal
        // to the size is let through and asks for a window of zero elements.
        return position > m_elements.size() ? MVValueSequence() : Window(position, m_elements.size() - position);
    }
    MVValueSequence Limit(MVINDEX first, MVINDEX count) const override { return Window(first, count); }
    void SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const override;
    MVValueSequence Add(MVValue value) const override;
    MVValueSequence WithId(const std::string& id) const override;

    // remaining moves (64 bits), current position (32 bits)
    template <typename W>
    int DoNativeReset(char* state, int size, MVINDEX first, MVINDEX count, bool) const
    {
        // The needed size of 12 bytes is returned either way, but a smaller buffer is left
        // untouched. A caller must compare the result with its size before using the state.
        if (size >= 12) {
            // Reset already stands on the first element, so one fewer move remains, and count must
            // be at least 1. With first 5 and count 3 the state holds 2 and 5; two moves reach 6
            // and 7, and the third returns false.
            StoreState<MVINDEX>(state, 0, count - 1);
            // The position is kept in 32 bits to hold the state at 12 bytes, so first and the
            // positions after it must fit that range.
            StoreState<unsigned int>(state, 8, static_cast<unsigned int>(first));
        }
        return 12;
    }
    template <typename W>
    bool DoNativeMoveNext(char* state) const
    {
        MVINDEX remaining = LoadState<MVINDEX>(state, 0);
        // At the end the state is left as it is: the current position stays on the last element
        // and further calls keep returning false.
        if (remaining == 0) return false;
        StoreState<unsigned int>(state, 8, LoadState<unsigned int>(state, 8) + 1);
        StoreState<MVINDEX>(state, 0, remaining - 1);
        return true;
    }
    template <typename W>
    W DoNativeCurrent(const char* state) const;

private:
    MVValueSequence Window(MVINDEX first, MVINDEX count) const;
    MVValueSequence Make(std::vector<T> elements) const;
    bool Inside(const T& element, const MVValue& low, const MVValue& high) const;

    // Indexed directly by position, so its size is the count of the sequence.
    std::vector<T> m_elements;
};

// Number codes of the native array encodings.
template <typename T>
struct ArrayEncodingUtils;
template <>
struct ArrayEncodingUtils<unsigned int> {
    static constexpr const char* EncodingType = "n32b64wc";
    // The bits are kept and only the sign reading changes, so on the usual platforms 0xFFFFFFFF
    // becomes -1.
    static int ConvertToInt(unsigned int v) { return static_cast<int>(v); }
};
template <>
struct ArrayEncodingUtils<unsigned long long> {
    static constexpr const char* EncodingType = "n64b64wc";
    // Only the low 32 bits survive: 0x100000005 becomes 5. The result cannot stand for the full
    // number.
    static int ConvertToInt(unsigned long long v) { return static_cast<int>(static_cast<unsigned int>(v)); }
};
template <>
struct ArrayEncodingUtils<MVUtils::CompositeUInt<unsigned long long>> {
    static constexpr const char* EncodingType = "n128b64wc";
    static int ConvertToInt(const MVUtils::CompositeUInt<unsigned long long>& v)
    {
        // The high half is dropped altogether, and the low half is cut to 32 bits as in the 64-bit
        // case.
        return static_cast<int>(static_cast<unsigned int>(v.low));
    }
};

// Base-64 digit code of one number ("b64wc"): digits most significant first
// without leading zeros; a number shorter than the kind's full width (6, 11
// or 22 digits) ends with a comma, and 0 is a lone comma.
void AppendNativeCode(std::string& out, unsigned int v);
// The full width is 11 digits here, as 64 bits at 6 bits a digit need 11. The number 65 is 1 * 64
// + 1, so it takes two digits of value 1 and a comma, while an 11-digit number needs no comma to
// mark its end.
void AppendNativeCode(std::string& out, unsigned long long v);
void AppendNativeCode(std::string& out, const MVUtils::CompositeUInt<unsigned long long>& v);

}  // namespace MVInternals

// This class adds constructors but no data of its own to MVValueSequence, so an MVArray can be
// passed or copied as a plain sequence without losing anything.
class MVArray : public MVValueSequence {
public:
    typedef MVUtils::CompositeUInt<unsigned long long> UInt128;

    MVArray() = default;
    // Being explicit, this conversion has to be written out; a plain sequence does not turn into
    // an array unnoticed.
    explicit MVArray(const MVValueSequence& s);
    MVArray(MultiValueFormat format, const std::string& id, const std::vector<MVValue>& elements, int length);
    // A std::vector<bool> packs its bits, so its elements have no addresses and cannot be handled
    // through plain bool pointers.
    MVArray(MultiValueFormat format, const std::string& id, const std::vector<bool>& elements, int length);
    MVArray(MultiValueFormat format, const std::string& id, const std::vector<unsigned int>& elements, int length);
    MVArray(MultiValueFormat format, const std::string& id, const std::vector<unsigned long long>& elements,
            int length);
    // The vector's element type alone selects the constructor, and vectors of different number
    // types do not convert into each other. A bare braced list can match several of these, so name
    // the vector type at the call.
    MVArray(MultiValueFormat format, const std::string& id, const std::vector<UInt128>& elements, int length);
    MVArray(MultiValueFormat format, const std::string& id, int length);
};
