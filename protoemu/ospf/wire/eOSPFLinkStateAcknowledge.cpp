// The Link State Acknowledgment packet (RFC 2328 A.3.6): the headers of the
// LSAs it acknowledges.
#include "eOSPFMessage.h"

unsigned EOSPFLinkStateAcknowledge::EncodeVariableBody(EmProto_EBlob& blob, unsigned offset)
{
    auto w = EOSPFCodec::WriterAt(blob, offset, GetVariableBodyLength());
    for (const EOSPFLSAHeader& h : headers) h.Write(w);
    return GetVariableBodyLength();
}

unsigned EOSPFLinkStateAcknowledge::DecodeVariableBody(const EmProto_EBlob& blob, unsigned offset)
{
    unsigned budget = GetVariableLengthFromHeader();
    headers.reserve(budget / EOSPFLSAHeader::kLength);
    auto r = EOSPFCodec::ReaderAt(blob, offset, m_bodyEnd);
    unsigned read = 0;
    for (; budget >= EOSPFLSAHeader::kLength; budget -= EOSPFLSAHeader::kLength, read += EOSPFLSAHeader::kLength) {
        EOSPFLSAHeader h;
        if (!h.Read(r)) break;
        headers.push_back(h);
    }
    return read;
}

void EOSPFLinkStateAcknowledge::DumpBody(std::string& out) const
{
    out += " ack";
    for (const auto& h : headers) out += " [" + h.ToString() + "]";
}
