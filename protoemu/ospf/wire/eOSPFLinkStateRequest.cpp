// The Link State Request packet (RFC 2328 A.3.4): the (type, link-state ID,
// advertising router) of each LSA the sender asks for.
#include <cstdio>

#include "eOSPFMessage.h"

unsigned EOSPFLinkStateRequest::EncodeVariableBody(EmProto_EBlob& blob, unsigned offset)
{
    auto w = EOSPFCodec::WriterAt(blob, offset, GetVariableBodyLength());
    for (const EOSPFLSRequestEntry& e : requests) {
        w.U32(e.lsType);
        EOSPFCodec::Id(w, e.linkStateId);
        EOSPFCodec::Id(w, e.advertisingRouter);
    }
    return GetVariableBodyLength();
}

unsigned EOSPFLinkStateRequest::DecodeVariableBody(const EmProto_EBlob& blob, unsigned offset)
{
    unsigned budget = GetVariableLengthFromHeader();
    auto r = EOSPFCodec::ReaderAt(blob, offset, m_bodyEnd);
    unsigned read = 0;
    for (; budget >= EOSPFLSRequestEntry::kLength;
         budget -= EOSPFLSRequestEntry::kLength, read += EOSPFLSRequestEntry::kLength) {
        if (!r.Has(EOSPFLSRequestEntry::kLength)) break;
        EOSPFLSRequestEntry e;
        r.U32(e.lsType);
        EOSPFCodec::Id(r, e.linkStateId);
        EOSPFCodec::Id(r, e.advertisingRouter);
        requests.push_back(e);
    }
    return read;
}

void EOSPFLinkStateRequest::DumpBody(std::string& out) const
{
    out += " lsr";
    for (const auto& e : requests) {
        EOSPFLSAHeader h;
        h.SetFromRequestEntry(e);
        char text[96];
        std::snprintf(text, sizeof text, " [type %u id %s adv %s]", e.lsType,
                      EmProto_EIPAddress(&e.linkStateId, EmProto_EIPAddress::kFamilyIPv4).ToString().c_str(),
                      EmProto_EIPAddress(&e.advertisingRouter, EmProto_EIPAddress::kFamilyIPv4).ToString().c_str());
        out += text;
    }
}
