// EmProto_EIPMaskedAddress: an IP address with a network mask, the form in
// which interfaces, route ranges, address-table rows and the prefix tree hold
// networks. Masks built from a prefix length set their first n bits over all
// 16 bytes; masks read from blobs or archives may be anything.
#pragma once

#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eIPAddress.h"

class EmProto_EIPMaskedAddress : public EmProto_EIPAddress {
public:
    static constexpr int kMaskVersion = 0x19111111;

    EmProto_EIPMaskedAddress();
    EmProto_EIPMaskedAddress(const EmProto_EIPMaskedAddress& other) = default;
    // Mask /64 for an IPv6 address, /24 otherwise.
    explicit EmProto_EIPMaskedAddress(const EmProto_EIPAddress& address);
    EmProto_EIPMaskedAddress& operator=(const EmProto_EIPMaskedAddress& other) = default;
    ~EmProto_EIPMaskedAddress() override = default;

    // 0.0.0.0 with mask bytes 0..3 all ones (bytes 4..15 kept).
    void Reset() override;
    // Zero address of the family with mask /64 (IPv6) or /24.
    void Reset(unsigned short family) override;
    // Exchanges the address parts, and the masks when the other side is
    // masked too.
    void Swap(EmProto_EIPAddress& other) override;
    void SerializeOut(EmProto_EArchive& ar) const override;
    void SerializeIn(EmProto_EArchive& ar) override;

    bool operator==(const EmProto_EIPMaskedAddress& other) const;
    bool operator!=(const EmProto_EIPMaskedAddress& other) const { return !(*this == other); }

    // Copies min(size, 16) bytes; the remaining mask bytes become zero.
    void SetMask(const EmProto_EBlob& mask);
    // Mask bytes 0..3 from the value, big-endian.
    void SetMask(unsigned int mask);
    // Mask bytes 0..3 from the value as it lies in memory.
    void SetMaskWord(unsigned int word);
    void GetMask(EmProto_EBlob& out) const;
    EmProto_EBlob GetMask() const;
    unsigned int GetMaskAsUInt32() const;
    unsigned int GetMaskWord() const;
    const unsigned char* GetMaskBytes() const { return m_mask; }
    std::string MaskToString() const;

    // Leading one bits within the address length (stops at the first hole).
    unsigned int GetPrefixLength() const;
    // False, and nothing changed, above 128.
    bool SetPrefixLength(unsigned int length);

    EmProto_EIPAddress GetNetworkAddress() const;
    EmProto_EIPAddress GetBroadcastAddress() const;
    // The network plus n + 1 within the host part (IPv4 arithmetic).
    EmProto_EIPAddress GetHostAddress(int n) const;
    bool Contains(const EmProto_EIPAddress& address) const;

    // Prefix-tree primitives: the other address's bit at this prefix
    // length (0 for a full-length IPv6 mask, which has no such bit), whether
    // this prefix lies inside the other, and the longest common prefix (at
    // most this object's length).
    int Check_bit(const EmProto_EIPMaskedAddress& other) const;
    bool IsWithin(const EmProto_EIPMaskedAddress& other) const;
    void GetCommonPrefix(const EmProto_EIPMaskedAddress& other, EmProto_EIPMaskedAddress& out) const;

    // The 4-byte IPv4 mask of a prefix length; false (and all ones) above 128.
    static bool PrefixLengthToMaskBlob(EmProto_EBlob& out, unsigned int length);
    static unsigned int MaskBlobToPrefixLength(const EmProto_EBlob& mask);

private:
    unsigned char m_mask[16] = {0xFF, 0xFF, 0xFF, 0xFF};  // network order
};
