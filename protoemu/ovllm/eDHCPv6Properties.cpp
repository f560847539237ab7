#include "eDHCPv6Properties.h"

#include "eArchive.h"
#include "eConfigFields.h"
#include "eIgnoreInterfaceTableHooks.h"

EmProto_EDHCPv6Properties::EmProto_EDHCPv6Properties(const EmProto_EDHCPv6Properties& other)
{
    Fields().Assign(*this, other);
}

EmProto_EDHCPv6Properties& EmProto_EDHCPv6Properties::operator=(const EmProto_EDHCPv6Properties& other)
{
    if (this != &other) Assign(other);
    return *this;
}

EmProto_EInterfaceTableHooks& EmProto_EDHCPv6Properties::GetHooks() const
{
    return EmProto_HooksOf(m_owner);
}

void EmProto_EDHCPv6Properties::SetIaId(unsigned int value)
{
    GetHooks().OnDHCPv6IAIdChanged(*this, value);
    m_iaId = value;
}

void EmProto_EDHCPv6Properties::SetIaType(int value)
{
    GetHooks().OnDHCPv6IATypeChanged(*this, static_cast<unsigned int>(value));
    m_iaType = value;
}

void EmProto_EDHCPv6Properties::SetRenewTimer(unsigned int value)
{
    GetHooks().OnDHCPv6RenewTimerChanged(*this, value);
    m_renewTimer = value;
}

void EmProto_EDHCPv6Properties::SetCustomTLVs(const EmProto_EDHCPTLVList& tlvs)
{
    GetHooks().OnDHCPv6CustomTLVsChanged(*this, tlvs);
    if (&tlvs != &m_customTlvs) m_customTlvs = tlvs;
}

bool EmProto_EDHCPv6Properties::operator!=(const EmProto_EDHCPv6Properties& other) const
{
    return m_iaId != other.m_iaId || m_iaType != other.m_iaType || m_renewTimer != other.m_renewTimer ||
           m_customTlvs != other.m_customTlvs;
}

namespace {

// The custom TLVs of an edit are a list read as the archive reads it, and
// replace the ones held.
bool EditDhcpv6Tlvs(EmProto_eHal::EditSelection<EmProto_EDHCPv6Properties> selection, EmProto_eHal::FieldIterator,
                    EmProto_eHal::FieldIterator, EmProto_EArchive& ar)
{
    EmProto_EDHCPTLVList tlvs;
    AppendDhcpTlvList(ar, tlvs, "EmProto_EDHCPv6Properties::ProcessEdit");
    for (auto* r : selection) r->SetCustomTLVs(tlvs);
    return true;
}

}  // namespace

const EmProto_eHal::ConfigFields<EmProto_EDHCPv6Properties>& EmProto_EDHCPv6Properties::Fields()
{
    using R = EmProto_EDHCPv6Properties;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EmProto_EDHCPv6Properties::SerializeIn",
                                                      .version = kVersion};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        // A word in front that nothing reads.
        F::Hook(
            "ignored", [](R&, EmProto_EArchive& ar) { ar.GetUnsigned(); },
            [](const R&, EmProto_EArchive& ar) { ar << 0u; })
            .Archived(1),
        F::Member<&R::m_iaId>("iaId").Setter<&R::SetIaId>().Archived(1).Edit(1),
        F::Member<&R::m_iaType>("iaType").Setter<&R::SetIaType>().Archived(1).Edit(2),
        F::Member<&R::m_renewTimer>("renewTimer").Setter<&R::SetRenewTimer>().Archived(1).Edit(3),
        F::Member<&R::m_customTlvs>("customTlvs")
            .Through([](const R& r, EmProto_EArchive& ar) { WriteDhcpTlvList(ar, r.m_customTlvs); },
                     // Appended to the ones held, as a read always has.
                     [](R& r, EmProto_EArchive& ar) {
                         AppendDhcpTlvList(ar, r.m_customTlvs, "EmProto_EDHCPv6Properties::SerializeIn");
                     })
            .Archived(1)
            .Edit(4)
            .OnEdit(&EditDhcpv6Tlvs),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
