#include "eRSVPConfigTunnelLeafRange.h"

#include "eRSVPConfigDestinationRange.h"
#include "eRSVPConfigRows.h"
#include "eRSVPConfigRanges.h"

const EmProto_eHal::ConfigFields<ERSVPConfigTunnelLeafRange>& ERSVPConfigTunnelLeafRange::Fields()
{
    using R = ERSVPConfigTunnelLeafRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ERSVPConfigTunnelLeafRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 3,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        // The owning list's to set.
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_leafFlag>("leafFlag").Archived(2).Edit(kEditLeafFlag),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_leafAddresses>("leafAddresses").Archived(1).Edit(kEditLeafAddresses),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ERSVPConfigTunnelLeafRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ERSVPConfigDestinationRange*>(parent);
}

void ERSVPConfigTunnelLeafRange::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent != nullptr) m_parent->GetComponentId(path);
    path.Append(kListKind);
    path.Append(m_localId);
}

bool ERSVPConfigTunnelLeafRange::GetLeafAddress(uint32_t index, EmProto_EIPAddress& out) const
{
    if (index >= ERSVPConfigRanges::UsableCount(m_leafAddresses)) return false;
    out = ERSVPConfigRanges::AddressAt(m_leafAddresses, index);
    return true;
}
