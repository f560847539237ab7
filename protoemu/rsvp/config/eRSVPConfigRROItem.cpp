#include "eRSVPConfigRROItem.h"

bool ERSVPConfigRROItem::operator==(const ERSVPConfigRROItem& other) const
{
    return m_entryType == other.m_entryType && m_address == other.m_address && m_label == other.m_label &&
           m_labelCType == other.m_labelCType && m_localProtectionAvailable == other.m_localProtectionAvailable &&
           m_localProtectionInUse == other.m_localProtectionInUse && m_globalLabel == other.m_globalLabel &&
           m_bandwidthProtection == other.m_bandwidthProtection && m_nodeProtection == other.m_nodeProtection;
}

uint8_t ERSVPConfigRROItem::GetSubObjectFlags() const
{
    if (m_entryType == kEntryLabel) return m_globalLabel ? kFlagGlobalLabel : 0;
    uint8_t flags = 0;
    if (m_localProtectionAvailable) flags |= kFlagLocalProtectionAvailable;
    if (m_localProtectionInUse) flags |= kFlagLocalProtectionInUse;
    if (m_bandwidthProtection) flags |= kFlagBandwidthProtection;
    if (m_nodeProtection) flags |= kFlagNodeProtection;
    return flags;
}

const EmProto_eHal::ConfigFields<ERSVPConfigRROItem>& ERSVPConfigRROItem::Fields()
{
    using R = ERSVPConfigRROItem;
    using F = EmProto_eHal::ConfigRows<R>;
    // The older word carried no protection flags; it is read as version 2,
    // which only the rows every word has carry.
    static constexpr EmProto_eHal::ConfigLegacyWord kOlder[] = {{kVersionWithoutProtection, 2}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ERSVPConfigRROItem::SerializeIn",
        .version = kVersion,
        .legacy = kOlder,
    };
    constexpr auto address = [](const R& r) { return r.m_entryType == kEntryAddress; };
    constexpr auto label = [](const R& r) { return r.m_entryType == kEntryLabel; };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_bandwidthProtection>("bandwidthProtection").Archived(1, 1),
        F::Member<&R::m_nodeProtection>("nodeProtection").Archived(1, 1),
        F::Member<&R::m_entryType>("entryType").Archived(1),
        F::Member<&R::m_address>("address").Archived(1).When(address),
        F::Member<&R::m_localProtectionAvailable>("localProtectionAvailable").Archived(1).When(address),
        F::Member<&R::m_localProtectionInUse>("localProtectionInUse").Archived(1).When(address),
        F::Member<&R::m_label>("label").Archived(1).When(label),
        F::Member<&R::m_labelCType>("labelCType").Archived(1).When(label),
        F::Member<&R::m_globalLabel>("globalLabel").Archived(1).When(label),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
