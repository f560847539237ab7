#include "eISISNetworkTopology.h"

#include "eArchive.h"
#include "eISISRouter.h"

std::shared_ptr<EISISNetworkTopologyData> EISISNetworkTopologyData::Make(Kind kind)
{
    switch (kind) {
    case kLayer2: return std::make_shared<EISISL2NetworkTopologyData>();
    case kSpb: return std::make_shared<EISISSPBNetworkTopologyData>();
    case kLayer3: break;
    }
    return std::make_shared<EISISL3NetworkTopologyData>();
}

std::shared_ptr<EISISNetworkTopologyData> EISISNetworkTopologyData::Clone() const
{
    std::shared_ptr<EISISNetworkTopologyData> copy = Make(m_kind);
    copy->m_enabled = m_enabled;
    return copy;
}

EISISNetworkTopology::EISISNetworkTopology() : m_data(std::make_shared<EISISL3NetworkTopologyData>()) {}

EISISNetworkTopology::EISISNetworkTopology(std::shared_ptr<EISISNetworkTopologyData> data)
    : m_data(data ? std::move(data) : std::make_shared<EISISL3NetworkTopologyData>())
{
}

EISISNetworkTopology::EISISNetworkTopology(const EISISNetworkTopology& other)
    : EmProto_eHal::ConfigComponent2(other),
      m_localId(other.m_localId),
      m_data(other.m_data->Clone())
{
}

EISISNetworkTopology& EISISNetworkTopology::operator=(const EISISNetworkTopology& other)
{
    if (&other != this) {
        m_localId = other.m_localId;
        m_data = other.m_data->Clone();
    }
    return *this;
}

void EISISNetworkTopology::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router != nullptr) m_router->GetComponentId(path);
    path.Append(kListIndex);
    path.Append(m_localId);
}

void EISISNetworkTopology::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << static_cast<uint8_t>(m_data->GetKind()) << m_data->IsEnabled();
}

void EISISNetworkTopology::SerializeIn(EmProto_EArchive&)
{
    EMPROTO_SERIALIZE_ERROR("EISISNetworkTopology::SerializeIn");
}
