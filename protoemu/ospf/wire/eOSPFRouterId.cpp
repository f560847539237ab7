#include "eOSPFRouterId.h"

#include <arpa/inet.h>

#include <cstring>

#include "eArchive.h"
#include "eOSPFCodecSupport.h"

void EOSPFRouterId::FromIPAddress(const EmProto_EIPAddress& address)
{
    std::memcpy(&m_word, address.GetAddressBytes(), 4);
}

EmProto_EIPAddress EOSPFRouterId::ToIPAddress() const
{
    return EmProto_EIPAddress(&m_word, EmProto_EIPAddress::kFamilyIPv4);
}

uint32_t EOSPFRouterId::GetHostOrder() const { return ntohl(m_word); }

void EOSPFRouterId::SetHostOrder(uint32_t value) { m_word = htonl(value); }

void EOSPFRouterId::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << GetHostOrder();
}

void EOSPFRouterId::SerializeIn(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    if (version != kVersion && version != kVersionLegacy) {
        EMPROTO_SERIALIZE_ERROR("EOSPFLSAHeader::SerializeIn");
    }
    const uint32_t value = ar.GetUnsigned();
    if (version == kVersion) {
        SetHostOrder(value);
    } else {
        // The older form kept the word in the memory order of a
        // little-endian host: the first octet is the least significant.
        SetHostOrder(((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24));
    }
}

unsigned EOSPFRouterId::Encode(EmProto_EBlob& blob, unsigned position) const
{
    auto w = EOSPFCodec::WriterAt(blob, position, 4);
    EOSPFCodec::Id(w, m_word);
    return 4;
}

EmProto_EBlob EOSPFRouterId::ToBlob() const
{
    EmProto_EBlob blob;
    Encode(blob, 0);
    return blob;
}

unsigned EOSPFRouterId::Decode(const EmProto_EBlob& blob, unsigned position)
{
    auto r = EOSPFCodec::ReaderAt(blob, position);
    if (!EOSPFCodec::Id(r, m_word)) {
        m_word = 0;
        return 0;
    }
    return 4;
}

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOSPFRouterId& id)
{
    id.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOSPFRouterId& id)
{
    id.SerializeIn(ar);
    return ar;
}
