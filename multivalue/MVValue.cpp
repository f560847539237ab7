// MVValue handle, constructors and creators, and the bad value singleton.
#include "MVValue.h"

#include "MVHexText.h"
#include "MVValueStorages.h"

using namespace MVInternals;

namespace {

MVValue Make(MValueStorageBase* s)
{
    return MVValue::Adopt(s);
}

MVValue Int32(unsigned int v)
{
    return Make(new MVInt32(v));
}
MVValue Int48(unsigned long long v)
{
    return Make(new MVInt48(v));
}
// Reads exactly six bytes, most significant first: 00 11 22 33 44 55 becomes 0x001122334455.
MVValue Int48FromBytes(const unsigned char* b)
{
    unsigned long long v = 0;
    for (int i = 0; i < 6; ++i) v = (v << 8) | b[i];
    return Int48(v);
}

// Puts the leading zero words first, then splits each word by shifts, so the result is most
// significant byte first on any host. With one leading zero word, 0x01020304 gives 00 00 00 00 01
// 02 03 04. A negative leadingZeroWords would turn into a huge size_t, so callers must clamp it.
std::vector<unsigned char> WordsToBytes(const unsigned int* words, int count, int leadingZeroWords)
{
    std::vector<unsigned char> bytes(size_t(leadingZeroWords) * 4, 0);
    for (int i = 0; i < count; ++i) {
        unsigned int w = words[i];
        bytes.push_back(static_cast<unsigned char>(w >> 24));
        bytes.push_back(static_cast<unsigned char>(w >> 16));
        bytes.push_back(static_cast<unsigned char>(w >> 8));
        bytes.push_back(static_cast<unsigned char>(w));
    }
    return bytes;
}

}  // namespace

namespace MVInternals {

// The base version throws, so a storage kind that does not override it has no error text to
// return.
const std::string& MValueStorageBase::GetErrorString() const
{
    throw MVError("ErrorString only supported on MVSpecial");
}

// One function-local static serves as the bad value for the whole program. IsInit compares against
// this address, so a second instance would count as initialized. It does not come from new and
// must not be deleted.
BadMultiValueStorage* BadMultiValueStorage::GetBad()
{
    static BadMultiValueStorage bad;
    return &bad;
}

// Arithmetic on a bad left operand yields the bad value again and ignores the other operand, so a
// failed value passes through a chain of operations without an exception.
MVValue BadMultiValueStorage::Add(const MValueStorageBase&) const
{
    return MVValue();
}
MVValue BadMultiValueStorage::Subtract(const MValueStorageBase&) const
{
    return MVValue();
}
MVValue BadMultiValueStorage::Multiply(unsigned long long) const
{
    return MVValue();
}
MVValue BadMultiValueStorage::And(const MValueStorageBase&) const
{
    return MVValue();
}
MVValue BadMultiValueStorage::Not() const
{
    return MVValue();
}
MVValue BadMultiValueStorage::XOR(const MValueStorageBase&) const
{
    return MVValue();
}

}  // namespace MVInternals

// Starts from a default handle, which points at the bad storage, and then replaces the pointer.
// The creators here pass an object fresh from new, which the handle takes over.
MVValue MVValue::Adopt(MValueStorageBase* storage)
{
    MVValue v;
    v.m_storage = CountedPtr<MValueStorageBase>::Adopt(storage);
    return v;
}

// Uses Share rather than Adopt because the bad storage is a static that many handles point to at
// once.
MVValue::MVValue() : m_storage(CountedPtr<MValueStorageBase>::Share(BadMultiValueStorage::GetBad())) {}

MVValue::MVValue(MultiValueType type) : MVValue(CreateSpecialValue(type, std::string())) {}

// A plain string builds a remove-packet special, not a string value; text needs CreateStringValue.
MVValue::MVValue(const std::string& removePacketText) : MVValue(CreateSpecialValue(MVValueConstants::kRemovePacket, removePacketText))
{
}

MVValue::MVValue(unsigned int value) : MVValue(Int32(value)) {}
// An unsigned long long gives the 48-bit kind. For 64 bits use the width constructor with 64 or
// CreateInt64Value, since the arithmetic refuses to mix the two kinds.
MVValue::MVValue(unsigned long long value) : MVValue(Int48(value)) {}

// Delegates to the default constructor first, so a width other than 32, 48 or 64 leaves the bad
// value, which IsInit reports as false. Width 32 drops the upper half of value.
MVValue::MVValue(unsigned long long value, int widthBits) : MVValue()
{
    switch (widthBits) {
    case 32: *this = Int32(static_cast<unsigned int>(value)); break;
    case 48: *this = Int48(value); break;
    case 64: *this = Make(new MVInt64(value)); break;
    default: break;
    }
}

MVValue::MVValue(const UInt128& value) : MVValue(Make(new MVInt128(value))) {}
MVValue::MVValue(float value) : MVValue(Make(new MVFloat32(value))) {}
MVValue::MVValue(const unsigned char* sixBytes) : MVValue(Int48FromBytes(sixBytes)) {}

// Copies the bytes in the order given, and MVIntArb arithmetic takes the last one as least
// significant. A negative count is treated as zero.
MVValue::MVValue(unsigned char* bytes, int count)
    : MVValue(Make(new MVIntArb(std::vector<unsigned char>(bytes, bytes + (count > 0 ? count : 0)))))
{
}

MVValue::MVValue(const unsigned int* words, int count)
    : MVValue(Make(new MVIntArb(WordsToBytes(words, count > 0 ? count : 0, 0))))
{
}

MVValue::MVValue(const unsigned int* words, int count, int totalWords) : MVValue()
{
    if (count < 0) count = 0;
    if (totalWords < 0) totalWords = 0;
    // More words than the total gives an empty MVIntArb, not the bad value, so IsInit is still
    // true. Otherwise zero words pad the front: count 1 and totalWords 4 give 12 zero bytes and
    // then the 4 bytes of the word.
    if (count > totalWords)
        *this = Make(new MVIntArb(std::vector<unsigned char>()));
    else
        *this = Make(new MVIntArb(WordsToBytes(words, count, totalWords - count)));
}

MVValue::MVValue(unsigned int first, unsigned int second) : MVValue(CreateDualValue(Int32(first), Int32(second))) {}

MVValue::MVValue(unsigned int first, unsigned long long second48)
    : MVValue(CreateDualValue(Int32(first), Int48(second48)))
{
}

MVValue::MVValue(unsigned int first, const unsigned char* secondSixBytes)
    : MVValue(CreateDualValue(Int32(first), Int48FromBytes(secondSixBytes)))
{
}

MVValue::MVValue(unsigned int first, unsigned long long second48, unsigned int third)
    : MVValue(CreateTripleValue(Int32(first), Int48(second48), Int32(third)))
{
}

MVValue::MVValue(unsigned int first, const unsigned char* secondSixBytes, unsigned int third)
    : MVValue(CreateTripleValue(Int32(first), Int48FromBytes(secondSixBytes), Int32(third)))
{
}

MVValue MVValue::CreateInt32Value(unsigned int value)
{
    return Int32(value);
}
MVValue MVValue::CreateInt48Value(unsigned long long value)
{
    return Int48(value);
}
MVValue MVValue::CreateInt64Value(unsigned long long value)
{
    return Make(new MVInt64(value));
}
MVValue MVValue::CreateInt128Value(const UInt128& value)
{
    return Make(new MVInt128(value));
}
MVValue MVValue::CreateFloat32Value(float value)
{
    return Make(new MVFloat32(value));
}
MVValue MVValue::CreateIntArbFromBytesValue(unsigned char* bytes, int count)
{
    return MVValue(bytes, count);
}
MVValue MVValue::CreateIntArbFromWordsValue(const unsigned int* words, int count)
{
    return MVValue(words, count);
}
MVValue MVValue::CreateIntArbFromWordsAdjustedValue(const unsigned int* words, int count, int totalWords)
{
    return MVValue(words, count, totalWords);
}

MVValue MVValue::CreateStringValue(const std::string& text)
{
    // Trailing NUL characters do not count as text: "ab" followed by two NULs is stored as two
    // bytes.
    size_t n = text.size();
    while (n > 0 && text[n - 1] == '\0') --n;
    return Make(new MVStringValue(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(n), false));
}

MVValue MVValue::CreateStringValue(unsigned char* bytes, int count, bool negative)
{
    return Make(new MVStringValue(bytes, count > 0 ? count : 0, negative));
}

MVValue MVValue::CreateVarLenInt(MVValue value, int bits)
{
    return Make(new MVVarLenInt(std::move(value), bits));
}

MVValue MVValue::CreateVarLenInt(const std::string& hexText, int length)
{
    std::string text = hexText;
    // Only a lower-case 0x prefix is removed. An odd number of digits then gets a leading zero so
    // that digits pair up into bytes: "0x123" becomes "0123".
    if (text.compare(0, 2, "0x") == 0) text.erase(0, 2);
    if (text.size() % 2 != 0) text.insert(text.begin(), '0');
    MVValue v = MVXml::ParseHexValue(text.c_str(), length);
    // The check has to come before the wrap, because a bad value inside an MVVarLenInt would no
    // longer be recognized by IsInit. The bit count comes from the padded text, so "0123" gives 16
    // bits.
    if (!v.IsInit()) return MVValue();
    return CreateVarLenInt(v, static_cast<int>(text.size() * 4));
}

MVValue MVValue::CreateSpecialValue(MultiValueType type, const std::string& text)
{
    return Make(new MVSpecial(type, text));
}

MVValue MVValue::CreateRemoveProtocolValue(const std::string& text)
{
    return CreateSpecialValue(MVValueConstants::kRemoveProtocol, text);
}

MVValue MVValue::CreateDualValue(MVValue first, MVValue second)
{
    return Make(new MVDualValue(std::move(first), std::move(second)));
}

MVValue MVValue::CreateTripleValue(MVValue first, MVValue second, MVValue third)
{
    return Make(new MVTripleValue(std::move(first), std::move(second), std::move(third)));
}

bool MVValue::IsInit() const
{
    return m_storage.get() != BadMultiValueStorage::GetBad();
}

// Returns the index of the highest set bit, or -1 for zero, which is tested first because
// __builtin_clz(0) is undefined. For 8 there are 28 leading zeros, so the result is 31 - 28 = 3.
int MVValue::GetHighBit(unsigned int value)
{
    return value == 0 ? -1 : 31 - __builtin_clz(value);
}

int MVValue::GetHighBit(unsigned long long value)
{
    return value == 0 ? -1 : 63 - __builtin_clzll(value);
}

// The low half counts only when the high half is zero, so an all-zero value still gives -1, and
// high = 1 gives 64.
int MVValue::GetHighBit(const UInt128& value)
{
    return value.high != 0 ? 64 + GetHighBit(value.high) : GetHighBit(value.low);
}

std::vector<unsigned char> MVValue::GetBigEndianBytes() const
{
    unsigned int length = 0;
    // The buffer comes back as a new[] array that belongs to this caller; it is copied and then
    // released. A null buffer gives an empty vector.
    unsigned char* bytes = m_storage.get()->FormatBinaryBigEndian(length);
    std::vector<unsigned char> out;
    if (bytes) {
        out.assign(bytes, bytes + length);
        delete[] bytes;
    }
    return out;
}

// The formats stand in the order of the parts, so entry i belongs to part i of a pair or triple. A
// format that is not a composite comes back as the single entry.
std::vector<MVValueConstants::MultiValueFormat> MVUtils::GetPartFormats(MVValueConstants::MultiValueFormat format)
{
    typedef MVValueConstants C;
    switch (format) {
    case C::kMacVlan: return {C::kDecimal, C::kMac};
    case C::kAtm: return {C::kDecimal, C::kDecimal};
    case C::kMacSiteId: return {C::kDecimal, C::kMac};
    case C::kMacVlanSiteId: return {C::kDecimal, C::kMac, C::kDecimal};
    case C::kMacMac: return {C::kMac, C::kMac};
    default: return {format};
    }
}
