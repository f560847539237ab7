// EOSPFLearnedLSAsFilter: which LSAs an emulated OSPF interface has learned
// are reported: by LS type, and optionally by Link State ID and Advertising
// Router, each as a match or as an exclusion.
#pragma once

#include <cstdint>

#include "eBlob.h"
#include "eConfigFields.h"

class EmProto_EArchive;
class EOSPFLSABase;

class EOSPFLearnedLSAsFilter {
public:
    static constexpr int kVersion = 2;
    static constexpr unsigned char kNoId[4] = {0, 0, 0, 0};

    void Reset() { Fields().Reset(*this); }
    void Swap(EOSPFLearnedLSAsFilter& other) { Fields().Swap(*this, other); }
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

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 1 and 2; what an archive does not carry is reset.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EOSPFLearnedLSAsFilter>& Fields();

private:
    bool m_filterEnabled = false;// false: every LSA passes
    bool m_includeRouter = true;       // LS type 1
    bool m_includeNetwork = true;      // 2
    bool m_includeSummaryIP = true;    // 3
    bool m_includeSummaryAS = true;    // 4
    bool m_includeExternal = true;     // 5
    bool m_includeNSSA = true;         // 7
    bool m_includeOpaqueLocal = true;  // 9
    bool m_includeOpaqueArea = true;   // 10
    bool m_includeOpaqueDomain = true; // 11
    bool m_matchLinkStateId = false;
    bool m_excludeLinkStateId = false;
    bool m_matchAdvertisingRouter = false;
    bool m_excludeAdvertisingRouter = false;
    EmProto_EBlob m_linkStateId = EmProto_EBlob(kNoId, sizeof kNoId);        // 4 octets
    EmProto_EBlob m_advertisingRouter = EmProto_EBlob(kNoId, sizeof kNoId);  // 4 octets
};
