#include "eOSPFUserLSA.h"

#include <arpa/inet.h>

#include <cstring>
#include <utility>

#include "eArchive.h"
#include "eOSPFRouter.h"

namespace {

EmProto_EBlob IdBlob(uint32_t networkOrderId)
{
    return EmProto_EBlob(&networkOrderId, 4);
}

uint32_t IdFrom(const EmProto_EBlob& blob)
{
    uint32_t id = 0;
    if (blob.GetSize() >= 4) std::memcpy(&id, blob.GetData(), 4);
    return id;
}

bool IsSummaryLike(uint32_t type)
{
    return type == 3 || type == 5 || type == 7;
}

}  // namespace

// --- EOSPFUserLSA -----------------------------------------------------------------

EOSPFUserLSA::EOSPFUserLSA(const EOSPFUserLSA& other)
    : EmProto_eHal::ConfigComponent2(other),
      m_lsa(m_factory.CreateCopy(other.GetLSA())),
      m_localId(other.m_localId),
      m_numberOfLSAs(other.m_numberOfLSAs),
      m_increment(other.m_increment),
      m_enabled(other.m_enabled)
{
}

EOSPFUserLSA::EOSPFUserLSA(const LSA& lsa) : m_lsa(m_factory.CreateCopy(lsa)) {}

void EOSPFUserLSA::Swap(EOSPFUserLSA& other)
{
    m_lsa.swap(other.m_lsa);
    std::swap(m_localId, other.m_localId);
    std::swap(m_enabled, other.m_enabled);
    std::swap(m_increment, other.m_increment);
    std::swap(m_numberOfLSAs, other.m_numberOfLSAs);
}

void EOSPFUserLSA::Clear()
{
    m_lsa.reset();
    m_localId = 0;
    m_numberOfLSAs = 1;
    m_increment = 0;
    m_enabled = false;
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
    if (lsType == 9 || lsType == 10 || lsType == 11) {
        auto lsa = std::make_unique<LSA>(static_cast<uint8_t>(lsType));
        static const unsigned char kRouterAddressTlv[8] = {0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00};
        lsa->SetBody(EmProto_EBlob(kRouterAddressTlv, sizeof kRouterAddressTlv));
        return lsa;
    }
    if ((lsType >= 1 && lsType <= 5) || lsType == 7) return std::make_unique<LSA>(static_cast<uint8_t>(lsType));
    return nullptr;
}

bool EOSPFUserLSA::SetLSType(uint32_t lsType)
{
    if (GetLSA().GetLSType() == lsType) return false;
    std::unique_ptr<LSA> fresh = CreateLSA(lsType);
    if (!fresh) return false;
    fresh->TakeHeader(GetLSA());
    m_lsa = std::move(fresh);
    return true;
}

EmProto_EBlob EOSPFUserLSA::GetLinkStateId() const
{
    return IdBlob(GetLSA().GetLinkStateId());
}

void EOSPFUserLSA::SetLinkStateId(const EmProto_EBlob& id)
{
    if (m_lsa) m_lsa->SetLinkStateId(IdFrom(id));
}

EmProto_EBlob EOSPFUserLSA::GetAdvertisingRouterId() const
{
    return IdBlob(GetLSA().GetAdvertisingRouter());
}

void EOSPFUserLSA::SetAdvertisingRouterId(const EmProto_EBlob& id)
{
    if (m_lsa) m_lsa->SetAdvertisingRouter(IdFrom(id));
}

void EOSPFUserLSA::SetOption(uint8_t options)
{
    if (m_lsa) m_lsa->SetOptions(options);
}

void EOSPFUserLSA::SetSequenceNumber(uint32_t n)
{
    if (m_lsa) m_lsa->SetSequenceNumber(n);
}

bool EOSPFUserLSA::HasNetworkMask() const
{
    const uint32_t type = GetLSType();
    return type == 2 || IsSummaryLike(type);
}

bool EOSPFUserLSA::HasMetric() const
{
    return IsSummaryLike(GetLSType());
}

bool EOSPFUserLSA::IsOpaque() const
{
    const uint32_t type = GetLSType();
    return type == 9 || type == 10 || type == 11;
}

EmProto_EIPAddress EOSPFUserLSA::GetNetworkMask() const
{
    uint32_t mask = 0;
    GetLSA().GetNetworkMask(mask);
    return EmProto_EIPAddress(&mask, EmProto_EIPAddress::kFamilyIPv4);
}

bool EOSPFUserLSA::SetNetworkMask(const EmProto_EIPAddress& mask)
{
    uint32_t word = 0;
    std::memcpy(&word, mask.GetAddressBytes(), 4);
    return GetLSA().SetNetworkMask(word);
}

uint32_t EOSPFUserLSA::GetMetric() const
{
    uint32_t metric = 0;
    GetLSA().GetMetric(metric);
    return metric;
}

bool EOSPFUserLSA::SetMetric(uint32_t metric)
{
    return GetLSA().SetMetric(metric);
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

bool EOSPFUserLSA::SetOpaqueBody(const EmProto_EBlob& body)
{
    if (!IsOpaque()) return false;
    GetLSA().SetBody(body);
    return true;
}

uint32_t EOSPFUserLSA::GetRouterLinkId(unsigned index) const
{
    const std::vector<LSA::RouterLink> links = GetLinks();
    return index < links.size() ? ntohl(links[index].linkId) : 0;
}

bool EOSPFUserLSA::RemoveRouterLink(uint32_t linkId)
{
    if (GetLSType() != 1) return false;
    std::vector<LSA::RouterLink> links = GetLinks();
    for (auto it = links.begin(); it != links.end(); ++it) {
        if (it->linkId == linkId) {
            links.erase(it);
            SetLinks(links);
            return true;
        }
    }
    return false;
}

uint32_t EOSPFUserLSA::GetAttachedRouter(unsigned index) const
{
    const std::vector<uint32_t> routers = GetAttachedRouters();
    return index < routers.size() ? ntohl(routers[index]) : 0;
}

bool EOSPFUserLSA::RemoveAttachedRouter(uint32_t routerId)
{
    if (GetLSType() != 2) return false;
    std::vector<uint32_t> routers = GetAttachedRouters();
    for (auto it = routers.begin(); it != routers.end(); ++it) {
        if (*it == routerId) {
            routers.erase(it);
            SetAttachedRouters(routers);
            return true;
        }
    }
    return false;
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

void EOSPFUserLSA::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << false << m_localId;  // a reserved octet
    const LSA& lsa = GetLSA();
    ar << static_cast<int32_t>(lsa.GetLSType());
    EmProto_EBlob octets;
    octets.SetCapacity(lsa.GetTotalLength(), false);
    lsa.Encode(octets, 0);
    ar << octets << m_enabled << m_increment << m_numberOfLSAs;
}

void EOSPFUserLSA::SerializeIn(EmProto_EArchive& ar)
{
    Clear();
    const uint32_t version = ar.GetUnsigned();
    switch (version) {
    case 0x1101004:
        EmProto_eHal::ConfigComponent2::SerializeIn(ar);
        [[fallthrough]];
    case 0x1101003:
        ar.GetUnsigned();
        [[fallthrough]];
    case 0x1101002:
        ar >> m_localId;
        break;
    case 0x1101001:
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("EOSPFUserLSA::SerializeIn");
    }
    const int32_t type = ar.GetSigned();
    EmProto_EBlob octets;
    ar >> octets >> m_enabled >> m_increment >> m_numberOfLSAs;
    std::unique_ptr<LSA> lsa = CreateLSA(static_cast<uint32_t>(type));
    if (!lsa) return;
    // The octets as the class of the given type decodes them.
    lsa->Decode(octets, 0);
    lsa->SetChecksumFlag(false);
    m_lsa = std::move(lsa);
}

// --- EOSPFUserLSAGroup ---------------------------------------------------------------

EOSPFUserLSAGroup::EOSPFUserLSAGroup(const EOSPFUserLSAGroup& other)
    : EmProto_eHal::ConfigComponent2(other),
      m_lsas(other.m_lsas, this),
      m_localId(other.m_localId),
      m_enabled(other.m_enabled),
      m_areaId(other.m_areaId),
      m_description(other.m_description)
{
}

void EOSPFUserLSAGroup::Swap(EOSPFUserLSAGroup& other)
{
    m_lsas.Swap(other.m_lsas);
    std::swap(m_localId, other.m_localId);
    std::swap(m_enabled, other.m_enabled);
    std::swap(m_areaId, other.m_areaId);
    m_description.swap(other.m_description);
}

void EOSPFUserLSAGroup::Clear()
{
    m_lsas.Clear();
    m_localId = 0;
    m_enabled = false;
    m_areaId = 0;
    m_description.clear();
}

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
    if (path.empty()) return false;
    uint32_t area = 0;
    std::string text;
    if (path[0] == kFieldAreaId) {
        area = ar.GetUnsigned();
    } else if (path[0] == kFieldDescription) {
        ar >> text;
    } else {
        return false;
    }
    bool applied = false;
    for (EOSPFUserLSAGroup* group : groups) {
        if (group == nullptr) continue;
        if (path[0] == kFieldAreaId) {
            group->m_areaId = area;
        } else {
            group->m_description = text;
        }
        applied = true;
    }
    return applied;
}

void EOSPFUserLSAGroup::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_areaId;
    m_lsas.SerializeOut(ar);
    ar << m_enabled << m_description << m_localId;
}

void EOSPFUserLSAGroup::SerializeIn(EmProto_EArchive& ar)
{
    Clear();
    const uint32_t version = ar.GetUnsigned();
    if (version == static_cast<uint32_t>(kVersion)) {
        EmProto_eHal::ConfigComponent2::SerializeIn(ar);
    } else if (version != static_cast<uint32_t>(kVersionNoComponent)) {
        EMPROTO_SERIALIZE_ERROR("EOSPFUserLSAGroup::SerializeIn");
    }
    ar >> m_areaId;
    m_lsas.SerializeIn(ar);
    ar >> m_enabled >> m_description >> m_localId;
}
