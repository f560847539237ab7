#include "eOSPFLearnedLSAsFilter.h"

#include <utility>

#include "eArchive.h"
#include "eOSPFConfigRows.h"
#include "eOSPFLSA.h"
#include "eOSPFRouterId.h"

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

const EmProto_eHal::ConfigFields<EOSPFLearnedLSAsFilter>& EOSPFLearnedLSAsFilter::Fields()
{
    using R = EOSPFLearnedLSAsFilter;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EOSPFLearnedLSAsFilter::SerializeIn",
        .version = kVersion,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_includeNSSA>("includeNSSA").Archived(2),
        F::Member<&R::m_filterEnabled>("filterEnabled").Archived(1),
        F::Member<&R::m_includeRouter>("includeRouter").Archived(1),
        F::Member<&R::m_includeNetwork>("includeNetwork").Archived(1),
        F::Member<&R::m_includeSummaryIP>("includeSummaryIP").Archived(1),
        F::Member<&R::m_includeSummaryAS>("includeSummaryAS").Archived(1),
        F::Member<&R::m_includeExternal>("includeExternal").Archived(1),
        F::Member<&R::m_includeOpaqueLocal>("includeOpaqueLocal").Archived(1),
        F::Member<&R::m_includeOpaqueArea>("includeOpaqueArea").Archived(1),
        F::Member<&R::m_includeOpaqueDomain>("includeOpaqueDomain").Archived(1),
        F::Member<&R::m_matchLinkStateId>("matchLinkStateId").Archived(1),
        F::Member<&R::m_excludeLinkStateId>("excludeLinkStateId").Archived(1),
        F::Member<&R::m_matchAdvertisingRouter>("matchAdvertisingRouter").Archived(1),
        F::Member<&R::m_excludeAdvertisingRouter>("excludeAdvertisingRouter").Archived(1),
        // The two IDs go out twice; readers keep the second pair.
        EOSPFConfig::Again<R, &R::m_linkStateId>("linkStateId (first)").Archived(1),
        EOSPFConfig::Again<R, &R::m_advertisingRouter>("advertisingRouter (first)").Archived(1),
        F::Member<&R::m_linkStateId>("linkStateId").Archived(1),
        F::Member<&R::m_advertisingRouter>("advertisingRouter").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
