#include "eIPAddress.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "eArchive.h"
#include "eInteger16Byte.h"
#include "eWireBytes.h"

using EmProto_eHal::EmProto_Integer16Byte;

namespace {

std::atomic<EmProto_StackAddressResolver> g_stackResolver{nullptr};

constexpr unsigned char kGroupDefaultIPv4[4] = {224, 0, 1, 1};
constexpr unsigned char kGroupDefaultIPv6[16] = {0xFF, 0x15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};

}  // namespace

void EmProto_SetStackAddressResolver(EmProto_StackAddressResolver resolver)
{
    g_stackResolver.store(resolver);
}

EmProto_StackAddressResolver EmProto_GetStackAddressResolver()
{
    return g_stackResolver.load();
}

EmProto_EIPAddress::EmProto_EIPAddress(const void* bytes, unsigned short family)
{
    Set(bytes, family);
}

EmProto_EIPAddress::EmProto_EIPAddress(const sockaddr_in& address)
{
    std::memcpy(m_bytes, &address.sin_addr.s_addr, 4);
}

EmProto_EIPAddress& EmProto_EIPAddress::operator=(const EmProto_EIPAddress& other)
{
    if (this != &other) {
        m_family = other.m_family;
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
    }
    return *this;
}

void EmProto_EIPAddress::Reset()
{
    m_family = kFamilyIPv4;
    std::memset(m_bytes, 0, sizeof m_bytes);
}

void EmProto_EIPAddress::Reset(unsigned short family)
{
    m_family = family;
    std::memset(m_bytes, 0, sizeof m_bytes);
}

void EmProto_EIPAddress::Swap(EmProto_EIPAddress& other)
{
    std::swap(m_family, other.m_family);
    unsigned char tmp[16];
    std::memcpy(tmp, m_bytes, 16);
    std::memcpy(m_bytes, other.m_bytes, 16);
    std::memcpy(other.m_bytes, tmp, 16);
}

void EmProto_EIPAddress::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar.PutUnsigned(m_family);
    ar << GetBytes();
}

void EmProto_EIPAddress::SerializeIn(EmProto_EArchive& ar)
{
    const unsigned version = ar.GetUnsigned();
    m_family = kFamilyIPv4;
    if (version == static_cast<unsigned>(kVersion)) {
        m_family = ar.GetUnsigned();
    } else if (version != static_cast<unsigned>(kVersionIPv4Only)) {
        EMPROTO_SERIALIZE_ERROR("EmProto_EIPAddress::SerializeIn");
    }
    EmProto_EBlob blob;
    ar >> blob;
    Set(blob, GetFamily());
}

void EmProto_EIPAddress::Set(const void* bytes, unsigned short family)
{
    if (bytes == nullptr) return;
    SetFamily(family);
    std::memcpy(m_bytes, bytes, LengthOf(family));
}

void EmProto_EIPAddress::Set(const void* bytes, unsigned int length, unsigned short family)
{
    // All 128 bits cleared first, as a mask of the whole range would.
    std::memset(m_bytes, 0, sizeof m_bytes);
    if (bytes == nullptr) return;
    SetFamily(family);
    std::memcpy(m_bytes, bytes, std::min(length, 16u));
}

void EmProto_EIPAddress::Set(const EmProto_EBlob& blob, unsigned short family)
{
    SetFamily(family);
    const unsigned n = std::min(blob.GetSize(), LengthOf(family));
    if (n != 0) std::memcpy(m_bytes, blob.GetData(), n);
}

void EmProto_EIPAddress::Set(const EmProto_Integer16Byte& value, unsigned short family)
{
    SetFamily(family);
    value.GetBytes(m_bytes);
}

bool EmProto_EIPAddress::SetFromBlobAt(const EmProto_EBlob& blob, unsigned int offset, unsigned short family)
{
    const unsigned length = LengthOf(family);
    if (static_cast<uint64_t>(offset) + length > blob.GetSize()) return false;
    SetFamily(family);
    std::memcpy(m_bytes, blob.GetData() + offset, length);
    return true;
}

EmProto_EBlob EmProto_EIPAddress::GetBytes() const
{
    return EmProto_EBlob(m_bytes, GetLength());
}

void EmProto_EIPAddress::WriteToBlobAt(EmProto_EBlob& blob, unsigned int offset) const
{
    const unsigned length = GetLength();
    const uint64_t end = static_cast<uint64_t>(offset) + length;
    if (end > blob.GetCapacity()) return;
    std::memcpy(blob.GetData() + offset, m_bytes, length);
    if (end > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(end));
}

unsigned int EmProto_EIPAddress::WriteTypedToBlobAt(EmProto_EBlob& blob, unsigned int offset) const
{
    const uint64_t capacity = blob.GetCapacity();
    uint64_t covered = blob.GetSize();
    const auto put = [&](uint64_t at, unsigned char byte) {
        blob.GetData()[at] = byte;
        covered = std::max(covered, at + 1);
    };
    const uint64_t base = offset;
    const unsigned char type = IsIPv6() ? 1 : 0;
    // Each 16-bit field goes in whole or not at all.
    if (base + 2 <= capacity) {
        put(base, 0);
        put(base + 1, type);
    }
    if (base + 4 <= capacity) {
        put(base + 2, 0);
        put(base + 3, 0);
    }
    const unsigned length = IsIPv6() ? 16 : 4;
    for (unsigned i = 0; i < length; ++i) {
        if (base + 4 + i < capacity) put(base + 4 + i, m_bytes[i]);
    }
    if (covered > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(covered));
    return 20;
}

bool EmProto_EIPAddress::FromString(const char* text)
{
    if (text == nullptr) return false;
    unsigned char buffer[16];
    if (inet_pton(AF_INET, text, buffer) == 1) {
        SetFamily(kFamilyIPv4);
        std::memcpy(m_bytes, buffer, 4);
        return true;
    }
    if (inet_pton(AF_INET6, text, buffer) == 1) {
        SetFamily(kFamilyIPv6);
        std::memcpy(m_bytes, buffer, 16);
        return true;
    }
    return false;
}

std::string EmProto_EIPAddress::ToString() const
{
    char text[64];
    if (IsIPv4()) {
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", m_bytes[0], m_bytes[1], m_bytes[2], m_bytes[3]);
        return text;
    }
    if (IsIPv6()) {
        int at = 0;
        for (int g = 0; g < 8; ++g) {
            const unsigned group = (static_cast<unsigned>(m_bytes[2 * g]) << 8) | m_bytes[2 * g + 1];
            at += std::snprintf(text + at, sizeof text - at, g == 0 ? "%X" : ":%X", group);
        }
        return text;
    }
    return "unknown type";
}

bool EmProto_EIPAddress::IsEqual(const EmProto_EIPAddress& other) const
{
    return m_family == other.m_family && std::memcmp(m_bytes, other.m_bytes, GetLength()) == 0;
}

bool EmProto_EIPAddress::operator<(const EmProto_EIPAddress& other) const
{
    if (GetFamily() != other.GetFamily()) return GetFamily() < other.GetFamily();
    return std::memcmp(m_bytes, other.m_bytes, GetLength()) < 0;
}

bool EmProto_EIPAddress::MatchesPrefix(const EmProto_EIPAddress& other, int bits) const
{
    if (m_family != other.m_family) return false;
    if (bits <= 0) return true;
    const unsigned length = GetLength();
    if (static_cast<unsigned>(bits) >= 8 * length) return std::memcmp(m_bytes, other.m_bytes, length) == 0;
    const unsigned whole = static_cast<unsigned>(bits) / 8, rest = static_cast<unsigned>(bits) % 8;
    if (std::memcmp(m_bytes, other.m_bytes, whole) != 0) return false;
    if (rest == 0) return true;
    const unsigned char mask = static_cast<unsigned char>(0xFF << (8 - rest));
    return ((m_bytes[whole] ^ other.m_bytes[whole]) & mask) == 0;
}

bool EmProto_EIPAddress::IsUnset() const
{
    if (!IsIPv4() && !IsIPv6()) return true;
    for (unsigned i = 0; i < GetLength(); ++i) {
        if (m_bytes[i] != 0) return false;
    }
    return true;
}

bool EmProto_EIPAddress::IsLoopback() const
{
    if (IsIPv4()) return m_bytes[0] == 127;
    if (IsIPv6()) {
        for (int i = 0; i < 15; ++i) {
            if (m_bytes[i] != 0) return false;
        }
        return m_bytes[15] == 1;
    }
    return false;
}

bool EmProto_EIPAddress::IsMulticast() const
{
    if (IsIPv4()) return m_bytes[0] >= 224;
    if (IsIPv6()) return m_bytes[0] == 0xFF;
    return false;
}

bool EmProto_EIPAddress::IsClassDMulticast() const
{
    if (IsIPv4()) return (m_bytes[0] & 0xF0) == 0xE0;
    if (IsIPv6()) return m_bytes[0] == 0xFF;
    return false;
}

bool EmProto_EIPAddress::IsLinkLocal() const
{
    return m_bytes[0] == 0xFE && (m_bytes[1] & 0xC0) == 0x80;
}

int EmProto_EIPAddress::GetIPv6Scope() const
{
    if (!IsIPv6() || IsUnset()) return 0;
    if (IsLoopback()) return 1;
    if (m_bytes[0] == 0xFF) {
        switch (m_bytes[1] & 0x0F) {
        case 2: return 2;
        case 5: return 3;
        default: return 4;
        }
    }
    if (m_bytes[0] == 0xFE && (m_bytes[1] & 0xC0) == 0x80) return 5;
    if (m_bytes[0] == 0xFE && (m_bytes[1] & 0xC0) == 0xC0) return 6;
    return 7;
}

bool EmProto_EIPAddress::IsStackInterfaceAddress(const std::string& name) const
{
    if (m_family != kFamilyIPv4) return false;
    const EmProto_StackAddressResolver resolver = g_stackResolver.load();
    if (resolver == nullptr) return false;
    const uint32_t resolved = resolver(name.c_str());
    return std::memcmp(m_bytes, &resolved, 4) == 0;
}

EmProto_Integer16Byte EmProto_EIPAddress::ToInteger() const
{
    EmProto_Integer16Byte v;
    v.SetFromBytes(m_bytes);
    return v;
}

void EmProto_EIPAddress::FromInteger(const EmProto_Integer16Byte& value)
{
    value.GetBytes(m_bytes);
}

void EmProto_EIPAddress::Add(const EmProto_EIPAddress& other)
{
    FromInteger(ToInteger() + other.ToInteger());
}

void EmProto_EIPAddress::Add(const EmProto_Integer16Byte& value)
{
    FromInteger(ToInteger() + value);
}

EmProto_EIPAddress EmProto_EIPAddress::operator+(const EmProto_EIPAddress& other) const
{
    EmProto_EIPAddress sum;
    sum.m_family = GetFamily();
    const int length = IsIPv6() ? 16 : 4;
    unsigned carry = 0;
    for (int i = length - 1; i >= 0; --i) {
        const unsigned s = static_cast<unsigned>(m_bytes[i]) + other.m_bytes[i] + carry;
        sum.m_bytes[i] = static_cast<unsigned char>(s);
        carry = s >> 8;
    }
    return sum;
}

EmProto_EIPAddress& EmProto_EIPAddress::operator*=(unsigned int n)
{
    FromInteger(ToInteger() * EmProto_Integer16Byte(n));
    return *this;
}

EmProto_EIPAddress EmProto_EIPAddress::operator*(unsigned int n) const
{
    EmProto_EIPAddress product(*this);
    product *= n;
    return product;
}

void EmProto_EIPAddress::Increment(unsigned int n, int prefixLength)
{
    if (IsIPv4()) {
        // A step of 2^32 (prefix length 0) wraps to nothing; lengths past 32
        // name no IPv4 network.
        if (prefixLength <= 0 || prefixLength > 32) return;
        const uint32_t step = prefixLength == 32 ? 1u : (1u << (32 - prefixLength));
        EmProto_Wire::Store32(m_bytes, EmProto_Wire::Load32(m_bytes) + n * step);
    } else if (IsIPv6()) {
        if (prefixLength <= 0 || prefixLength > 128) return;
        Add(EmProto_Integer16Byte(n) << static_cast<unsigned>(128 - prefixLength));
    }
}

void EmProto_EIPAddress::Increment(const EmProto_Integer16Byte& n, int prefixLength)
{
    if (IsIPv6()) {
        if (prefixLength <= 0 || prefixLength > 128) return;
        Add(n << static_cast<unsigned>(128 - prefixLength));
    } else {
        Increment(n.Low32(), prefixLength);
    }
}

void EmProto_EIPAddress::ApplyPrefixMask(int from, int to)
{
    if (from < 0) from = 0;
    if (from > 127 || from >= to) return;
    if (to > 128) to = 128;
    EmProto_Integer16Byte v = ToInteger();
    v.ClearBits(static_cast<unsigned>(from), static_cast<unsigned>(to - 1));
    FromInteger(v);
}

unsigned int EmProto_EIPAddress::GetPrefixByte(int prefixLength, int index) const
{
    if (prefixLength <= 0 || index < 0 || index >= 16) return 0;
    const unsigned length = std::min(prefixLength, 128);
    const EmProto_Integer16Byte prefix = ToInteger() >> (128 - length);
    return prefix.GetByte(15 - static_cast<unsigned>(index));
}

void EmProto_EIPAddress::SetPrefixByte(unsigned char value, int prefixLength, int index)
{
    if (prefixLength <= 0 || index < 0 || index >= 16) return;
    const unsigned length = std::min(prefixLength, 128);
    const unsigned shift = 128 - length + 8 * static_cast<unsigned>(index);
    // Only bits inside the prefix change: a byte reaching past its top is cut.
    EmProto_Integer16Byte field = EmProto_Integer16Byte(0xFF) << shift;
    EmProto_Integer16Byte inside;
    inside.SetBits(0, length - 1);
    field &= inside;
    EmProto_Integer16Byte v = ToInteger();
    v &= ~field;
    v |= (EmProto_Integer16Byte(value) << shift) & field;
    FromInteger(v);
}

void EmProto_EIPAddress::SetGroupDefault()
{
    std::memset(m_bytes, 0, sizeof m_bytes);
    if (IsIPv4()) {
        std::memcpy(m_bytes, kGroupDefaultIPv4, 4);
    } else {
        std::memcpy(m_bytes, kGroupDefaultIPv6, 16);
    }
}

void EmProto_EIPAddress::ResetForKind()
{
    if (GetKind() == kKindGroup) {
        SetGroupDefault();
    } else {
        std::memset(m_bytes, 0, sizeof m_bytes);
    }
}

// EmProto_EIPAddressRange

EmProto_EIPAddressRange& EmProto_EIPAddressRange::operator=(const EmProto_EIPAddressRange& other)
{
    if (this != &other) {
        m_start = other.m_start;
        m_count = other.m_count;
    }
    return *this;
}

void EmProto_EIPAddressRange::Reset()
{
    m_start.Reset();
    m_count = 1;
}

bool EmProto_EIPAddressRange::operator<(const EmProto_EIPAddressRange& other) const
{
    if (m_start < other.m_start) return true;
    return m_start == other.m_start && m_count < other.m_count;
}

EmProto_EBlob EmProto_EIPAddressRange::GetAddressBytesAt(unsigned int i) const
{
    unsigned char bytes[4];
    EmProto_Wire::Store32(bytes, EmProto_Wire::Load32(m_start.GetAddressBytes()) + i);
    return EmProto_EBlob(bytes, 4);
}

void EmProto_EIPAddressRange::SetFromTo(const EmProto_EBlob& first, const EmProto_EBlob& last)
{
    m_start.Set(first, EmProto_EIPAddress::kFamilyIPv4);
    const auto number = [](const EmProto_EBlob& blob) -> uint32_t {
        return blob.GetSize() >= 4 ? EmProto_Wire::Load32(blob.GetData()) : 0;
    };
    const uint32_t a = number(first), b = number(last);
    m_count = b >= a ? b - a + 1 : 1;
}

void EmProto_EIPAddressRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar << m_start;
    ar.PutUnsigned(m_count);
}

void EmProto_EIPAddressRange::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EmProto_EIPAddressRange::SerializeIn");
    }
    ar >> m_start;
    m_count = ar.GetUnsigned();
}
