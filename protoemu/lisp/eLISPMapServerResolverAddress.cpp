#include "eLISPMapServerResolverAddress.h"

#include "eArchive.h"
#include "eLISPRouter.h"

namespace LISP {

const EmProto_eHal::ConfigFields<ConfigLISPMAPServerResolverAddress>& ConfigLISPMAPServerResolverAddress::Fields()
{
    using R = ConfigLISPMAPServerResolverAddress;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass =
        LISPClassRow("LISP::ConfigLISPMAPServerResolverAddress::SerializeIn", kVersion);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_addressOptions>("addressOptions").Archived(2),
        // One block in the archive, listed and edited value by value.
        F::Member<&R::m_negativeReply>("negativeReply").Unlisted().Archived(2),
        F::View<&R::GetNegativeReplyPart, &R::SetNegativeReply, ELISPNegativeReply::kTtl>("negativeReplyTtl")
            .Edit(kFieldNegativeReplyTtl)
            .Clamp(kNegativeReplyTtlRule),
        F::View<&R::GetNegativeReplyPart, &R::SetNegativeReply, ELISPNegativeReply::kAct>("negativeReplyAct")
            .EditAs<uint8_t>()
            .Edit(kFieldNegativeReplyAct),
        F::View<&R::GetNegativeReplyPart, &R::SetNegativeReply, ELISPNegativeReply::kReserved>("negativeReplyReserved")
            .EditAs<uint16_t>()
            .Edit(kFieldNegativeReplyReserved)
            .Clamp(kNegativeReplyReservedRule),
        F::View<&R::GetNegativeReplyPart, &R::SetNegativeReply, ELISPNegativeReply::kRsvd>("negativeReplyRsvd")
            .EditAs<uint16_t>()
            .Edit(kFieldNegativeReplyRsvd)
            .Clamp(kNegativeReplyRsvdRule),
        F::View<&R::GetNegativeReplyPart, &R::SetNegativeReply, ELISPNegativeReply::kMapVersion>("mapVersionNumber")
            .EditAs<uint16_t>()
            .Edit(kFieldMapVersionNumber)
            .Clamp(kMapVersionRule),
        F::Member<&R::m_address>("address").Archived(1).Edit(kFieldAddress),
        F::Member<&R::m_msMrType>("msMrType").Setter<&R::SetType>().Archived(1).Edit(kFieldType),
        F::Member<&R::m_location>("location").Setter<&R::SetLocation>().Archived(1).Edit(kFieldLocation),
        F::Member<&R::m_family>("family").Setter<&R::SetFamily>().Archived(1).Edit(kFieldFamily),
        F::Member<&R::m_authAlgorithm>("authAlgorithm").Archived(1).Edit(kFieldAuthAlgorithm),
        // A secret: archived for the daemon, never listed.
        F::Member<&R::m_authKey>("authKey").Archived(1).Edit(kFieldAuthKey).Unlisted(),
        F::Member<&R::m_msMrRouterIndex>("msMrRouterIndex").Archived(1).Edit(kFieldRouterIndex),
        F::View<&R::HasAddressOption, &R::SetAddressOption, kOption1>("addressOption1").Edit(kFieldOption1),
        F::View<&R::HasAddressOption, &R::SetAddressOption, kOption2>("addressOption2").Edit(kFieldOption2),
    };
    // A reader starts from no options: a version-1 archive, which has none,
    // leaves them clear rather than at a new object's value.
    static constexpr auto kAfterRead = [](R& r, unsigned version) {
        if (version < 2) r.m_addressOptions = 0;
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, kAfterRead);
    return kFields;
}

void ConfigLISPMAPServerResolverAddress::SetType(uint8_t type)
{
    m_msMrType = type;
    RefreshType();
}

void ConfigLISPMAPServerResolverAddress::SetLocation(uint8_t location)
{
    m_msMrRouterIndex = 0;
    m_location = location;
    m_address = AddressOf("0.0.0.0");
    RefreshType();
}

void ConfigLISPMAPServerResolverAddress::RefreshType()
{
    if (m_location != kLocationInternal) {
        FollowRouterMode();
    } else {
        m_msMrType = kTypeBoth;
    }
}

uint8_t ConfigLISPMAPServerResolverAddress::FollowRouterMode()
{
    const ConfigLISPRouter* router = AncestorOf<ConfigLISPRouter>(*this);
    if (router == nullptr) return 0;
    const uint8_t mode = router->GetTunnelRouterMode();
    if (mode == ConfigLISPRouter::kModeITR) {
        m_msMrType = kTypeMapResolver;
    } else if (mode == ConfigLISPRouter::kModeETR) {
        m_msMrType = kTypeMapServer;
    }
    return mode;
}

void ConfigLISPMAPServerResolverAddress::SetFamily(uint8_t family) { TakeFamily(family, m_family, m_address); }

}  // namespace LISP
