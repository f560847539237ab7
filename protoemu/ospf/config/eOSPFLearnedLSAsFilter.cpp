#include "eOSPFLearnedLSAsFilter.h"

#include <utility>

#include "eArchive.h"
#include "eOSPFLSA.h"
#include "eOSPFRouterId.h"

namespace {

void ZeroId(EmProto_EBlob& id)
{
    static const unsigned char kZero[4] = {0, 0, 0, 0};
    id.Assign(kZero, sizeof kZero);
}

}  // namespace

EOSPFLearnedLSAsFilter::EOSPFLearnedLSAsFilter()
{
    Reset();
}

void EOSPFLearnedLSAsFilter::Reset()
{
    m_filterEnabled = false;
    m_includeRouter = m_includeNetwork = m_includeSummaryIP = m_includeSummaryAS = true;
    m_includeExternal = m_includeNSSA = true;
    m_includeOpaqueLocal = m_includeOpaqueArea = m_includeOpaqueDomain = true;
    m_matchLinkStateId = m_excludeLinkStateId = false;
    m_matchAdvertisingRouter = m_excludeAdvertisingRouter = false;
    ZeroId(m_linkStateId);
    ZeroId(m_advertisingRouter);
}

void EOSPFLearnedLSAsFilter::Swap(EOSPFLearnedLSAsFilter& other)
{
    std::swap(m_filterEnabled, other.m_filterEnabled);
    std::swap(m_includeRouter, other.m_includeRouter);
    std::swap(m_includeNetwork, other.m_includeNetwork);
    std::swap(m_includeSummaryIP, other.m_includeSummaryIP);
    std::swap(m_includeSummaryAS, other.m_includeSummaryAS);
    std::swap(m_includeExternal, other.m_includeExternal);
    std::swap(m_includeNSSA, other.m_includeNSSA);
    std::swap(m_includeOpaqueLocal, other.m_includeOpaqueLocal);
    std::swap(m_includeOpaqueArea, other.m_includeOpaqueArea);
    std::swap(m_includeOpaqueDomain, other.m_includeOpaqueDomain);
    std::swap(m_matchLinkStateId, other.m_matchLinkStateId);
    std::swap(m_excludeLinkStateId, other.m_excludeLinkStateId);
    std::swap(m_matchAdvertisingRouter, other.m_matchAdvertisingRouter);
    std::swap(m_excludeAdvertisingRouter, other.m_excludeAdvertisingRouter);
    m_linkStateId.Swap(other.m_linkStateId);
    m_advertisingRouter.Swap(other.m_advertisingRouter);
}

bool EOSPFLearnedLSAsFilter::Matches(const EOSPFLSABase& lsa) const
{
    if (!m_filterEnabled) return true;
    bool typeIncluded = false;
    switch (lsa.GetLSType()) {
    case 1: typeIncluded = m_includeRouter; break;
    case 2: typeIncluded = m_includeNetwork; break;
    case 3: typeIncluded = m_includeSummaryIP; break;
    case 4: typeIncluded = m_includeSummaryAS; break;
    case 5: typeIncluded = m_includeExternal; break;
    case 7: typeIncluded = m_includeNSSA; break;
    case 9: typeIncluded = m_includeOpaqueLocal; break;
    case 10: typeIncluded = m_includeOpaqueArea; break;
    case 11: typeIncluded = m_includeOpaqueDomain; break;
    default: return false;  // type 6 (group membership) and unknown types
    }
    if (!typeIncluded) return false;
    const EOSPFLSAHeader& header = lsa.GetHeader();
    if (m_matchLinkStateId &&
        (EOSPFRouterId(header.linkStateId).ToBlob() == m_linkStateId) == m_excludeLinkStateId) {
        return false;
    }
    if (!m_matchAdvertisingRouter) return true;
    return (EOSPFRouterId(header.advertisingRouter).ToBlob() == m_advertisingRouter) != m_excludeAdvertisingRouter;
}

void EOSPFLearnedLSAsFilter::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_includeNSSA;
    ar << m_filterEnabled << m_includeRouter << m_includeNetwork << m_includeSummaryIP << m_includeSummaryAS
       << m_includeExternal;
    ar << m_includeOpaqueLocal << m_includeOpaqueArea << m_includeOpaqueDomain << m_matchLinkStateId
       << m_excludeLinkStateId << m_matchAdvertisingRouter << m_excludeAdvertisingRouter;
    // The two IDs go out twice; readers keep the second pair.
    ar << m_linkStateId << m_advertisingRouter << m_linkStateId << m_advertisingRouter;
}

void EOSPFLearnedLSAsFilter::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    const uint32_t version = ar.GetUnsigned();
    if (version == 2) {
        ar >> m_includeNSSA;
    } else if (version != 1) {
        EMPROTO_SERIALIZE_ERROR("EOSPFLearnedLSAsFilter::SerializeIn");
    }
    ar >> m_filterEnabled >> m_includeRouter >> m_includeNetwork >> m_includeSummaryIP >> m_includeSummaryAS >>
        m_includeExternal;
    ar >> m_includeOpaqueLocal >> m_includeOpaqueArea >> m_includeOpaqueDomain >> m_matchLinkStateId >>
        m_excludeLinkStateId >> m_matchAdvertisingRouter >> m_excludeAdvertisingRouter;
    ar >> m_linkStateId >> m_advertisingRouter >> m_linkStateId >> m_advertisingRouter;
}
