#include "eIsisLspId.h"

#include "eArchive.h"
#include "eWireBytes.h"

namespace {

constexpr const char* kSource = "eIsisLspId";

bool Covers(const EmProto_EBlob& blob, unsigned position, unsigned n)
{
    return static_cast<uint64_t>(position) + n <= blob.GetSize();
}

bool Room(const EmProto_EBlob& blob, unsigned position, unsigned n)
{
    return static_cast<uint64_t>(position) + n <= blob.GetCapacity();
}

template <class T>
std::string Hex(const T& id)
{
    EmProto_EBlob blob;
    blob.SetCapacity(T::GetSize(), false);
    id.Encode(blob, 0);
    return blob.ToHexString(true);
}

void CheckVersion(EmProto_EArchive& ar, const char* function)
{
    if (ar.GetSigned() != 1) {
        EmProto_SerializeError(kSource, __LINE__, function);
    }
}

}  // namespace

// --- system identifier -------------------------------------------------------

unsigned EIsisRouterId::Encode(EmProto_EBlob& blob, unsigned position) const
{
    if (!Room(blob, position, 6)) return 0;
    unsigned char b[6];
    ToBytes(b);
    EmProto_Wire::PutBytes(blob, position, b, 6);
    return 6;
}

unsigned EIsisRouterId::Decode(const EmProto_EBlob& blob, unsigned position)
{
    if (!Covers(blob, position, 6)) return 0;
    FromBytes(blob.GetData() + position);
    return 6;
}

std::string EIsisRouterId::ToHexString() const { return Hex(*this); }

void EIsisRouterId::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(1);
    ar.PutUnsigned(m_high);
    ar.PutUnsigned(m_low);
}

void EIsisRouterId::SerializeIn(EmProto_EArchive& ar)
{
    *this = EIsisRouterId();
    CheckVersion(ar, "EIsisRouterId::SerializeIn");
    const uint32_t high = ar.GetUnsigned();
    const uint16_t low = static_cast<uint16_t>(ar.GetUnsigned());
    m_high = high;
    m_low = low;
}

EmProto_EBlob EIsisRouterId::ToBlob() const
{
    unsigned char b[6];
    ToBytes(b);
    return EmProto_EBlob(b, 6);
}

bool EIsisRouterId::FromBlob(const EmProto_EBlob& blob)
{
    if (blob.GetSize() >= 6) {
        FromBytes(blob.GetData());
        return true;
    }
    EmProto_EBlob six(blob);
    six.SetSize(6);
    if (six.GetSize() != 6) return false;
    FromBytes(six.GetData());
    return true;
}

EmProto_EMACAddress EIsisRouterId::ToMACAddress() const
{
    EmProto_EMACAddress mac;
    mac = ToBlob();
    return mac;
}

void EIsisRouterId::Add(const EIsisRouterId& other)
{
    const uint32_t low = static_cast<uint32_t>(m_low) + other.m_low;
    m_low = static_cast<uint16_t>(low);
    m_high = m_high + other.m_high + (low > 0xFFFF ? 1 : 0);
}

void EIsisRouterId::Multiply(uint32_t count)
{
    const uint64_t v = (ToNumber() * count) & 0xFFFFFFFFFFFFull;
    m_high = static_cast<uint32_t>(v >> 16);
    m_low = static_cast<uint16_t>(v);
}

void EIsisRouterId::Decrement()
{
    if (m_low == 0) --m_high;
    --m_low;
}

EIsisRouterId EIsisRouterId::Zero()
{
    static const EIsisRouterId zero;
    return zero;
}

// --- pseudonode identifier ---------------------------------------------------

unsigned EIsisPseudonodeId::Encode(EmProto_EBlob& blob, unsigned position) const
{
    if (!Room(blob, position, 7)) return 0;
    m_system.Encode(blob, position);
    EmProto_Wire::Put8(blob, position + 6, m_circuit);
    return 7;
}

unsigned EIsisPseudonodeId::Decode(const EmProto_EBlob& blob, unsigned position)
{
    if (!Covers(blob, position, 7)) return 0;
    m_system.Decode(blob, position);
    m_circuit = blob.GetData()[position + 6];
    return 7;
}

std::string EIsisPseudonodeId::ToHexString() const { return Hex(*this); }

void EIsisPseudonodeId::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(1);
    m_system.SerializeOut(ar);
    ar.PutUnsigned(m_circuit);
}

void EIsisPseudonodeId::SerializeIn(EmProto_EArchive& ar)
{
    *this = EIsisPseudonodeId();
    CheckVersion(ar, "EIsisPseudonodeId::SerializeIn");
    EIsisRouterId system;
    system.SerializeIn(ar);
    const uint8_t circuit = static_cast<uint8_t>(ar.GetUnsigned());
    m_system = system;
    m_circuit = circuit;
}

void EIsisPseudonodeId::Decrement()
{
    if (m_circuit == 0) m_system.Decrement();
    --m_circuit;
}

// --- LSP identifier ----------------------------------------------------------

unsigned EIsisLspId::Encode(EmProto_EBlob& blob, unsigned position) const
{
    if (!Room(blob, position, 8)) return 0;
    m_node.Encode(blob, position);
    EmProto_Wire::Put8(blob, position + 7, m_fragment);
    return 8;
}

unsigned EIsisLspId::Decode(const EmProto_EBlob& blob, unsigned position)
{
    if (!Covers(blob, position, 8)) return 0;
    m_node.Decode(blob, position);
    m_fragment = blob.GetData()[position + 7];
    return 8;
}

std::string EIsisLspId::ToHexString() const { return Hex(*this); }

void EIsisLspId::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(1);
    m_node.SerializeOut(ar);
    ar.PutUnsigned(m_fragment);
}

void EIsisLspId::SerializeIn(EmProto_EArchive& ar)
{
    *this = EIsisLspId();
    CheckVersion(ar, "EIsisLspId::SerializeIn");
    EIsisPseudonodeId node;
    node.SerializeIn(ar);
    const uint8_t fragment = static_cast<uint8_t>(ar.GetUnsigned());
    m_node = node;
    m_fragment = fragment;
}

void EIsisLspId::Decrement()
{
    if (m_fragment == 0) m_node.Decrement();
    --m_fragment;
}

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EIsisRouterId& id)
{
    id.SerializeOut(ar);
    return ar;
}
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EIsisRouterId& id)
{
    id.SerializeIn(ar);
    return ar;
}
EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EIsisPseudonodeId& id)
{
    id.SerializeOut(ar);
    return ar;
}
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EIsisPseudonodeId& id)
{
    id.SerializeIn(ar);
    return ar;
}
EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EIsisLspId& id)
{
    id.SerializeOut(ar);
    return ar;
}
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EIsisLspId& id)
{
    id.SerializeIn(ar);
    return ar;
}
