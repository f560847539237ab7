// EmProto_EUID: a 64-bit interface identifier in the modified EUI-64 form
// (RFC 4291 appendix A): derived from a MAC address, turned into an IPv6
// link-local address, and mapped back to the MAC address.
#pragma once

#include <cstdint>
#include <string>

#include "eBlob.h"

class EmProto_EArchive;
class EmProto_EIPAddress;
class EmProto_EMACAddress;

class EmProto_EUID {
public:
    static constexpr int kVersion = 1;

    EmProto_EUID() = default;
    EmProto_EUID(const EmProto_EUID& other) = default;
    EmProto_EUID& operator=(const EmProto_EUID& other) = default;
    void Assign(const EmProto_EUID& other) { *this = other; }
    void Reset();
    void Swap(EmProto_EUID& other);
    bool operator==(const EmProto_EUID& other) const;
    bool operator!=(const EmProto_EUID& other) const { return !(*this == other); }

    const unsigned char* GetBytes() const { return m_bytes; }
    EmProto_EBlob GetBlob() const { return EmProto_EBlob(m_bytes, 8); }
    // The bytes as characters up to the first zero byte.
    std::string ToText() const;
    void Set(const void* bytes, int length);
    void SetFromBlob(const EmProto_EBlob& blob);

    void FromMACAddress(const EmProto_EMACAddress& mac);
    void ToIPv6LinkLocal(EmProto_EIPAddress& out) const;
    void MACToIPv6LinkLocal(const EmProto_EMACAddress& mac, EmProto_EIPAddress& out);
    // False, out unchanged, unless bytes 3 and 4 are FF FE.
    bool ToMACAddress(EmProto_EMACAddress& out) const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    unsigned char m_bytes[8] = {};
};
