#include "eVPNConfigIPRange.h"

#include "eArchive.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNConfigTree.h"

namespace EVPN {

const EmProto_eHal::ConfigFields<ConfigL2IPRange>& ConfigL2IPRange::Fields()
{
    using R = ConfigL2IPRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EVPN::ConfigL2IPRange::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 3,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Member<&R::m_ipFlag>("ipFlag").Archived(2).Edit(kFieldIpFlag),
        F::Member<&R::m_ipAddress>("ipAddress").Archived(2).Edit(kFieldIpAddress),
        F::Member<&R::m_prefixLength>("prefixLength").Archived(2).Edit(kFieldPrefixLength),
        F::Member<&R::m_count>("count").Archived(2).Edit(kFieldCount),
        F::Member<&R::m_ipValue5>("ipValue5").Archived(2).Edit(kFieldIpValue5),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigL2IPRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    Tree::StoreParent(m_parent, parent);
}

void ConfigL2IPRange::GetIDPath(std::vector<uint32_t>& path) const
{
    Tree::BuildIDPath(m_parent, kListId, m_localId, path);
}

}  // namespace EVPN
