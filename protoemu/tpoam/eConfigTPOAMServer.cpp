#include "eConfigTPOAMServer.h"

#include <memory>
#include <type_traits>
#include <vector>

#include "eArchive.h"
#include "eConfigCommandPath.h"
#include "eCommandLog.h"
#include "eInterfaceTable.h"

namespace TPOAM {

namespace {

using namespace EmProto_eHal::CommandPath;

constexpr const char* kServerReader = "TPOAM::ConfigTPOAMServer::SerializeIn";


}  // namespace

ConfigTPOAMServer::ConfigTPOAMServer()
{
    SetName(GetProtocolName());
    AdoptList();
}

ConfigTPOAMServer::ConfigTPOAMServer(const ConfigTPOAMServer& other)
    : ConfigComponent(other),
      m_routerList(other.m_routerList),
      m_protocolEnabled(other.m_protocolEnabled),
      m_highPerformanceMode(other.m_highPerformanceMode)
{
    AdoptList();
}

ConfigTPOAMServer& ConfigTPOAMServer::operator=(const ConfigTPOAMServer& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        m_protocolEnabled = other.m_protocolEnabled;
        m_highPerformanceMode = other.m_highPerformanceMode;
        m_routerList = other.m_routerList;
        AdoptList();
    }
    return *this;
}

ConfigTPOAMServer::~ConfigTPOAMServer() = default;

void ConfigTPOAMServer::AdoptList()
{
    m_routerList.SetName("RouterList");
    m_routerList.SetLocalId(kRouterListId);
    m_routerList.SetParent(this);
}

const std::string& ConfigTPOAMServer::GetProtocolName()
{
    static const std::string name("MPLS-TP");
    return name;
}

void ConfigTPOAMServer::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<RouterList*>(&m_routerList));
}

bool ConfigTPOAMServer::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                    EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldRouterList: m_routerList.SerializeIn(ar); return true;
    case kFieldProtocolEnabled: ar >> m_protocolEnabled; return true;
    case kFieldHighPerformanceMode: ar >> m_highPerformanceMode; return true;
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void ConfigTPOAMServer::Reset()
{
    const EmProto_EInterfaceTable* table = m_portInterfaceTable;
    *this = ConfigTPOAMServer();
    m_portInterfaceTable = table;
}

void ConfigTPOAMServer::SerializeOut(EmProto_EArchive& ar) const
{
    ConfigComponent::SerializeOut(ar);
    ar << kVersion << m_highPerformanceMode << m_protocolEnabled;
    m_routerList.SerializeOut(ar);
}

void ConfigTPOAMServer::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.Remaining() < 2) {
        Reset();
        return;
    }
    ConfigComponent::SerializeIn(ar);
    uint32_t version = 0;
    ar >> version;
    auto dropTokens = [&](int n) {
        for (int i = 0; i < n; ++i) (void)ar.GetUnsigned();
    };
    switch (version) {
    case 1:
        ar >> m_protocolEnabled;
        m_routerList.SerializeIn(ar);
        dropTokens(8);
        break;
    case 2:
    case 3:
        if (version == 3) ar >> m_highPerformanceMode;
        dropTokens(1);
        ar >> m_protocolEnabled;
        m_routerList.SerializeIn(ar);
        dropTokens(8);
        break;
    case 4:
        ar >> m_highPerformanceMode >> m_protocolEnabled;
        m_routerList.SerializeIn(ar);
        break;
    default: EMPROTO_SERIALIZE_ERROR(kServerReader);
    }
}

uint32_t ConfigTPOAMServer::AddRouter(const ConfigTPOAMRouter& router)
{
    auto it = m_routerList.AddCopy(router);
    const uint32_t id = it == m_routerList.End() ? 0 : m_routerList.GetIDAt(it);
    m_hooks.Notify([&](ETPOAMServerHooks& h) { h.OnRouterAdded(*this, id); });
    return id;
}

bool ConfigTPOAMServer::RemoveRouter(uint32_t id)
{
    m_hooks.Notify([&](ETPOAMServerHooks& h) { h.OnRouterRemoved(*this, id); });
    return m_routerList.EraseByID(id);
}

ConfigTPOAMRouter* ConfigTPOAMServer::FindRouter(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigTPOAMRouter* router = Step(m_routerList, kRouterListId, path, cursor);
    return Finish(router, path, cursor, mode == kMatchExact);
}

ConfigTPOAMInterface* ConfigTPOAMServer::FindInterface(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigTPOAMRouter* router = Step(m_routerList, kRouterListId, path, cursor);
    if (router == nullptr) return nullptr;
    ConfigTPOAMInterface* iface = Step(router->GetInterfaceList(), ConfigTPOAMRouter::kInterfaceListId, path, cursor);
    return Finish(iface, path, cursor, mode == kMatchExact);
}

ConfigTPOAMLspPwRange* ConfigTPOAMServer::FindLspPwRange(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigTPOAMRouter* router = Step(m_routerList, kRouterListId, path, cursor);
    if (router == nullptr) return nullptr;
    ConfigTPOAMInterface* iface = Step(router->GetInterfaceList(), ConfigTPOAMRouter::kInterfaceListId, path, cursor);
    if (iface == nullptr) return nullptr;
    ConfigTPOAMLspPwRange* range = Step(iface->GetLspPwRangeList(), ConfigTPOAMInterface::kRangeListId, path, cursor);
    return Finish(range, path, cursor, mode == kMatchExact);
}

const EmProto_EInterfaceItem* ConfigTPOAMServer::FindPortInterface(uint32_t interfaceId) const
{
    return FindTableInterface(m_portInterfaceTable, interfaceId);
}

// ---- commands ----

bool ConfigTPOAMServer::ApplyConfigEvent(const ESingleCommand& command, Event* event, EmProto_EComponentId* newPath)
{
    return DispatchConfigCommand(*this, command, event, newPath);
}

bool ConfigTPOAMServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    return ApplyToRootEvent(*this, command, event);
}

namespace {

// The router, interface or range at exactly `path`.
EmProto_eHal::ConfigComponent* FindObject(ConfigTPOAMServer& server, const EmProto_EComponentId& path)
{
    EmProto_eHal::ConfigComponent* target = server.FindRouter(path, ConfigTPOAMServer::kMatchExact);
    if (target == nullptr) target = server.FindInterface(path, ConfigTPOAMServer::kMatchExact);
    if (target == nullptr) target = server.FindLspPwRange(path, ConfigTPOAMServer::kMatchExact);
    return target;
}

}  // namespace

bool ConfigTPOAMServer::EnableObject(const ESingleCommand& command, Event& event)
{
    EmProto_EComponentId path;
    if (!FirstObjectPath(command, path)) return false;
    return EnableTarget(FindObject(*this, path), command, command.GetType() == kCommandEnable, event);
}

template <class Visit>
bool ConfigTPOAMServer::WithListAt(const EmProto_EComponentId& parent, Visit visit)
{
    if (IsListOf(parent, EmProto_EComponentId(), kRouterListId)) return visit(m_routerList, this);
    if (ConfigTPOAMRouter* router = FindRouter(parent, kMatchPrefix)) {
        if (IsListOf(parent, PathOf(*router), ConfigTPOAMRouter::kInterfaceListId)) {
            return visit(router->GetInterfaceList(), router);
        }
    }
    if (ConfigTPOAMInterface* iface = FindInterface(parent, kMatchPrefix)) {
        if (IsListOf(parent, PathOf(*iface), ConfigTPOAMInterface::kRangeListId)) {
            return visit(iface->GetLspPwRangeList(), iface);
        }
    }
    return false;
}

bool ConfigTPOAMServer::AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath)
{
    const auto lists = [this](const EmProto_EComponentId& parent, auto visit) { return WithListAt(parent, visit); };
    return AddToListAt(command, event, newPath, lists, [this](auto& list, auto* owner, auto& item) {
        using List = std::remove_reference_t<decltype(list)>;
        if constexpr (std::is_same_v<List, RouterList>) {
            return AddRouter(item);
        } else if constexpr (std::is_same_v<List, ConfigTPOAMRouter::InterfaceList>) {
            return owner->AddInterface(item);
        } else {
            return owner->AddLspPwRange(item);
        }
    });
}

bool ConfigTPOAMServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const auto lists = [this](const EmProto_EComponentId& parent, auto visit) { return WithListAt(parent, visit); };
    return RemoveFromListAt(command, event, lists, [this](auto& list, auto* owner, uint32_t id) {
        using List = std::remove_reference_t<decltype(list)>;
        if constexpr (std::is_same_v<List, RouterList>) {
            return RemoveRouter(id);
        } else if constexpr (std::is_same_v<List, ConfigTPOAMRouter::InterfaceList>) {
            return owner->RemoveInterface(id);
        } else {
            return owner->RemoveLspPwRange(id);
        }
    });
}

bool ConfigTPOAMServer::ReplaceObject(const ESingleCommand& command, Event& event)
{
    const auto lists = [this](const EmProto_EComponentId& parent, auto visit) { return WithListAt(parent, visit); };
    return ReplaceInListAt(command, event, lists);
}

bool ConfigTPOAMServer::EditObject(const ESingleCommand& command, Event& event)
{
    EmProto_EComponentId path;
    if (!FirstObjectPath(command, path)) return false;
    return EditTarget(FindObject(*this, path), command, event);
}

}  // namespace TPOAM
