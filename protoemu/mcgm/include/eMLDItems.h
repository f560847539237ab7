// The objects of an MLD tree (RFC 3810): hosts, queriers, group ranges and
// source ranges as the MCGM bases give them with IPv6 defaults, what MLD
// adds, and the lists and factories that make every object of an MLD tree
// an MLD object. The MLD handler reads them to configure mldd.
//
// Each class writes version 1 in front of the base's archive and takes the
// base's field edits under a first ID of 0.
#pragma once

#include <cstdint>

#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eMCGMDerived.h"
#include "eMCGMGroupRange.h"
#include "eMCGMHost.h"
#include "eMCGMLists.h"
#include "eMCGMRouter.h"
#include "eMCGMSourceRange.h"

class EMLDSourceRange : public EMCGMDerived<EMCGMSourceRange, EMLDSourceRange> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kListReadFunction = "EMLDSourceRangeList::SerializeIn";

    // Start ::, SourceIncrement ::1.
    EMLDSourceRange();
    // The base part of any source range.
    explicit EMLDSourceRange(const EMCGMSourceRange& other) : EMCGMDerived(other) {}
    static const EmProto_eHal::ConfigFields<EMLDSourceRange>& Fields();
};

class EMLDGroupRange : public EMCGMDerived<EMCGMGroupRange, EMLDGroupRange> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kListReadFunction = "EMLDGroupRangeList::SerializeIn";

    // GroupFrom FF03::, increment address ::1; MLD source ranges.
    EMLDGroupRange();
    // The base part of any group range; the increment address of an MLD
    // one, the IPv4 zero address from any other.
    explicit EMLDGroupRange(const EMCGMGroupRange& other);
    EMLDGroupRange(const EMLDGroupRange& other);
    // The base part only: the increment address stays.
    EMLDGroupRange& operator=(const EMLDGroupRange& other);
    static const EmProto_eHal::ConfigFields<EMLDGroupRange>& Fields();

    // The step between the groups the codec sends on a CPF port; neither
    // archived nor edited.
    const EmProto_EIPAddress& GetIncrementAddress() const { return m_incrementAddress; }
    void SetIncrementAddress(const EmProto_EIPAddress& step) { m_incrementAddress = step; }

private:
    EmProto_EIPAddress m_incrementAddress;
};

class EMLDRouter : public EMCGMLimitedRouter<EMLDRouter> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kListReadFunction = "EMLDRouterList::SerializeIn";
    // Milliseconds: the largest delay the MLDv2 maximum response code can
    // express (RFC 3810 section 5.1.3).
    static constexpr uint32_t kMaxDelay = 8387584;
    static constexpr EmProto_eHal::FieldClamp kQueryResponseRule{.min = 1, .max = kMaxDelay};
    static constexpr EmProto_eHal::FieldClamp kLastMemberQueryRule{.min = 2, .max = kMaxDelay};

    EMLDRouter() = default;
    // The base part of any router.
    explicit EMLDRouter(const EMCGMRouter& other) : EMCGMLimitedRouter(other) {}
    static const EmProto_eHal::ConfigFields<EMLDRouter>& Fields();
};

class EMLDHost : public EMCGMQueryHost<EMLDHost, 1, 2> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kListReadFunction = "EMLDHostList::SerializeIn";

    // Version 1; MLD group ranges.
    EMLDHost();
    // The base part of any host; the MLD fields from an MLD host, else
    // their defaults and version 2.
    explicit EMLDHost(const EMCGMHost& other);
    EMLDHost(const EMLDHost& other) = default;
    EMLDHost& operator=(const EMLDHost& other);
    // The base part; from a host of another class RespToQueries and
    // MaxResponseTime take their defaults and the version stays as copied.
    EMLDHost& operator=(const EMCGMHost& other);
    static const EmProto_eHal::ConfigFields<EMLDHost>& Fields();
};

using EMLDSourceRangeList = EMCGMList<EMCGMSourceRange, EMLDSourceRange>;
using EMLDGroupRangeList = EMCGMList<EMCGMGroupRange, EMLDGroupRange>;
using EMLDRouterList = EMCGMList<EMCGMRouter, EMLDRouter>;
using EMLDHostList = EMCGMList<EMCGMHost, EMLDHost>;
using EMLDSourceRangeFactory = EMCGMItemFactory<EMCGMSourceRange, EMLDSourceRange>;
using EMLDGroupRangeFactory = EMCGMItemFactory<EMCGMGroupRange, EMLDGroupRange>;
using EMLDRouterFactory = EMCGMItemFactory<EMCGMRouter, EMLDRouter>;
using EMLDHostFactory = EMCGMItemFactory<EMCGMHost, EMLDHost>;
using EMLDSourceRangeListFactory = EMCGMListFactory<EMCGMSourceRange, EMLDSourceRange>;
using EMLDGroupRangeListFactory = EMCGMListFactory<EMCGMGroupRange, EMLDGroupRange>;
using EMLDRouterListFactory = EMCGMListFactory<EMCGMRouter, EMLDRouter>;
using EMLDHostListFactory = EMCGMListFactory<EMCGMHost, EMLDHost>;
