#include "eIpRoutePrefix.h"

#include <algorithm>
#include <cstring>

void EmProto_EIpRoutePrefix::Reset()
{
    EmProto_EIPAddress::Reset();
    SetLength(0);
}

void EmProto_EIpRoutePrefix::Reset(unsigned short family)
{
    EmProto_EIPAddress::Reset(family);
    SetLength(0);
}

int EmProto_EIpRoutePrefix::EncodeToBlob(EmProto_EBlob& blob, unsigned int offset)
{
    const unsigned char length = static_cast<unsigned char>(std::min(m_prefixLength, static_cast<unsigned char>(8 * GetLength())));
    const uint64_t capacity = blob.GetCapacity();
    if (offset < capacity) {
        blob.GetData()[offset] = length;
        if (blob.GetSize() < offset + 1) blob.SetUsedSize(offset + 1);
    }
    m_byteCount = (length + 7u) / 8u;
    const uint64_t end = static_cast<uint64_t>(offset) + 1 + m_byteCount;
    if (end <= capacity) {
        if (m_byteCount != 0) std::memcpy(blob.GetData() + offset + 1, GetAddressBytes(), m_byteCount);
        if (blob.GetSize() < end) blob.SetUsedSize(static_cast<unsigned>(end));
    }
    return GetEncodedSize();
}

void EmProto_EIpRoutePrefix::DecodeFromBlob(const EmProto_EBlob& blob, unsigned int offset, unsigned short family)
{
    Reset();
    if (offset < blob.GetSize()) SetLength(blob.GetData()[offset]);
    EmProto_EBlob taken;
    if (offset < 0xFFFFFFFFu) blob.GetSubBlob(taken, offset + 1, m_byteCount);
    Set(taken, family);
}

void EmProto_EIpRoutePrefix::SetPrefix(unsigned char length, const EmProto_EIPAddress& address)
{
    SetLength(length);
    EmProto_EIPAddress::operator=(address);
}

void EmProto_EIpRoutePrefix::GetPrefix(int& length, EmProto_EIPAddress& out) const
{
    length = m_prefixLength;
    out.SetFamilyWord(GetFamilyWord());
    out.Set(GetAddressBytes(), 16u, GetFamily());
}

void EmProto_EIpRoutePrefix::SetPrefixFromBlob(unsigned char length, const EmProto_EBlob& bytes, unsigned short family)
{
    SetLength(length);
    Set(bytes, family);
}

void EmProto_EIpRoutePrefix::GetPrefixBytes(int& length, EmProto_EBlob& out) const
{
    length = m_prefixLength;
    out = GetBytes();
}

int EmProto_EIpRoutePrefix::EncodedSizeAt(const EmProto_EBlob& blob, unsigned int offset)
{
    if (offset >= blob.GetSize()) return 1;
    return static_cast<int>((blob.GetData()[offset] + 7u) / 8u) + 1;
}

std::string EmProto_EIpRoutePrefix::ToString() const
{
    return EmProto_EIPAddress::ToString() + "/" + std::to_string(m_prefixLength);
}
