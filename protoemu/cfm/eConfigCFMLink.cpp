/*
 * Answers whether a link joins an interface, and describes in one table how the link's fields are
 * archived and edited.
 */
#include "eConfigCFMLink.h"

#include <algorithm>

#include "eArchive.h"

namespace CFM {

// The extra ids count only on a multi-interface link. With 7 only in m_extraInterfaceIds, id 7
// gives true for kMultiInterfaceLink and false for another type, even while the list still holds
// it.
bool ConfigCFMLink::JoinsInterface(uint32_t id) const
{
    if (id == m_secondInterfaceId || id == m_firstInterfaceId) return true;
    return GetLinkType() == kMultiInterfaceLink &&
           std::find(m_extraInterfaceIds.begin(), m_extraInterfaceIds.end(), id) != m_extraInterfaceIds.end();
}

const EmProto_eHal::ConfigFields<ConfigCFMLink>& ConfigCFMLink::Fields()
{
    using R = ConfigCFMLink;
    using F = EmProto_eHal::ConfigRows<R>;
    // A read starts from a new link's values.
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "CFM::ConfigCFMLink::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
        .line = __LINE__,
    };
    // The rows stand in archive order, so moving one changes the format. linkTypeWord carries the
    // type in the archive; the linkType view is for edits alone.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_linkValue>("linkValue").Archived(1).Edit(kFieldLinkValue),
        F::Member<&R::m_linkTypeWord>("linkTypeWord").Archived(1),
        F::Member<&R::m_firstInterfaceId>("firstInterfaceId").Archived(1).Edit(kFieldFirstInterfaceId),
        F::Member<&R::m_secondInterfaceId>("secondInterfaceId").Archived(1).Edit(kFieldSecondInterfaceId),
        F::Member<&R::m_extraInterfaceIds>("extraInterfaceIds").Archived(1).Edit(kFieldExtraInterfaceIds),
        F::View<&R::GetLinkTypeToken, &R::SetLinkTypeToken>("linkType").Edit(kFieldLinkType).Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

}  // namespace CFM
