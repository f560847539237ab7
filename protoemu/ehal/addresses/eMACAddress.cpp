#include "eMACAddress.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "eArchive.h"

namespace {

constexpr unsigned char kZero[6] = {0, 0, 0, 0, 0, 0};
constexpr unsigned char kOne[6] = {0, 0, 0, 0, 0, 1};

// One field of the text form: at most its first 4 characters, read as
// "%x" reads them (leading blanks and a 0x prefix allowed, stopping at the
// first non-hex character).
bool ParseField(const char* begin, const char* end, unsigned& value)
{
    char field[5];
    const size_t n = static_cast<size_t>(end - begin) < 4 ? static_cast<size_t>(end - begin) : 4;
    std::memcpy(field, begin, n);
    field[n] = 0;
    return std::sscanf(field, "%x", &value) == 1;
}

}  // namespace

EmProto_EMACAddress::EmProto_EMACAddress() = default;

const unsigned char* EmProto_EMACAddress::Data() const
{
    return m_zero ? kZero : m_bytes.GetData();
}

const EmProto_EBlob& EmProto_EMACAddress::GetBlob() const
{
    if (m_zero) {
        // Shared by every unstored zero address; never written.
        static const EmProto_EBlob zeros(kZero, 6);
        return zeros;
    }
    return m_bytes;
}

EmProto_EBlob& EmProto_EMACAddress::GetBlob()
{
    if (m_zero) {
        m_bytes.Assign(kZero, 6);
        m_zero = false;
    }
    return m_bytes;
}

void EmProto_EMACAddress::Swap(EmProto_EMACAddress& other)
{
    m_bytes.Swap(other.m_bytes);
    std::swap(m_zero, other.m_zero);
}

bool EmProto_EMACAddress::operator==(const EmProto_EMACAddress& other) const
{
    const unsigned n = Size();
    return n == other.Size() && (n == 0 || std::memcmp(Data(), other.Data(), n) == 0);
}

EmProto_EMACAddress::EmProto_EMACAddress(const char* text)
{
    FromString(text);
}

EmProto_EMACAddress& EmProto_EMACAddress::operator=(const EmProto_EMACAddress& other)
{
    if (this != &other) {
        if (other.m_zero) {
            m_zero = true;
        } else {
            m_bytes = other.m_bytes;
            m_zero = false;
        }
    }
    return *this;
}

EmProto_EMACAddress& EmProto_EMACAddress::operator=(const EmProto_EBlob& blob)
{
    m_bytes = blob;
    m_bytes.SetSize(kLength);
    m_zero = false;
    return *this;
}

void EmProto_EMACAddress::Reset()
{
    m_zero = true;
}

bool EmProto_EMACAddress::operator<(const EmProto_EMACAddress& other) const
{
    const unsigned n = Size();
    const unsigned char* mine = Data();
    const unsigned char* theirs = other.Data();
    const unsigned theirSize = other.Size();
    for (unsigned i = 0; i < n; ++i) {
        // A shorter other address reads as zeros past its end.
        const unsigned char t = i < theirSize ? theirs[i] : 0;
        if (mine[i] != t) return mine[i] < t;
    }
    return false;
}

bool EmProto_EMACAddress::operator>(const EmProto_EMACAddress& other) const
{
    if (*this == other) return false;
    const unsigned n = Size();
    const unsigned char* mine = Data();
    const unsigned char* theirs = other.Data();
    const unsigned theirSize = other.Size();
    for (unsigned i = 0; i < n; ++i) {
        const unsigned char t = i < theirSize ? theirs[i] : 0;
        if (mine[i] != t) return mine[i] > t;
    }
    return false;
}

bool EmProto_EMACAddress::IsZero() const
{
    const unsigned char* bytes = Data();
    for (unsigned i = 0; i < Size(); ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

bool EmProto_EMACAddress::IsMulticast() const
{
    return Size() != 0 && (Data()[0] & 0x01) != 0;
}

EmProto_EMACAddress& EmProto_EMACAddress::operator+=(const EmProto_EMACAddress& other)
{
    GetBlob();
    if (m_bytes.GetCapacity() < kLength) return *this;
    unsigned char sum[6];
    unsigned carry = 0;
    const unsigned char* theirBytes = other.Data();
    for (int i = 5; i >= 0; --i) {
        const unsigned mine = static_cast<unsigned>(i) < m_bytes.GetSize() ? m_bytes[i] : 0;
        const unsigned theirs = static_cast<unsigned>(i) < other.Size() ? theirBytes[i] : 0;
        const unsigned s = mine + theirs + carry;
        sum[i] = static_cast<unsigned char>(s);
        carry = s >> 8;
    }
    std::memcpy(m_bytes.GetData(), sum, 6);
    if (m_bytes.GetSize() < kLength) m_bytes.SetUsedSize(kLength);
    return *this;
}

EmProto_EMACAddress operator+(const EmProto_EMACAddress& a, const EmProto_EMACAddress& b)
{
    EmProto_EMACAddress sum(a);
    sum += b;
    return sum;
}

// Adding the address to itself n - 1 times is a 48-bit multiplication;
// done as one so the n-th address of a long run costs no loop.
EmProto_EMACAddress operator*(const EmProto_EMACAddress& address, int n)
{
    EmProto_EMACAddress product(address);
    EmProto_EBlob& bytes = product.GetBlob();
    if (n < 2 || bytes.GetCapacity() < EmProto_EMACAddress::kLength) return product;
    uint64_t value = 0;
    for (unsigned i = 0; i < 6; ++i) value = (value << 8) | (i < bytes.GetSize() ? bytes[i] : 0);
    value = (value * static_cast<uint64_t>(n)) & 0xFFFFFFFFFFFFull;
    for (int i = 5; i >= 0; --i) {
        bytes[static_cast<unsigned>(i)] = static_cast<unsigned char>(value);
        value >>= 8;
    }
    if (bytes.GetSize() < EmProto_EMACAddress::kLength) bytes.SetUsedSize(EmProto_EMACAddress::kLength);
    return product;
}

std::string EmProto_EMACAddress::ToString() const
{
    static const char kDigits[] = "0123456789abcdef";
    const unsigned char* bytes = Data();
    std::string text;
    text.reserve(Size() * 3);
    for (unsigned i = 0; i < Size(); ++i) {
        if (i != 0) text.push_back(':');
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 15]);
    }
    return text;
}

bool EmProto_EMACAddress::FromString(const char* text)
{
    unsigned char bytes[6];
    unsigned got = 0;
    const char* p = text;
    while (p != nullptr && got < 6) {
        const char* colon = std::strchr(p, ':');
        const char* end = colon ? colon : p + std::strlen(p);
        unsigned value = 0;
        if (end == p || !ParseField(p, end, value) || value > 255) break;
        bytes[got++] = static_cast<unsigned char>(value);
        if (got == 6) break;  // whatever follows the sixth field is ignored
        p = colon ? colon + 1 : nullptr;
    }
    if (got != 6) {
        Reset();
        return false;
    }
    m_bytes.Assign(bytes, 6);
    m_zero = false;
    return true;
}

void EmProto_EMACAddress::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar << GetBlob();
}

void EmProto_EMACAddress::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EmProto_EMACAddress::SerializeIn");
    }
    ar >> m_bytes;
    m_zero = false;
}

// EmProto_EMACAddressRange

EmProto_EMACAddressRange::EmProto_EMACAddressRange()
{
    m_step.Assign(EmProto_EBlob(kOne, 6));
}

EmProto_EMACAddressRange::EmProto_EMACAddressRange(const EmProto_EMACAddressRange& other)
    : EmProto_EMACAddressRange()
{
    Assign(other);
}

EmProto_EMACAddressRange& EmProto_EMACAddressRange::operator=(const EmProto_EMACAddressRange& other)
{
    if (this != &other) Assign(other);
    return *this;
}

void EmProto_EMACAddressRange::Assign(const EmProto_EMACAddressRange& other)
{
    m_start = other.m_start;
    m_step = other.m_step;
    m_mode = other.m_mode;
    m_increment = other.m_increment;
    SetCount(other.m_count);
}

void EmProto_EMACAddressRange::Reset()
{
    m_start.Reset();
    m_step.Assign(EmProto_EBlob(kOne, 6));
    m_count = 1;
    m_mode = kOneToOne;
    m_increment = true;
}

const char* EmProto_EMACAddressRange::GetModeText() const
{
    switch (m_mode) {
    case kOneToOne: return "One To One";
    case kManyToOne: return "Many To One";
    default: return "Unknown";
    }
}

EmProto_EMACAddress EmProto_EMACAddressRange::GetAddressAt(unsigned int i) const
{
    if (!m_increment || i == 0) return m_start;
    // start + step * i modulo 2^48, i taken as the full unsigned count.
    const auto number = [](const EmProto_EBlob& b) {
        uint64_t v = 0;
        for (unsigned k = 0; k < 6; ++k) v = (v << 8) | (k < b.GetSize() ? b[k] : 0);
        return v;
    };
    uint64_t value = (number(m_start.GetBlob()) + number(m_step.GetBlob()) * i) & 0xFFFFFFFFFFFFull;
    unsigned char bytes[6];
    for (int k = 5; k >= 0; --k) {
        bytes[k] = static_cast<unsigned char>(value);
        value >>= 8;
    }
    EmProto_EMACAddress address;
    address.Assign(EmProto_EBlob(bytes, 6));
    return address;
}

void EmProto_EMACAddressRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar.PutUnsigned(m_increment ? 1u : 0u);
    ar << m_step;
    ar << m_start;
    ar.PutUnsigned(m_count);
    ar.PutSigned(m_mode);
}

void EmProto_EMACAddressRange::SerializeIn(EmProto_EArchive& ar)
{
    const unsigned version = ar.GetUnsigned();
    if (version == static_cast<unsigned>(kVersion)) {
        m_increment = ar.GetUnsigned() != 0;
        ar >> m_step;
        ar >> m_start;
    } else if (version == static_cast<unsigned>(kVersionNoStep)) {
        ar >> m_start;
    } else {
        EMPROTO_SERIALIZE_ERROR("EmProto_EMACAddressRange::SerializeIn");
    }
    SetCount(ar.GetUnsigned());
    m_mode = ar.GetSigned();
}
