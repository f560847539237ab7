#include "eIPMaskedAddress.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "eArchive.h"
#include "eWireBytes.h"

namespace {

inline unsigned char LeadingBits(unsigned n)
{
    return static_cast<unsigned char>(0xFF00u >> n);
}

void MaskOfLength(unsigned char mask[16], unsigned length)
{
    std::memset(mask, 0, 16);
    std::memset(mask, 0xFF, length / 8);
    if (length < 128) mask[length / 8] = LeadingBits(length % 8);
}

}  // namespace

EmProto_EIPMaskedAddress::EmProto_EIPMaskedAddress() = default;

EmProto_EIPMaskedAddress::EmProto_EIPMaskedAddress(const EmProto_EIPAddress& address) : EmProto_EIPAddress(address)
{
    MaskOfLength(m_mask, IsIPv6() ? 64 : 24);
}

void EmProto_EIPMaskedAddress::Reset()
{
    EmProto_EIPAddress::Reset();
    std::memset(m_mask, 0xFF, 4);
}

void EmProto_EIPMaskedAddress::Reset(unsigned short family)
{
    EmProto_EIPAddress::Reset(family);
    MaskOfLength(m_mask, family == kFamilyIPv6 ? 64 : 24);
}

void EmProto_EIPMaskedAddress::Swap(EmProto_EIPAddress& other)
{
    EmProto_EIPAddress::Swap(other);
    if (auto* masked = dynamic_cast<EmProto_EIPMaskedAddress*>(&other)) {
        unsigned char tmp[16];
        std::memcpy(tmp, m_mask, 16);
        std::memcpy(m_mask, masked->m_mask, 16);
        std::memcpy(masked->m_mask, tmp, 16);
    }
}

void EmProto_EIPMaskedAddress::SerializeOut(EmProto_EArchive& ar) const
{
    EmProto_EIPAddress::SerializeOut(ar);
    ar.PutSigned(kMaskVersion);
    ar << GetMask();
}

void EmProto_EIPMaskedAddress::SerializeIn(EmProto_EArchive& ar)
{
    EmProto_EIPAddress::SerializeIn(ar);
    if (ar.GetUnsigned() != static_cast<unsigned>(kMaskVersion)) {
        EMPROTO_SERIALIZE_ERROR("EmProto_EIPMaskedAddress::SerializeIn");
    }
    EmProto_EBlob mask;
    ar >> mask;
    SetMask(mask);
}

bool EmProto_EIPMaskedAddress::operator==(const EmProto_EIPMaskedAddress& other) const
{
    return IsEqual(other) && std::memcmp(m_mask, other.m_mask, GetLength()) == 0;
}

void EmProto_EIPMaskedAddress::SetMask(const EmProto_EBlob& mask)
{
    const unsigned n = std::min(mask.GetSize(), 16u);
    std::memset(m_mask, 0, 16);
    if (n != 0) std::memcpy(m_mask, mask.GetData(), n);
}

void EmProto_EIPMaskedAddress::SetMask(unsigned int mask)
{
    m_mask[0] = static_cast<unsigned char>(mask >> 24);
    m_mask[1] = static_cast<unsigned char>(mask >> 16);
    m_mask[2] = static_cast<unsigned char>(mask >> 8);
    m_mask[3] = static_cast<unsigned char>(mask);
}

void EmProto_EIPMaskedAddress::SetMaskWord(unsigned int word)
{
    std::memcpy(m_mask, &word, 4);
}

void EmProto_EIPMaskedAddress::GetMask(EmProto_EBlob& out) const
{
    out.SetCapacity(0, false);
    out.Assign(m_mask, GetLength());
}

EmProto_EBlob EmProto_EIPMaskedAddress::GetMask() const
{
    return EmProto_EBlob(m_mask, GetLength());
}

unsigned int EmProto_EIPMaskedAddress::GetMaskAsUInt32() const
{
    return EmProto_Wire::Load32(m_mask);
}

unsigned int EmProto_EIPMaskedAddress::GetMaskWord() const
{
    unsigned int word;
    std::memcpy(&word, m_mask, 4);
    return word;
}

std::string EmProto_EIPMaskedAddress::MaskToString() const
{
    EmProto_EIPAddress mask;
    mask.Set(m_mask, 16u, GetFamily());
    return mask.ToString();
}

unsigned int EmProto_EIPMaskedAddress::GetPrefixLength() const
{
    unsigned length = 0;
    for (unsigned i = 0; i < GetLength(); ++i) {
        if (m_mask[i] != 0xFF) {
            return length + static_cast<unsigned>(std::countl_one(m_mask[i]));
        }
        length += 8;
    }
    return length;
}

bool EmProto_EIPMaskedAddress::SetPrefixLength(unsigned int length)
{
    if (length > 128) return false;
    MaskOfLength(m_mask, length);
    return true;
}

EmProto_EIPAddress EmProto_EIPMaskedAddress::GetNetworkAddress() const
{
    unsigned char bytes[16] = {};
    const unsigned length = IsIPv4() ? 4 : 16;
    for (unsigned i = 0; i < length; ++i) bytes[i] = GetAddressBytes()[i] & m_mask[i];
    EmProto_EIPAddress network;
    network.Set(bytes, 16u, IsIPv4() ? kFamilyIPv4 : kFamilyIPv6);
    return network;
}

EmProto_EIPAddress EmProto_EIPMaskedAddress::GetBroadcastAddress() const
{
    unsigned char bytes[16] = {};
    for (unsigned i = 0; i < GetLength(); ++i) {
        bytes[i] = static_cast<unsigned char>(GetAddressBytes()[i] | ~m_mask[i]);
    }
    EmProto_EIPAddress broadcast;
    broadcast.Set(bytes, 16u, GetFamily());
    return broadcast;
}

EmProto_EIPAddress EmProto_EIPMaskedAddress::GetHostAddress(int n) const
{
    if (GetPrefixLength() >= 127) return EmProto_EIPAddress(*this);
    EmProto_EIPAddress host = GetNetworkAddress();
    const unsigned index = n < 0 ? 1u : static_cast<unsigned>(n) + 1u;
    host.Increment(index & ~GetMaskAsUInt32(), 32);
    return host;
}

bool EmProto_EIPMaskedAddress::Contains(const EmProto_EIPAddress& address) const
{
    if (IsIPv4() != address.IsIPv4()) return false;
    for (unsigned i = 0; i < GetLength(); ++i) {
        if ((address.GetAddressBytes()[i] ^ GetAddressBytes()[i]) & m_mask[i]) return false;
    }
    return true;
}

int EmProto_EIPMaskedAddress::Check_bit(const EmProto_EIPMaskedAddress& other) const
{
    const unsigned p = GetPrefixLength();
    assert(p <= 128 && "int EmProto_EIPMaskedAddress::Check_bit(EmProto_EIPMaskedAddress): prefixlen <= 128");
    if (p >= 128) return 0;
    return (other.GetAddressBytes()[p / 8] >> (7 - p % 8)) & 1;
}

bool EmProto_EIPMaskedAddress::IsWithin(const EmProto_EIPMaskedAddress& other) const
{
    const unsigned n = other.GetPrefixLength();
    if (GetPrefixLength() < n) return false;
    const unsigned char* mine = GetAddressBytes();
    const unsigned char* theirs = other.GetAddressBytes();
    if (n % 8 != 0 && ((mine[n / 8] ^ theirs[n / 8]) & LeadingBits(n % 8))) return false;
    return std::memcmp(mine, theirs, n / 8) == 0;
}

void EmProto_EIPMaskedAddress::GetCommonPrefix(const EmProto_EIPMaskedAddress& other,
                                               EmProto_EIPMaskedAddress& out) const
{
    const unsigned limit = GetPrefixLength();
    const unsigned char* mine = GetAddressBytes();
    const unsigned char* theirs = other.GetAddressBytes();
    unsigned char result[16] = {};
    unsigned k = 0;
    unsigned whole = 0;
    while (whole < limit / 8 && mine[whole] == theirs[whole]) {
        result[whole] = mine[whole];
        ++whole;
        k += 8;
    }
    if (k != limit) {
        const unsigned char b = theirs[whole];
        const unsigned char differ = static_cast<unsigned char>(b ^ mine[whole]);
        if (k < limit && (differ & 0x80) == 0) {
            while (k < limit && (k % 8) < 8 && (differ & (0x80 >> (k % 8))) == 0) {
                ++k;
                if (k % 8 == 0) break;
            }
        }
        result[whole] = b & LeadingBits(k % 8);
    }
    out.SetPrefixLength(k);
    out.Set(result, GetFamily());
}

bool EmProto_EIPMaskedAddress::PrefixLengthToMaskBlob(EmProto_EBlob& out, unsigned int length)
{
    EmProto_EIPMaskedAddress temp;
    const bool ok = temp.SetPrefixLength(length);
    temp.GetMask(out);
    return ok;
}

unsigned int EmProto_EIPMaskedAddress::MaskBlobToPrefixLength(const EmProto_EBlob& mask)
{
    EmProto_EIPMaskedAddress temp;
    temp.SetMask(mask);
    return temp.GetPrefixLength();
}
