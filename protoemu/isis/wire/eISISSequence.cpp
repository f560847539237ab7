#include "eISISSequence.h"

#include <typeinfo>

#include "eISISClvSupport.h"

using namespace EISISCodec;

namespace {

const EIsisLspId& MinimalLspId()
{
    static const EIsisLspId id;
    return id;
}

const EIsisLspId& MaximalLspId()
{
    static const EIsisLspId id(EIsisRouterId(0xFFFFFFFF, 0xFFFF), 0xFF, 0xFF);
    return id;
}

}  // namespace

void EISISBaseCompleteSequence::Reset()
{
    EISISMessage::Reset();
    m_sourceId = EIsisPseudonodeId();
    m_start = MinimalLspId();
    m_end = MaximalLspId();
}

void EISISBaseCompleteSequence::CopyHeader(const EISISMessage& other)
{
    EISISMessage::CopyHeader(other);
    const auto& o = dynamic_cast<const EISISBaseCompleteSequence&>(other);
    m_sourceId = o.m_sourceId;
    m_start = o.m_start;
    m_end = o.m_end;
}

bool EISISBaseCompleteSequence::IsStartMinimal() const { return m_start == MinimalLspId(); }

bool EISISBaseCompleteSequence::IsEndMaximal() const { return m_end == MaximalLspId(); }

uint32_t EISISBaseCompleteSequence::EncodeBody(EmProto_EBlob& blob, uint32_t position)
{
    Put16IfFits(blob, position, static_cast<uint16_t>(GetPduLength()));
    uint32_t p = position + 2;
    p += m_sourceId.Encode(blob, p);
    p += m_start.Encode(blob, p);
    p += m_end.Encode(blob, p);
    return p - position;
}

uint32_t EISISBaseCompleteSequence::DecodeBody(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    if (static_cast<uint64_t>(position) + 25 > blob.GetSize()) return 0;
    m_pduLength = EmProto_Wire::Load16(blob.GetData() + position);
    m_sourceId.Decode(blob, position + 2);
    m_start.Decode(blob, position + 9);
    m_end.Decode(blob, position + 17);
    if (node != nullptr) Dump(node, "PDU Length: " + std::to_string(m_pduLength), position, 2);
    if (node != nullptr) Dump(node, "Source Router ID: " + m_sourceId.ToHexString(), position + 2, 7);
    if (node != nullptr) Dump(node, "LSP ID Lower Bound: " + m_start.ToHexString(), position + 9, 8);
    if (node != nullptr) Dump(node, "LSP ID Upper Bound: " + m_end.ToHexString(), position + 17, 8);
    return 25;
}

void EISISBasePartialSequence::Reset()
{
    EISISMessage::Reset();
    m_sourceCircuit = 0;
    m_sourceId = EIsisRouterId();
}

void EISISBasePartialSequence::CopyHeader(const EISISMessage& other)
{
    EISISMessage::CopyHeader(other);
    const auto& o = dynamic_cast<const EISISBasePartialSequence&>(other);
    m_sourceCircuit = o.m_sourceCircuit;
    m_sourceId = o.m_sourceId;
}

uint32_t EISISBasePartialSequence::EncodeBody(EmProto_EBlob& blob, uint32_t position)
{
    Put16IfFits(blob, position, static_cast<uint16_t>(GetPduLength()));
    const uint32_t id = m_sourceId.Encode(blob, position + 2);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 2 + id, m_sourceCircuit);
    return 3 + id;
}

uint32_t EISISBasePartialSequence::DecodeBody(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    if (static_cast<uint64_t>(position) + 9 > blob.GetSize()) return 0;
    m_pduLength = EmProto_Wire::Load16(blob.GetData() + position);
    m_sourceId.Decode(blob, position + 2);
    m_sourceCircuit = blob.GetData()[position + 8];
    if (node != nullptr) Dump(node, "PDU Length: " + std::to_string(m_pduLength), position, 2);
    if (node != nullptr) Dump(node, "Source Router ID: " + m_sourceId.ToHexString(), position + 2, 6);
    if (node != nullptr) Dump(node, "Pseudonode Id: " + std::to_string(m_sourceCircuit), position + 8, 1);
    return 9;
}

int EISISBasePartialSequence::GetMaxLspEntries(int idLength, int pduSize)
{
    const int e = idLength + 10;
    const int p = 255 / e;
    const int r = pduSize - 255 - 17;
    const int c = r / (p * e + 2);
    const int tail = (r - c * (p * e + 2) - 2) / e;
    return p * c + (tail > 0 ? tail : 0);
}
