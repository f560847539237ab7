/*
 * Encodes, decodes and prints the TLVs and sub-TLVs that OSPF Segment Routing uses. The base class
 * handles the common frame: a type and length, the kind's fixed part through EncodeFixed or
 * DecodeFixed, then the sub-TLVs, which the parent's CreateSubTlv picks by type. Decoding hands an
 * end position down with each sub-TLV, so that its value is read only inside its parent's. Encode
 * writes m_length as it stands, so the length has to be right before the call.
 */
#include "eOSPFSRTlv.h"

#include <cstdio>

#include "eOSPFBierTlv.h"

using EOSPFCodec::EWireReader;
using EOSPFCodec::EWireWriter;
using EOSPFCodec::kTlvHeader;
using EOSPFCodec::Pad4;

namespace {


std::string Format(const char* format, unsigned a, unsigned b = 0, unsigned c = 0, unsigned d = 0, unsigned e = 0)
{
    // Longer text is cut at 127 characters, and arguments the format does not use are ignored.
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c, d, e);
    return text;
}

}  // namespace

// --- base -----------------------------------------------------------------

unsigned EOSPFSRTlv::EncodeHeader(EmProto_EBlob& buffer, unsigned position) const
{
    auto w = EOSPFCodec::WriterAt(buffer, position, kTlvHeader);
    w.U16(m_type);
    w.U16(m_length);
    return kTlvHeader;
}

unsigned EOSPFSRTlv::DecodeHeader(const EmProto_EBlob& buffer, unsigned position)
{
    auto r = EOSPFCodec::ReaderAt(buffer, position);
    // Fields that did not arrive keep their earlier values, and the step returned is a full header
    // either way.
    if (r.U16(m_type)) r.U16(m_length);
    return kTlvHeader;
}

unsigned EOSPFSRTlv::Encode(EmProto_EBlob& buffer, unsigned position)
{
    // FixedSize has to equal what EncodeFixed writes, since both the room for the writer and the
    // start of the sub-TLVs come from it.
    auto w = EOSPFCodec::WriterAt(buffer, position, kTlvHeader + FixedSize());
    w.U16(m_type);
    w.U16(m_length);
    EncodeFixed(w);
    unsigned p = position + kTlvHeader + FixedSize();
    for (auto& s : m_subTlvs) p += s->Encode(buffer, p);
    return p - position;
}

unsigned EOSPFSRTlv::Decode(const EmProto_EBlob& buffer, unsigned position, int)
{
    return DecodeWithin(buffer, position, UINT64_MAX);
}

// For a kind without sub-TLVs the result is the header plus FixedSize, whatever the length field
// says, so the caller steps by the size the kind is known to have.
unsigned EOSPFSRTlv::DecodeWithin(const EmProto_EBlob& buffer, unsigned position, uint64_t limit)
{
    DecodeHeader(buffer, position);
    const uint64_t first = static_cast<uint64_t>(position) + kTlvHeader + FixedSize();
    auto r = EOSPFCodec::ReaderAt(buffer, static_cast<uint64_t>(position) + kTlvHeader, limit);
    // The fixed part is read whole or not at all, so a truncated TLV leaves no half-filled mix of
    // fields.
    if (r.Left() >= FixedSize()) DecodeFixed(r);
    unsigned consumed = 0;
    if (CarriesSubTlvs()) {
        // What the length leaves after the fixed part belongs to the sub-TLVs: 20 with a fixed
        // part of 12 gives 8. A length of 10 gives 0, where a bare subtraction would wrap.
        const uint64_t declared = m_length > FixedSize() ? m_length - FixedSize() : 0;
        const uint64_t budget = std::min<uint64_t>(declared, EOSPFCodec::Available(buffer, first, limit));
        consumed = DecodeSubTlvs(buffer, first, budget, limit);
    }
    return kTlvHeader + FixedSize() + consumed;
}

unsigned EOSPFSRTlv::DecodeSubTlvs(const EmProto_EBlob& buffer, uint64_t first, uint64_t budget, uint64_t)
{
    const uint64_t end = first + budget;
    uint64_t consumed = 0;
    while (consumed < budget) {
        const uint64_t q = first + consumed;
        auto r = EOSPFCodec::ReaderAt(buffer, q, end);
        uint16_t type = 0;
        uint16_t length = 0;
        if (r.U16(type)) r.U16(length);
        std::unique_ptr<EOSPFSRTlv> sub(CreateSubTlv(type));
        // Null means the parent does not know the type. It is stepped over by its padded length,
        // so an unknown sub-TLV of length 5 takes 4 + 8 = 12 octets, and one of length 0 still
        // moves the walk on by its header.
        if (sub) {
            consumed += sub->DecodeWithin(buffer, static_cast<unsigned>(q), end);
            // Sub-TLVs are added to those already held, so decoding expects a fresh object.
            m_subTlvs.push_back(std::move(sub));
        } else {
            consumed += kTlvHeader + Pad4(length);
        }
    }
    return static_cast<unsigned>(consumed);
}

// Counts the padding that the length field leaves out: a value of 5 octets occupies 4 + 8 = 12.
unsigned EOSPFSRTlv::GetTotalLength() { return kTlvHeader + Pad4(ComputeLength()); }

unsigned EOSPFSRTlv::SubTlvTotal()
{
    unsigned total = 0;
    for (auto& s : m_subTlvs) total += s->GetTotalLength();
    return total;
}

std::string EOSPFSRTlv::ToString() const
{
    std::string out = Format("tlv %u len %u", m_type, m_length);
    DumpFixed(out);
    if (!m_subTlvs.empty()) {
        out += " {";
        for (const auto& s : m_subTlvs) out += " " + s->ToString() + ";";
        out += " }";
    }
    return out;
}

// --- SR-Algorithm ---------------------------------------------------------------

unsigned EOSPFSRAlgorithTlv::Encode(EmProto_EBlob& buffer, unsigned position)
{
    // With no algorithms the TLV is left out altogether, header included, and the 0 keeps the
    // caller's position where it was.
    if (m_algorithms.empty()) return 0;
    const unsigned n = static_cast<unsigned>(m_algorithms.size());
    auto w = EOSPFCodec::WriterAt(buffer, position, kTlvHeader + Pad4(n));
    w.U16(m_type);
    w.U16(m_length);
    w.Bytes(m_algorithms.data(), n);
    // The padding is written but not part of the value: three algorithms take 4 + 4 = 8 octets,
    // the last one zero.
    w.Zeros(Pad4(n) - n);
    return kTlvHeader + Pad4(n);
}

unsigned EOSPFSRAlgorithTlv::DecodeWithin(const EmProto_EBlob& buffer, unsigned position, uint64_t limit)
{
    DecodeHeader(buffer, position);
    auto r = EOSPFCodec::ReaderAt(buffer, static_cast<uint64_t>(position) + kTlvHeader, limit);
    // Only the algorithms that arrived are taken.
    for (unsigned i = 0; i < m_length; ++i) {
        uint8_t a = 0;
        if (!r.U8(a)) break;
        m_algorithms.push_back(a);
    }
    // The step follows the declared length even if fewer algorithms arrived.
    return kTlvHeader + Pad4(m_length);
}

void EOSPFSRAlgorithTlv::DumpFixed(std::string& out) const
{
    out += " algorithms";
    for (uint8_t a : m_algorithms) out += Format(" %u", a);
}

// --- SID/Label Range, SR Local Block -------------------------------------------------

void EOSPFSRLabelRangeTlv::EncodeFixed(EWireWriter& w) const
{
    EOSPFCodec::U24(w, m_rangeSize);
    w.U8(m_flag);
}

void EOSPFSRLabelRangeTlv::DecodeFixed(EWireReader& r)
{
    uint32_t word = 0;
    r.U32(word);
    // The size sits in the upper three octets, so the word 0x00006400 is a range of 100 with a
    // fourth octet of 0.
    m_rangeSize = word >> 8;
    // The fourth octet is reserved (RFC 8665 3.2): kept as received, so a
    // re-encoded range carries what the peer sent, 0 from a conforming one.
    m_flag = static_cast<uint8_t>(word);
}

void EOSPFSRLabelRangeTlv::DumpFixed(std::string& out) const
{
    out += Format(" range %u flag %u", m_rangeSize, m_flag);
}

// The caller owns the new object. Null makes DecodeSubTlvs skip the type.
EOSPFSRTlv* EOSPFSRLabelRangeTlv::CreateSubTlv(uint16_t type) const
{
    return type == kOSPFSRSubSIDLabel ? new EOSPFLabelSubTlv() : nullptr;
}

// --- SRMS Preference -----------------------------------------------------------------

void EOSPFSRMSPreferenceTlv::EncodeFixed(EWireWriter& w) const
{
    w.U8(m_preference);
    // Zeros go out whatever m_reserved holds; the received octets are kept there but not sent
    // again.
    w.Zeros(3);
}

void EOSPFSRMSPreferenceTlv::DecodeFixed(EWireReader& r)
{
    r.U8(m_preference);
    r.Bytes(m_reserved, 3);
}

void EOSPFSRMSPreferenceTlv::DumpFixed(std::string& out) const { out += Format(" preference %u", m_preference); }

// --- Extended Prefix -------------------------------------------------------------------

EOSPFSRExtPrefixTlv::EOSPFSRExtPrefixTlv() : EOSPFSRExtPrefixTlv(EOSPFBierTypes::Current()) {}

void EOSPFSRExtPrefixTlv::EncodeFixed(EWireWriter& w) const
{
    w.U8(m_routeType);
    w.U8(m_prefixLength);
    w.U8(m_addressFamily);
    w.U8(m_flags);
    w.U32(m_addressPrefix);
}

void EOSPFSRExtPrefixTlv::DecodeFixed(EWireReader& r)
{
    r.U8(m_routeType);
    r.U8(m_prefixLength);
    r.U8(m_addressFamily);
    r.U8(m_flags);
    r.U32(m_addressPrefix);
}

void EOSPFSRExtPrefixTlv::DumpFixed(std::string& out) const
{
    // The prefix is a number with its first octet on top, so 0x0A010000 prints as 10.1.0.0.
    out += Format(" route %u prefix %u.%u.%u.%u", m_routeType, m_addressPrefix >> 24, (m_addressPrefix >> 16) & 255,
                  (m_addressPrefix >> 8) & 255, m_addressPrefix & 255);
    out += Format("/%u af %u flags 0x%02x", m_prefixLength, m_addressFamily, m_flags);
}

EOSPFSRTlv* EOSPFSRExtPrefixTlv::CreateSubTlv(uint16_t type) const
{
    // Prefix-SID first, then the BIER setting, then the Prefix Source
    // Router-ID: a BIER setting of 4 takes the latter's place.
    if (type == kOSPFSRSubPrefixSID) return new EOSPFPrefixSIDSubTlv();
    if (type == m_bier.subTlv) return new EOSPFBIERSubTlv(m_bier);
    if (type == kOSPFSRSubPrefixSourceRouterId) return new EOSPFPrefixSrcRtrIdSubTlv();
    return nullptr;
}

// --- Extended Prefix Range ----------------------------------------------------------------

void EOSPFSRExtPrefixRangeTlv::EncodeFixed(EWireWriter& w) const
{
    w.U8(m_prefixLength);
    w.U8(m_addressFamily);
    w.U16(m_rangeSize);
    w.U8(m_flags);
    w.Zeros(3);
    w.U32(m_addressPrefix);
}

void EOSPFSRExtPrefixRangeTlv::DecodeFixed(EWireReader& r)
{
    r.U8(m_prefixLength);
    r.U8(m_addressFamily);
    r.U16(m_rangeSize);
    r.U8(m_flags);
    r.Bytes(m_reserved, 3);
    r.U32(m_addressPrefix);
}

void EOSPFSRExtPrefixRangeTlv::DumpFixed(std::string& out) const
{
    out += Format(" prefix %u.%u.%u.%u", m_addressPrefix >> 24, (m_addressPrefix >> 16) & 255,
                  (m_addressPrefix >> 8) & 255, m_addressPrefix & 255);
    out += Format("/%u af %u range %u flags 0x%02x", m_prefixLength, m_addressFamily, m_rangeSize, m_flags);
}

EOSPFSRTlv* EOSPFSRExtPrefixRangeTlv::CreateSubTlv(uint16_t type) const
{
    return type == kOSPFSRSubPrefixSID ? new EOSPFPrefixSIDSubTlv() : nullptr;
}

bool EOSPFSRExtPrefixRangeTlv::IsInRange(uint32_t address, uint32_t& index) const
{
    // The modulo keeps the shift below 32, since shifting a 32-bit value by 32 is undefined.
    // Length 24 gives 8, and lengths 32 and 0 both give 0.
    const unsigned shift = (32u - m_prefixLength) % 32u;
    const uint32_t a = address >> shift;
    const uint32_t b = m_addressPrefix >> shift;
    // The tests run in this order because the first keeps the size minus 1 from wrapping and the
    // second does the same for a - b.
    if (m_rangeSize == 0 || a < b || a - b > static_cast<uint32_t>(m_rangeSize) - 1) return false;
    index = a - b;
    return true;
}

// --- Extended Link ------------------------------------------------------------------------

void EOSPFSRExtendedLinkTlv::EncodeFixed(EWireWriter& w) const
{
    w.U8(m_linkType);
    w.Zeros(3);
    w.U32(m_linkId);
    w.U32(m_linkData);
}

void EOSPFSRExtendedLinkTlv::DecodeFixed(EWireReader& r)
{
    r.U8(m_linkType);
    r.Bytes(m_reserved, 3);
    r.U32(m_linkId);
    r.U32(m_linkData);
}

void EOSPFSRExtendedLinkTlv::DumpFixed(std::string& out) const
{
    out += Format(" link type %u id 0x%08x data 0x%08x", m_linkType, m_linkId, m_linkData);
}

EOSPFSRTlv* EOSPFSRExtendedLinkTlv::CreateSubTlv(uint16_t type) const
{
    if (type == kOSPFSRSubAdjSID) return new EOSPFSRAdjSIDSSubTlv();
    if (type == kOSPFSRSubLanAdjSID) return new EOSPFSRLanAdjSIDSSubTlv();
    return nullptr;
}

// --- sub-TLVs ----------------------------------------------------------------------------------

void EOSPFLabelSubTlv::EncodeFixed(EWireWriter& w) const
{
    EOSPFCodec::U24(w, m_label);
    // The label takes three octets, and this one fills up the word that DecodeFixed reads back.
    w.U8(0);
}

void EOSPFLabelSubTlv::DecodeFixed(EWireReader& r)
{
    uint32_t word = 0;
    r.U32(word);
    m_label = word >> 8;
}

void EOSPFLabelSubTlv::DumpFixed(std::string& out) const { out += Format(" label %u", m_label); }

// A label goes out in the upper three octets with a zero after it, so 16001 becomes 00 3E 81 00.
// Any other SID takes all 32 bits. DecodeSid undoes this with the same IsLabel test, so both sides
// must get the same answer from it.
void EOSPFSIDSubTlvBase::EncodeSid(EWireWriter& w) const
{
    if (IsLabel()) {
        EOSPFCodec::U24(w, m_sid);
        w.U8(0);
    } else {
        w.U32(m_sid);
    }
}

void EOSPFSIDSubTlvBase::DecodeSid(EWireReader& r)
{
    uint32_t value = 0;
    r.U32(value);
    m_sid = IsLabel() ? value >> 8 : value;
}

void EOSPFPrefixSIDSubTlv::EncodeFixed(EWireWriter& w) const
{
    w.U8(m_flags);
    // Unlike the reserved octets of the TLVs above, this one is sent as held, so a decoded value
    // goes out again unchanged.
    w.U8(m_reserved);
    w.U8(m_mtId);
    // The octet means different things by kind: DumpFixed prints it as the algorithm here and as
    // the weight in the two adjacency sub-TLVs.
    w.U8(m_fourth);
    EncodeSid(w);
}

void EOSPFPrefixSIDSubTlv::DecodeFixed(EWireReader& r)
{
    r.U8(m_flags);
    r.U8(m_reserved);
    r.U8(m_mtId);
    r.U8(m_fourth);
    DecodeSid(r);
}

void EOSPFPrefixSIDSubTlv::DumpFixed(std::string& out) const
{
    out += Format(" prefix-sid flags 0x%02x mt %u algorithm %u sid %u", m_flags, m_mtId, m_fourth, m_sid);
}

void EOSPFSRAdjSIDSSubTlv::EncodeFixed(EWireWriter& w) const
{
    w.U8(m_flags);
    w.U8(m_reserved);
    w.U8(m_mtId);
    w.U8(m_fourth);
    EncodeSid(w);
}

void EOSPFSRAdjSIDSSubTlv::DecodeFixed(EWireReader& r)
{
    r.U8(m_flags);
    r.U8(m_reserved);
    r.U8(m_mtId);
    r.U8(m_fourth);
    DecodeSid(r);
}

void EOSPFSRAdjSIDSSubTlv::DumpFixed(std::string& out) const
{
    out += Format(" adj-sid flags 0x%02x mt %u weight %u sid %u", m_flags, m_mtId, m_fourth, m_sid);
}

void EOSPFSRLanAdjSIDSSubTlv::EncodeFixed(EWireWriter& w) const
{
    w.U8(m_flags);
    w.U8(m_reserved);
    w.U8(m_mtId);
    w.U8(m_fourth);
    // The neighbor comes before the SID, which therefore starts eight octets into the value
    // instead of four.
    w.U32(m_neighborId);
    EncodeSid(w);
}

void EOSPFSRLanAdjSIDSSubTlv::DecodeFixed(EWireReader& r)
{
    r.U8(m_flags);
    r.U8(m_reserved);
    r.U8(m_mtId);
    r.U8(m_fourth);
    r.U32(m_neighborId);
    DecodeSid(r);
}

void EOSPFSRLanAdjSIDSSubTlv::DumpFixed(std::string& out) const
{
    out += Format(" lan-adj-sid flags 0x%02x mt %u weight %u neighbor 0x%08x sid %u", m_flags, m_mtId, m_fourth,
                  m_neighborId, m_sid);
}

void EOSPFPrefixSrcRtrIdSubTlv::DumpFixed(std::string& out) const
{
    out += Format(" source router 0x%08x", m_routerId);
}
