#include "eLSPOAMRouter.h"

#include <string>

#include "eArchive.h"
#include "eLSPOAMServer.h"

namespace LSPOAM {

namespace {
constexpr const char* kRouterReader = "LSPOAM::ConfigLSPOAMRouter::SerializeIn";
}  // namespace

ConfigLSPOAMRouter::ConfigLSPOAMRouter() { AdoptList(); }

ConfigLSPOAMRouter::ConfigLSPOAMRouter(const ConfigLSPOAMRouter& other)
    : ConfigComponent(other), m_routerParameter(other.m_routerParameter), m_interfaceList(other.m_interfaceList)
{
    AdoptList();
}

ConfigLSPOAMRouter& ConfigLSPOAMRouter::operator=(const ConfigLSPOAMRouter& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        m_routerParameter = other.m_routerParameter;
        m_interfaceList = other.m_interfaceList;
        AdoptList();
    }
    return *this;
}

ConfigLSPOAMRouter::~ConfigLSPOAMRouter() = default;

void ConfigLSPOAMRouter::AdoptList()
{
    m_interfaceList.SetName("InterfaceList");
    m_interfaceList.SetLocalId(kInterfaceListId);
    m_interfaceList.SetParent(this);
}

void ConfigLSPOAMRouter::Reset()
{
    m_routerParameter = 1;
    m_interfaceList.Clear();
}

void ConfigLSPOAMRouter::SetEnabled(bool enabled)
{
    if (const ELSPOAMHooksHolder* hooks = GetHooks()) {
        hooks->Notify([&](ELSPOAMServerHooks& h) { h.OnRouterEnabled(*this, enabled); });
    }
    ConfigComponent::SetEnabled(enabled);
}

bool ConfigLSPOAMRouter::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                     EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldRouterParameter: {
        uint32_t value = 0;
        ar >> value;
        SetRouterParameter(value);
        return true;
    }
    case kFieldInterfaceList: m_interfaceList.SerializeIn(ar); return true;
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void ConfigLSPOAMRouter::SerializeOut(EmProto_EArchive& ar) const
{
    ConfigComponent::SerializeOut(ar);
    ar << kVersion << m_routerParameter;
    m_interfaceList.SerializeOut(ar);
}

void ConfigLSPOAMRouter::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    ConfigComponent::SerializeIn(ar);
    int version = 0;
    ar >> version;
    if (version != kVersion) EMPROTO_SERIALIZE_ERROR(kRouterReader);
    ar >> m_routerParameter;  // stored as read, an archived 0 included
    m_interfaceList.SerializeIn(ar);
}

uint32_t ConfigLSPOAMRouter::AddInterface(const ConfigLSPOAMInterface& iface)
{
    auto it = m_interfaceList.AddCopy(iface);
    if (it == m_interfaceList.End()) return 0;
    const uint32_t id = m_interfaceList.GetIDAt(it);
    m_interfaceList.GetItem(it)->SetName("Interface" + std::to_string(id));
    return id;
}

bool ConfigLSPOAMRouter::RemoveInterface(uint32_t id)
{
    if (const ELSPOAMHooksHolder* hooks = GetHooks()) {
        hooks->Notify([&](ELSPOAMServerHooks& h) { h.OnInterfaceRemoved(*this, id); });
    }
    return m_interfaceList.EraseByID(id);
}

ConfigLSPOAMServer* ConfigLSPOAMRouter::GetServer() const
{
    return EmProto_eHal::ListOwner<ConfigLSPOAMServer>(*this);
}

const ELSPOAMHooksHolder* ConfigLSPOAMRouter::GetHooks() const
{
    const ConfigLSPOAMServer* server = GetServer();
    return server != nullptr ? &server->GetHooks() : nullptr;
}

const EmProto_EInterfaceItem* ConfigLSPOAMRouter::GetInterfaceItem(uint32_t interfaceId) const
{
    const ConfigLSPOAMServer* server = GetServer();
    return server != nullptr ? server->FindPortInterface(interfaceId) : nullptr;
}

}  // namespace LSPOAM
