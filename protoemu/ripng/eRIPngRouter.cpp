#include "eRIPngRouter.h"

#include <algorithm>
#include <map>
#include <utility>

#include "eRIPngServer.h"

ERIPngRouter::ERIPngRouter()
{
    m_interfaces.SetParent(this);
    m_ranges.SetParent(this);
}

ERIPngRouter::ERIPngRouter(const ERIPngRouter& other)
    : EmProto_eHal::ConfigComponent2(other),
      ERIPngChild(other),
      m_interfaces(other.m_interfaces),
      m_ranges(other.m_ranges)
{
    CopyFields(other);
    m_interfaces.SetParent(this);
    m_ranges.SetParent(this);
}

ERIPngRouter& ERIPngRouter::operator=(const ERIPngRouter& other)
{
    if (&other == this) return *this;
    Reset();
    ERIPngChild::operator=(other);
    CopyFields(other);
    m_interfaces = other.m_interfaces;
    m_ranges = other.m_ranges;
    return *this;
}

ERIPngRouter::~ERIPngRouter() = default;

void ERIPngRouter::CopyFields(const ERIPngRouter& other)
{
    m_routerId = other.m_routerId;
    m_optionMode = other.m_optionMode;
    m_interval = other.m_interval;
    m_offset = other.m_offset;
    m_spare = other.m_spare;
    m_enabled = other.m_enabled;
    m_optionFlag = other.m_optionFlag;
}

void ERIPngRouter::Reset()
{
    m_interfaces.Clear();
    m_ranges.Clear();
    m_localId = 0;
    m_routerId = 0;
    m_optionMode = 0;
    m_interval = kDefaultInterval;
    m_offset = kDefaultOffset;
    m_spare = 0;
    m_enabled = false;
    m_optionFlag = false;
}

void ERIPngRouter::Swap(ERIPngRouter& other)
{
    if (&other == this) return;
    std::swap(m_localId, other.m_localId);
    std::swap(m_routerId, other.m_routerId);
    std::swap(m_optionMode, other.m_optionMode);
    std::swap(m_interval, other.m_interval);
    std::swap(m_offset, other.m_offset);
    std::swap(m_spare, other.m_spare);
    std::swap(m_enabled, other.m_enabled);
    std::swap(m_optionFlag, other.m_optionFlag);
    // The lists swap their items and give each side's items its own router.
    m_interfaces.Swap(other.m_interfaces);
    m_ranges.Swap(other.m_ranges);
}

void ERIPngRouter::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_spare << m_optionFlag << m_localId << m_enabled << static_cast<unsigned>(m_routerId) << m_optionMode
       << m_interval << m_offset;
    m_interfaces.SerializeOut(ar);
    m_ranges.SerializeOut(ar);
}

// Reset first, as every other reader: an older form leaves the fields it
// does not hold at their defaults, never at what the router held before.
void ERIPngRouter::SerializeIn(EmProto_EArchive& ar)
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
    case kVersionOptionFlag:
    case kVersionEnabledOptionFlag:
        ar >> m_optionFlag;
        break;
    case kVersionFirst:
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("ERIPngRouter::SerializeIn");
    }
    // Values read are not clamped: the archive holds what was configured.
    ar >> m_localId >> m_enabled;
    m_routerId = static_cast<int>(ar.GetUnsigned());
    ar >> m_optionMode >> m_interval >> m_offset;
    m_interfaces.SerializeIn(ar);
    m_ranges.SerializeIn(ar);
    // The first two forms had no router switch of their own: their routers
    // ran whenever they were present.
    if (version == kVersionFirst || version == kVersionEnabledOptionFlag) m_enabled = true;
    DisableDuplicateInterfaces();
}

// Two enabled interfaces on one item of the interface table cannot both
// run: the one added last (highest local ID) keeps it.
void ERIPngRouter::DisableDuplicateInterfaces()
{
    std::map<int, ERIPngInterface*> lastOn;
    for (auto it = m_interfaces.Begin(); it != m_interfaces.End(); ++it) {
        ERIPngInterface* iface = m_interfaces.GetItem(it);
        if (iface == nullptr || !iface->IsEnabled()) continue;
        auto [seen, fresh] = lastOn.emplace(iface->GetInterfaceId(), iface);
        if (!fresh) {
            seen->second->SetEnabled(false);
            seen->second = iface;
        }
    }
}

bool ERIPngRouter::ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    switch (path[0]) {
    case kFieldRouterId: m_routerId = std::clamp(EmProto_ReadFromArchive<int>(ar), 1, kMaxRouterId); return true;
    case kFieldOptionMode: m_optionMode = EmProto_ReadFromArchive<int>(ar); return true;
    case kFieldInterval: m_interval = std::max(EmProto_ReadFromArchive<int>(ar), 1); return true;
    case kFieldOffset: m_offset = std::clamp(EmProto_ReadFromArchive<int>(ar), 0, kMaxOffset); return true;
    case kFieldOptionFlag: m_optionFlag = EmProto_ReadFromArchive<bool>(ar); return true;
    case kFieldSpare: m_spare = EmProto_ReadFromArchive<uint32_t>(ar); return true;
    default: return false;
    }
}

template <typename Fn>
void ERIPngRouter::TellHooks(Fn fn)
{
    if (m_owner == nullptr || !m_owner->GetHooks()) return;
    m_owner->GetHooks()->Notify(fn);
}

void ERIPngRouter::SetEnabled(bool enabled)
{
    TellHooks([&](ERIPngServerHooks& h) { h.RouterEnabledChanging(*this, enabled); });
    m_enabled = enabled;
}

uint32_t ERIPngRouter::AddInterface(const ERIPngInterface& iface)
{
    auto it = m_interfaces.AddCopy(iface);
    return it == m_interfaces.End() ? 0 : it->first;
}

uint32_t ERIPngRouter::AddRouteRange(const ERIPngRouteRange& range)
{
    auto it = m_ranges.AddCopy(range);
    return it == m_ranges.End() ? 0 : it->first;
}

bool ERIPngRouter::RemoveInterface(uint32_t id)
{
    TellHooks([&](ERIPngServerHooks& h) { h.InterfaceRemoving(*this, id); });
    return m_interfaces.EraseByID(id);
}
