// The Database Description packet (RFC 2328 A.3.3): its fixed fields and
// the LSA headers that describe the sender's database.
#include <cstdio>

#include "eOSPFMessage.h"

// A new Database Description that keeps the signalling block.
void EOSPFDatabaseDescription::Reset()
{
    EOspfLls kept = std::move(lls);
    *this = EOSPFDatabaseDescription();
    lls = std::move(kept);
}

bool EOSPFDatabaseDescription::IsSamePacket(const EOSPFDatabaseDescription& other) const
{
    return m_sequence == other.m_sequence && m_options == other.m_options && m_flags == other.m_flags;
}

void EOSPFDatabaseDescription::CopyExchangeState(const EOSPFDatabaseDescription& other)
{
    Reset();
    m_options = other.m_options;
    m_flags = other.m_flags;
    m_sequence = other.m_sequence;
}

bool EOSPFDatabaseDescription::IsInitialEmpty() const
{
    return (m_flags & (kFlagI | kFlagM | kFlagMS)) == (kFlagI | kFlagM | kFlagMS) && m_headers.empty();
}

bool EOSPFDatabaseDescription::AcknowledgesSequence(uint32_t n) const
{
    return (m_flags & (kFlagI | kFlagMS)) == 0 && m_sequence == n;
}

unsigned EOSPFDatabaseDescription::EncodeFixedBody(EmProto_EBlob& blob, unsigned offset)
{
    auto w = EOSPFCodec::WriterAt(blob, offset, kFixedLength);
    w.U16(m_mtu);
    w.U8(m_options);
    w.U8(m_flags);
    w.U32(m_sequence);
    return kFixedLength;
}

unsigned EOSPFDatabaseDescription::EncodeVariableBody(EmProto_EBlob& blob, unsigned offset)
{
    auto w = EOSPFCodec::WriterAt(blob, offset, GetVariableBodyLength());
    for (const EOSPFLSAHeader& h : m_headers) h.Write(w);
    return GetVariableBodyLength();
}

unsigned EOSPFDatabaseDescription::DecodeFixedBody(const EmProto_EBlob& blob, unsigned offset)
{
    auto r = EOSPFCodec::ReaderAt(blob, offset, m_bodyEnd);
    if (r.Left() < kFixedLength) return 0;
    r.U16(m_mtu);
    r.U8(m_options);
    r.U8(m_flags);
    r.U32(m_sequence);
    return kFixedLength;
}

unsigned EOSPFDatabaseDescription::DecodeVariableBody(const EmProto_EBlob& blob, unsigned offset)
{
    unsigned budget = GetVariableLengthFromHeader();
    auto r = EOSPFCodec::ReaderAt(blob, offset, m_bodyEnd);
    unsigned read = 0;
    for (; budget >= EOSPFLSAHeader::kLength; budget -= EOSPFLSAHeader::kLength, read += EOSPFLSAHeader::kLength) {
        EOSPFLSAHeader h;
        if (!h.Read(r)) break;
        m_headers.push_back(h);
    }
    return read;
}

void EOSPFDatabaseDescription::DumpBody(std::string& out) const
{
    char text[96];
    std::snprintf(text, sizeof text, " dd mtu %u options 0x%02x flags 0x%02x seq %u headers %zu", m_mtu, m_options,
                  m_flags, m_sequence, m_headers.size());
    out += text;
    for (const auto& h : m_headers) out += " [" + h.ToString() + "]";
    if (!lls.GetTlvs().empty()) out += " " + lls.ToString();
}
