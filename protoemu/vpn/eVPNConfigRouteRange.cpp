#include "eVPNConfigRouteRange.h"

#include "eArchive.h"
#include "eConfigIPRouteRange.h"
#include "eVPNConfigTree.h"

namespace EVPN {

void ConfigRouteRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_labelSpace << m_routeRange << m_localId;
    // The form carries a configured-route-range record after the ID; this
    // class holds none, so it writes the empty record.
    EmProto_eHal::EmProto_ConfigIPRouteRange::SerializeDataOut(ar, nullptr);
    ar << m_routeDistinguisher << m_distinguisherCount << m_distinguisherStep << m_distinguisherMode << m_rangeFlag;
}

void ConfigRouteRange::SerializeIn(EmProto_EArchive& ar)
{
    const unsigned version = ar.GetUnsigned();
    if (!Tree::IsReadableVersion(version, kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EVPN::ConfigRouteRange::SerializeIn");
    }
    if (version >= 3) ar >> m_labelSpace;
    if (version >= 2) ar >> m_routeRange;
    ar >> m_localId;
    // Read only to stay in step; the range it may hold is dropped at once.
    EmProto_eHal::EmProto_ConfigIPRouteRange::SerializeDataIn(ar);
    ar >> m_routeDistinguisher >> m_distinguisherCount >> m_distinguisherStep >> m_distinguisherMode >> m_rangeFlag;
}

}  // namespace EVPN
