// MVValue: the one value type of the multivalue library. A value is a handle
// on a shared, immutable, reference-counted storage whose class decides the
// kind (integers of 32, 48, 64, 128 bits or any length, float, string,
// pair, triple, special marker). A handle is never null: without a value it
// points at the permanent bad storage.
#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "MVCompositeUInt.h"

typedef unsigned long long MVINDEX;

// Every error the multivalue library raises itself (unsupported operations,
// values that cannot be shown); what() is the documented text. Mixed storage
// kinds in arithmetic raise std::bad_cast instead.
class MVError : public std::runtime_error {
public:
    explicit MVError(const char* text) : std::runtime_error(text) {}
    explicit MVError(const std::string& text) : std::runtime_error(text) {}
};

class MVValueConstants {
public:
    enum MultiValueType {
        kOrdinary = 0,
        kRemovePacket = 1,
        kRemoveProtocol = 2,
        kReserveSlot = 3,
        kBadValue = 4,
    };

    // The numbers are those of the XML form and of stored configurations.
    enum MultiValueFormat {
        kIpv4 = 0,
        kIpv6 = 1,
        kDecimal = 2,
        kHex = 3,
        kMac = 4,
        kMacVlan = 5,
        kAtm = 6,
        kMacSiteId = 7,
        kMacVlanSiteId = 8,
        kFcid = 9,
        kBool = 10,
        kString = 11,
        kFloat = 12,
        kFloatEng = 13,
        kUnknown = 14,
        kHex8WithSpaces = 15,
        kHex8WithColons = 16,
        kMacMac = 17,
        kDecimalFixed2 = 18,
        kVarLenHex = 19,
        kDecimalSigned8 = 20,
    };
    static constexpr int kFormatCount = 21;
};

class MVValue;

namespace MVInternals {

// Base of every shared storage of the library. A count of -1 marks a
// permanent storage (the bad singletons) that is never counted or deleted.
class MVRefCountedStorage {
public:
    struct Permanent {};

    MVRefCountedStorage() : m_count(1) {}
    explicit MVRefCountedStorage(Permanent) : m_count(-1) {}
    MVRefCountedStorage(const MVRefCountedStorage&) = delete;
    MVRefCountedStorage& operator=(const MVRefCountedStorage&) = delete;
    virtual ~MVRefCountedStorage() = default;

    void AddRef() const
    {
        if (m_count.load(std::memory_order_relaxed) != -1) m_count.fetch_add(1, std::memory_order_relaxed);
    }
    void Release() const
    {
        if (m_count.load(std::memory_order_relaxed) == -1) return;
        if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }
    int GetRefCount() const { return m_count.load(std::memory_order_relaxed); }
    bool IsPermanent() const { return GetRefCount() == -1; }

private:
    mutable std::atomic<int32_t> m_count;
};

// Owning pointer to a counted storage: one pointer, never null once set.
// There is no move: a moved-from handle would be null.
template <typename S>
class CountedPtr {
public:
    // Takes over a storage whose count already includes this reference.
    static CountedPtr Adopt(S* p)
    {
        CountedPtr r;
        r.m_p = p;
        return r;
    }
    static CountedPtr Share(S* p)
    {
        p->AddRef();
        return Adopt(p);
    }

    CountedPtr() : m_p(nullptr) {}
    CountedPtr(const CountedPtr& o) : m_p(o.m_p) { m_p->AddRef(); }
    CountedPtr& operator=(const CountedPtr& o)
    {
        // Count up first so that assigning a handle to itself keeps the storage.
        o.m_p->AddRef();
        S* old = m_p;
        m_p = o.m_p;
        if (old) old->Release();
        return *this;
    }
    ~CountedPtr()
    {
        if (m_p) m_p->Release();
    }

    S* get() const { return m_p; }

private:
    S* m_p;
};

class MValueStorageBase : public MVRefCountedStorage, public MVValueConstants {
public:
    typedef MVUtils::CompositeUInt<unsigned long long> UInt128;

    MValueStorageBase() = default;
    explicit MValueStorageBase(Permanent p) : MVRefCountedStorage(p) {}

    virtual MVValue Add(const MValueStorageBase& other) const = 0;
    virtual MVValue Subtract(const MValueStorageBase& other) const = 0;
    virtual MVValue Multiply(unsigned long long factor) const = 0;
    virtual MVValue And(const MValueStorageBase& other) const = 0;
    virtual MVValue Not() const = 0;
    virtual MVValue XOR(const MValueStorageBase& other) const = 0;
    virtual bool Equals(const MValueStorageBase& other) const = 0;
    virtual bool IsSumEqual(const MValueStorageBase& addend, const MValueStorageBase& sum) const = 0;
    virtual bool LessThan(const MValueStorageBase& other) const = 0;
    virtual bool LessThanOrEqual(const MValueStorageBase& other) const = 0;
    virtual void Format(MultiValueFormat format, std::string& text) const = 0;
    virtual void Serialize(MultiValueFormat format, std::string& text) const = 0;
    virtual MultiValueType GetMultiValueType() const = 0;
    virtual void SplitMVValue(std::vector<MVValue>& values) const = 0;
    virtual bool GetAsBool() const = 0;
    virtual unsigned int GetAsUint32() const = 0;
    virtual unsigned long long GetAsUint64() const = 0;
    virtual UInt128 GetAsUint128() const = 0;
    virtual float GetAsSingle() const = 0;
    virtual bool IsZero() const = 0;
    // Big-endian bytes in a new array that the caller frees with delete[];
    // null (length untouched) for kinds without bytes.
    virtual unsigned char* FormatBinaryBigEndian(unsigned int& length) const = 0;
    // length: capacity in, bytes of the value out; written only when they fit.
    virtual void FormatBinaryBigEndian(unsigned char* buffer, int& length) const = 0;
    virtual const std::string& GetErrorString() const;
};

}  // namespace MVInternals

class MVValue {
public:
    typedef MVValueConstants::MultiValueFormat MultiValueFormat;
    typedef MVValueConstants::MultiValueType MultiValueType;
    typedef MVUtils::CompositeUInt<unsigned long long> UInt128;

    MVValue();
    explicit MVValue(MultiValueType type);
    explicit MVValue(const std::string& removePacketText);
    explicit MVValue(unsigned int value);
    // A 48-bit value of the low 48 bits, not a 64-bit one.
    explicit MVValue(unsigned long long value);
    MVValue(unsigned long long value, int widthBits);
    explicit MVValue(const UInt128& value);
    explicit MVValue(float value);
    explicit MVValue(const unsigned char* sixBytes);
    MVValue(unsigned char* bytes, int count);
    MVValue(const unsigned int* words, int count);
    MVValue(const unsigned int* words, int count, int totalWords);
    MVValue(unsigned int first, unsigned int second);
    MVValue(unsigned int first, unsigned long long second48);
    MVValue(unsigned int first, const unsigned char* secondSixBytes);
    MVValue(unsigned int first, unsigned long long second48, unsigned int third);
    MVValue(unsigned int first, const unsigned char* secondSixBytes, unsigned int third);

    static MVValue CreateInt32Value(unsigned int value);
    static MVValue CreateInt48Value(unsigned long long value);
    static MVValue CreateInt64Value(unsigned long long value);
    static MVValue CreateInt128Value(const UInt128& value);
    static MVValue CreateFloat32Value(float value);
    static MVValue CreateIntArbFromBytesValue(unsigned char* bytes, int count);
    static MVValue CreateIntArbFromWordsValue(const unsigned int* words, int count);
    static MVValue CreateIntArbFromWordsAdjustedValue(const unsigned int* words, int count, int totalWords);
    static MVValue CreateStringValue(const std::string& text);
    static MVValue CreateStringValue(unsigned char* bytes, int count, bool negative);
    static MVValue CreateVarLenInt(MVValue value, int bits);
    static MVValue CreateVarLenInt(const std::string& hexText, int length);
    static MVValue CreateSpecialValue(MultiValueType type, const std::string& text);
    static MVValue CreateRemoveProtocolValue(const std::string& text);
    static MVValue CreateDualValue(MVValue first, MVValue second);
    static MVValue CreateTripleValue(MVValue first, MVValue second, MVValue third);

    // Takes over a storage created with count 1.
    static MVValue Adopt(MVInternals::MValueStorageBase* storage);

    bool IsInit() const;
    const MVInternals::MValueStorageBase* operator->() const { return m_storage.get(); }
    const MVInternals::MValueStorageBase& operator*() const { return *m_storage.get(); }
    const MVInternals::MValueStorageBase* GetStorage() const { return m_storage.get(); }

    template <typename T>
    T GetAsNative() const;

    static int GetHighBit(unsigned int value);
    static int GetHighBit(unsigned long long value);
    static int GetHighBit(const UInt128& value);

    MVValue Add(const MVValue& other) const { return m_storage.get()->Add(*other); }
    MVValue Subtract(const MVValue& other) const { return m_storage.get()->Subtract(*other); }
    MVValue Multiply(unsigned long long factor) const { return m_storage.get()->Multiply(factor); }
    MVValue And(const MVValue& other) const { return m_storage.get()->And(*other); }
    MVValue Not() const { return m_storage.get()->Not(); }
    MVValue XOR(const MVValue& other) const { return m_storage.get()->XOR(*other); }
    bool Equals(const MVValue& other) const { return m_storage.get()->Equals(*other); }
    bool IsSumEqual(const MVValue& addend, const MVValue& sum) const
    {
        return m_storage.get()->IsSumEqual(*addend, *sum);
    }
    bool LessThan(const MVValue& other) const { return m_storage.get()->LessThan(*other); }
    bool LessThanOrEqual(const MVValue& other) const { return m_storage.get()->LessThanOrEqual(*other); }
    void Format(MultiValueFormat format, std::string& text) const { m_storage.get()->Format(format, text); }
    void Serialize(MultiValueFormat format, std::string& text) const { m_storage.get()->Serialize(format, text); }
    std::string Format(MultiValueFormat format) const
    {
        std::string text;
        Format(format, text);
        return text;
    }
    std::string Serialize(MultiValueFormat format) const
    {
        std::string text;
        Serialize(format, text);
        return text;
    }
    MultiValueType GetMultiValueType() const { return m_storage.get()->GetMultiValueType(); }
    void SplitMVValue(std::vector<MVValue>& values) const { m_storage.get()->SplitMVValue(values); }
    bool GetAsBool() const { return m_storage.get()->GetAsBool(); }
    unsigned int GetAsUint32() const { return m_storage.get()->GetAsUint32(); }
    unsigned long long GetAsUint64() const { return m_storage.get()->GetAsUint64(); }
    UInt128 GetAsUint128() const { return m_storage.get()->GetAsUint128(); }
    float GetAsSingle() const { return m_storage.get()->GetAsSingle(); }
    bool IsZero() const { return m_storage.get()->IsZero(); }
    std::vector<unsigned char> GetBigEndianBytes() const;
    const std::string& GetErrorString() const { return m_storage.get()->GetErrorString(); }

private:
    MVInternals::CountedPtr<MVInternals::MValueStorageBase> m_storage;
};

template <>
inline bool MVValue::GetAsNative<bool>() const
{
    return GetAsBool();
}
template <>
inline unsigned int MVValue::GetAsNative<unsigned int>() const
{
    return GetAsUint32();
}
template <>
inline unsigned long long MVValue::GetAsNative<unsigned long long>() const
{
    return GetAsUint64();
}
template <>
inline MVUtils::CompositeUInt<unsigned long long> MVValue::GetAsNative<MVUtils::CompositeUInt<unsigned long long>>()
    const
{
    return GetAsUint128();
}

namespace MVInternals {
class BadMultiValueStorage;
}

namespace MVUtils {
// The part formats of a compound format ("macVlan" gives "decimal" and
// "mac"); every other format stands for itself alone.
std::vector<MVValueConstants::MultiValueFormat> GetPartFormats(MVValueConstants::MultiValueFormat format);
}  // namespace MVUtils
