#include "eRIPRouter.h"

#include <algorithm>
#include <string>
#include <utility>

#include "eArchive.h"
#include "eConfigCommandPath.h"
#include "eInterfaceTable.h"
#include "eRIPServer.h"

ERIPRouter::ERIPRouter() : ERIPRouter(EDefaultFactory<ERIPRouteRangeList>::New()) {}

ERIPRouter::ERIPRouter(ERIPRouteRangeListFactory::Holder rangeLists) : m_rangeFactory(std::move(rangeLists))
{
    if (m_rangeFactory) m_ranges.reset(m_rangeFactory->Create());
    // A factory that makes no list still leaves the router a list to hold
    // its ranges.
    if (!m_ranges) m_ranges = std::make_unique<ERIPRouteRangeList>();
    m_ranges->SetParent(this);
}

ERIPRouter::ERIPRouter(const ERIPRouter& other, ERIPRouteRangeListFactory::Holder rangeLists)
    : ERIPRouter(std::move(rangeLists))
{
    ERIPRouter::Assign(other);
}

ERIPRouter::ERIPRouter(const ERIPRouter& other) : ERIPRouter(other, EDefaultFactory<ERIPRouteRangeList>::New()) {}

ERIPRouter::~ERIPRouter()
{
    m_ranges->Clear();
}

void ERIPRouter::Reset()
{
    m_statistics = false;
    m_ranges->Clear();
    m_localId = 0;
    m_address = EmProto_EIPMaskedAddress();
    m_operationMode = kModeNoResponseRoutes;
    m_receiveType = kReceiveV2;
    m_sendType = kSendV2Multicast;
    m_jitter = kDefaultJitter;
    m_key = EmProto_EBlob();
    m_interval = kDefaultInterval;
    m_interfaceId = 0;
    m_spare = 0;
    m_enabled = false;
    m_sendRequest = true;
    m_authentication = false;
}

void ERIPRouter::Swap(ERIPRouter& other)
{
    if (&other == this) return;
    std::swap(m_statistics, other.m_statistics);
    m_ranges->Swap(*other.m_ranges);
    std::swap(m_localId, other.m_localId);
    m_address.Swap(other.m_address);
    std::swap(m_operationMode, other.m_operationMode);
    std::swap(m_receiveType, other.m_receiveType);
    std::swap(m_sendType, other.m_sendType);
    std::swap(m_jitter, other.m_jitter);
    std::swap(m_key, other.m_key);
    std::swap(m_interval, other.m_interval);
    std::swap(m_interfaceId, other.m_interfaceId);
    std::swap(m_spare, other.m_spare);
    std::swap(m_enabled, other.m_enabled);
    std::swap(m_sendRequest, other.m_sendRequest);
    std::swap(m_authentication, other.m_authentication);
}

void ERIPRouter::Assign(const ERIPRouter& other)
{
    if (&other == this) return;
    m_spare = other.m_spare;
    m_interfaceId = other.m_interfaceId;
    m_interval = other.m_interval;
    m_localId = other.m_localId;
    m_enabled = other.m_enabled;
    m_ranges->Assign(*other.m_ranges);
    // What the other router would write: the address of the interface it
    // stands on, when it has one.
    m_address = other.GetInterfaceAddress();
    m_operationMode = other.m_operationMode;
    m_receiveType = other.m_receiveType;
    m_sendType = other.m_sendType;
    m_sendRequest = other.m_sendRequest;
    m_jitter = other.m_jitter;
    m_authentication = other.m_authentication;
    m_key = other.m_key;
    m_statistics = other.m_statistics;
}

void ERIPRouter::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_spare << m_interfaceId << m_interval << m_localId << m_enabled;
    m_ranges->SerializeOut(ar);
    ar << GetInterfaceAddress() << m_operationMode << m_receiveType << m_sendType << m_sendRequest << m_jitter
       << m_authentication << m_key;
}

void ERIPRouter::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    const uint32_t version = ar.GetUnsigned();
    switch (version) {
    case static_cast<uint32_t>(kVersion):
        EmProto_eHal::ConfigComponent2::SerializeIn(ar);
        [[fallthrough]];
    case kVersionNoComponent:
        ar >> m_spare;
        [[fallthrough]];
    case kVersionNoSpare:
        ar >> m_interfaceId;
        [[fallthrough]];
    case kVersionInterval:
        ar >> m_interval;
        break;
    case kVersionFirst:
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("ERIPRouter::SerializeIn");
    }
    // Values read are not clamped: the archive holds what was configured.
    ar >> m_localId >> m_enabled;
    m_ranges->SerializeIn(ar);
    ar >> m_address >> m_operationMode >> m_receiveType >> m_sendType >> m_sendRequest >> m_jitter >>
        m_authentication >> m_key;
}

void ERIPRouter::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    m_parent = dynamic_cast<const ERIPServer*>(parent);
}

void ERIPRouter::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent != nullptr) {
        m_parent->GetIDPath(path);
        path.Append(ERIPServer::kRouterList);
    }
    path.Append(m_localId);
}

template <typename Fn>
void ERIPRouter::TellHooks(Fn fn)
{
    if (m_parent == nullptr || !m_parent->GetHooks()) return;
    m_parent->GetHooks()->Notify(fn);
}

void ERIPRouter::SetEnabled(bool enabled)
{
    TellHooks([&](ERIPServerHooks& h) { h.RouterEnabledChanging(*this, enabled); });
    m_enabled = enabled;
}

void ERIPRouter::SetInterfaceId(uint32_t id)
{
    TellHooks([&](ERIPServerHooks& h) { h.RouterInterfaceIdChanging(*this, id); });
    m_interfaceId = id;
}

void ERIPRouter::SetAddress(const EmProto_EIPMaskedAddress& address)
{
    const EmProto_EInterfaceTable* table = m_parent != nullptr ? m_parent->GetInterfaceTable() : nullptr;
    const EmProto_EInterfaceItem* item = table != nullptr ? table->FindInterfaceByAddress(address) : nullptr;
    m_interfaceId = item != nullptr ? item->GetOwnerReference() : 0;
    m_address = address;
}

const EmProto_EInterfaceItem* ERIPRouter::GetInterfaceItem() const
{
    const EmProto_EInterfaceTable* table = m_parent != nullptr ? m_parent->GetInterfaceTable() : nullptr;
    return table != nullptr ? table->GetInterface(m_interfaceId) : nullptr;
}

EmProto_EIPMaskedAddress ERIPRouter::GetInterfaceAddress() const
{
    const EmProto_EInterfaceItem* item = GetInterfaceItem();
    if (item == nullptr) return m_address;
    EmProto_EIPMaskedAddress address(item->GetIPv4Item().GetAddress());
    address.SetPrefixLength(item->GetIPv4Item().GetPrefixLength());
    return address;
}

void ERIPRouter::SetUpdateJitter(int seconds)
{
    m_jitter = std::clamp(seconds, 0, kMaxJitter);
}

void ERIPRouter::SetUpdateInterval(int seconds)
{
    m_interval = std::max(seconds, 1);
}

uint32_t ERIPRouter::AddRouteRange(const ERIPRouteRange& range)
{
    auto it = m_ranges->AddCopy(range);
    return it == m_ranges->End() ? 0 : it->first;
}

void ERIPRouter::CollectRouteRangeIds(EmProto_EMultiComponentId& out) const
{
    for (auto it = m_ranges->Begin(); it != m_ranges->End(); ++it) {
        if (const ERIPRouteRange* range = m_ranges->GetItem(it)) {
            EmProto_EComponentId path;
            range->GetComponentId(path);
            out.AddComponentId(path);
        }
    }
}

bool ERIPRouter::ApplyFieldEdit(const std::vector<ERIPRouter*>& routers, const EmProto_eHal::FieldPath& path,
                                EmProto_EArchive& ar)
{
    if (path.empty() || path[0] < kFieldAddress || path[0] > kFieldSpare) return false;
    auto each = [&](auto store) { return EmProto_eHal::CommandPath::StoreInEach(routers, store); };
    auto number = [&](void (ERIPRouter::*set)(int)) {
        const int value = EmProto_ReadFromArchive<int>(ar);
        return each([&](ERIPRouter& r) { (r.*set)(value); });
    };
    auto flag = [&](void (ERIPRouter::*set)(bool)) {
        const bool value = EmProto_ReadFromArchive<bool>(ar);
        return each([&](ERIPRouter& r) { (r.*set)(value); });
    };
    auto word = [&](void (ERIPRouter::*set)(uint32_t)) {
        const uint32_t value = EmProto_ReadFromArchive<uint32_t>(ar);
        return each([&](ERIPRouter& r) { (r.*set)(value); });
    };
    switch (path[0]) {
    case kFieldAddress: {
        const auto address = EmProto_ReadFromArchive<EmProto_EIPMaskedAddress>(ar);
        return each([&](ERIPRouter& r) { r.SetAddress(address); });
    }
    case kFieldOperationMode: return number(&ERIPRouter::SetOperationMode);
    case kFieldReceiveType: return number(&ERIPRouter::SetReceiveType);
    case kFieldSendType: return number(&ERIPRouter::SetSendType);
    case kFieldSendRequest: return flag(&ERIPRouter::SetSendRequestAtStart);
    case kFieldJitter: return number(&ERIPRouter::SetUpdateJitter);
    case kFieldAuthentication: return flag(&ERIPRouter::SetAuthenticationEnabled);
    case kFieldAuthenticationKey: {
        const auto text = EmProto_ReadFromArchive<std::string>(ar);
        const EmProto_EBlob key(text.data(), static_cast<unsigned>(text.size()));
        return each([&](ERIPRouter& r) { r.SetAuthenticationKey(key); });
    }
    case kFieldInterval: return number(&ERIPRouter::SetUpdateInterval);
    case kFieldInterfaceId: return word(&ERIPRouter::SetInterfaceId);
    default: return word(&ERIPRouter::SetSpareValue);
    }
}

ERIPRouter* ERIPRouterFactory::Create()
{
    return new ERIPRouter(EDefaultFactory<ERIPRouteRangeList>::New());
}

ERIPRouter* ERIPRouterFactory::CreateCopy(const ERIPRouter& source)
{
    return new ERIPRouter(source, EDefaultFactory<ERIPRouteRangeList>::New());
}
