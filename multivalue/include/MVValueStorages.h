// The value storage kinds behind MVValue. Callers normally go through the
// handle; the classes are public so that code can tell kinds apart.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "MVValue.h"

namespace MVInternals {

// Common answers of the kinds that have no such value (0xFFFFFFFF and 2^32
// mark "none"; they are not all-ones).
class MVValueStorageDefaults : public MValueStorageBase {
public:
    using MValueStorageBase::MValueStorageBase;
    // MVSpecial and BadMultiValueStorage replace this answer; the numeric, string and compound
    // kinds here keep it.
    MultiValueType GetMultiValueType() const override { return kOrdinary; }
    bool GetAsBool() const override { return false; }
    unsigned int GetAsUint32() const override { return 0xFFFFFFFFu; }
    // The 64-bit and 128-bit answers reuse the 32-bit marker, so comparing them with ~0ull does
    // not detect "none". A real number 0xFFFFFFFF reads the same as the marker.
    unsigned long long GetAsUint64() const override { return 0xFFFFFFFFull; }
    UInt128 GetAsUint128() const override { return UInt128(0xFFFFFFFFull); }
    // A float carries 24 significant bits and cannot hold 0xFFFFFFFF; 2^32 is the nearest float to
    // it.
    float GetAsSingle() const override { return 4294967296.0f; }
    // Falls back to the display text. MVStringValue, MVFloat32 and MVVarLenInt override it, so for
    // those kinds the two texts must be kept apart.
    void Serialize(MultiValueFormat format, std::string& text) const override { Format(format, text); }
    unsigned char* FormatBinaryBigEndian(unsigned int& length) const override;
    void FormatBinaryBigEndian(unsigned char* buffer, int& length) const override;
    // The buffer forms of the kinds with bytes go through this.
    virtual std::vector<unsigned char> GetBytes() const { return {}; }
    // Separates "no byte form" from "zero bytes long": GetBytes returns an empty vector in both
    // cases. A kind that overrides GetBytes has to override this as well.
    virtual bool HasBytes() const { return false; }
};

// The fixed-width unsigned kinds: arithmetic wraps at the width and combines
// only with the same kind. Each kind keeps its own text forms, bytes and sum
// test, and builds its handles through its static Make.
template <typename Kind, typename T>
class MVFixedWidthInt : public MVValueStorageDefaults {
public:
    // Stores the number as given. A kind narrower than T must cut it before it gets here, as
    // MVInt48 does.
    explicit MVFixedWidthInt(const T& v) : m_value(v) {}
    const T& Get() const { return m_value; }

    MVValue Add(const MValueStorageBase& other) const override;
    MVValue Subtract(const MValueStorageBase& other) const override;
    MVValue Multiply(unsigned long long factor) const override;
    MVValue And(const MValueStorageBase& other) const override;
    MVValue Not() const override;
    MVValue XOR(const MValueStorageBase& other) const override;
    bool Equals(const MValueStorageBase& other) const override;
    bool LessThan(const MValueStorageBase& other) const override;
    bool LessThanOrEqual(const MValueStorageBase& other) const override;
    void SplitMVValue(std::vector<MVValue>& values) const override;
    // Tests the lowest bit, not for non-zero: 2 gives false and 3 gives true. MVFloat32 answers
    // differently, with true for each non-zero number.
    bool GetAsBool() const override { return Low64(m_value) & 1; }
    // Keeps the low 32 bits and drops the rest without notice: 0x100000005 reads as 5.
    unsigned int GetAsUint32() const override { return static_cast<unsigned int>(Low64(m_value)); }
    // For MVInt128 this is the low half; the high half is lost, so use GetAsUint128 where it
    // matters.
    unsigned long long GetAsUint64() const override { return Low64(m_value); }
    UInt128 GetAsUint128() const override { return UInt128(m_value); }
    float GetAsSingle() const override
    {
        // A 128-bit number has no single-precision form.
        if constexpr (std::is_integral_v<T>)
            return float(m_value);
        else
            return MVValueStorageDefaults::GetAsSingle();
    }
    bool IsZero() const override { return m_value == T(); }
    bool HasBytes() const override { return true; }

protected:
    // Set by the constructor and only read by the methods defined here. It is protected so that
    // MVInt128 can reach the two halves.
    T m_value;

private:
    // An unsigned int also lands in this overload, because widening a built-in integer ranks above
    // a conversion through a UInt128 constructor.
    static unsigned long long Low64(unsigned long long v) { return v; }
    static unsigned long long Low64(const UInt128& v) { return v.low; }
};

// Passes itself as Kind, which lets the shared base code build results through MVInt32::Make
// without a virtual call.
class MVInt32 : public MVFixedWidthInt<MVInt32, unsigned int> {
public:
    explicit MVInt32(unsigned int v) : MVFixedWidthInt(v) {}
    static MVValue Make(unsigned int v) { return MVValue::CreateInt32Value(v); }

    bool IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const override;
    void Format(MultiValueFormat format, std::string& text) const override;
    std::vector<unsigned char> GetBytes() const override;
};

// Stores its number in the same T as MVInt64. The Kind argument gives each its own base class, so
// the two remain distinct types even when they hold equal numbers.
class MVInt48 : public MVFixedWidthInt<MVInt48, unsigned long long> {
public:
    // The low 48 bits set, 2^48 - 1, which is also the largest number this kind holds.
    static constexpr unsigned long long kMask = 0xFFFFFFFFFFFFull;
    // Masking here keeps m_value below 2^48 for each object, so base code can compare and test it
    // directly. It also makes wrapping work: 2^48 is stored as 0, and the 64-bit result of 0 - 1
    // is stored as 0xFFFFFFFFFFFF.
    explicit MVInt48(unsigned long long v) : MVFixedWidthInt(v & kMask) {}
    static MVValue Make(unsigned long long v) { return MVValue::CreateInt48Value(v); }

    bool IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const override;
    void Format(MultiValueFormat format, std::string& text) const override;
    std::vector<unsigned char> GetBytes() const override;
};

// Needs no mask, since unsigned long long itself wraps at 2^64.
class MVInt64 : public MVFixedWidthInt<MVInt64, unsigned long long> {
public:
    explicit MVInt64(unsigned long long v) : MVFixedWidthInt(v) {}
    static MVValue Make(unsigned long long v) { return MVValue::CreateInt64Value(v); }

    bool IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const override;
    void Format(MultiValueFormat format, std::string& text) const override;
    std::vector<unsigned char> GetBytes() const override;
};

// The one fixed-width kind whose T is a class, not a built-in integer. Base code written for T
// must therefore work with the operators of CompositeUInt, or branch on the type as GetAsSingle
// does.
class MVInt128 : public MVFixedWidthInt<MVInt128, MVUtils::CompositeUInt<unsigned long long>> {
public:
    explicit MVInt128(const UInt128& v) : MVFixedWidthInt(v) {}
    static MVValue Make(const UInt128& v) { return MVValue::CreateInt128Value(v); }
    unsigned long long GetHigh64() const { return m_value.high; }
    unsigned long long GetLow64() const { return m_value.low; }
    // The 16-bit group that starts at byte i (0, 2, ..., 14; byte 0 is the
    // most significant); 0 above 14.
    unsigned int Get16(int i) const;
    // IPv6 text and a terminating zero byte; the buffer holds at least 46 bytes.
    void WriteIPv6ToBuffer(char* buffer) const;

    bool IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const override;
    void Format(MultiValueFormat format, std::string& text) const override;
    std::vector<unsigned char> GetBytes() const override;
};

// Big-endian bytes of fixed length; arithmetic keeps the length.
class MVIntArb : public MVValueStorageDefaults {
public:
    // Takes the vector over, and its size becomes the declared length, leading zero bytes
    // included. The integer and float getters are not overridden, so even the single byte 05
    // answers 0xFFFFFFFF to GetAsUint32; read the number through Bytes.
    explicit MVIntArb(std::vector<unsigned char> bytes) : m_bytes(std::move(bytes)) {}
    const std::vector<unsigned char>& Bytes() const { return m_bytes; }
    int Length() const { return static_cast<int>(m_bytes.size()); }

    MVValue Add(const MValueStorageBase& other) const override;
    MVValue Subtract(const MValueStorageBase& other) const override;
    MVValue Multiply(unsigned long long factor) const override;
    MVValue And(const MValueStorageBase& other) const override;
    MVValue Not() const override;
    MVValue XOR(const MValueStorageBase& other) const override;
    bool Equals(const MValueStorageBase& other) const override;
    bool IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const override;
    bool LessThan(const MValueStorageBase& other) const override;
    bool LessThanOrEqual(const MValueStorageBase& other) const override;
    void Format(MultiValueFormat format, std::string& text) const override;
    // Leaves the list as it is, which tells the caller that the value has no parts.
    void SplitMVValue(std::vector<MVValue>&) const override {}
    // The last byte is the least significant, so its low bit decides: 01 00 gives false, 00 01
    // gives true. The empty test must come first, because back() on an empty vector is undefined.
    bool GetAsBool() const override { return !m_bytes.empty() && (m_bytes.back() & 1); }
    bool IsZero() const override;
    std::vector<unsigned char> GetBytes() const override { return m_bytes; }
    // True for a length of zero too; GetBytes is then empty but still a real answer.
    bool HasBytes() const override { return true; }

private:
    const MVIntArb& SameLength(const MValueStorageBase& other) const;
    std::vector<unsigned char> m_bytes;
};

// A signed number of any length in little-endian two's complement: byte 0 is
// the least significant and the first character of the string. Bytes beyond
// the length are the fill byte (0xFF when negative). Always normalized.
class MVStringValue : public MVValueStorageDefaults {
public:
    // The sign comes from the flag, not from the top bit of the last byte. The bytes 01 02 stand
    // for 0x0201 = 513 when negative is false, and for 513 - 65536 = -65023 when it is true.
    MVStringValue(const unsigned char* bytes, int count, bool negative);
    const std::vector<unsigned char>& Bytes() const { return m_bytes; }
    // Counts stored bytes only. Two operands may differ in length, so a loop over both has to run
    // to the longer one and read through ByteAt.
    int Length() const { return static_cast<int>(m_bytes.size()); }
    bool IsNegative() const { return m_negative; }
    unsigned char Fill() const { return m_negative ? 0xFF : 0x00; }
    // Extends the number with its sign, so any index can be read: for the byte FE with the
    // negative flag, ByteAt(0) is 0xFE and ByteAt(5) is 0xFF. Indexing m_bytes directly would run
    // off the end of the shorter operand.
    unsigned char ByteAt(size_t i) const { return i < m_bytes.size() ? m_bytes[i] : Fill(); }

    MVValue Add(const MValueStorageBase& other) const override;
    MVValue Subtract(const MValueStorageBase& other) const override;
    MVValue Multiply(unsigned long long factor) const override;
    MVValue And(const MValueStorageBase& other) const override;
    MVValue Not() const override;
    MVValue XOR(const MValueStorageBase& other) const override;
    bool Equals(const MValueStorageBase& other) const override;
    bool IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const override;
    bool LessThan(const MValueStorageBase& other) const override;
    bool LessThanOrEqual(const MValueStorageBase& other) const override;
    void Format(MultiValueFormat format, std::string& text) const override;
    void Serialize(MultiValueFormat format, std::string& text) const override;
    void SplitMVValue(std::vector<MVValue>&) const override {}
    // GetAsBool and the integer getters keep their defaults for this kind, so this is the call
    // that tells zero from other numbers.
    bool IsZero() const override;
    // The sign is not part of the result: FE gives the same single byte whether the number is 254
    // or -2. Ask IsNegative as well to rebuild the number.
    std::vector<unsigned char> GetBytes() const override { return m_bytes; }
    bool HasBytes() const override { return true; }

private:
    const MVStringValue& Other(const MValueStorageBase& other) const;
    std::vector<unsigned char> m_bytes;
    // Kept beside the bytes because they alone do not tell the sign.
    bool m_negative;
};

class MVFloat32 : public MVValueStorageDefaults {
public:
    explicit MVFloat32(float v) : m_value(v) {}
    float Get() const { return m_value; }

    MVValue Add(const MValueStorageBase& other) const override;
    MVValue Subtract(const MValueStorageBase& other) const override;
    MVValue Multiply(unsigned long long factor) const override;
    MVValue And(const MValueStorageBase& other) const override;
    MVValue Not() const override;
    MVValue XOR(const MValueStorageBase& other) const override;
    bool Equals(const MValueStorageBase& other) const override;
    bool IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const override;
    bool LessThan(const MValueStorageBase& other) const override;
    bool LessThanOrEqual(const MValueStorageBase& other) const override;
    void Format(MultiValueFormat format, std::string& text) const override;
    void Serialize(MultiValueFormat format, std::string& text) const override;
    void SplitMVValue(std::vector<MVValue>& values) const override;
    // True for each non-zero number, so 0.5 gives true although it would be cut to 0 as an
    // integer. NaN also gives true, since it compares unequal to 0.
    bool GetAsBool() const override { return m_value != 0.0f; }
    // In C++, casting a float whose whole part does not fit the unsigned type is undefined; any
    // change to this conversion or the 64-bit one has to respect that. GetAsUint128 is not
    // overridden and answers 0xFFFFFFFF.
    unsigned int GetAsUint32() const override;
    unsigned long long GetAsUint64() const override;
    float GetAsSingle() const override { return m_value; }
    // The exact opposite of GetAsBool: -0.0 counts as zero, NaN does not.
    bool IsZero() const override { return m_value == 0.0f; }
    std::vector<unsigned char> GetBytes() const override;
    bool HasBytes() const override { return true; }

private:
    float m_value;
};

// A number and a declared bit length; a negative bit length only occurs in a
// difference (a step) and cannot be displayed.
class MVVarLenInt : public MVValueStorageDefaults {
public:
    // Stores both as given; the number is not cut to the bit length here.
    MVVarLenInt(MVValue value, int bits) : m_value(std::move(value)), m_bits(bits) {}
    const MVValue& Value() const { return m_value; }
    int Bits() const { return m_bits; }

    MVValue Add(const MValueStorageBase& other) const override;
    MVValue Subtract(const MValueStorageBase& other) const override;
    MVValue Multiply(unsigned long long factor) const override;
    MVValue And(const MValueStorageBase& other) const override;
    MVValue Not() const override;
    MVValue XOR(const MValueStorageBase& other) const override;
    bool Equals(const MValueStorageBase& other) const override;
    bool IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const override;
    bool LessThan(const MValueStorageBase& other) const override;
    bool LessThanOrEqual(const MValueStorageBase& other) const override;
    void Format(MultiValueFormat format, std::string& text) const override;
    void Serialize(MultiValueFormat format, std::string& text) const override;
    void SplitMVValue(std::vector<MVValue>& values) const override;
    // This and the getters below pass the call to the number and ignore the bit length: 5 in 8
    // bits and 5 in 16 bits both read as 5. Use Bits to tell them apart.
    bool GetAsBool() const override { return m_value.GetAsBool(); }
    unsigned int GetAsUint32() const override { return m_value.GetAsUint32(); }
    unsigned long long GetAsUint64() const override { return m_value.GetAsUint64(); }
    UInt128 GetAsUint128() const override { return m_value.GetAsUint128(); }
    float GetAsSingle() const override { return m_value.GetAsSingle(); }
    // Both halves must be zero. A step with number 0 and bit length 8 is not zero, because it
    // still stands for a difference in length.
    bool IsZero() const override { return m_value.IsZero() && m_bits == 0; }
    std::vector<unsigned char> GetBytes() const override;
    bool HasBytes() const override { return true; }

private:
    // A full handle rather than a plain integer, so the number can be of another storage kind and
    // brings its own arithmetic.
    MVValue m_value;
    int m_bits;
};

// Pairs and triples: component-wise arithmetic and lexicographic order.
class MVCompoundValue : public MVValueStorageDefaults {
public:
    // The getters below index parts 0 and 1 without a check, so at least two parts are required.
    // The pair and triple constructors see to that.
    explicit MVCompoundValue(std::vector<MVValue> parts) : m_parts(std::move(parts)) {}
    const std::vector<MVValue>& Parts() const { return m_parts; }

    bool Equals(const MValueStorageBase& other) const override;
    bool IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const override;
    bool LessThan(const MValueStorageBase& other) const override;
    bool LessThanOrEqual(const MValueStorageBase& other) const override;
    void Format(MultiValueFormat format, std::string& text) const override;
    void SplitMVValue(std::vector<MVValue>& values) const override;
    // The bool and 32-bit getters read the first part, the 64-bit getter the second: a pair of 1
    // and 0x10 gives 1 from GetAsUint32 and 0x10 from GetAsUint64. The third part of a triple is
    // reached only through Parts or SplitMVValue.
    bool GetAsBool() const override { return m_parts[0].GetAsBool(); }
    unsigned int GetAsUint32() const override { return m_parts[0].GetAsUint32(); }
    unsigned long long GetAsUint64() const override { return m_parts[1].GetAsUint64(); }
    bool IsZero() const override;

protected:
    // Lets the shared code tell a pair from a triple without knowing the derived classes.
    virtual bool SameKind(const MValueStorageBase& other) const = 0;
    // Rebuilds a result in the derived kind; parts must have as many entries as that kind takes.
    virtual MVValue Make(std::vector<MVValue> parts) const = 0;
    const MVCompoundValue& Other(const MValueStorageBase& other) const;
    // Takes the operation as a pointer to an MVValue member, so one routine serves the four binary
    // operations below.
    MVValue Combine(const MValueStorageBase& other, MVValue (MVValue::*op)(const MVValue&) const) const;

public:
    // Parts do not carry into each other: with a 32-bit first part, (0xFFFFFFFF, 5) plus (1, 0) is
    // (0, 5).
    MVValue Add(const MValueStorageBase& other) const override { return Combine(other, &MVValue::Add); }
    MVValue Subtract(const MValueStorageBase& other) const override { return Combine(other, &MVValue::Subtract); }
    MVValue And(const MValueStorageBase& other) const override { return Combine(other, &MVValue::And); }
    MVValue XOR(const MValueStorageBase& other) const override { return Combine(other, &MVValue::XOR); }
    // Multiply and Not cannot go through Combine, since their MVValue counterparts do not take a
    // second MVValue.
    MVValue Multiply(unsigned long long factor) const override;
    MVValue Not() const override;

private:
    std::vector<MVValue> m_parts;
};

class MVDualValue : public MVCompoundValue {
public:
    // The braces form an initializer list, whose elements are const: each handle is moved into the
    // list and then copied into the vector. The first argument becomes part 0, which decides the
    // order first.
    MVDualValue(MVValue a, MVValue b) : MVCompoundValue({std::move(a), std::move(b)}) {}

protected:
    bool SameKind(const MValueStorageBase& other) const override;
    MVValue Make(std::vector<MVValue> parts) const override;
};

class MVTripleValue : public MVCompoundValue {
public:
    MVTripleValue(MVValue a, MVValue b, MVValue c) : MVCompoundValue({std::move(a), std::move(b), std::move(c)}) {}

protected:
    bool SameKind(const MValueStorageBase& other) const override;
    MVValue Make(std::vector<MVValue> parts) const override;
};

// A marker with a type number and a text instead of a number. It survives arithmetic unchanged
// when it is the left operand, and it has no place in the order.
class MVSpecial : public MVValueStorageDefaults {
public:
    MVSpecial(int type, std::string text) : m_type(type), m_text(std::move(text)) {}

    MVValue Add(const MValueStorageBase&) const override { return Copy(); }
    MVValue Subtract(const MValueStorageBase&) const override { return Copy(); }
    MVValue Multiply(unsigned long long) const override { return Copy(); }
    MVValue And(const MValueStorageBase&) const override { return Copy(); }
    MVValue Not() const override { return Copy(); }
    MVValue XOR(const MValueStorageBase&) const override { return Copy(); }
    bool Equals(const MValueStorageBase& other) const override;
    bool IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const override
    {
        // Stricter than Add, which ignores its operand: here the addend has to equal this value
        // too, not just the sum.
        return Equals(addend) && Equals(sum);
    }
    bool LessThan(const MValueStorageBase&) const override { return false; }
    // False even against an equal value, so "less or equal" cannot stand in for Equals with this
    // kind.
    bool LessThanOrEqual(const MValueStorageBase&) const override { return false; }
    void Format(MultiValueFormat format, std::string& text) const override;
    MultiValueType GetMultiValueType() const override { return static_cast<MultiValueType>(m_type); }
    void SplitMVValue(std::vector<MVValue>& values) const override;
    // Counts as zero although it holds no number; BadMultiValueStorage answers the opposite.
    bool IsZero() const override { return true; }
    // Refers to the member itself, so the reference is valid only while this storage lives.
    const std::string& GetErrorString() const override { return m_text; }

private:
    MVValue Copy() const;
    int m_type;
    std::string m_text;
};

// The storage of the bad value. Comparisons fail, and Format, and with it the inherited Serialize,
// leaves the text untouched.
class BadMultiValueStorage : public MVValueStorageDefaults {
public:
    // The constructor is private, so code outside the class obtains the object only through this
    // call.
    static BadMultiValueStorage* GetBad();

    MVValue Add(const MValueStorageBase&) const override;
    MVValue Subtract(const MValueStorageBase&) const override;
    MVValue Multiply(unsigned long long) const override;
    MVValue And(const MValueStorageBase&) const override;
    MVValue Not() const override;
    MVValue XOR(const MValueStorageBase&) const override;
    // False even against itself, so comparing with a bad value never detects one;
    // GetMultiValueType returning kBadValue does.
    bool Equals(const MValueStorageBase&) const override { return false; }
    bool IsSumEqual(const MValueStorageBase&, const MValueStorageBase&) const override { return false; }
    bool LessThan(const MValueStorageBase&) const override { return false; }
    bool LessThanOrEqual(const MValueStorageBase&) const override { return false; }
    void Format(MultiValueFormat, std::string&) const override {}
    MultiValueType GetMultiValueType() const override { return kBadValue; }
    void SplitMVValue(std::vector<MVValue>&) const override {}
    // Not zero, yet GetAsBool is false by default, so neither call can be taken as the opposite of
    // the other for this kind.
    bool IsZero() const override { return false; }

private:
    // Permanent() is passed to a MValueStorageBase constructor that MVValueStorageDefaults
    // inherits by its using declaration; without that declaration this line does not compile.
    BadMultiValueStorage() : MVValueStorageDefaults(Permanent()) {}
};

}  // namespace MVInternals
