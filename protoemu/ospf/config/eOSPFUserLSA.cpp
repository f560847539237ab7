#include "eOSPFUserLSA.h"

#include <utility>

#include "eArchive.h"
#include "eOSPFConfigRows.h"
#include "eOSPFLSAOpaque.h"
#include "eOSPFRouter.h"
#include "eOSPFRouterId.h"
#include "eOSPFTeTlv.h"

namespace {

bool IsSummaryLike(uint32_t type)
{
    return type == kOSPFLSSummaryIP || type == kOSPFLSExternalAS || type == kOSPFLSNSSA;
}

}  // namespace

// --- EOSPFUserLSA -----------------------------------------------------------------

EOSPFUserLSA::EOSPFUserLSA(const EOSPFUserLSA& other)
    : EmProto_eHal::ConfigComponent2(other), m_lsa(m_factory.CreateCopy(other.GetLSA()))
{
    Fields().Assign(*this, other);
}

EOSPFUserLSA::EOSPFUserLSA(const LSA& lsa) : m_lsa(m_factory.CreateCopy(lsa)) {}

void EOSPFUserLSA::Swap(EOSPFUserLSA& other)
{
    m_lsa.swap(other.m_lsa);
    Fields().Swap(*this, other);
}

void EOSPFUserLSA::Clear()
{
    m_lsa.reset();
    Fields().Reset(*this);
}

EOSPFUserLSA::LSA& EOSPFUserLSA::GetLSA() const
{
    if (!m_lsa) m_lsa.reset(m_factory.Create());
    return *m_lsa;
}

void EOSPFUserLSA::SetLSA(const LSA& lsa)
{
    m_lsa.reset(m_factory.CreateCopy(lsa));
}

std::unique_ptr<EOSPFUserLSA::LSA> EOSPFUserLSA::CreateLSA(uint32_t lsType)
{
    std::unique_ptr<LSA> lsa(EOSPFLSABase::Create(lsType));
    if (auto* opaque = dynamic_cast<EOSPFLSAOpaqueLocal*>(lsa.get())) {
        // A TE Router Address TLV of 0.0.0.0 (RFC 3630 2.4.1) until the
        // application gives the body.
        EOSPFTeTlvRouter routerAddress;
        opaque->SetBodyFromTeTlv(routerAddress);
    }
    return lsa;
}

bool EOSPFUserLSA::SetLSType(uint32_t lsType)
{
    if (GetLSA().GetLSType() == lsType) return false;
    std::unique_ptr<LSA> fresh = CreateLSA(lsType);
    if (!fresh) return false;
    fresh->SetHeader(GetLSA().GetHeader());
    m_lsa = std::move(fresh);
    return true;
}

EmProto_EBlob EOSPFUserLSA::GetLinkStateId() const
{
    return EOSPFRouterId(GetLSA().GetHeader().linkStateId).ToBlob();
}

void EOSPFUserLSA::SetLinkStateId(const EmProto_EBlob& id)
{
    if (!m_lsa) return;
    EOSPFRouterId value;
    value.Decode(id, 0);
    m_lsa->GetHeader().linkStateId = value.GetWireWord();
}

EmProto_EBlob EOSPFUserLSA::GetAdvertisingRouterId() const
{
    return EOSPFRouterId(GetLSA().GetHeader().advertisingRouter).ToBlob();
}

void EOSPFUserLSA::SetAdvertisingRouterId(const EmProto_EBlob& id)
{
    if (!m_lsa) return;
    EOSPFRouterId value;
    value.Decode(id, 0);
    m_lsa->GetHeader().advertisingRouter = value.GetWireWord();
}

void EOSPFUserLSA::SetOption(uint8_t options)
{
    if (m_lsa) m_lsa->GetHeader().options = options;
}

void EOSPFUserLSA::SetSequenceNumber(uint32_t n)
{
    if (m_lsa) m_lsa->GetHeader().lsSequenceNumber = n;
}

bool EOSPFUserLSA::HasNetworkMask() const
{
    const uint32_t type = GetLSType();
    return type == kOSPFLSNetwork || IsSummaryLike(type);
}

bool EOSPFUserLSA::HasMetric() const
{
    return IsSummaryLike(GetLSType());
}

bool EOSPFUserLSA::IsOpaque() const
{
    const uint32_t type = GetLSType();
    return type == kOSPFLSOpaqueLocal || type == kOSPFLSOpaqueArea || type == kOSPFLSOpaqueDomain;
}

EmProto_EIPAddress EOSPFUserLSA::GetNetworkMask() const
{
    if (HasNetworkMask()) {
        const LSA& lsa = GetLSA();
        if (auto* network = dynamic_cast<const EOSPFLSANetwork*>(&lsa)) return network->networkMask;
        if (auto* summary = dynamic_cast<const EOSPFLSASummaryBody*>(&lsa)) return summary->GetNetworkMask();
        if (auto* external = dynamic_cast<const EOSPFLSAExternalAS*>(&lsa)) return external->GetNetworkMask();
    }
    const uint32_t none = 0;
    return EmProto_EIPAddress(&none, EmProto_EIPAddress::kFamilyIPv4);
}

bool EOSPFUserLSA::SetNetworkMask(const EmProto_EIPAddress& mask)
{
    if (!HasNetworkMask()) return false;
    LSA& lsa = GetLSA();
    if (auto* network = dynamic_cast<EOSPFLSANetwork*>(&lsa)) {
        network->networkMask = mask;
    } else if (auto* summary = dynamic_cast<EOSPFLSASummaryBody*>(&lsa)) {
        summary->SetNetworkMask(mask);
    } else if (auto* external = dynamic_cast<EOSPFLSAExternalAS*>(&lsa)) {
        external->SetNetworkMask(mask);
    } else {
        return false;
    }
    return true;
}

uint32_t EOSPFUserLSA::GetMetric() const
{
    if (!HasMetric()) return 0;
    const LSA& lsa = GetLSA();
    if (auto* summary = dynamic_cast<const EOSPFLSASummaryBody*>(&lsa)) return summary->GetMetric();
    if (auto* external = dynamic_cast<const EOSPFLSAExternalAS*>(&lsa)) return external->GetMetric();
    return 0;
}

bool EOSPFUserLSA::SetMetric(uint32_t metric)
{
    if (!HasMetric()) return false;
    LSA& lsa = GetLSA();
    if (auto* summary = dynamic_cast<EOSPFLSASummaryBody*>(&lsa)) {
        summary->SetMetric(metric);
    } else if (auto* external = dynamic_cast<EOSPFLSAExternalAS*>(&lsa)) {
        external->SetMetric(metric);
    } else {
        return false;
    }
    return true;
}

bool EOSPFUserLSA::SetNumberOfLSAs(uint32_t n)
{
    m_numberOfLSAs = n;
    return HasMetric();
}

bool EOSPFUserLSA::SetIncrementLinkStateIdBy(uint32_t n)
{
    m_increment = n;
    return HasMetric();
}

bool EOSPFUserLSA::SetTeTlv(EOSPFTeTlvField& tlv)
{
    auto* opaque = dynamic_cast<EOSPFLSAOpaqueLocal*>(&GetLSA());
    return opaque && opaque->SetBodyFromTeTlv(tlv);
}

bool EOSPFUserLSA::SetOpaqueBody(const EmProto_EBlob& body)
{
    auto* opaque = dynamic_cast<EOSPFLSAOpaqueLocal*>(&GetLSA());
    if (!opaque) return false;
    opaque->SetBody(body);
    return true;
}

bool EOSPFUserLSA::GetLinks(std::vector<EOSPFLSARouterInterfaceDescription>& links) const
{
    const auto* router = dynamic_cast<const EOSPFLSARouter*>(&GetLSA());
    if (!router) return false;
    links = router->links;
    return true;
}

bool EOSPFUserLSA::SetLinks(const std::vector<EOSPFLSARouterInterfaceDescription>& links)
{
    auto* router = dynamic_cast<EOSPFLSARouter*>(&GetLSA());
    if (!router) return false;
    router->links = links;
    return true;
}

bool EOSPFUserLSA::GetLinks(std::vector<uint32_t>& attachedRouters) const
{
    const auto* network = dynamic_cast<const EOSPFLSANetwork*>(&GetLSA());
    if (!network) return false;
    attachedRouters = network->attachedRouters;
    return true;
}

bool EOSPFUserLSA::SetLinks(const std::vector<uint32_t>& attachedRouters)
{
    auto* network = dynamic_cast<EOSPFLSANetwork*>(&GetLSA());
    if (!network) return false;
    network->attachedRouters = attachedRouters;
    return true;
}

uint32_t EOSPFUserLSA::GetRouterLinkId(unsigned index) const
{
    const auto* router = dynamic_cast<const EOSPFLSARouter*>(&GetLSA());
    if (!router || index >= router->links.size()) return 0;
    return EOSPFRouterId(router->links[index].linkId).GetHostOrder();
}

bool EOSPFUserLSA::RemoveRouterLink(uint32_t linkId)
{
    auto* router = dynamic_cast<EOSPFLSARouter*>(&GetLSA());
    return router && router->RemoveLinkById(linkId);
}

uint32_t EOSPFUserLSA::GetAttachedRouter(unsigned index) const
{
    const auto* network = dynamic_cast<const EOSPFLSANetwork*>(&GetLSA());
    if (!network || index >= network->attachedRouters.size()) return 0;
    return EOSPFRouterId(network->attachedRouters[index]).GetHostOrder();
}

bool EOSPFUserLSA::RemoveAttachedRouter(uint32_t routerId)
{
    auto* network = dynamic_cast<EOSPFLSANetwork*>(&GetLSA());
    return network && network->RemoveRouterById(routerId);
}

void EOSPFUserLSA::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    m_parent = dynamic_cast<const EOSPFUserLSAGroup*>(parent);
}

void EOSPFUserLSA::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent) m_parent->GetIDPath(path);
    path.Append(kListId);
    path.Append(m_localId);
}

bool EOSPFUserLSA::IsUserLSAPath(const EmProto_EComponentId& path)
{
    return path.GetLength() > 5 && path.GetId(static_cast<int>(path.GetLength()) - 2) == kListId;
}

uint32_t EOSPFUserLSA::GetUserLSAIdFromPath(const EmProto_EComponentId& path)
{
    return IsUserLSAPath(path) ? path.GetLastId() : 0xFFFFFFFFu;
}

// The LSA as its LS type and its octets.
std::pair<int32_t, EmProto_EBlob> EOSPFUserLSA::LSABytes(const EOSPFUserLSA& u)
{
    LSA& lsa = u.GetLSA();
    EmProto_EBlob octets;
    lsa.Encode(octets, 0);
    return {static_cast<int32_t>(lsa.GetLSType()), octets};
}

void EOSPFUserLSA::SetLSABytes(EOSPFUserLSA& u, int32_t type, const EmProto_EBlob& octets)
{
    std::unique_ptr<LSA> lsa = CreateLSA(static_cast<uint32_t>(type));
    if (!lsa) return;
    // The octets as the class of the given type decodes them.
    lsa->Decode(octets, 0);
    lsa->GetHeader().checksumValid = false;
    u.m_lsa = std::move(lsa);
}

const EmProto_eHal::ConfigFields<EOSPFUserLSA>& EOSPFUserLSA::Fields()
{
    using R = EOSPFUserLSA;
    using F = EmProto_eHal::ConfigRows<R>;
    using ReservedOctet = EmProto_eHal::ConfigPlaceholder<R, EmProto_eHal::ConfigPlaceholderWord::kUnsigned>;
    using LSAForm = EmProto_eHal::ConfigTypedBytes<R, LSABytes, SetLSABytes>;
    static constexpr EmProto_eHal::ConfigLegacyWord kOlderWords[] = {
        {0x1101001, 1}, {0x1101002, 2}, {0x1101003, 3}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EOSPFUserLSA::SerializeIn",
        .version = 4,
        .versionWord = kVersion,
        .legacy = kOlderWords,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 4,
    };
    // Each version put what it added in front.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Hook("reservedOctet", ReservedOctet::Skip, ReservedOctet::Zero).Archived(3),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Hook("lsa", LSAForm::ReadBytes, LSAForm::Write).Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_increment>("increment").Archived(1),
        F::Member<&R::m_numberOfLSAs>("numberOfLSAs").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- EOSPFUserLSAGroup ---------------------------------------------------------------

uint32_t EOSPFUserLSAGroup::AddUserLSA(const EOSPFUserLSA& lsa)
{
    auto it = m_lsas.AddCopy(lsa);
    return it == m_lsas.End() ? 0 : it->first;
}

void EOSPFUserLSAGroup::CollectUserLSAIds(EmProto_EMultiComponentId& out) const
{
    for (auto it = m_lsas.Begin(); it != m_lsas.End(); ++it) {
        if (const EOSPFUserLSA* lsa = m_lsas.GetItem(it)) {
            EmProto_EComponentId path;
            lsa->GetIDPath(path);
            out.AddComponentId(path);
        }
    }
}

void EOSPFUserLSAGroup::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    m_parent = dynamic_cast<const EOSPFRouter*>(parent);
}

void EOSPFUserLSAGroup::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent) m_parent->GetComponentId(path);
    path.Append(kListId);
    path.Append(m_localId);
}

bool EOSPFUserLSAGroup::IsUserLSAGroupPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListId;
}

uint32_t EOSPFUserLSAGroup::GetGroupIdFromPath(const EmProto_EComponentId& path)
{
    return IsUserLSAGroupPath(path) ? path.GetLastId() : 0xFFFFFFFFu;
}

bool EOSPFUserLSAGroup::ApplyGroupEdit(const std::vector<EOSPFUserLSAGroup*>& groups,
                                       const std::vector<uint32_t>& path, EmProto_EArchive& ar)
{
    return EOSPFConfig::EditEach(groups, path.begin(), path.end(), ar);
}

const EmProto_eHal::ConfigFields<EOSPFUserLSAGroup>& EOSPFUserLSAGroup::Fields()
{
    using R = EOSPFUserLSAGroup;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigLegacyWord kOlderWords[] = {{kVersionNoComponent, 1}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EOSPFUserLSAGroup::SerializeIn",
        .version = 2,
        .versionWord = kVersion,
        .legacy = kOlderWords,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_areaId>("areaId").Archived(1).Edit(kFieldAreaId),
        F::Member<&R::m_lsas>("userLSAs").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_description>("description").Archived(1).Edit(kFieldDescription),
        F::Member<&R::m_localId>("localId").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
