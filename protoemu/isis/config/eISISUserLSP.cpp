#include "eISISUserLSP.h"

#include <utility>

#include "eArchive.h"
#include "eISISRouter.h"

void EISISUserLSP::Reset()
{
    m_localId = 0;
    m_enabled = false;
}

void EISISUserLSP::Swap(EISISUserLSP& other)
{
    std::swap(m_localId, other.m_localId);
    std::swap(m_enabled, other.m_enabled);
}

void EISISUserLSP::Assign(const EISISUserLSP& other)
{
    if (&other == this) return;
    EISISUserLSP copy(other);
    Swap(copy);
}

void EISISUserLSP::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_router = dynamic_cast<const EISISRouter*>(parent);
}

void EISISUserLSP::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router != nullptr) m_router->GetComponentId(path);
    path.Append(kListIndex);
    path.Append(m_localId);
}

void EISISUserLSP::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_localId << m_enabled;
}

void EISISUserLSP::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    const uint32_t version = ar.GetUnsigned();
    if (version == static_cast<uint32_t>(kVersion)) {
        EmProto_eHal::ConfigComponent2::SerializeIn(ar);
    } else if (version != static_cast<uint32_t>(kVersionNoComponent)) {
        EMPROTO_SERIALIZE_ERROR("EISISUserLSP::SerializeIn");
    }
    ar >> m_localId >> m_enabled;
}
