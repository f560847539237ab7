#include "eDHCPTLV.h"

#include "eArchive.h"

void EmProto_EDHCPTLV::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ar << static_cast<unsigned char>(m_type);
    ar << 1u;
    ar << m_value;
}

void EmProto_EDHCPTLV::SerializeIn(EmProto_EArchive& ar)
{
    unsigned version = 0;
    ar >> version;
    if (version != static_cast<unsigned>(kVersion)) EMPROTO_SERIALIZE_ERROR("EmProto_EDHCPTLV::SerializeIn");
    unsigned char type = 0;
    ar >> type;
    m_type = type;
    unsigned ignored = 0;
    ar >> ignored;
    ar >> m_value;
}

void WriteDhcpTlvList(EmProto_EArchive& ar, const EmProto_EDHCPTLVList& tlvs)
{
    ar << static_cast<unsigned>(tlvs.size());
    for (const EmProto_EDHCPTLV& tlv : tlvs) ar << tlv;
}

void AppendDhcpTlvList(EmProto_EArchive& ar, EmProto_EDHCPTLVList& tlvs, const char* function)
{
    const unsigned count = ar.GetCount(function);
    for (unsigned i = 0; i < count; ++i) {
        EmProto_EDHCPTLV tlv;
        ar >> tlv;
        tlvs.push_back(tlv);
    }
}
