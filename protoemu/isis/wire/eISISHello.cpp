#include "eISISHello.h"

#include <typeinfo>

#include "eISISClvSupport.h"

using namespace EISISCodec;

void EISISBaseHello::Reset()
{
    EISISMessage::Reset();
    m_localCircuitId = 1;
    m_neighborLanId = EIsisPseudonodeId();
    m_circuitType = 0;
    m_sourceId = EIsisRouterId();
    m_holdingTime = 0;
    m_priority = 0;
    m_lanId = EIsisPseudonodeId();
}

void EISISBaseHello::CopyHeader(const EISISMessage& other)
{
    EISISMessage::CopyHeader(other);
    const auto& o = dynamic_cast<const EISISBaseHello&>(other);
    m_localCircuitId = o.m_localCircuitId;
    m_neighborLanId = o.m_neighborLanId;
    m_circuitType = o.m_circuitType;
    m_sourceId = o.m_sourceId;
    m_holdingTime = o.m_holdingTime;
    m_priority = o.m_priority;
    m_lanId = o.m_lanId;
}

uint32_t EISISBaseHello::EncodeBody(EmProto_EBlob& blob, uint32_t position)
{
    uint32_t p = position;
    Put8IfFits(blob, p++, m_circuitType);
    p += m_sourceId.Encode(blob, p);
    Put16IfFits(blob, p, m_holdingTime);
    Put16IfFits(blob, p + 2, static_cast<uint16_t>(GetPduLength()));
    p += 4;
    if (GetPduType() == EISISPduRows::CodeOf<EISISHelloPP>()) {
        Put8IfFits(blob, p++, m_localCircuitId);
    } else {
        Put8IfFits(blob, p++, m_priority);
        p += m_lanId.Encode(blob, p);
    }
    return p - position;
}

uint32_t EISISBaseHello::DecodeBody(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    const bool p2p = GetPduType() == EISISPduRows::CodeOf<EISISHelloPP>();
    const unsigned need = p2p ? 12 : 19;
    if (static_cast<uint64_t>(position) + need > blob.GetSize()) return 0;
    const unsigned char* b = blob.GetData() + position;
    m_circuitType = b[0];
    m_sourceId.Decode(blob, position + 1);
    m_holdingTime = EmProto_Wire::Load16(b + 7);
    m_pduLength = EmProto_Wire::Load16(b + 9);
    if (node != nullptr) Dump(node, "Circuit Type: " + std::to_string(m_circuitType), position, 1);
    if (node != nullptr) Dump(node, "Source ID: " + m_sourceId.ToHexString(), position + 1, 6);
    if (node != nullptr) Dump(node, "Hold Time: " + std::to_string(m_holdingTime), position + 7, 2);
    if (node != nullptr) Dump(node, "PDU Length: " + std::to_string(m_pduLength), position + 9, 2);
    if (p2p) {
        m_localCircuitId = b[11];
        m_neighborLanId = EIsisPseudonodeId(m_sourceId, 0);
        if (node != nullptr) Dump(node, "Local Circuit Id: " + std::to_string(m_localCircuitId), position + 11, 1);
    } else {
        m_priority = b[11];
        m_lanId.Decode(blob, position + 12);
        if (node != nullptr) Dump(node, "Priority: " + std::to_string(m_priority), position + 11, 1);
        if (node != nullptr) Dump(node, "LAN ID: " + m_lanId.ToHexString(), position + 12, 7);
    }
    return need;
}

void EISISMTU::Reset()
{
    EISISMessage::Reset();
    probeId = EIsisRouterId();
    probeSourceId = EIsisRouterId();
    ackSourceId = EIsisRouterId();
}

void EISISMTU::CopyHeader(const EISISMessage& other)
{
    EISISMessage::CopyHeader(other);
    const auto& o = dynamic_cast<const EISISMTU&>(other);
    probeId = o.probeId;
    probeSourceId = o.probeSourceId;
    ackSourceId = o.ackSourceId;
}

uint32_t EISISMTU::EncodeBody(EmProto_EBlob& blob, uint32_t position)
{
    Put16IfFits(blob, position, static_cast<uint16_t>(GetPduLength()));
    uint32_t p = position + 2;
    p += probeId.Encode(blob, p);
    p += probeSourceId.Encode(blob, p);
    p += ackSourceId.Encode(blob, p);
    return p - position;
}

uint32_t EISISMTU::DecodeBody(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    if (static_cast<uint64_t>(position) + 20 > blob.GetSize()) return 0;
    m_pduLength = EmProto_Wire::Load16(blob.GetData() + position);
    probeId.Decode(blob, position + 2);
    probeSourceId.Decode(blob, position + 8);
    ackSourceId.Decode(blob, position + 14);
    return 20;
}
