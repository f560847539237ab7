#include "eRIPngRouteRange.h"

namespace {

EmProto_EIPAddress RipngUnspecified()
{
    const unsigned char zeros[16] = {};
    return EmProto_EIPAddress(zeros, EmProto_EIPAddress::kFamilyIPv6);
}

}  // namespace

ERIPngRouteRange::ERIPngRouteRange()
{
    Reset();
}

ERIPngRouteRange::ERIPngRouteRange(const ERIPngRouteRange& other) : EmProto_EAnyIpRouteRange(other), ERIPngChild(other)
{
    CopyOwnFields(other);
    // Unlike the other RIPng objects a copied range keeps its router until a
    // list gives it its own; assignment keeps the range's own router.
    m_owner = other.m_owner;
}

ERIPngRouteRange& ERIPngRouteRange::operator=(const ERIPngRouteRange& other)
{
    if (&other == this) return *this;
    Reset();
    EmProto_EAnyIpRouteRange::Assign(other);
    ERIPngChild::operator=(other);
    CopyOwnFields(other);
    return *this;
}

ERIPngRouteRange::~ERIPngRouteRange() = default;

void ERIPngRouteRange::CopyOwnFields(const ERIPngRouteRange& other)
{
    m_routeTag = other.m_routeTag;
    m_metric = other.m_metric;
    m_nextHop = other.m_nextHop;
}

void ERIPngRouteRange::Reset()
{
    EmProto_EAnyIpRouteRange::Reset();
    // An IPv6 range from the start: RIPng advertises IPv6 routes only.
    SetAddress(RipngUnspecified());
    m_localId = 0;
    m_routeTag = 0;
    m_metric = kDefaultMetric;
    m_nextHop = RipngUnspecified();
}

void ERIPngRouteRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_localId << m_routeTag << m_metric << m_nextHop;
    EmProto_EAnyIpRouteRange::SerializeOut(ar);
}

void ERIPngRouteRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    if (ar.GetUnsigned() != static_cast<uint32_t>(kVersion)) EMPROTO_SERIALIZE_ERROR("ERIPngRouteRange::SerializeIn");
    // Values read are not clamped: the archive holds what was configured.
    ar >> m_localId >> m_routeTag >> m_metric >> m_nextHop;
    EmProto_EAnyIpRouteRange::SerializeIn(ar);
}

bool ERIPngRouteRange::ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    if (path[0] != 0) return ApplyFieldEdit(path, ar);
    if (path.size() < 2) return false;
    switch (path[1]) {
    case kFieldRouteTag: m_routeTag = EmProto_ReadFromArchive<uint16_t>(ar); return true;
    case kFieldMetric: {
        const uint16_t metric = EmProto_ReadFromArchive<uint16_t>(ar);
        m_metric = metric == 0 ? kDefaultMetric : metric > kMaxMetric ? kMaxMetric : metric;
        return true;
    }
    case kFieldNextHop: m_nextHop = EmProto_ReadFromArchive<EmProto_EIPAddress>(ar); return true;
    default: return false;
    }
}
