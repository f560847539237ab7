// Sequence and enumerator handles, the bad sequence and the bad enumerator.
#include "MVValueSequence.h"

#include <cctype>

namespace MVInternals {

namespace {

// Null object behind every default-made MVValueSequence: queries give zero or empty results, and
// each transformation gives the bad sequence again, so a chain of calls on a bad sequence stays
// bad and needs no test in between. It overrides the full storage interface, so a new pure virtual
// in the base needs an answer here too.
class BadValueSequenceStorage : public MValueSequenceStorageBase {
public:
    // The one instance is a function-local static, so it is built with the Permanent tag: no
    // counted handle may ever delete it.
    BadValueSequenceStorage() : MValueSequenceStorageBase(Permanent()) {}

    MVValue GetValue(MVINDEX) const override { return MVValue(); }
    std::string GetId(MVINDEX) const override { return std::string(); }
    MVINDEX GetCount() const override { return 0; }
    void WriteToXml(MVXml::MVXmlWriter&) const override {}
    // The bad enumerator ends the walk at once, so a loop over a bad sequence runs zero times
    // instead of failing.
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence&) const override
    {
        return MVValueSequenceEnumerator();
    }
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence&, MVINDEX, MVINDEX) const override
    {
        return MVValueSequenceEnumerator();
    }
    MVINDEX GetCountBeforeNextId(MVINDEX) const override { return 0; }
    MVINDEX GetCountInValueRange(MVINDEX, const MVValue&, const MVValue&) const override { return 0; }
    MVINDEX GetCountBeforeValueRange(MVINDEX, const MVValue&, const MVValue&) const override { return 0; }
    MVINDEX GetCountBeforeNextType(MVINDEX) const override { return 0; }
    MVValueSequence RemapId(const MVValueSequence&, void*, RemapIdCallback) const override
    {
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
    MVValueSequence LimitToTop(MVINDEX) const override { return MVValueSequence(); }
    MVValueSequence LimitToBottom(MVINDEX) const override { return MVValueSequence(); }
    MVValueSequence Limit(MVINDEX, MVINDEX) const override { return MVValueSequence(); }
    MultiValueFormat GetValueFormat() const override { return MVValueConstants::kUnknown; }
    void SplitMultiValue(std::vector<MVValueSequence>&, const std::string&) const override {}
    // -1 sets the missing length apart from a real length of 0.
    int GetValueLength() const override { return -1; }
    int GetUniqueIdCount() const override { return 0; }
    MVValueSequence Normalize(const MVValueSequence&) const override { return MVValueSequence(); }
    // The first argument is the bad sequence itself and is ignored; the answer is true just when
    // the other side is bad as well.
    bool Equals(const MVValueSequence&, const MVValueSequence& other) const override { return !other.IsInit(); }
    bool IsConst() const override { return false; }
    // Adding a value does not start a new sequence: the value is dropped and the result is still
    // bad.
    MVValueSequence Add(MVValue) const override { return MVValueSequence(); }

    int InternalNativeEnumReset(char*, int, MVINDEX, MVINDEX, bool, unsigned int) const override { return 0; }
    int InternalNativeEnumReset(char*, int, MVINDEX, MVINDEX, bool, unsigned long long) const override { return 0; }
    int InternalNativeEnumReset(char*, int, MVINDEX, MVINDEX, bool, UInt128) const override { return 0; }
    // With MoveNext false from the start, a caller that keeps the MoveNext-then-Current order does
    // not reach the zero answers of InternalNativeEnumCurrent.
    bool InternalNativeEnumMoveNext(char*, unsigned int) const override { return false; }
    bool InternalNativeEnumMoveNext(char*, unsigned long long) const override { return false; }
    bool InternalNativeEnumMoveNext(char*, UInt128) const override { return false; }
    unsigned int InternalNativeEnumCurrent(const char*, unsigned int) const override { return 0; }
    unsigned long long InternalNativeEnumCurrent(const char*, unsigned long long) const override { return 0; }
    UInt128 InternalNativeEnumCurrent(const char*, UInt128) const override { return UInt128(); }
};

}  // namespace

// The address of this object is what marks a sequence as bad, because IsInit compares pointers, so
// there must be exactly one. A function-local static is built on first use, which lets sequences
// made during static initialization of other units find it ready.
MValueSequenceStorageBase* MValueSequenceStorageBase::GetBadStorage()
{
    static BadValueSequenceStorage bad;
    return &bad;
}

BadValueSequenceEnumeratorStorage* BadValueSequenceEnumeratorStorage::GetBad()
{
    static BadValueSequenceEnumeratorStorage bad;
    return &bad;
}

bool EqualsByEnumeration(const MVValueSequence& self, const MVValueSequence& other, bool compareIds)
{
    // The bad sequence equals only itself, whichever side asks.
    if (!other.IsInit()) return false;
    MVValueSequenceEnumerator a = self.GetEnumerator();
    MVValueSequenceEnumerator b = other.GetEnumerator();
    while (a.MoveNext() && b.MoveNext()) {
        MVValue va = a.Current();
        MVValue vb = b.Current();
        // The kinds are compared before the values, so Equals is asked only about two values of
        // the same kind.
        if (va.GetMultiValueType() != vb.GetMultiValueType()) return false;
        if (!va.Equals(vb)) return false;
        if (compareIds && a.Id() != b.Id()) return false;
    }
    return true;
}

// Turns a colon-separated list into numbers. "16:8x:" splits into "16", "8x" and "", which give
// 16, 8 and 0. An empty text is one empty piece and so gives a single 0, not an empty list.
std::vector<int> ParseSplitLengths(const std::string& lengths)
{
    std::vector<int> out;
    for (const std::string& piece : MVUtils::SplitString(lengths, ':', 0x7FFFFFFF)) {
        // Leading digits only; a piece without digits reads as 0.
        unsigned int v = 0;
        for (char c : piece) {
            // The cast matters because isdigit is undefined for negative char values, which bytes
            // above 0x7F have where char is signed.
            if (!std::isdigit(static_cast<unsigned char>(c))) break;
            // Unsigned arithmetic wraps on a too long number instead of being undefined:
            // 4294967297 ends up as 1.
            v = v * 10 + static_cast<unsigned int>(c - '0');
        }
        out.push_back(static_cast<int>(v));
    }
    return out;
}

}  // namespace MVInternals

using namespace MVInternals;

// ---- enumerator handle ------------------------------------------------------

MVValueSequenceEnumerator::MVValueSequenceEnumerator()
    : m_storage(CountedPtr<MValueSequenceEnumeratorStorageBase>::Share(BadValueSequenceEnumeratorStorage::GetBad()))
{
}

// Wraps a storage by way of CountedPtr's Adopt, where the default constructor uses Share for the
// static bad storage. The handle starts out on the bad enumerator and is then pointed at the given
// one.
MVValueSequenceEnumerator MVValueSequenceEnumerator::Adopt(MValueSequenceEnumeratorStorageBase* storage)
{
    MVValueSequenceEnumerator e;
    e.m_storage = CountedPtr<MValueSequenceEnumeratorStorageBase>::Adopt(storage);
    return e;
}

bool MVValueSequenceEnumerator::IsInit() const
{
    return m_storage.get() != BadValueSequenceEnumeratorStorage::GetBad();
}

// ---- sequence handle --------------------------------------------------------

MVValueSequence::MVValueSequence()
    : m_storage(CountedPtr<const Storage>::Share(MValueSequenceStorageBase::GetBadStorage()))
{
}

// Adopt and Share differ only in the CountedPtr factory they use. Choose by whether the caller
// hands over its own reference or keeps it, otherwise the count no longer matches the holders.
MVValueSequence MVValueSequence::Adopt(const Storage* storage)
{
    MVValueSequence s;
    s.m_storage = CountedPtr<const Storage>::Adopt(storage);
    return s;
}

MVValueSequence MVValueSequence::Share(const Storage* storage)
{
    MVValueSequence s;
    s.m_storage = CountedPtr<const Storage>::Share(storage);
    return s;
}

// This is a test of identity, not of content: a real sequence with no elements is still
// initialized.
bool MVValueSequence::IsInit() const
{
    return m_storage.get() != MValueSequenceStorageBase::GetBadStorage();
}

// A default-made handle points at the bad storage rather than at null, so this and the forwarding
// methods below call through without a test. The handle passes itself along because the storage
// interface asks for the sequence as well.
MVValueSequenceEnumerator MVValueSequence::GetEnumerator() const
{
    return s()->GetEnumerator(*this);
}
MVValueSequenceEnumerator MVValueSequence::GetEnumerator(MVINDEX first, MVINDEX count) const
{
    return s()->GetEnumerator(*this, first, count);
}
MVValueSequence MVValueSequence::RemapId(void* context, Storage::RemapIdCallback f) const
{
    return s()->RemapId(*this, context, f);
}
MVValueSequence MVValueSequence::RemapGeneratorSequences(void* context, Storage::RemapSequenceCallback f) const
{
    return s()->RemapGeneratorSequences(*this, context, f);
}
MVValueSequence MVValueSequence::RemapSequences(void* context, Storage::RemapSequenceCallback f) const
{
    return s()->RemapSequences(*this, context, f);
}
MVValueSequence MVValueSequence::RemapIdToValue(void* context, Storage::RemapIdToValueCallback f) const
{
    return s()->RemapIdToValue(*this, context, f);
}
MVValueSequence MVValueSequence::LimitToTop(MVINDEX count) const
{
    return s()->LimitToTop(count);
}
MVValueSequence MVValueSequence::LimitToBottom(MVINDEX position) const
{
    return s()->LimitToBottom(position);
}
MVValueSequence MVValueSequence::Limit(MVINDEX first, MVINDEX count) const
{
    return s()->Limit(first, count);
}
MVValueSequence MVValueSequence::Normalize() const
{
    return s()->Normalize(*this);
}
// The storage of the left side decides how to compare. If the left side is bad,
// BadValueSequenceStorage answers and the result is true only for a bad right side.
bool MVValueSequence::Equals(const MVValueSequence& other) const
{
    return s()->Equals(*this, other);
}
MVValueSequence MVValueSequence::Add(const MVValue& value) const
{
    return s()->Add(value);
}

// ---- text splitting ---------------------------------------------------------

std::vector<std::string> MVUtils::SplitString(const std::string& text, char separator, int limit)
{
    std::vector<std::string> pieces;
    std::string rest = text;
    int allowance = limit;
    // The limit counts the pieces that may be cut off. With limit 2, "a:b:c" gives "a" and "b",
    // and the rest "c" is dropped. A limit of 0 gives no pieces, and a negative one never reaches
    // 0, so it means no limit.
    while (allowance != 0) {
        size_t at = rest.find(separator);
        if (at == std::string::npos) {
            // The text after the last separator is a piece of its own, even when empty: "a:" gives
            // "a" and "", and an empty text gives one empty piece.
            pieces.push_back(rest);
            break;
        }
        pieces.push_back(rest.substr(0, at));
        rest = rest.substr(at + 1);
        if (allowance > 0) --allowance;
    }
    return pieces;
}
