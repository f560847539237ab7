// Arithmetic, comparison and conversions of the value storage kinds.
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "MVValueStorages.h"

namespace MVInternals {

namespace {

// The concrete class is the kind, not the integer type: MVInt48 and MVInt64 both hold an unsigned
// long long, yet adding one to the other throws.
template <typename K>
const K& SameKind(const MValueStorageBase& other)
{
    return dynamic_cast<const K&>(other);  // std::bad_cast for any other kind
}

// Ordering of an ordinary kind against another storage: specials and the bad
// value order after every ordinary value; another ordinary kind cannot be
// ordered.
template <typename K>
const K* OrderOperand(const MValueStorageBase& other)
{
    // A null result tells the caller that the other operand orders after it, which is why the
    // comparisons read "!k || ...". The cast comes first, so the type query and the throw concern
    // foreign kinds only.
    if (const K* k = dynamic_cast<const K*>(&other)) return k;
    if (other.GetMultiValueType() != MVValueConstants::kOrdinary) return nullptr;
    throw std::bad_cast();
}

}  // namespace

// ---- MVFixedWidthInt: MVInt32, MVInt48, MVInt64, MVInt128 ------------------

template <typename Kind, typename T>
MVValue MVFixedWidthInt<Kind, T>::Add(const MValueStorageBase& o) const
{
    // Unsigned arithmetic wraps at the width of T, so for MVInt32 0xFFFFFFFF + 1 is 0. MVInt48
    // computes in 64 bits, where a sum can reach bit 48; Kind::Make receives that raw result.
    return Kind::Make(m_value + SameKind<Kind>(o).m_value);
}
template <typename Kind, typename T>
MVValue MVFixedWidthInt<Kind, T>::Subtract(const MValueStorageBase& o) const
{
    // A difference below zero wraps as well: 2 - 3 in MVInt32 gives 0xFFFFFFFF.
    return Kind::Make(m_value - SameKind<Kind>(o).m_value);
}
// The low bits of a product depend only on the low bits of its factors, so
// the factor may be cut to the width first.
template <typename Kind, typename T>
MVValue MVFixedWidthInt<Kind, T>::Multiply(unsigned long long f) const
{
    return Kind::Make(m_value * T(f));
}
template <typename Kind, typename T>
MVValue MVFixedWidthInt<Kind, T>::And(const MValueStorageBase& o) const
{
    return Kind::Make(m_value & SameKind<Kind>(o).m_value);
}
template <typename Kind, typename T>
MVValue MVFixedWidthInt<Kind, T>::Not() const
{
    return Kind::Make(~m_value);
}
template <typename Kind, typename T>
MVValue MVFixedWidthInt<Kind, T>::XOR(const MValueStorageBase& o) const
{
    return Kind::Make(m_value ^ SameKind<Kind>(o).m_value);
}
template <typename Kind, typename T>
bool MVFixedWidthInt<Kind, T>::Equals(const MValueStorageBase& o) const
{
    // A different kind is unequal rather than an error, so an MVInt32 of 5 does not equal an
    // MVInt48 of 5. The ordering operators below throw for that same pair.
    const Kind* k = dynamic_cast<const Kind*>(&o);
    return k && k->m_value == m_value;
}
template <typename Kind, typename T>
bool MVFixedWidthInt<Kind, T>::LessThan(const MValueStorageBase& o) const
{
    const Kind* k = OrderOperand<Kind>(o);
    return !k || m_value < k->m_value;
}
template <typename Kind, typename T>
bool MVFixedWidthInt<Kind, T>::LessThanOrEqual(const MValueStorageBase& o) const
{
    const Kind* k = OrderOperand<Kind>(o);
    return !k || m_value <= k->m_value;
}
template <typename Kind, typename T>
void MVFixedWidthInt<Kind, T>::SplitMVValue(std::vector<MVValue>& values) const
{
    values.push_back(Kind::Make(m_value));
}

// The member templates are defined in this source file, so other files can link only to the
// instantiations listed here. The lines must follow the definitions, and a new width needs its own
// line.
template class MVFixedWidthInt<MVInt32, unsigned int>;
template class MVFixedWidthInt<MVInt48, unsigned long long>;
template class MVFixedWidthInt<MVInt64, unsigned long long>;
template class MVFixedWidthInt<MVInt128, MVUtils::CompositeUInt<unsigned long long>>;

// Tests this + addend == sum without building a result value. The operands are read through their
// conversions, not through SameKind, so there is no kind check here. The cast keeps the sum at 32
// bits: 0xFFFFFFFF plus 1 matches a sum of 0.
bool MVInt32::IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const
{
    return static_cast<unsigned int>(m_value + addend.GetAsUint32()) == sum.GetAsUint32();
}
bool MVInt48::IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const
{
    // The addition runs in 64 bits, so kMask has to cut off a carry beyond the kept bits before
    // the comparison; otherwise a sum that wrapped would not match.
    return ((m_value + addend.GetAsUint64()) & kMask) == sum.GetAsUint64();
}
bool MVInt64::IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const
{
    return m_value + addend.GetAsUint64() == sum.GetAsUint64();
}
bool MVInt128::IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const
{
    return m_value + addend.GetAsUint128() == sum.GetAsUint128();
}

// ---- MVIntArb ---------------------------------------------------------------

// Operands of another kind or another length would have the bytes read out
// of bounds; they are refused like every other mix of kinds.
const MVIntArb& MVIntArb::SameLength(const MValueStorageBase& o) const
{
    const MVIntArb& k = SameKind<MVIntArb>(o);
    if (k.m_bytes.size() != m_bytes.size()) throw std::bad_cast();
    return k;
}

namespace {
// Adds or subtracts from the last byte, the least significant, towards the first. The result keeps
// the length of a, and a final carry or borrow is dropped: FF FF plus 00 01 gives 00 00. Vector b
// must be at least as long as a, which callers ensure by comparing sizes first.
std::vector<unsigned char> AddBytes(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b,
                                    bool subtract)
{
    std::vector<unsigned char> r(a.size());
    int carry = 0;
    // The index is tested before it is decremented, so the loop reaches 0 without wrapping the
    // unsigned counter and does nothing for an empty vector.
    for (size_t i = a.size(); i-- > 0;) {
        int v = subtract ? int(a[i]) - int(b[i]) - carry : int(a[i]) + int(b[i]) + carry;
        if (subtract) {
            // Here carry is a borrow. For 01 00 minus 00 01 the last byte gives -1, stored as 255
            // with borrow 1, and the first gives 1 - 0 - 1 = 0, so the result is 00 FF.
            carry = v < 0 ? 1 : 0;
            v += carry * 256;
        } else {
            carry = v > 255 ? 1 : 0;
            v -= carry * 256;
        }
        r[i] = static_cast<unsigned char>(v);
    }
    return r;
}
}  // namespace

MVValue MVIntArb::Add(const MValueStorageBase& o) const
{
    return MVValue::Adopt(new MVIntArb(AddBytes(m_bytes, SameLength(o).m_bytes, false)));
}
MVValue MVIntArb::Subtract(const MValueStorageBase& o) const
{
    return MVValue::Adopt(new MVIntArb(AddBytes(m_bytes, SameLength(o).m_bytes, true)));
}
MVValue MVIntArb::Multiply(unsigned long long f) const
{
    std::vector<unsigned char> r(m_bytes.size());
    // Byte times 64-bit factor plus carry fits in 128 bits.
    MVUtils::UInt128 carry;
    // Works from the least significant byte, storing the low 8 bits and carrying the rest. For 01
    // 80 times 2, 0x80 * 2 = 0x100 stores 00 and carries 1, then 1 * 2 + 1 = 3, giving 03 00. What
    // is left in carry after the first byte is dropped, so the length stays the same.
    for (size_t i = m_bytes.size(); i-- > 0;) {
        MVUtils::UInt128 v = MVUtils::UInt128::MulHalves(m_bytes[i], f) + carry;
        r[i] = static_cast<unsigned char>(v.low & 0xFF);
        carry = v >> 8;
    }
    return MVValue::Adopt(new MVIntArb(std::move(r)));
}
MVValue MVIntArb::And(const MValueStorageBase& o) const
{
    const MVIntArb& k = SameLength(o);
    std::vector<unsigned char> r(m_bytes.size());
    for (size_t i = 0; i < r.size(); ++i) r[i] = m_bytes[i] & k.m_bytes[i];
    return MVValue::Adopt(new MVIntArb(std::move(r)));
}
MVValue MVIntArb::Not() const
{
    std::vector<unsigned char> r(m_bytes.size());
    // The operand of ~ is promoted to int, so the cast is needed to get back to one byte: 0F
    // becomes F0.
    for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<unsigned char>(~m_bytes[i]);
    return MVValue::Adopt(new MVIntArb(std::move(r)));
}
MVValue MVIntArb::XOR(const MValueStorageBase& o) const
{
    const MVIntArb& k = SameLength(o);
    std::vector<unsigned char> r(m_bytes.size());
    for (size_t i = 0; i < r.size(); ++i) r[i] = m_bytes[i] ^ k.m_bytes[i];
    return MVValue::Adopt(new MVIntArb(std::move(r)));
}
bool MVIntArb::Equals(const MValueStorageBase& o) const
{
    const MVIntArb* k = dynamic_cast<const MVIntArb*>(&o);
    return k && k->m_bytes == m_bytes;
}
bool MVIntArb::IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const
{
    const MVIntArb* a = dynamic_cast<const MVIntArb*>(&addend);
    const MVIntArb* s = dynamic_cast<const MVIntArb*>(&sum);
    // Unlike Add, a mismatch of kind or length answers false instead of throwing. The size tests
    // must precede AddBytes, which indexes the addend by the length of this value.
    if (!a || !s || a->m_bytes.size() != m_bytes.size() || s->m_bytes.size() != m_bytes.size()) return false;
    return AddBytes(m_bytes, a->m_bytes, false) == s->m_bytes;
}
bool MVIntArb::LessThan(const MValueStorageBase& o) const
{
    const MVIntArb* k = dynamic_cast<const MVIntArb*>(&o);
    // Vector comparison is lexicographic, which equals numeric order only because both sides have
    // the same length and start with the most significant byte. Values of different lengths are
    // not ordered either way; both directions return false.
    return k && k->m_bytes.size() == m_bytes.size() && m_bytes < k->m_bytes;
}
bool MVIntArb::LessThanOrEqual(const MValueStorageBase& o) const
{
    const MVIntArb* k = dynamic_cast<const MVIntArb*>(&o);
    return k && k->m_bytes.size() == m_bytes.size() && m_bytes <= k->m_bytes;
}
bool MVIntArb::IsZero() const
{
    // An empty value counts as zero, since all_of is true for an empty range.
    return std::all_of(m_bytes.begin(), m_bytes.end(), [](unsigned char b) { return b == 0; });
}

// ---- MVStringValue ----------------------------------------------------------

MVStringValue::MVStringValue(const unsigned char* bytes, int count, bool negative) : m_negative(negative)
{
    // Bytes are stored least significant first, the reverse of MVIntArb, and the fill byte is what
    // the value would continue with beyond its last byte. Dropping trailing fill bytes therefore
    // keeps the number: 05 00 00 becomes 05.
    const unsigned char fill = negative ? 0xFF : 0x00;
    size_t n = count > 0 ? size_t(count) : 0;
    size_t kept = n;
    while (kept > 0 && bytes[kept - 1] == fill) --kept;
    // A negative number keeps one fill byte when it lost any, so that its
    // last byte still carries the sign.
    if (negative && kept < n) ++kept;
    // For a negative FE FF FF the loop leaves one byte and the step above restores one fill byte,
    // giving FE FF, which is -2. A null pointer is fine with count 0, because nothing is read.
    m_bytes.assign(bytes, bytes + kept);
}

const MVStringValue& MVStringValue::Other(const MValueStorageBase& o) const
{
    return SameKind<MVStringValue>(o);
}

namespace {

MVValue StringFrom(std::vector<unsigned char>& bytes, bool negative)
{
    return MVValue::CreateStringValue(bytes.data(), static_cast<int>(bytes.size()), negative);
}

// Signed sum or difference over the longer length plus one byte; the top
// bit of the extra byte gives the sign.
MVValue SignedAddSub(const MVStringValue& a, const MVStringValue& b, bool subtract)
{
    // The extra byte gives room for a carry and a clear sign. FF + 01 gives 00 01, that is 256,
    // and 0x80 + 0 gives 80 00, which without the second byte would look negative. It also makes n
    // at least 1, so r[n - 1] exists for two empty operands.
    size_t n = std::max(a.Bytes().size(), b.Bytes().size()) + 1;
    std::vector<unsigned char> r(n);
    int carry = subtract ? 1 : 0;
    for (size_t i = 0; i < n; ++i) {
        // Subtraction is a + ~b + 1, with the 1 supplied as the initial carry; the mask removes
        // the high bits that ~ sets in the int. For 3 - 5: 3 + FA + 1 = FE without carry, then 0 +
        // FF = FF, so the bytes are FE FF and the sign is negative: -2.
        int bb = subtract ? (~b.ByteAt(i) & 0xFF) : b.ByteAt(i);
        int v = a.ByteAt(i) + bb + carry;
        r[i] = static_cast<unsigned char>(v & 0xFF);
        carry = v >> 8;
    }
    bool negative = (r[n - 1] & 0x80) != 0;
    return StringFrom(r, negative);
}

}  // namespace

MVValue MVStringValue::Add(const MValueStorageBase& o) const
{
    return SignedAddSub(*this, Other(o), false);
}
MVValue MVStringValue::Subtract(const MValueStorageBase& o) const
{
    return SignedAddSub(*this, Other(o), true);
}
MVValue MVStringValue::Multiply(unsigned long long f) const
{
    // Zero needs its own path because the code below reuses m_negative; a negative value times
    // zero would otherwise get zero bytes together with a negative sign.
    if (f == 0) return MVValue::CreateStringValue(nullptr, 0, false);
    // A 64-bit factor lengthens the product by at most 8 bytes. ByteAt supplies fill bytes beyond
    // the stored ones, so negative values multiply correctly: FE FF times 3 gives FA followed by
    // FF bytes, which is -6. The constructor trims the surplus.
    size_t n = m_bytes.size() + 8;
    std::vector<unsigned char> r(n);
    MVUtils::UInt128 carry;
    for (size_t i = 0; i < n; ++i) {
        MVUtils::UInt128 v = MVUtils::UInt128::MulHalves(ByteAt(i), f) + carry;
        r[i] = static_cast<unsigned char>(v.low & 0xFF);
        carry = v >> 8;
    }
    return StringFrom(r, m_negative);
}
MVValue MVStringValue::And(const MValueStorageBase& o) const
{
    const MVStringValue& k = Other(o);
    size_t n = std::max(m_bytes.size(), k.m_bytes.size());
    std::vector<unsigned char> r(n);
    for (size_t i = 0; i < n; ++i) r[i] = ByteAt(i) & k.ByteAt(i);
    // The fill bytes combine by the same rule as the data: FF & FF is FF, while any 00 gives 00,
    // so the result is negative only if both operands are.
    return StringFrom(r, m_negative && k.m_negative);
}
MVValue MVStringValue::Not() const
{
    std::vector<unsigned char> r(m_bytes.size());
    for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<unsigned char>(~m_bytes[i]);
    // Inverting the flag inverts the implied fill bytes too, so no extra byte is needed: ~5 is the
    // single byte FA marked negative, which is -6.
    return StringFrom(r, !m_negative);
}
MVValue MVStringValue::XOR(const MValueStorageBase& o) const
{
    const MVStringValue& k = Other(o);
    size_t n = std::max(m_bytes.size(), k.m_bytes.size());
    std::vector<unsigned char> r(n);
    for (size_t i = 0; i < n; ++i) r[i] = ByteAt(i) ^ k.ByteAt(i);
    // Fill bytes of different signs give FF and equal ones give 00, hence the result is negative
    // exactly when the signs differ.
    return StringFrom(r, m_negative != k.m_negative);
}
bool MVStringValue::Equals(const MValueStorageBase& o) const
{
    const MVStringValue* k = dynamic_cast<const MVStringValue*>(&o);
    if (!k || k->m_negative != m_negative) return false;
    // Comparing m_bytes directly would be wrong, as one number can be stored with or without a
    // fill byte: -6 is FA when it comes from Not but FA FF when it comes from Multiply. Extending
    // both to the longer length makes them equal.
    size_t n = std::max(m_bytes.size(), k->m_bytes.size());
    for (size_t i = 0; i < n; ++i)
        if (ByteAt(i) != k->ByteAt(i)) return false;
    return true;
}
bool MVStringValue::IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const
{
    const MVStringValue* a = dynamic_cast<const MVStringValue*>(&addend);
    const MVStringValue* s = dynamic_cast<const MVStringValue*>(&sum);
    if (!a || !s) return false;
    // The kinds are checked above because SignedAddSub needs string operands. Comparison goes
    // through Equals, so a different number of fill bytes in the sum does not matter.
    return SignedAddSub(*this, *a, false)->Equals(*s);
}
// Two's-complement order: a negative value orders before every other; two
// values of one sign compare from the most significant byte, each extended
// by its fill byte.
bool MVStringValue::LessThan(const MValueStorageBase& o) const
{
    const MVStringValue* k = dynamic_cast<const MVStringValue*>(&o);
    if (!k) return false;
    if (m_negative != k->m_negative) return m_negative;
    size_t n = std::max(m_bytes.size(), k->m_bytes.size());
    // The last byte weighs most, so this is not alphabetical order: "az" orders after "ba" because
    // z is greater than a in the last position. Comparing unsigned bytes also works for two
    // negatives: FA (-6) is less than FE (-2).
    for (size_t i = n; i-- > 0;) {
        if (ByteAt(i) != k->ByteAt(i)) return ByteAt(i) < k->ByteAt(i);
    }
    return false;
}
bool MVStringValue::LessThanOrEqual(const MValueStorageBase& o) const
{
    return LessThan(o) || Equals(o);
}
bool MVStringValue::IsZero() const
{
    return std::all_of(m_bytes.begin(), m_bytes.end(), [](unsigned char b) { return b == 0; });
}

// ---- MVFloat32 --------------------------------------------------------------

MVValue MVFloat32::Add(const MValueStorageBase& o) const
{
    return MVValue::CreateFloat32Value(m_value + SameKind<MVFloat32>(o).m_value);
}
MVValue MVFloat32::Subtract(const MValueStorageBase& o) const
{
    return MVValue::CreateFloat32Value(m_value - SameKind<MVFloat32>(o).m_value);
}
MVValue MVFloat32::Multiply(unsigned long long f) const
{
    // The factor is rounded to float first, so above 2^24 it may change: 16777217 becomes
    // 16777216.
    return MVValue::CreateFloat32Value(m_value * static_cast<float>(f));
}
MVValue MVFloat32::And(const MValueStorageBase&) const
{
    throw MVError("MVFloat32::And() is not supported");
}
MVValue MVFloat32::Not() const
{
    throw MVError("MVFloat32::Not() is not supported");
}
MVValue MVFloat32::XOR(const MValueStorageBase&) const
{
    throw MVError("MVFloat32::XOR() is not supported");
}
bool MVFloat32::Equals(const MValueStorageBase& o) const
{
    const MVFloat32* k = dynamic_cast<const MVFloat32*>(&o);
    // Float comparison applies: 0.0 equals -0.0, and NaN is not equal even to itself.
    return k && k->m_value == m_value;
}
bool MVFloat32::IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const
{
    // The match is exact, with no tolerance for rounding, so the sum must have been formed by the
    // same single-precision addition.
    return m_value + addend.GetAsSingle() == sum.GetAsSingle();
}
bool MVFloat32::LessThan(const MValueStorageBase& o) const
{
    const MVFloat32* k = OrderOperand<MVFloat32>(o);
    return !k || m_value < k->m_value;
}
bool MVFloat32::LessThanOrEqual(const MValueStorageBase& o) const
{
    const MVFloat32* k = OrderOperand<MVFloat32>(o);
    return !k || m_value <= k->m_value;
}
void MVFloat32::SplitMVValue(std::vector<MVValue>& values) const
{
    values.push_back(MVValue::CreateFloat32Value(m_value));
}

// Truncation toward zero, reduced modulo 2^64; values the conversion cannot
// hold (NaN, beyond 2^64 either way) give 0 instead of undefined behaviour.
unsigned long long MVFloat32::GetAsUint64() const
{
    double t = std::trunc(static_cast<double>(m_value));
    // Written as a negated comparison because every comparison with NaN is false; "fabs(t) >=
    // limit" would let NaN through to the cast.
    if (!(std::fabs(t) < 18446744073709551616.0)) return 0;
    if (t >= 0) return static_cast<unsigned long long>(t);
    // Casting a negative floating value to an unsigned type is undefined, so the magnitude is cast
    // and then negated in unsigned arithmetic. For -1.5, t is -1 and the result is 2^64 - 1.
    return 0ull - static_cast<unsigned long long>(-t);
}
unsigned int MVFloat32::GetAsUint32() const
{
    // Keeps the low 32 bits of the 64-bit result, so -1.5 gives 0xFFFFFFFF and 4294967296.0 gives
    // 0.
    return static_cast<unsigned int>(GetAsUint64());
}

// ---- MVVarLenInt ------------------------------------------------------------

MVValue MVVarLenInt::Add(const MValueStorageBase& o) const
{
    const MVVarLenInt& k = SameKind<MVVarLenInt>(o);
    // Value and bit count are added separately: 5 with 8 bits plus 3 with 16 bits gives 8 with 24
    // bits. The inner values must fit each other too, as their own Add decides whether the kinds
    // match.
    return MVValue::CreateVarLenInt(m_value.Add(k.m_value), m_bits + k.m_bits);
}
MVValue MVVarLenInt::Subtract(const MValueStorageBase& o) const
{
    const MVVarLenInt& k = SameKind<MVVarLenInt>(o);
    return MVValue::CreateVarLenInt(m_value.Subtract(k.m_value), m_bits - k.m_bits);
}
MVValue MVVarLenInt::Multiply(unsigned long long f) const
{
    // The bit count scales with the factor, so 8 bits times 3 gives 24. The product is formed in
    // unsigned arithmetic because signed overflow would be undefined; a large factor wraps
    // instead.
    return MVValue::CreateVarLenInt(m_value.Multiply(f),
                                    static_cast<int>(static_cast<unsigned int>(m_bits) * static_cast<unsigned int>(f)));
}
MVValue MVVarLenInt::And(const MValueStorageBase&) const
{
    throw MVError("MVarLenInt does not support And");
}
MVValue MVVarLenInt::Not() const
{
    throw MVError("MVarLenInt does not support Not");
}
MVValue MVVarLenInt::XOR(const MValueStorageBase&) const
{
    throw MVError("MVarLenInt does not support XOR");
}
bool MVVarLenInt::Equals(const MValueStorageBase& o) const
{
    const MVVarLenInt* k = dynamic_cast<const MVVarLenInt*>(&o);
    return k && k->m_bits == m_bits && m_value.Equals(k->m_value);
}
bool MVVarLenInt::IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const
{
    const MVVarLenInt* a = dynamic_cast<const MVVarLenInt*>(&addend);
    const MVVarLenInt* s = dynamic_cast<const MVVarLenInt*>(&sum);
    if (!a || !s) return false;
    return m_value.IsSumEqual(a->m_value, s->m_value) &&
           static_cast<int>(static_cast<unsigned int>(m_bits) + static_cast<unsigned int>(a->m_bits)) == s->m_bits;
}
bool MVVarLenInt::LessThan(const MValueStorageBase& o) const
{
    const MVVarLenInt* k = OrderOperand<MVVarLenInt>(o);
    if (!k) return true;
    // The value decides first and the bit count only breaks ties, so 5 with 8 bits orders before 5
    // with 16 bits. Asking in both directions finds a tie without a separate equality test.
    if (m_value.LessThan(k->m_value)) return true;
    if (k->m_value.LessThan(m_value)) return false;
    return m_bits < k->m_bits;
}
bool MVVarLenInt::LessThanOrEqual(const MValueStorageBase& o) const
{
    return LessThan(o) || Equals(o);
}
void MVVarLenInt::SplitMVValue(std::vector<MVValue>& values) const
{
    // Hands out the inner value alone; the bit count does not go with it.
    values.push_back(m_value);
}

// ---- pairs and triples ------------------------------------------------------

const MVCompoundValue& MVCompoundValue::Other(const MValueStorageBase& o) const
{
    // This SameKind is the member that the pair and triple classes implement, not the template
    // above. It must pass before the static_cast, and it also ensures both sides have the same
    // number of parts.
    if (!SameKind(o)) throw std::bad_cast();
    return static_cast<const MVCompoundValue&>(o);
}

// Applies op, a pointer to an MVValue member function, to the parts at equal positions: (10, 20)
// plus (1, 2) gives (11, 22). No carry passes between parts. Make belongs to the concrete class,
// so a pair yields a pair and a triple a triple. An exception from one part ends the whole
// operation.
MVValue MVCompoundValue::Combine(const MValueStorageBase& o, MVValue (MVValue::*op)(const MVValue&) const) const
{
    const MVCompoundValue& k = Other(o);
    std::vector<MVValue> parts;
    for (size_t i = 0; i < m_parts.size(); ++i) parts.push_back((m_parts[i].*op)(k.m_parts[i]));
    return Make(std::move(parts));
}
MVValue MVCompoundValue::Multiply(unsigned long long f) const
{
    std::vector<MVValue> parts;
    for (const MVValue& p : m_parts) parts.push_back(p.Multiply(f));
    return Make(std::move(parts));
}
MVValue MVCompoundValue::Not() const
{
    std::vector<MVValue> parts;
    for (const MVValue& p : m_parts) parts.push_back(p.Not());
    return Make(std::move(parts));
}
bool MVCompoundValue::Equals(const MValueStorageBase& o) const
{
    // Without this test a triple compared with a pair would index past the end of the pair's
    // parts.
    if (!SameKind(o)) return false;
    const MVCompoundValue& k = static_cast<const MVCompoundValue&>(o);
    for (size_t i = 0; i < m_parts.size(); ++i)
        if (!m_parts[i].Equals(k.m_parts[i])) return false;
    return true;
}
bool MVCompoundValue::IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const
{
    if (!SameKind(addend) || !SameKind(sum)) return false;
    const MVCompoundValue& a = static_cast<const MVCompoundValue&>(addend);
    const MVCompoundValue& s = static_cast<const MVCompoundValue&>(sum);
    for (size_t i = 0; i < m_parts.size(); ++i)
        if (!m_parts[i].IsSumEqual(a.m_parts[i], s.m_parts[i])) return false;
    return true;
}
bool MVCompoundValue::LessThan(const MValueStorageBase& o) const
{
    if (!SameKind(o)) {
        // Follows the rule of OrderOperand: specials and the bad value order after a compound. A
        // pair against a triple, or against a single value, throws.
        if (o.GetMultiValueType() != kOrdinary) return true;
        throw std::bad_cast();
    }
    const MVCompoundValue& k = static_cast<const MVCompoundValue&>(o);
    // The first part that differs decides, so (1, 9) is less than (2, 0) and later parts are not
    // looked at. Equal compounds fall through to false.
    for (size_t i = 0; i < m_parts.size(); ++i)
        if (!m_parts[i].Equals(k.m_parts[i])) return m_parts[i].LessThan(k.m_parts[i]);
    return false;
}
bool MVCompoundValue::LessThanOrEqual(const MValueStorageBase& o) const
{
    return LessThan(o) || Equals(o);
}
void MVCompoundValue::SplitMVValue(std::vector<MVValue>& values) const
{
    values.insert(values.end(), m_parts.begin(), m_parts.end());
}
bool MVCompoundValue::IsZero() const
{
    // One nonzero part is enough to make the whole value nonzero.
    return std::all_of(m_parts.begin(), m_parts.end(), [](const MVValue& p) { return p.IsZero(); });
}

bool MVDualValue::SameKind(const MValueStorageBase& o) const
{
    return dynamic_cast<const MVDualValue*>(&o) != nullptr;
}
MVValue MVDualValue::Make(std::vector<MVValue> parts) const
{
    // Expects two parts; Combine, Multiply and Not meet this by pushing one result for each
    // existing part.
    return MVValue::CreateDualValue(parts[0], parts[1]);
}
bool MVTripleValue::SameKind(const MValueStorageBase& o) const
{
    return dynamic_cast<const MVTripleValue*>(&o) != nullptr;
}
MVValue MVTripleValue::Make(std::vector<MVValue> parts) const
{
    return MVValue::CreateTripleValue(parts[0], parts[1], parts[2]);
}

// ---- specials ---------------------------------------------------------------

bool MVSpecial::Equals(const MValueStorageBase& o) const
{
    const MVSpecial* k = dynamic_cast<const MVSpecial*>(&o);
    // Type and text must both match, so two specials of one type with different texts are unequal.
    // An ordinary value fails the cast and gives false.
    return k && k->m_type == m_type && k->m_text == m_text;
}
MVValue MVSpecial::Copy() const
{
    return MVValue::CreateSpecialValue(static_cast<MultiValueType>(m_type), m_text);
}
void MVSpecial::SplitMVValue(std::vector<MVValue>& values) const
{
    values.push_back(MVValue::CreateSpecialValue(static_cast<MultiValueType>(m_type), std::string()));
}

}  // namespace MVInternals
