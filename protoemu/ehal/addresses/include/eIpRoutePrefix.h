// EmProto_EIpRoutePrefix: an IP address with a prefix length and the compact
// wire form of routing protocols: one length byte, then only the address
// bytes the length covers. The archive form is the address's own.
#pragma once

#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eIPAddress.h"

class EmProto_EIpRoutePrefix : public EmProto_EIPAddress {
public:
    EmProto_EIpRoutePrefix() = default;
    EmProto_EIpRoutePrefix(const EmProto_EIpRoutePrefix& other) = default;
    EmProto_EIpRoutePrefix& operator=(const EmProto_EIpRoutePrefix& other) = default;
    ~EmProto_EIpRoutePrefix() override = default;

    void Reset() override;
    void Reset(unsigned short family) override;
    // Writes the length byte and the covered address bytes where they fit
    // the blob's capacity (the blob never grows); returns the encoded size.
    // A length past the address's own bits is written as the full address.
    virtual int EncodeToBlob(EmProto_EBlob& blob, unsigned int offset);
    // Reads a prefix at offset; covered bytes that run past the blob's size
    // leave the address zero (family and length kept).
    virtual void DecodeFromBlob(const EmProto_EBlob& blob, unsigned int offset, unsigned short family);
    virtual int GetEncodedSize() const { return static_cast<int>(m_byteCount) + 1; }

    void SetPrefix(unsigned char length, const EmProto_EIPAddress& address);
    void GetPrefix(int& length, EmProto_EIPAddress& out) const;
    void SetPrefixFromBlob(unsigned char length, const EmProto_EBlob& bytes, unsigned short family);
    void GetPrefixBytes(int& length, EmProto_EBlob& out) const;
    unsigned char GetPrefixLength() const { return m_prefixLength; }

    // Size of the prefix stored at offset: 1 when the offset is outside the
    // blob's capacity.
    static int EncodedSizeAt(const EmProto_EBlob& blob, unsigned int offset);
    std::string ToString() const;

private:
    void SetLength(unsigned char length)
    {
        m_prefixLength = length;
        m_byteCount = (length + 7u) / 8u;
    }

    unsigned char m_prefixLength = 0;
    uint32_t m_byteCount = 0;  // ceil(length / 8): address bytes on the wire
};
