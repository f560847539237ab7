#include "eRIPngInterface.h"

#include <algorithm>

#include "eConfigCommandPath.h"
#include "eInterfaceTable.h"
#include "eRIPngRouter.h"
#include "eRIPngServer.h"

ERIPngInterface::ERIPngInterface(const ERIPngInterface& other)
    : EmProto_eHal::ConfigComponent2(other), ERIPngChild(other)
{
    CopyFields(other);
}

ERIPngInterface& ERIPngInterface::operator=(const ERIPngInterface& other)
{
    if (&other == this) return *this;
    ERIPngChild::operator=(other);
    CopyFields(other);
    return *this;
}

ERIPngInterface::~ERIPngInterface() = default;

void ERIPngInterface::CopyFields(const ERIPngInterface& other)
{
    m_interfaceId = other.m_interfaceId;
    m_metric = other.m_metric;
    m_responseMode = other.m_responseMode;
    m_previousInterfaceId = other.m_previousInterfaceId;
    m_enabled = other.m_enabled;
}

void ERIPngInterface::Reset()
{
    m_localId = 0;
    CopyFields(ERIPngInterface());
}

void ERIPngInterface::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_metric << m_localId << m_enabled << m_interfaceId << m_responseMode;
}

void ERIPngInterface::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    switch (ar.GetUnsigned()) {
    case static_cast<uint32_t>(kVersion):
        EmProto_eHal::ConfigComponent2::SerializeIn(ar);
        [[fallthrough]];
    case kVersionNoComponent:
        ar >> m_metric;
        [[fallthrough]];
    case kVersionFirst:
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("ERIPngInterface::SerializeIn");
    }
    // Values read are not clamped: the archive holds what was configured.
    ar >> m_localId >> m_enabled >> m_interfaceId >> m_responseMode;
}

bool ERIPngInterface::ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    switch (path[0]) {
    case kFieldInterfaceId: SetInterfaceId(EmProto_ReadFromArchive<int>(ar)); return true;
    case kFieldResponseMode: m_responseMode = EmProto_ReadFromArchive<int>(ar); return true;
    case kFieldMetric: m_metric = std::clamp(EmProto_ReadFromArchive<int>(ar), kMinMetric, kMaxMetric); return true;
    default: return false;
    }
}

template <typename Fn>
void ERIPngInterface::TellHooks(Fn fn)
{
    const ERIPngServer* server = m_owner != nullptr ? m_owner->GetParent() : nullptr;
    if (server == nullptr || !server->GetHooks()) return;
    server->GetHooks()->Notify(fn);
}

bool ERIPngInterface::SetLocalId(uint32_t id)
{
    TellHooks([&](ERIPngServerHooks& h) { h.InterfaceLocalIdChanging(*this, id); });
    m_localId = id;
    return true;
}

void ERIPngInterface::SetEnabled(bool enabled)
{
    TellHooks([&](ERIPngServerHooks& h) { h.InterfaceEnabledChanging(*this, enabled); });
    m_enabled = enabled;
}

void ERIPngInterface::SetInterfaceId(int id)
{
    TellHooks([&](ERIPngServerHooks& h) { h.InterfaceIdChanging(*this, id); });
    m_previousInterfaceId = m_interfaceId;
    m_interfaceId = id;
}

std::string ERIPngInterface::GetDescription() const
{
    const ERIPngServer* server = m_owner != nullptr ? m_owner->GetParent() : nullptr;
    const EmProto_EInterfaceItem* item = EmProto_eHal::CommandPath::FindTableInterface(
        server != nullptr ? server->GetInterfaceTable() : nullptr, static_cast<uint32_t>(m_interfaceId));
    return item != nullptr ? item->GetDescription() : std::string();
}
