// EOSPFLearnedLSAsFilter: which LSAs an emulated OSPF interface has learned
// are reported: by LS type, and optionally by Link State ID and Advertising
// Router, each as a match or as an exclusion.
#pragma once

#include <cstdint>

#include "eBlob.h"

class EmProto_EArchive;
class EOSPFLSABase;

class EOSPFLearnedLSAsFilter {
public:
    static constexpr int kVersion = 2;

    EOSPFLearnedLSAsFilter();
    EOSPFLearnedLSAsFilter(const EOSPFLearnedLSAsFilter& other) = default;
    EOSPFLearnedLSAsFilter& operator=(const EOSPFLearnedLSAsFilter& other)
    {
        EOSPFLearnedLSAsFilter copy(other);
        Swap(copy);
        return *this;
    }
    ~EOSPFLearnedLSAsFilter() = default;

    void Reset();
    void Swap(EOSPFLearnedLSAsFilter& other);
    bool operator==(const EOSPFLearnedLSAsFilter& other) const = default;

    // Whether a learned LSA passes: by its class's LS type and the Link
    // State ID and Advertising Router of its header.
    bool Matches(const EOSPFLSABase& lsa) const;

#define EOSPF_FILTER_FLAG(Name, member)               \
    bool Get##Name() const { return member; }         \
    void Set##Name(bool value) { member = value; }
    EOSPF_FILTER_FLAG(FilterEnabled, m_filterEnabled)
    EOSPF_FILTER_FLAG(IncludeRouterLSA, m_includeRouter)
    EOSPF_FILTER_FLAG(IncludeNetworkLSA, m_includeNetwork)
    EOSPF_FILTER_FLAG(IncludeSummaryIPLSA, m_includeSummaryIP)
    EOSPF_FILTER_FLAG(IncludeSummaryASLSA, m_includeSummaryAS)
    EOSPF_FILTER_FLAG(IncludeExternalLSA, m_includeExternal)
    EOSPF_FILTER_FLAG(IncludeNSSALSA, m_includeNSSA)
    EOSPF_FILTER_FLAG(IncludeOpaqueLocalLSA, m_includeOpaqueLocal)
    EOSPF_FILTER_FLAG(IncludeOpaqueAreaLSA, m_includeOpaqueArea)
    EOSPF_FILTER_FLAG(IncludeOpaqueDomainLSA, m_includeOpaqueDomain)
    EOSPF_FILTER_FLAG(MatchLinkStateID, m_matchLinkStateId)
    EOSPF_FILTER_FLAG(ExcludeLinkStateID, m_excludeLinkStateId)
    EOSPF_FILTER_FLAG(MatchAdvertisingRouter, m_matchAdvertisingRouter)
    EOSPF_FILTER_FLAG(ExcludeAdvertisingRouter, m_excludeAdvertisingRouter)
#undef EOSPF_FILTER_FLAG

    const EmProto_EBlob& GetLinkStateID() const { return m_linkStateId; }
    void SetLinkStateID(const EmProto_EBlob& id) { m_linkStateId = id; }
    const EmProto_EBlob& GetAdvertisingRouter() const { return m_advertisingRouter; }
    void SetAdvertisingRouter(const EmProto_EBlob& id) { m_advertisingRouter = id; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    bool m_filterEnabled;       // false: every LSA passes
    bool m_includeRouter;       // LS type 1
    bool m_includeNetwork;      // 2
    bool m_includeSummaryIP;    // 3
    bool m_includeSummaryAS;    // 4
    bool m_includeExternal;     // 5
    bool m_includeNSSA;         // 7
    bool m_includeOpaqueLocal;  // 9
    bool m_includeOpaqueArea;   // 10
    bool m_includeOpaqueDomain; // 11
    bool m_matchLinkStateId;
    bool m_excludeLinkStateId;
    bool m_matchAdvertisingRouter;
    bool m_excludeAdvertisingRouter;
    EmProto_EBlob m_linkStateId;        // 4 octets
    EmProto_EBlob m_advertisingRouter;  // 4 octets
};
