#include "eUID.h"

#include <algorithm>
#include <cstring>

#include "eArchive.h"
#include "eIPAddress.h"
#include "eMACAddress.h"

void EmProto_EUID::Reset()
{
    std::memset(m_bytes, 0, sizeof m_bytes);
}

void EmProto_EUID::Swap(EmProto_EUID& other)
{
    std::swap(m_bytes, other.m_bytes);
}

bool EmProto_EUID::operator==(const EmProto_EUID& other) const
{
    return std::memcmp(m_bytes, other.m_bytes, sizeof m_bytes) == 0;
}

std::string EmProto_EUID::ToText() const
{
    const auto* end = std::find(std::begin(m_bytes), std::end(m_bytes), 0);
    return std::string(reinterpret_cast<const char*>(m_bytes), static_cast<size_t>(end - std::begin(m_bytes)));
}

void EmProto_EUID::Set(const void* bytes, int length)
{
    Reset();
    if (bytes != nullptr && length > 0) std::memcpy(m_bytes, bytes, std::min(length, 8));
}

void EmProto_EUID::SetFromBlob(const EmProto_EBlob& blob)
{
    Reset();
    const unsigned n = std::min(blob.GetSize(), 8u);
    if (n != 0) std::memcpy(m_bytes, blob.GetData(), n);
}

void EmProto_EUID::FromMACAddress(const EmProto_EMACAddress& mac)
{
    const EmProto_EBlob& b = mac.GetBlob();
    Reset();
    m_bytes[3] = 0xFF;
    m_bytes[4] = 0xFE;
    if (b.GetSize() < 6) return;
    // The universal/local bit is inverted (RFC 4291 appendix A).
    m_bytes[0] = static_cast<unsigned char>(b[0] ^ 0x02);
    m_bytes[1] = b[1];
    m_bytes[2] = b[2];
    m_bytes[5] = b[3];
    m_bytes[6] = b[4];
    m_bytes[7] = b[5];
}

void EmProto_EUID::ToIPv6LinkLocal(EmProto_EIPAddress& out) const
{
    unsigned char bytes[16] = {0xFE, 0x80};
    std::memcpy(bytes + 8, m_bytes, 8);
    out.Set(bytes, EmProto_EIPAddress::kFamilyIPv6);
}

void EmProto_EUID::MACToIPv6LinkLocal(const EmProto_EMACAddress& mac, EmProto_EIPAddress& out)
{
    FromMACAddress(mac);
    ToIPv6LinkLocal(out);
}

bool EmProto_EUID::ToMACAddress(EmProto_EMACAddress& out) const
{
    if (m_bytes[3] != 0xFF || m_bytes[4] != 0xFE) return false;
    const unsigned char mac[6] = {static_cast<unsigned char>(m_bytes[0] ^ 0x02), m_bytes[1], m_bytes[2],
                                  m_bytes[5], m_bytes[6], m_bytes[7]};
    out.Assign(EmProto_EBlob(mac, 6));
    return true;
}

void EmProto_EUID::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar << GetBlob();
}

void EmProto_EUID::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) EMPROTO_SERIALIZE_ERROR("EmProto_EUID::SerializeIn");
    EmProto_EBlob blob;
    ar >> blob;
    SetFromBlob(blob);
}
