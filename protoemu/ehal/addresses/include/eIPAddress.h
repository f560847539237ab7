// EmProto_EIPAddress: the one IP address type of the system (configuration,
// events, learned information, packet layers, daemon messages), and
// EmProto_EIPAddressRange, a first address with a count. Families are the
// system's own numbers, 17 for IPv4 and 18 for IPv6, never the socket
// layer's. Both archive forms are shared with the daemons.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "eBlob.h"

class EmProto_EArchive;

namespace EmProto_eHal {
class EmProto_Integer16Byte;
}

// The host's network stack, when the host registered one, resolves a name
// or a dotted text into an IPv4 address (network order, all ones when the
// text is not an address). Null: no stack registered.
using EmProto_StackAddressResolver = uint32_t (*)(const char* text);
void EmProto_SetStackAddressResolver(EmProto_StackAddressResolver resolver);
EmProto_StackAddressResolver EmProto_GetStackAddressResolver();

class EmProto_EIPAddress {
public:
    static constexpr unsigned short kFamilyIPv4 = 17;
    static constexpr unsigned short kFamilyIPv6 = 18;
    static constexpr int kVersion = 0x18111112;
    static constexpr int kVersionIPv4Only = 0x18111111;  // no family word; always IPv4, kind 0
    // Kind whose ResetForKind loads the default group address.
    static constexpr unsigned short kKindGroup = 2;

    EmProto_EIPAddress() = default;
    EmProto_EIPAddress(const void* bytes, unsigned short family);
    // A received peer address: IPv4, kind 0, so it compares equal to the
    // same address configured or parsed from text.
    explicit EmProto_EIPAddress(const sockaddr_in& address);
    EmProto_EIPAddress(const EmProto_EIPAddress& other) = default;
    EmProto_EIPAddress& operator=(const EmProto_EIPAddress& other);
    virtual ~EmProto_EIPAddress() = default;

    virtual void Reset();
    virtual void Reset(unsigned short family);
    virtual void Swap(EmProto_EIPAddress& other);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    virtual void SerializeIn(EmProto_EArchive& ar);

    unsigned short GetFamily() const { return static_cast<unsigned short>(m_family & 0xFFFF); }
    void SetFamily(unsigned short family) { m_family = (m_family & 0xFFFF0000u) | family; }
    unsigned short GetKind() const { return static_cast<unsigned short>(m_family >> 16); }
    void SetKind(unsigned short kind) { m_family = (m_family & 0xFFFFu) | (static_cast<uint32_t>(kind) << 16); }
    uint32_t GetFamilyWord() const { return m_family; }
    void SetFamilyWord(uint32_t word) { m_family = word; }
    bool IsIPv4() const { return GetFamily() == kFamilyIPv4; }
    bool IsIPv6() const { return GetFamily() == kFamilyIPv6; }
    // 4 bytes for family 17, 16 for every other family value.
    unsigned GetLength() const { return GetFamily() == kFamilyIPv4 ? 4 : 16; }
    static unsigned LengthOf(unsigned short family) { return family == kFamilyIPv4 ? 4 : 16; }
    // All 16 bytes, network order; an IPv4 address in bytes 0..3.
    const unsigned char* GetAddressBytes() const { return m_bytes; }

    // Copies 4 or 16 bytes; nothing for a null pointer. Kind and the other
    // bytes are kept.
    void Set(const void* bytes, unsigned short family);
    // What Reset() and Set(bytes, IPv4) make, in place: an IPv4 address of
    // kind 0 from 4 bytes in network order, for decoders of many entries.
    void SetIPv4Bytes(const unsigned char* bytes)
    {
        m_family = kFamilyIPv4;
        std::memcpy(m_bytes, bytes, 4);
        std::memset(m_bytes + 4, 0, sizeof m_bytes - 4);
    }
    // Clears all 16 bytes, then copies `length` bytes (at most 16).
    void Set(const void* bytes, unsigned int length, unsigned short family);
    // Copies the smaller of the blob's size and the address length.
    void Set(const EmProto_EBlob& blob, unsigned short family);
    // All 16 bytes from the value, most significant first.
    void Set(const EmProto_eHal::EmProto_Integer16Byte& value, unsigned short family);
    // Copies 4 or 16 bytes from the blob at `offset`. False, and nothing
    // changed, when they do not lie within the blob's size.
    bool SetFromBlobAt(const EmProto_EBlob& blob, unsigned int offset, unsigned short family);
    EmProto_EBlob GetBytes() const;
    // Copies the address bytes to `offset` when they fit in the blob's
    // capacity (raising its size to cover them); otherwise does nothing.
    void WriteToBlobAt(EmProto_EBlob& blob, unsigned int offset) const;
    // The 20-byte typed form: 16-bit type (1 IPv6, 0 otherwise), 16-bit
    // zero, the address bytes. Returns 20 for both families.
    unsigned int WriteTypedToBlobAt(EmProto_EBlob& blob, unsigned int offset) const;

    bool FromString(const char* text);
    bool FromString(const std::string& text) { return FromString(text.c_str()); }
    std::string ToString() const;

    bool IsEqual(const EmProto_EIPAddress& other) const;
    bool operator==(const EmProto_EIPAddress& other) const { return IsEqual(other); }
    bool operator!=(const EmProto_EIPAddress& other) const { return !IsEqual(other); }
    // Family first (17 before 18), then the address bytes; the kind takes
    // no part, so addresses differing only in kind are neither equal nor
    // ordered.
    bool operator<(const EmProto_EIPAddress& other) const;
    bool operator>=(const EmProto_EIPAddress& other) const { return !(*this < other); }
    bool operator<=(const EmProto_EIPAddress& other) const { return *this < other || *this == other; }
    bool operator>(const EmProto_EIPAddress& other) const { return other < *this; }

    bool MatchesPrefix(const EmProto_EIPAddress& other, int bits) const;
    bool IsUnset() const;
    bool IsLoopback() const;
    bool IsMulticast() const;
    bool IsClassDMulticast() const;
    bool IsLinkLocal() const;
    // 0 not IPv6 or ::, 1 ::1, 2 link-local multicast, 3 site-local
    // multicast, 4 other multicast, 5 fe80::/10, 6 fec0::/10, 7 any other.
    int GetIPv6Scope() const;
    // True when this is a plain IPv4 address (family word exactly 17) equal
    // to what the host's network stack resolves for `name`; false when no
    // stack is registered.
    bool IsStackInterfaceAddress(const std::string& name) const;

    // Arithmetic on the 16 bytes read as one big-endian 128-bit number,
    // modulo 2^128; the family word is left alone.
    void Add(const EmProto_EIPAddress& other);
    void Add(const EmProto_eHal::EmProto_Integer16Byte& value);
    EmProto_EIPAddress operator+(const EmProto_EIPAddress& other) const;
    EmProto_EIPAddress& operator*=(unsigned int n);
    EmProto_EIPAddress operator*(unsigned int n) const;
    // Steps by n networks of the prefix length.
    void Increment(unsigned int n, int prefixLength);
    void Increment(const EmProto_eHal::EmProto_Integer16Byte& n, int prefixLength);
    // Clears bits from..to-1 of all 16 bytes (bit 0 the top bit of byte 0).
    void ApplyPrefixMask(int from, int to);
    unsigned int GetPrefixByte(int prefixLength, int index) const;
    void SetPrefixByte(unsigned char value, int prefixLength, int index);
    void SetGroupDefault();
    void ResetForKind();

    EmProto_eHal::EmProto_Integer16Byte ToInteger() const;
    void FromInteger(const EmProto_eHal::EmProto_Integer16Byte& value);

private:
    uint32_t m_family = kFamilyIPv4;  // low 16 bits family, high 16 bits kind
    unsigned char m_bytes[16] = {};   // network order; IPv4 in bytes 0..3
};

class EmProto_EIPAddressRange {
public:
    static constexpr int kVersion = 0x44444444;

    EmProto_EIPAddressRange() = default;
    EmProto_EIPAddressRange(const EmProto_EIPAddressRange& other) = default;
    EmProto_EIPAddressRange& operator=(const EmProto_EIPAddressRange& other);
    void Assign(const EmProto_EIPAddressRange& other) { *this = other; }
    void Reset();

    bool operator==(const EmProto_EIPAddressRange& other) const
    {
        return m_count == other.m_count && m_start == other.m_start;
    }
    bool operator<(const EmProto_EIPAddressRange& other) const;

    EmProto_EIPAddress GetStart() const { return m_start; }
    void SetStart(const EmProto_EIPAddress& start) { m_start = start; }
    unsigned int GetCount() const { return m_count; }
    void SetCount(unsigned int count) { m_count = count; }
    EmProto_EBlob GetStartBytes() const { return m_start.GetBytes(); }
    // Bytes 0..3 of the start as a 32-bit number plus i, modulo 2^32.
    EmProto_EBlob GetAddressBytesAt(unsigned int i) const;
    EmProto_EBlob GetLastAddressBytes() const { return GetAddressBytesAt(m_count - 1); }
    void SetFromTo(const EmProto_EBlob& first, const EmProto_EBlob& last);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    EmProto_EIPAddress m_start;
    unsigned int m_count = 1;
};
