#include <cstdio>

#include "eOSPFMessage.h"

using EOSPFCodec::EWireReader;
using EOSPFCodec::EWireWriter;
using EOSPFCodec::ReadIPv4;

// A new Hello that keeps the signalling block.
void EOSPFHello::Reset()
{
    EOspfLls kept = std::move(lls);
    *this = EOSPFHello();
    lls = std::move(kept);
}

void EOSPFHello::SetNetworkMaskFromBlob(const EmProto_EBlob& bytes)
{
    m_networkMask.Reset(EmProto_EIPAddress::kFamilyIPv4);
    m_networkMask.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

int EOSPFHello::AddNeighbour(uint32_t routerId)
{
    m_neighbours.push_back(routerId);
    return static_cast<int>(m_neighbours.size()) - 1;
}

bool EOSPFHello::GetNeighbour(int index, uint32_t& routerId) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_neighbours.size()) return false;
    routerId = m_neighbours[static_cast<std::size_t>(index)];
    return true;
}

unsigned EOSPFHello::EncodeFixedBody(EmProto_EBlob& blob, unsigned offset)
{
    auto w = EOSPFCodec::WriterAt(blob, offset, kFixedLength);
    w.Bytes(m_networkMask.GetAddressBytes(), 4);
    w.U16(m_helloInterval);
    w.U8(m_options);
    w.U8(m_priority);
    w.U32(m_deadInterval);
    w.Bytes(m_designatedRouter.GetAddressBytes(), 4);
    w.Bytes(m_backupDesignatedRouter.GetAddressBytes(), 4);
    return kFixedLength;
}

unsigned EOSPFHello::EncodeVariableBody(EmProto_EBlob& blob, unsigned offset)
{
    auto w = EOSPFCodec::WriterAt(blob, offset, GetVariableBodyLength());
    for (uint32_t id : m_neighbours) EOSPFCodec::Id(w, id);
    return GetVariableBodyLength();
}

unsigned EOSPFHello::DecodeFixedBody(const EmProto_EBlob& blob, unsigned offset)
{
    auto r = EOSPFCodec::ReaderAt(blob, offset, m_bodyEnd);
    if (r.Left() < kFixedLength) return 0;
    m_networkMask = ReadIPv4(r);
    r.U16(m_helloInterval);
    r.U8(m_options);
    r.U8(m_priority);
    r.U32(m_deadInterval);
    m_designatedRouter = ReadIPv4(r);
    m_backupDesignatedRouter = ReadIPv4(r);
    return kFixedLength;
}

unsigned EOSPFHello::DecodeVariableBody(const EmProto_EBlob& blob, unsigned offset)
{
    unsigned budget = GetVariableLengthFromHeader();
    auto r = EOSPFCodec::ReaderAt(blob, offset, m_bodyEnd);
    if (r.Left() < budget) return 0;
    unsigned read = 0;
    // A budget that is not a multiple of 4 leaves its last bytes unread, and
    // the packet then decodes short of its length.
    for (; budget > 3; budget -= 4, read += 4) {
        uint32_t id = 0;
        EOSPFCodec::Id(r, id);
        m_neighbours.push_back(id);
    }
    return read;
}

void EOSPFHello::DumpBody(std::string& out) const
{
    char text[120];
    std::snprintf(text, sizeof text, " hello mask %s interval %u options 0x%02x priority %u dead %u",
                  m_networkMask.ToString().c_str(), m_helloInterval, m_options, m_priority, m_deadInterval);
    out += text;
    out += " dr " + m_designatedRouter.ToString() + " bdr " + m_backupDesignatedRouter.ToString() + " neighbours";
    for (uint32_t id : m_neighbours) out += " " + EmProto_EIPAddress(&id, EmProto_EIPAddress::kFamilyIPv4).ToString();
    if (!lls.GetTlvs().empty()) out += " " + lls.ToString();
}
