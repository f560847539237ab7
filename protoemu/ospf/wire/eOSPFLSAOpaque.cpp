#include "eOSPFLSAOpaque.h"

#include "eOSPFSRTlv.h"
#include "eOSPFTeTlv.h"

using EOSPFCodec::EWireReader;
using EOSPFCodec::EWireWriter;

EOSPFLSAOpaqueLocal::EOSPFLSAOpaqueLocal() { m_header.lsType = GetLSType(); }
EOSPFLSAOpaqueArea::EOSPFLSAOpaqueArea() { m_header.lsType = GetLSType(); }
EOSPFLSAOpaqueDomain::EOSPFLSAOpaqueDomain() { m_header.lsType = GetLSType(); }

uint8_t EOSPFLSAOpaqueLocal::GetOpaqueType() const
{
    // The link-state ID is held in wire order: its first byte is the type.
    return reinterpret_cast<const uint8_t*>(&m_header.linkStateId)[0];
}

void EOSPFLSAOpaqueLocal::SetBody(const EmProto_EBlob& body) { m_body = body; }

bool EOSPFLSAOpaqueLocal::SetBodyFromTeTlv(EOSPFTeTlvField& tlv)
{
    m_body = EmProto_EBlob();
    EOSPFCodec::WriterAt(m_body, 0, tlv.GetTotalLength());
    tlv.Encode(m_body, 0);
    return true;
}

bool EOSPFLSAOpaqueLocal::SetBodyFromTlvs(const std::vector<EOSPFSRTlv*>& tlvs)
{
    m_body = EmProto_EBlob();
    unsigned total = 0;
    for (EOSPFSRTlv* tlv : tlvs) total += tlv->GetTotalLength();
    if (total == 0) return true;
    EOSPFCodec::WriterAt(m_body, 0, total);
    unsigned p = 0;
    for (EOSPFSRTlv* tlv : tlvs) p += tlv->Encode(m_body, p);
    return true;
}

bool EOSPFLSAOpaqueLocal::GetGraceTlv(uint16_t type, uint16_t& length, uint32_t& value) const
{
    return IsGraceLSA() && FindGraceTlv(m_body, type, length, value);
}

bool EOSPFLSAOpaqueLocal::ParseSrTlvs(std::vector<std::unique_ptr<EOSPFSRTlv>>& out) const
{
    return ParseSrTlvs(out, EOSPFBierTypes::Current());
}

bool EOSPFLSAOpaqueLocal::ParseSrTlvs(std::vector<std::unique_ptr<EOSPFSRTlv>>& out,
                                      const EOSPFBierTypes& bier) const
{
    const uint64_t size = m_body.GetSize();
    uint64_t c = 0;
    while (c < size) {
        auto r = EOSPFCodec::ReaderAt(m_body, c);
        uint16_t type = 0;
        uint16_t length = 0;
        r.U16(type);
        r.U16(length);
        std::unique_ptr<EOSPFSRTlv> tlv;
        switch (type) {
        case 1:
            // RFC 7684: type 1 is the Extended Link TLV in an Extended Link
            // LSA and the Extended Prefix TLV in an Extended Prefix LSA.
            if (GetOpaqueType() == kOSPFOpaqueExtendedLink) tlv = std::make_unique<EOSPFSRExtendedLinkTlv>();
            if (GetOpaqueType() == kOSPFOpaqueExtendedPrefix) tlv = std::make_unique<EOSPFSRExtPrefixTlv>(bier);
            break;
        case kOSPFSRExtPrefixRange: tlv = std::make_unique<EOSPFSRExtPrefixRangeTlv>(); break;
        case kOSPFSRAlgorithm: tlv = std::make_unique<EOSPFSRAlgorithTlv>(); break;
        case kOSPFSRLabelRange: tlv = std::make_unique<EOSPFSRLabelRangeTlv>(0); break;
        case kOSPFSRLocalBlock: tlv = std::make_unique<EOSPFSRLabelRangeTlv>(1); break;
        case kOSPFSRMSPreference: tlv = std::make_unique<EOSPFSRMSPreferenceTlv>(); break;
        default: break;
        }
        if (!tlv) {
            c += 4 + EOSPFCodec::Pad4(length);
            continue;
        }
        const unsigned consumed = tlv->DecodeWithin(m_body, static_cast<unsigned>(c), size);
        out.push_back(std::move(tlv));
        if (consumed == 0) break;  // a decoder that cannot advance ends the walk
        c += consumed;
    }
    return true;
}

unsigned EOSPFLSAOpaqueLocal::DecodeBody(EWireReader& r, unsigned bodyLength)
{
    if (bodyLength == 0 || r.Left() < bodyLength) return 0;
    m_body = EmProto_EBlob(r.Here(), bodyLength);
    return bodyLength;
}

void EOSPFLSAOpaqueLocal::EncodeBody(EWireWriter& w) const { w.Bytes(m_body.GetData(), m_body.GetSize()); }

void EOSPFLSAOpaqueLocal::ResetBody() { m_body = EmProto_EBlob(); }

void EOSPFLSAOpaqueLocal::AssignBody(const EOSPFLSABase& other)
{
    m_body = static_cast<const EOSPFLSAOpaqueLocal&>(other).m_body;
}

void EOSPFLSAOpaqueLocal::DumpBody(std::string& out) const
{
    out += " opaque type " + std::to_string(GetOpaqueType()) + " body " + m_body.ToHexString();
}
