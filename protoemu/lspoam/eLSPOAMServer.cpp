#include "eLSPOAMServer.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "eArchive.h"
#include "eConfigCommandPath.h"
#include "eFilterManager.h"
#include "eInterfaceTable.h"

namespace LSPOAM {

namespace {

using namespace EmProto_eHal::CommandPath;

constexpr const char* kServerReader = "LSPOAM::ConfigLSPOAMServer::SerializeIn";
constexpr int kOamUdpPortCount = static_cast<int>(std::size(kOamUdpPorts));


}  // namespace

void OpenLspOamUdpPorts(EFilterManagerBase* filters)
{
    if (filters != nullptr) filters->AddUDPPorts(kOamUdpPortCount, kOamUdpPorts);
}

void CloseLspOamUdpPorts(EFilterManagerBase* filters)
{
    if (filters != nullptr) filters->RemoveUDPPorts(kOamUdpPortCount, kOamUdpPorts);
}

ConfigLSPOAMServer::ConfigLSPOAMServer()
{
    SetName(GetProtocolName());
    AdoptList();
}

ConfigLSPOAMServer::ConfigLSPOAMServer(const ConfigLSPOAMServer& other)
    : ConfigComponent(other),
      m_routerList(other.m_routerList),
      m_protocolEnabled(other.m_protocolEnabled),
      m_portParameterByte(other.m_portParameterByte)
{
    AdoptList();
}

ConfigLSPOAMServer& ConfigLSPOAMServer::operator=(const ConfigLSPOAMServer& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        m_protocolEnabled = other.m_protocolEnabled;
        m_portParameterByte = other.m_portParameterByte;
        m_routerList = other.m_routerList;
        AdoptList();
    }
    return *this;
}

ConfigLSPOAMServer::~ConfigLSPOAMServer() = default;

void ConfigLSPOAMServer::AdoptList()
{
    m_routerList.SetName("RouterList");
    m_routerList.SetLocalId(kRouterListId);
    m_routerList.SetParent(this);
}

const std::string& ConfigLSPOAMServer::GetProtocolName()
{
    static const std::string name("LSPOAM");
    return name;
}

void ConfigLSPOAMServer::SetEnabled(bool enabled)
{
    m_hooks.Notify([&](ELSPOAMServerHooks& h) { h.OnServerEnabled(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigLSPOAMServer::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<RouterList*>(&m_routerList));
}

bool ConfigLSPOAMServer::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                     EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldRouterList: m_routerList.SerializeIn(ar); return true;
    case kFieldProtocolEnabled: ar >> m_protocolEnabled; return true;
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void ConfigLSPOAMServer::Reset()
{
    const EmProto_EInterfaceTable* table = m_portInterfaceTable;
    *this = ConfigLSPOAMServer();
    m_portInterfaceTable = table;
}

void ConfigLSPOAMServer::SerializeOut(EmProto_EArchive& ar) const
{
    ConfigComponent::SerializeOut(ar);
    ar << kVersion << m_protocolEnabled;
    m_routerList.SerializeOut(ar);
}

void ConfigLSPOAMServer::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.Remaining() < 2) {
        Reset();
        return;
    }
    ConfigComponent::SerializeIn(ar);
    int version = 0;
    ar >> version;
    if (version != kVersion) EMPROTO_SERIALIZE_ERROR(kServerReader);
    ar >> m_protocolEnabled;
    m_routerList.SerializeIn(ar);
}

uint32_t ConfigLSPOAMServer::AddRouter(const ConfigLSPOAMRouter& router)
{
    auto it = m_routerList.AddCopy(router);
    const uint32_t id = it == m_routerList.End() ? 0 : m_routerList.GetIDAt(it);
    m_hooks.Notify([&](ELSPOAMServerHooks& h) { h.OnRouterAdded(*this, id); });
    return id;
}

bool ConfigLSPOAMServer::RemoveRouter(uint32_t id)
{
    m_hooks.Notify([&](ELSPOAMServerHooks& h) { h.OnRouterRemoved(*this, id); });
    return m_routerList.EraseByID(id);
}

ConfigLSPOAMRouter* ConfigLSPOAMServer::FindRouter(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigLSPOAMRouter* router = Step(m_routerList, kRouterListId, path, cursor);
    return Finish(router, path, cursor, mode == kMatchExact);
}

ConfigLSPOAMInterface* ConfigLSPOAMServer::FindInterface(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigLSPOAMRouter* router = Step(m_routerList, kRouterListId, path, cursor);
    if (router == nullptr) return nullptr;
    ConfigLSPOAMInterface* iface =
        Step(router->GetInterfaceList(), ConfigLSPOAMRouter::kInterfaceListId, path, cursor);
    return Finish(iface, path, cursor, mode == kMatchExact);
}

const EmProto_EInterfaceItem* ConfigLSPOAMServer::FindPortInterface(uint32_t interfaceId) const
{
    return FindTableInterface(m_portInterfaceTable, interfaceId);
}

// ---- commands ----

bool ConfigLSPOAMServer::ApplyConfigEvent(const ESingleCommand& command, Event* event, EmProto_EComponentId* newPath)
{
    return DispatchConfigCommand(*this, command, event, newPath);
}

bool ConfigLSPOAMServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    return ApplyToRootEvent(*this, command, event);
}

namespace {

// The router or interface at exactly `path`.
EmProto_eHal::ConfigComponent* FindObject(ConfigLSPOAMServer& server, const EmProto_EComponentId& path)
{
    EmProto_eHal::ConfigComponent* target = server.FindRouter(path, ConfigLSPOAMServer::kMatchExact);
    if (target == nullptr) target = server.FindInterface(path, ConfigLSPOAMServer::kMatchExact);
    return target;
}

}  // namespace

bool ConfigLSPOAMServer::EnableObject(const ESingleCommand& command, Event& event)
{
    EmProto_EComponentId path;
    if (!FirstObjectPath(command, path)) return false;
    return EnableTarget(FindObject(*this, path), command, command.GetType() == kCommandEnable, event);
}

template <class Visit>
bool ConfigLSPOAMServer::WithListAt(const EmProto_EComponentId& parent, Visit visit)
{
    if (IsListOf(parent, EmProto_EComponentId(), kRouterListId)) return visit(m_routerList, this);
    ConfigLSPOAMRouter* router = FindRouter(parent, kMatchPrefix);
    if (router != nullptr && IsListOf(parent, PathOf(*router), ConfigLSPOAMRouter::kInterfaceListId)) {
        return visit(router->GetInterfaceList(), router);
    }
    return false;
}

bool ConfigLSPOAMServer::AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath)
{
    const auto lists = [this](const EmProto_EComponentId& parent, auto visit) { return WithListAt(parent, visit); };
    return AddToListAt(command, event, newPath, lists, [this](auto& list, auto* owner, auto& item) {
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(list)>, RouterList>) {
            return AddRouter(item);
        } else {
            return owner->AddInterface(item);
        }
    });
}

bool ConfigLSPOAMServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const auto lists = [this](const EmProto_EComponentId& parent, auto visit) { return WithListAt(parent, visit); };
    return RemoveFromListAt(command, event, lists, [this](auto& list, auto* owner, uint32_t id) {
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(list)>, RouterList>) {
            return RemoveRouter(id);
        } else {
            return owner->RemoveInterface(id);
        }
    });
}

bool ConfigLSPOAMServer::ReplaceObject(const ESingleCommand& command, Event& event)
{
    const auto lists = [this](const EmProto_EComponentId& parent, auto visit) { return WithListAt(parent, visit); };
    return ReplaceInListAt(command, event, lists);
}

bool ConfigLSPOAMServer::EditObject(const ESingleCommand& command, Event& event)
{
    EmProto_EComponentId path;
    if (!FirstObjectPath(command, path)) return false;
    return EditTarget(FindObject(*this, path), command, event);
}

}  // namespace LSPOAM
