#include "eLSRouter.h"

#include "eArchive.h"
#include "eLSServer.h"

ELSRouter::ELSRouter()
    : ELSRouter(ELSInterfaceListFactory::Holder(new ELSPlainInterfaceListFactory()),
                ELSRouteRangeListFactory::Holder(new ELSPlainRouteRangeListFactory()))
{
}

ELSRouter::ELSRouter(ELSInterfaceListFactory::Holder interfaces, ELSRouteRangeListFactory::Holder ranges)
    : m_interfaceFactory(std::move(interfaces)), m_rangeFactory(std::move(ranges))
{
    m_interfaces.reset(m_interfaceFactory->Create());
    m_ranges.reset(m_rangeFactory->Create());
    AdoptLists();
    ELSRouter::Reset();
}

ELSRouter::ELSRouter(const ELSRouter& other, ELSInterfaceListFactory::Holder interfaces,
                     ELSRouteRangeListFactory::Holder ranges)
    : EmProto_eHal::ConfigComponent2(other),
      m_interfaceFactory(std::move(interfaces)),
      m_rangeFactory(std::move(ranges)),
      m_localId(other.m_localId),
      m_enabled(other.m_enabled)
{
    m_interfaces.reset(m_interfaceFactory->CreateCopy(*other.m_interfaces));
    m_ranges.reset(m_rangeFactory->CreateCopy(*other.m_ranges));
    AdoptLists();
}

ELSRouter::ELSRouter(const ELSRouter& other)
    : ELSRouter(other, other.m_interfaceFactory->CloneFactory(), other.m_rangeFactory->CloneFactory())
{
}

ELSRouter::~ELSRouter()
{
    ELSRouter::Reset();
}

void ELSRouter::AdoptLists()
{
    m_interfaces->SetParent(this);
    m_ranges->SetParent(this);
}

void ELSRouter::Reset()
{
    m_enabled = false;
    m_localId = 0;
    m_interfaces->Clear();
    m_ranges->Clear();
}

void ELSRouter::Swap(ELSRouter& other)
{
    std::swap(m_localId, other.m_localId);
    std::swap(m_enabled, other.m_enabled);
    // The list objects stay with their owners; their contents change sides.
    m_interfaces->Swap(*other.m_interfaces);
    m_ranges->Swap(*other.m_ranges);
}

void ELSRouter::Assign(const ELSRouter& other)
{
    if (&other == this) return;
    ELSRouter copy(other, m_interfaceFactory->CloneFactory(), m_rangeFactory->CloneFactory());
    ELSRouter::Swap(copy);
}

void ELSRouter::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_localId << m_enabled;
    m_interfaces->SerializeOut(ar);
    m_ranges->SerializeOut(ar);
}

void ELSRouter::SerializeIn(EmProto_EArchive& ar)
{
    ELSRouter::Reset();
    const uint32_t version = ar.GetUnsigned();
    if (version == static_cast<uint32_t>(kVersion)) {
        EmProto_eHal::ConfigComponent2::SerializeIn(ar);
    } else if (version != static_cast<uint32_t>(kVersionNoComponent)) {
        EMPROTO_SERIALIZE_ERROR("ELSRouter::SerializeIn");
    }
    ar >> m_localId >> m_enabled;
    m_interfaces->SerializeIn(ar);
    m_ranges->SerializeIn(ar);
}

void ELSRouter::SetEnabled(bool enabled)
{
    if (ELSServerHookRegistryPtr hooks = GetServerHooks()) {
        hooks->ForEach([&](ELSServerHooks& h) { h.OnRouterEnabled(*this, enabled); });
    }
    m_enabled = enabled;
}

void ELSRouter::SetParent(const ELSServer* server)
{
    m_parent = server;
    if (server != nullptr) {
        if (ELSServerHookRegistryPtr hooks = server->GetHooks()) {
            hooks->ForEach([&](ELSServerHooks& h) { h.OnRouterParentChanged(*this, server); });
        }
    }
}

void ELSRouter::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    m_parent = dynamic_cast<const ELSServer*>(parent);
}

ELSServerHookRegistryPtr ELSRouter::GetServerHooks() const
{
    return m_parent ? m_parent->GetHooks() : nullptr;
}

uint32_t ELSRouter::AddInterface(const ELSInterface& iface)
{
    auto it = m_interfaces->AddCopy(iface);
    return it == m_interfaces->End() ? 0 : it->first;
}

uint32_t ELSRouter::AddRouteRange(const ELSRouteRange& range)
{
    auto it = m_ranges->AddCopy(range);
    return it == m_ranges->End() ? 0 : it->first;
}

bool ELSRouter::RemoveInterface(uint32_t id)
{
    if (ELSServerHookRegistryPtr hooks = GetServerHooks()) {
        hooks->ForEach([&](ELSServerHooks& h) { h.OnRouterInterfaceRemoved(*this, id); });
    }
    return m_interfaces->EraseByID(id);
}

bool ELSRouter::RemoveRouteRange(uint32_t id)
{
    return m_ranges->EraseByID(id);
}

bool ELSRouter::ModifyInterface(uint32_t id, const ELSInterface& iface)
{
    return m_interfaces->ModifyByID(id, iface);
}

bool ELSRouter::ModifyRouteRange(uint32_t id, const ELSRouteRange& range)
{
    return m_ranges->ModifyByID(id, range);
}

void ELSRouter::CollectInterfaceIds(EmProto_EMultiComponentId& out) const
{
    for (auto it = m_interfaces->Begin(); it != m_interfaces->End(); ++it) {
        EmProto_EComponentId path;
        if (const ELSInterface* iface = m_interfaces->GetItem(it)) {
            iface->GetComponentId(path);
            out.AddComponentId(path);
        }
    }
}

void ELSRouter::CollectRouteRangeIds(EmProto_EMultiComponentId& out) const
{
    for (auto it = m_ranges->Begin(); it != m_ranges->End(); ++it) {
        EmProto_EComponentId path;
        if (const ELSRouteRange* range = m_ranges->GetItem(it)) {
            range->GetComponentId(path);
            out.AddComponentId(path);
        }
    }
}

void ELSRouter::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent) m_parent->GetComponentId(path);
    path.Append(ELSServer::kRouterList);
    path.Append(m_localId);
}

bool ELSRouter::IsRouterComponentId(const EmProto_EComponentId& path)
{
    return path.GetLength() == 3 && path.GetId(1) == ELSServer::kRouterList;
}

uint32_t ELSRouter::GetRouterLocalIdFromPath(const EmProto_EComponentId& path)
{
    return IsRouterComponentId(path) ? path.GetLastId() : 0xFFFFFFFFu;
}
