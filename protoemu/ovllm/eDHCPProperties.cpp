#include "eDHCPProperties.h"

#include "eArchive.h"
#include "eConfigFields.h"
#include "eIgnoreInterfaceTableHooks.h"

EmProto_EDHCPProperties::EmProto_EDHCPProperties(const EmProto_EDHCPProperties& other)
{
    Fields().Assign(*this, other);
}

EmProto_EDHCPProperties& EmProto_EDHCPProperties::operator=(const EmProto_EDHCPProperties& other)
{
    if (this != &other) Assign(other);
    return *this;
}

EmProto_EInterfaceTableHooks& EmProto_EDHCPProperties::GetHooks() const
{
    return EmProto_HooksOf(m_owner);
}

void EmProto_EDHCPProperties::SetClientId(const std::string& id)
{
    GetHooks().OnDHCPClientIdChanged(*this, id);
    m_clientId = id;
}

void EmProto_EDHCPProperties::SetServerId(const EmProto_EIPAddress& address)
{
    GetHooks().OnDHCPServerIdChanged(*this, address);
    m_serverId.Set(address.GetAddressBytes(), address.GetFamily());
}

void EmProto_EDHCPProperties::SetVendorId(const std::string& id)
{
    GetHooks().OnDHCPVendorIdChanged(*this, id);
    m_vendorId = id;
}

void EmProto_EDHCPProperties::SetRenewTimer(unsigned int value)
{
    GetHooks().OnDHCPRenewTimerChanged(*this, value);
    m_renewTimer = value;
}

void EmProto_EDHCPProperties::SetCustomTLVs(const EmProto_EDHCPTLVList& tlvs)
{
    GetHooks().OnDHCPCustomTLVsChanged(*this, tlvs);
    if (&tlvs != &m_customTlvs) m_customTlvs = tlvs;
}

bool EmProto_EDHCPProperties::operator!=(const EmProto_EDHCPProperties& other) const
{
    return m_clientId != other.m_clientId || m_serverId != other.m_serverId ||
           m_vendorId != other.m_vendorId || m_renewTimer != other.m_renewTimer ||
           m_customTlvs != other.m_customTlvs;
}

namespace {

// The custom TLVs of an edit are a list read as the archive reads it, and
// replace the ones held.
bool EditDhcpTlvs(EmProto_eHal::EditSelection<EmProto_EDHCPProperties> selection, EmProto_eHal::FieldIterator,
                  EmProto_eHal::FieldIterator, EmProto_EArchive& ar)
{
    EmProto_EDHCPTLVList tlvs;
    AppendDhcpTlvList(ar, tlvs, "EmProto_EDHCPProperties::ProcessEdit");
    for (auto* r : selection) r->SetCustomTLVs(tlvs);
    return true;
}

}  // namespace

const EmProto_eHal::ConfigFields<EmProto_EDHCPProperties>& EmProto_EDHCPProperties::Fields()
{
    using R = EmProto_EDHCPProperties;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EmProto_EDHCPProperties::SerializeIn",
                                                      .version = kVersion};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        // Version 2 put a word in front that nothing reads.
        F::Hook(
            "ignored", [](R&, EmProto_EArchive& ar) { ar.GetUnsigned(); },
            [](const R&, EmProto_EArchive& ar) { ar << 0u; })
            .Archived(2),
        F::Member<&R::m_clientId>("clientId").Setter<&R::SetClientId>().Archived(1).Edit(1),
        F::Member<&R::m_serverId>("serverId").Setter<&R::SetServerId>().Archived(1).Edit(2),
        F::Member<&R::m_vendorId>("vendorId").Setter<&R::SetVendorId>().Archived(1).Edit(4),
        F::Member<&R::m_renewTimer>("renewTimer").Setter<&R::SetRenewTimer>().Archived(1).Edit(3),
        F::Member<&R::m_customTlvs>("customTlvs")
            .Through([](const R& r, EmProto_EArchive& ar) { WriteDhcpTlvList(ar, r.m_customTlvs); },
                     // Appended to the ones held, as a read always has.
                     [](R& r, EmProto_EArchive& ar) {
                         AppendDhcpTlvList(ar, r.m_customTlvs, "EmProto_EDHCPProperties::SerializeIn");
                     })
            .Archived(1)
            .Edit(5)
            .OnEdit(&EditDhcpTlvs),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
