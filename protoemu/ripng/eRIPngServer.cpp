#include "eRIPngServer.h"

#include <utility>

#include "eArchive.h"

namespace CommandPath = EmProto_eHal::CommandPath;

ERIPngServer::ERIPngServer()
{
    m_routers.SetParent(this);
}

ERIPngServer::ERIPngServer(const ERIPngServer& other)
    : EmProto_eHal::ConfigComponent2(other),
      m_rateFirst(other.m_rateFirst),
      m_rateSecond(other.m_rateSecond),
      m_routers(other.m_routers),
      m_enabled(other.m_enabled),
      m_secondFlag(other.m_secondFlag)
{
    m_routers.SetParent(this);
}

ERIPngServer& ERIPngServer::operator=(const ERIPngServer& other)
{
    if (&other == this) return *this;
    m_rateFirst = other.m_rateFirst;
    m_rateSecond = other.m_rateSecond;
    m_routers = other.m_routers;
    m_enabled = other.m_enabled;
    m_secondFlag = other.m_secondFlag;
    return *this;
}

ERIPngServer::~ERIPngServer()
{
    // The routers go before the hooks their interfaces may still reach.
    m_routers.Clear();
}

const EmProto_eHal::EmProto_ETableName& ERIPngServer::TableName()
{
    static const EmProto_eHal::EmProto_ETableName name(EmProto_eHal::EProtocolName::RIPNG().GetName());
    return name;
}

const std::string& ERIPngServer::GetTableName() const
{
    return TableName().GetName();
}

void ERIPngServer::Clear()
{
    m_routers.Clear();
    m_rateFirst = 0;
    m_rateSecond = 0;
    m_enabled = false;
    m_secondFlag = false;
}

void ERIPngServer::Swap(ERIPngServer& other)
{
    if (&other == this) return;
    std::swap(m_rateFirst, other.m_rateFirst);
    std::swap(m_rateSecond, other.m_rateSecond);
    m_routers.Swap(other.m_routers);
    std::swap(m_enabled, other.m_enabled);
    std::swap(m_secondFlag, other.m_secondFlag);
}

void ERIPngServer::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_secondFlag;
    m_routers.SerializeOut(ar);
    ar << m_rateFirst << m_rateSecond << m_enabled;
}

// Read into a cleared server of its own first: an archive that cannot be
// read leaves this one as it was, never half read.
void ERIPngServer::SerializeIn(EmProto_EArchive& ar)
{
    ERIPngServer fresh;
    fresh.Clear();
    // An empty archive (or one byte of nothing) leaves a cleared server.
    if (ar.Remaining() >= 2) {
        switch (ar.GetUnsigned()) {
        case static_cast<uint32_t>(kVersion):
            EmProto_eHal::ConfigComponent2::SerializeIn(ar);
            [[fallthrough]];
        case kVersionNoComponent:
            ar >> fresh.m_secondFlag;
            [[fallthrough]];
        case kVersionFirst:
            break;
        default:
            EMPROTO_SERIALIZE_ERROR("ERIPngServer::SerializeIn");
        }
        fresh.m_routers.SerializeIn(ar);
        ar >> fresh.m_rateFirst >> fresh.m_rateSecond >> fresh.m_enabled;
    }
    Swap(fresh);
}

bool ERIPngServer::ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    switch (path[0]) {
    case kFieldRateFirst: m_rateFirst = EmProto_ReadFromArchive<uint32_t>(ar); return true;
    case kFieldRateSecond: m_rateSecond = EmProto_ReadFromArchive<uint32_t>(ar); return true;
    case kFieldSecondFlag: m_secondFlag = EmProto_ReadFromArchive<bool>(ar); return true;
    default: return false;
    }
}

void ERIPngServer::GetIDPath(Path& path) const
{
    path.Clear();
    path.Append(kRootId);
}

template <typename Fn>
void ERIPngServer::TellHooks(Fn fn)
{
    if (m_hooks) m_hooks->Notify(fn);
}

void ERIPngServer::SetEnabled(bool enabled)
{
    TellHooks([&](ERIPngServerHooks& h) { h.ServerEnabledChanging(*this, enabled); });
    m_enabled = enabled;
}

void ERIPngServer::AddHooks(const std::string& name, const std::shared_ptr<ERIPngServerHooks>& hooks)
{
    if (!m_hooks) m_hooks = std::make_shared<EmProto_eHal::MapHolder<ERIPngServerHooks>>();
    m_hooks->Attach(name, hooks, *this);
}

void ERIPngServer::RemoveHooks(const std::string& name)
{
    if (m_hooks) m_hooks->Detach(name, *this);
}

uint32_t ERIPngServer::AddRouter(const ERIPngRouter& router)
{
    auto it = m_routers.AddCopy(router);
    const uint32_t id = it == m_routers.End() ? 0 : it->first;
    TellHooks([&](ERIPngServerHooks& h) { h.RouterAdded(*this, id); });
    return id;
}

bool ERIPngServer::RemoveRouter(uint32_t id)
{
    TellHooks([&](ERIPngServerHooks& h) { h.RouterRemoving(*this, id); });
    return m_routers.EraseByID(id);
}

// --- lookups ----------------------------------------------------------------------

namespace {

// Where the list number of a router's children stands in a path, and where
// a router's path ends.
constexpr unsigned kRipngRouterPathLength = 3;

}  // namespace

ERIPngRouter* ERIPngServer::FindRouter(const Path& path, int mode)
{
    return const_cast<ERIPngRouter*>(static_cast<const ERIPngServer*>(this)->FindRouter(path, mode));
}

const ERIPngRouter* ERIPngServer::FindRouter(const Path& path, int mode) const
{
    // The root's own id is not compared.
    if (path.GetLength() == 0) return nullptr;
    unsigned cursor = 1;
    const ERIPngRouter* router = CommandPath::Step(m_routers, kRouterList, path, cursor);
    return CommandPath::Finish(router, path, cursor, mode == kMatchExact);
}

ERIPngInterface* ERIPngServer::FindInterface(const Path& path, int mode)
{
    return const_cast<ERIPngInterface*>(static_cast<const ERIPngServer*>(this)->FindInterface(path, mode));
}

const ERIPngInterface* ERIPngServer::FindInterface(const Path& path, int mode) const
{
    const ERIPngRouter* router = FindRouter(path, kMatchPrefix);
    if (router == nullptr) return nullptr;
    unsigned cursor = kRipngRouterPathLength;
    const ERIPngInterface* iface =
        CommandPath::Step(router->GetInterfaceList(), ERIPngRouter::kInterfaceList, path, cursor);
    return CommandPath::Finish(iface, path, cursor, mode == kMatchExact);
}

ERIPngRouteRange* ERIPngServer::FindRouteRange(const Path& path, int mode)
{
    ERIPngRouter* router = FindRouter(path, kMatchPrefix);
    if (router == nullptr) return nullptr;
    unsigned cursor = kRipngRouterPathLength;
    ERIPngRouteRange* range =
        CommandPath::Step(router->GetRouteRangeList(), ERIPngRouter::kRouteRangeList, path, cursor);
    return CommandPath::Finish(range, path, cursor, mode == kMatchExact);
}

int ERIPngServer::IsInterfaceInUse(const Path& path) const
{
    const ERIPngRouter* router = FindRouter(path, kMatchPrefix);
    const ERIPngInterface* iface = FindInterface(path, kMatchExact);
    if (router == nullptr || iface == nullptr) return -1;
    const ERIPngInterfaceList& interfaces = router->GetInterfaceList();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        const ERIPngInterface* other = interfaces.GetItem(it);
        if (other == nullptr || other == iface || !other->IsEnabled()) continue;
        if (other->GetInterfaceId() == iface->GetInterfaceId()) return 1;
    }
    return 0;
}
