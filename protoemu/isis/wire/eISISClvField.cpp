#include "eISISClv.h"
#include "eISISClvCodePoints.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eISISClvRouterCap.h"
#include "eISISClvSRv6.h"
#include "eISISClvSid.h"
#include "eISISClvTE.h"
#include "eISISClvSupport.h"
#include "eISISLayer2Clv.h"

using namespace EISISCodec;

// --- base -------------------------------------------------------------------

uint32_t EGenericTlvField::EncodeHeader(EmProto_EBlob& blob, uint32_t position) const
{
    if (unsigned char* p = Span(blob, position, 2)) {
        p[0] = static_cast<unsigned char>(GetType());
        p[1] = static_cast<unsigned char>(GetLength());
        return 2;
    }
    Put8IfFits(blob, position, static_cast<uint8_t>(GetType()));
    Put8IfFits(blob, static_cast<uint64_t>(position) + 1, static_cast<uint8_t>(GetLength()));
    return 2;
}

uint32_t EGenericTlvField::PeekHeader(const EmProto_EBlob& blob, uint32_t position, uint32_t& type,
                                      uint32_t& totalLength)
{
    const uint64_t size = blob.GetSize();
    type = position < size ? blob.GetData()[position] : 0;
    totalLength = static_cast<uint64_t>(position) + 1 < size ? blob.GetData()[position + 1] + 2u : 2u;
    return 1;
}

void EISISClvField::Split(uint32_t, std::unique_ptr<EISISClvField>& first, std::unique_ptr<EISISClvField>& rest) const
{
    first.reset();
    rest.reset();
}

std::unique_ptr<EISISClvField> EISISClvField::Create(uint32_t type, const EISISClvField* source)
{
    const EISISClvRows::ClvTable& clvs = EISISClvRows::Clvs();
    // The row of each one-byte code found once: a decode asks for every
    // CLV it reads.
    static const std::array<const EISISClvRows::ClvRow*, 256> rows = [&clvs] {
        std::array<const EISISClvRows::ClvRow*, 256> found{};
        for (uint32_t code = 0; code < found.size(); ++code) found[code] = clvs.Find(code);
        return found;
    }();
    if (const EISISClvRows::ClvRow* row = type < rows.size() ? rows[type] : clvs.Find(type)) {
        return row->ops.make(type, source);
    }
    // The SRv6 locator CLV's type is the configured code point, for the
    // codes no fixed row serves.
    if (type != 0 && type == EISISSubClvCodePoints::Current().srv6LocatorType) {
        return clvs.RowOfSetting("srv6LocatorType")->ops.make(type, source);
    }
    // A code without a row is carried as an unknown CLV (raw bytes,
    // encoded again unchanged).
    return clvs.Unknown().ops.make(type, source);
}

// --- instance identifier (RFC 8202) -------------------------------------------

uint32_t EISISClvInstanceIdentifier::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    uint64_t p = static_cast<uint64_t>(position) + 2;
    Put16IfFits(blob, p, m_iid);
    p += 2;
    for (uint16_t itid : m_itids) {
        Put16IfFits(blob, p, itid);
        p += 2;
    }
    return 4 + 2 * static_cast<uint32_t>(m_itids.size());
}

uint32_t EISISClvInstanceIdentifier::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    m_itids.clear();
    if (v.Size() == 0) return 2;
    // The IID and each ITID are two bytes: an odd value is read short.
    if (v.Size() % 2 != 0) return 0;
    v.U16(m_iid);
    uint16_t itid = 0;
    while (v.U16(itid)) m_itids.push_back(itid);
    return 2 + static_cast<uint32_t>(v.Size());
}

// --- padding --------------------------------------------------------------------

uint32_t EISISClvPadding::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    // A whole CLV of at most 255 octets of zeros in place, its code and
    // length asked without a virtual call.
    if (paddingLength <= 255) {
        if (unsigned char* p = Span(blob, position, 2 + paddingLength)) {
            p[0] = static_cast<unsigned char>(EISISClvPadding::GetType());
            p[1] = static_cast<unsigned char>(paddingLength);
            std::memset(p + 2, 0, paddingLength);
            return 2 + paddingLength;
        }
    }
    EncodeHeader(blob, position);
    const uint64_t start = static_cast<uint64_t>(position) + 2;
    const uint64_t end = std::min<uint64_t>(start + paddingLength, blob.GetCapacity());
    if (end > start) {
        std::fill(blob.GetData() + start, blob.GetData() + end, 0);
        if (end > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(end));
    }
    return 2 + paddingLength;
}

uint32_t EISISClvPadding::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    paddingLength = static_cast<uint32_t>(v.Size());
    return paddingLength + 2;
}

// --- authentication and inter-domain information ------------------------------

uint32_t EISISClvTypedValue::GetLength() const
{
    return std::min<uint32_t>(value.GetSize() & 0xFF, GetMaxLength() - 1) + 1;
}

uint32_t EISISClvTypedValue::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 2, valueType);
    const unsigned n = GetLength() - 1;
    PutIfFits(blob, static_cast<uint64_t>(position) + 3, value.GetData(), n);
    return 3 + n;
}

uint32_t EISISClvTypedValue::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    value.SetSize(0);
    // An empty value has no type byte: nothing to keep.
    if (!v.U8(valueType)) return 0;
    if (v.Left() > 0) value.Assign(v.Here(), static_cast<unsigned>(v.Left()));
    return 2 + static_cast<uint32_t>(v.Size());
}

// --- LSP buffer size --------------------------------------------------------------

uint32_t EISISLSPBufferSize::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Put16IfFits(blob, static_cast<uint64_t>(position) + 2, bufferSize);
    return 4;
}

uint32_t EISISLSPBufferSize::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v) || v.Size() != 2) return 0;
    v.U16(bufferSize);
    return 4;
}

// --- dynamic host name (RFC 5301) ---------------------------------------------------

uint32_t EISISClvDynamicHostName::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    PutIfFits(blob, static_cast<uint64_t>(position) + 2, m_name.GetData(), m_name.GetSize());
    return 2 + m_name.GetSize();
}

uint32_t EISISClvDynamicHostName::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    m_name.SetSize(0);
    if (v.Size() > 0) m_name.Assign(v.Data(), static_cast<unsigned>(v.Size()));
    return 2 + static_cast<uint32_t>(v.Size());
}

// --- restart (RFC 5306) -------------------------------------------------------------

uint32_t EISISClvRestart::GetLength() const
{
    if (!IsRestartAck() && !m_timeReceived) return 1;
    return m_neighborPresent ? 9 : 3;
}

uint32_t EISISClvRestart::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    const uint64_t p = static_cast<uint64_t>(position) + 2;
    Put8IfFits(blob, p, m_flags);
    const uint32_t length = GetLength();
    if (length == 1) return 3;
    Put16IfFits(blob, p + 1, m_remainingTime);
    if (length == 3) return 5;
    return 5 + m_neighbor.Encode(blob, static_cast<unsigned>(p + 3));
}

uint32_t EISISClvRestart::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    const std::size_t length = v.Size();
    // RFC 5306 values are 1, 3 or 9 bytes; any other is not this CLV.
    if (length != 1 && length != 3 && length != 9) return 0;
    v.U8(m_flags);
    m_neighborPresent = false;
    m_timeReceived = length >= 3;
    if (length >= 3) v.U16(m_remainingTime);
    if (length == 9) {
        unsigned char id[6] = {};
        v.Bytes(id, 6);
        m_neighbor.FromBytes(id);
        m_neighborPresent = true;
    }
    return 2 + static_cast<uint32_t>(length);
}

// --- point-to-point three-way adjacency (RFC 5303) -----------------------------------

uint32_t EISISClvP2PThreeWayAdj::GetLength() const
{
    if (m_stateOnly && !m_neighborPresent) return 1;
    return m_neighborPresent ? 15 : 5;
}

uint32_t EISISClvP2PThreeWayAdj::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    const uint64_t p = static_cast<uint64_t>(position) + 2;
    Put8IfFits(blob, p, m_state);
    const uint32_t length = GetLength();
    if (length == 1) return 3;
    Put32IfFits(blob, p + 1, m_localCircuitId);
    if (length == 5) return 7;
    const unsigned idBytes = m_neighborId.Encode(blob, static_cast<unsigned>(p + 5));
    Put32IfFits(blob, p + 5 + idBytes, m_neighborCircuitId);
    return 11 + idBytes;
}

uint32_t EISISClvP2PThreeWayAdj::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    const std::size_t length = v.Size();
    // RFC 5303: the state alone, with the extended local circuit id, or
    // with the neighbour's system and circuit ids too.
    if (length != 1 && length != 5 && length != 15) return 0;
    v.U8(m_state);
    if (node != nullptr) Dump(node, "Neighbor State: " + std::to_string(m_state), position + 2, 1);
    m_stateOnly = length == 1;
    m_neighborPresent = false;
    m_neighborId = EIsisRouterId();
    m_neighborCircuitId = 0;
    m_localCircuitPresent = length >= 5;
    if (length == 1) return 3;
    v.U32(m_localCircuitId);
    if (length == 5) return 7;
    unsigned char id[6] = {};
    v.Bytes(id, 6);
    m_neighborId.FromBytes(id);
    v.U32(m_neighborCircuitId);
    m_neighborPresent = true;
    if (node != nullptr) Dump(node,
         "Extended Local Circuit ID: " + std::to_string(m_localCircuitId) + "Neighbor System ID: " +
             m_neighborId.ToHexString() + "Neighbor Extended Local Circuit ID: " + std::to_string(m_neighborCircuitId),
         position + 3, 14);
    return 17;
}

void EISISClvP2PThreeWayAdj::ClearNeighbor()
{
    if (m_neighborPresent) {
        m_neighborId = EIsisRouterId();
        m_neighborCircuitId = 0;
        m_neighborPresent = false;
    }
    m_state = kDown;
}

// --- unknown and custom --------------------------------------------------------------

uint32_t EISISClvUnknown::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    Put8IfFits(blob, position, typeByte);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 1, static_cast<uint8_t>(GetLength()));
    PutIfFits(blob, static_cast<uint64_t>(position) + 2, value.GetData(), GetLength());
    return 2 + GetLength();
}

uint32_t EISISClvUnknown::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    typeByte = blob.GetData()[position];
    value.SetSize(0);
    if (v.Size() > 0) value.Assign(v.Data(), static_cast<unsigned>(v.Size()));
    return 2 + static_cast<uint32_t>(v.Size());
}

uint32_t EISISClvCustom::GetTotalLength() const { return 2 + (value.GetSize() & 0xFF); }

uint32_t EISISClvCustom::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    const unsigned n = value.GetSize() & 0xFF;
    Put8IfFits(blob, position, typeByte);
    Put8IfFits(blob, static_cast<uint64_t>(position) + 1, static_cast<uint8_t>(declaredLength));
    PutIfFits(blob, static_cast<uint64_t>(position) + 2, value.GetData(), n);
    return 2 + n;
}

uint32_t EISISClvCustom::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EmProto_Wire::EWireReader v;
    if (!ValueOf(blob, position, v)) return 0;
    typeByte = blob.GetData()[position];
    declaredLength = static_cast<uint16_t>(v.Size());
    value.SetSize(0);
    if (v.Size() > 0) value.Assign(v.Data(), static_cast<unsigned>(v.Size()));
    return 2 + static_cast<uint32_t>(v.Size());
}
