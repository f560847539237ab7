#include "eIsisLspId.h"

#include "eArchive.h"
#include "eConfigFields.h"
#include "eWireBytes.h"

namespace {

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

// Version 1: its parts; a read starts from a new identifier.
const EmProto_eHal::ConfigFields<EIsisRouterId>& EIsisRouterId::Fields()
{
    using F = EmProto_eHal::ConfigRows<EIsisRouterId>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EIsisRouterId::SerializeIn",
                                                      .resetBeforeRead = true};
    static constexpr EmProto_eHal::ConfigField<EIsisRouterId> kRows[] = {
        F::Member<&EIsisRouterId::m_high>("high").Archived(1),
        F::Member<&EIsisRouterId::m_low>("low").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<EIsisRouterId> kFields(kClass, kRows);
    return kFields;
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

// Version 1: its parts; a read starts from a new identifier.
const EmProto_eHal::ConfigFields<EIsisPseudonodeId>& EIsisPseudonodeId::Fields()
{
    using F = EmProto_eHal::ConfigRows<EIsisPseudonodeId>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EIsisPseudonodeId::SerializeIn",
                                                      .resetBeforeRead = true};
    static constexpr EmProto_eHal::ConfigField<EIsisPseudonodeId> kRows[] = {
        F::Member<&EIsisPseudonodeId::m_system>("system").Archived(1),
        F::Member<&EIsisPseudonodeId::m_circuit>("circuit").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<EIsisPseudonodeId> kFields(kClass, kRows);
    return kFields;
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

// Version 1: its parts; a read starts from a new identifier.
const EmProto_eHal::ConfigFields<EIsisLspId>& EIsisLspId::Fields()
{
    using F = EmProto_eHal::ConfigRows<EIsisLspId>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EIsisLspId::SerializeIn",
                                                      .resetBeforeRead = true};
    static constexpr EmProto_eHal::ConfigField<EIsisLspId> kRows[] = {
        F::Member<&EIsisLspId::m_node>("node").Archived(1),
        F::Member<&EIsisLspId::m_fragment>("fragment").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<EIsisLspId> kFields(kClass, kRows);
    return kFields;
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
