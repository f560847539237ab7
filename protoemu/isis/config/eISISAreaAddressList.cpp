#include "eISISAreaAddressList.h"

#include <algorithm>

#include "eArchive.h"

const EmProto_eHal::ConfigFields<EISISAreaAddressList>& EISISAreaAddressList::Fields()
{
    using R = EISISAreaAddressList;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigLegacyWord kSameForm[] = {{kVersionLegacy, kVersion}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISAreaAddressList::SerializeIn",
        .version = kVersion,
        .legacy = kSameForm,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_addresses>("addresses").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EISISAreaAddressList::Contains(const EmProto_EBlob& address) const
{
    return std::find(m_addresses.begin(), m_addresses.end(), address) != m_addresses.end();
}

