#include "eConfigTPOAMRouter.h"

#include "eArchive.h"
#include "eConfigTPOAMServer.h"
#include "eInterfaceItem.h"

namespace TPOAM {

namespace {

constexpr const char* kInterfaceReader = "TPOAM::ConfigTPOAMInterface::SerializeIn";
constexpr const char* kRouterReader = "TPOAM::ConfigTPOAMRouter::SerializeIn";

EmProto_EMACAddress ParseMac(const char* text)
{
    EmProto_EMACAddress mac;
    mac.FromString(text);
    return mac;
}

}  // namespace

// ---- interface ----

ConfigTPOAMInterface::ConfigTPOAMInterface() : m_macAddress(ParseMac("FF:FF:FF:FF:FF:FF"))
{
    AdoptList();
}

ConfigTPOAMInterface::ConfigTPOAMInterface(const ConfigTPOAMInterface& other)
    : ConfigComponent(other),
      m_macAddress(other.m_macAddress),
      m_lspPwRangeList(other.m_lspPwRangeList),
      m_interfaceId(other.m_interfaceId),
      m_interfaceOption(other.m_interfaceOption)
{
    AdoptList();
}

ConfigTPOAMInterface& ConfigTPOAMInterface::operator=(const ConfigTPOAMInterface& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        m_lspPwRangeList = other.m_lspPwRangeList;
        m_interfaceId = other.m_interfaceId;
        m_macAddress = other.m_macAddress;
        m_interfaceOption = other.m_interfaceOption;
        AdoptList();
    }
    return *this;
}

ConfigTPOAMInterface::~ConfigTPOAMInterface() = default;

void ConfigTPOAMInterface::AdoptList()
{
    m_lspPwRangeList.SetName("LSPPWRangeList");
    m_lspPwRangeList.SetLocalId(kRangeListId);
    m_lspPwRangeList.SetParent(this);
}

bool ConfigTPOAMInterface::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                       EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case 101: ar >> m_interfaceId; return true;
    case 102: m_macAddress.SerializeIn(ar); return true;
    case 103: m_lspPwRangeList.SerializeIn(ar); return true;
    case 105: ar >> m_interfaceOption; return true;
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void ConfigTPOAMInterface::SerializeOut(EmProto_EArchive& ar) const
{
    ConfigComponent::SerializeOut(ar);
    ar << kVersion << m_interfaceOption;
    m_macAddress.SerializeOut(ar);
    ar << m_interfaceId;
    m_lspPwRangeList.SerializeOut(ar);
}

void ConfigTPOAMInterface::SerializeIn(EmProto_EArchive& ar)
{
    m_lspPwRangeList.Clear();
    m_macAddress = ParseMac("00:00:00:00:00:00");
    m_interfaceId = 0;
    m_interfaceOption = false;
    ConfigComponent::SerializeIn(ar);
    uint32_t version = 0;
    ar >> version;
    if (version != 1 && version != 2) EMPROTO_SERIALIZE_ERROR(kInterfaceReader);
    if (version == 2) ar >> m_interfaceOption;
    m_macAddress.SerializeIn(ar);
    ar >> m_interfaceId;
    m_lspPwRangeList.SerializeIn(ar);
}

void ConfigTPOAMInterface::SetLocalId(uint32_t id)
{
    if (const ETPOAMHooksHolder* hooks = GetHooks()) {
        hooks->Notify([&](ETPOAMServerHooks& h) { h.OnInterfaceLocalIdChanged(*this, id); });
    }
    ConfigComponent::SetLocalId(id);
}

uint32_t ConfigTPOAMInterface::AddLspPwRange(const ConfigTPOAMLspPwRange& range)
{
    auto it = m_lspPwRangeList.AddCopy(range);
    return it == m_lspPwRangeList.End() ? 0 : m_lspPwRangeList.GetIDAt(it);
}

bool ConfigTPOAMInterface::RemoveLspPwRange(uint32_t id) { return m_lspPwRangeList.EraseByID(id); }

ConfigTPOAMRouter* ConfigTPOAMInterface::GetRouter() const
{
    return EmProto_eHal::ListOwner<ConfigTPOAMRouter>(*this);
}

const ETPOAMHooksHolder* ConfigTPOAMInterface::GetHooks() const
{
    const ConfigTPOAMRouter* router = GetRouter();
    return router != nullptr ? router->GetHooks() : nullptr;
}

const EmProto_EInterfaceItem* ConfigTPOAMInterface::GetPortInterface() const
{
    const ConfigTPOAMRouter* router = GetRouter();
    return router != nullptr ? router->FindPortInterface(m_interfaceId) : nullptr;
}

const std::string* ConfigTPOAMInterface::GetPortInterfaceDescription() const
{
    const EmProto_EInterfaceItem* item = GetPortInterface();
    return item != nullptr ? &item->GetDescription() : nullptr;
}

// ---- router ----

ConfigTPOAMRouter::ConfigTPOAMRouter() { AdoptList(); }

ConfigTPOAMRouter::ConfigTPOAMRouter(const ConfigTPOAMRouter& other)
    : ConfigComponent(other), m_routerNumber(other.m_routerNumber), m_interfaceList(other.m_interfaceList)
{
    AdoptList();
}

ConfigTPOAMRouter& ConfigTPOAMRouter::operator=(const ConfigTPOAMRouter& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        m_routerNumber = other.m_routerNumber;
        m_interfaceList = other.m_interfaceList;
        AdoptList();
    }
    return *this;
}

ConfigTPOAMRouter::~ConfigTPOAMRouter() = default;

void ConfigTPOAMRouter::AdoptList()
{
    m_interfaceList.SetName("InterfaceList");
    m_interfaceList.SetLocalId(kInterfaceListId);
    m_interfaceList.SetParent(this);
}

bool ConfigTPOAMRouter::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                    EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case 101: {
        uint32_t n = 0;
        ar >> n;
        SetRouterNumber(n);
        return true;
    }
    case 102: m_interfaceList.SerializeIn(ar); return true;
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void ConfigTPOAMRouter::SerializeOut(EmProto_EArchive& ar) const
{
    ConfigComponent::SerializeOut(ar);
    ar << kVersion << m_routerNumber;
    m_interfaceList.SerializeOut(ar);
}

void ConfigTPOAMRouter::SerializeIn(EmProto_EArchive& ar)
{
    m_routerNumber = 1;
    m_interfaceList.Clear();
    ConfigComponent::SerializeIn(ar);
    uint32_t version = 0;
    ar >> version;
    if (version != kVersion) EMPROTO_SERIALIZE_ERROR(kRouterReader);
    ar >> m_routerNumber;  // an archived 0 stays 0
    m_interfaceList.SerializeIn(ar);
}

uint32_t ConfigTPOAMRouter::AddInterface(const ConfigTPOAMInterface& iface)
{
    auto it = m_interfaceList.AddCopy(iface);
    return it == m_interfaceList.End() ? 0 : m_interfaceList.GetIDAt(it);
}

bool ConfigTPOAMRouter::RemoveInterface(uint32_t id)
{
    if (const ETPOAMHooksHolder* hooks = GetHooks()) {
        hooks->Notify([&](ETPOAMServerHooks& h) { h.OnInterfaceRemoved(*this, id); });
    }
    return m_interfaceList.EraseByID(id);
}

const ConfigTPOAMServer* ConfigTPOAMRouter::GetServer() const
{
    return EmProto_eHal::ListOwner<ConfigTPOAMServer>(*this);
}

const ETPOAMHooksHolder* ConfigTPOAMRouter::GetHooks() const
{
    const ConfigTPOAMServer* server = GetServer();
    return server != nullptr ? &server->GetHooks() : nullptr;
}

const EmProto_EInterfaceItem* ConfigTPOAMRouter::FindPortInterface(uint32_t interfaceId) const
{
    const ConfigTPOAMServer* server = GetServer();
    return server != nullptr ? server->FindPortInterface(interfaceId) : nullptr;
}

}  // namespace TPOAM
