#include "eVPNConfigL2VplsMacRange.h"

#include "eArchive.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNConfigTree.h"

namespace EVPN {

const EmProto_eHal::ConfigFields<ConfigL2VplsMacRange>& ConfigL2VplsMacRange::Fields()
{
    using R = ConfigL2VplsMacRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EVPN::ConfigL2VplsMacRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 3,
        .resetBeforeRead = true,
    };
    // The archived count is kept as it is, 0 included: only edits clamp.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_reservedFlag>("reservedFlag").Archived(2),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_macAddress>("macAddress").Archived(1).Edit(kFieldMacAddress),
        F::Member<&R::m_count>("count").Archived(1).Edit(kFieldCount).Clamp(kCountRule),
        F::Member<&R::m_macFlag>("macFlag").Archived(1).Edit(kFieldMacFlag),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigL2VplsMacRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    Tree::StoreParent(m_parent, parent);
}

void ConfigL2VplsMacRange::GetIDPath(std::vector<uint32_t>& path) const
{
    Tree::BuildIDPath(m_parent, kListId, m_localId, path);
}

}  // namespace EVPN
