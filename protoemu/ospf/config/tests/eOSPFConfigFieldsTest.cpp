// The field-table suite over the OSPF configuration classes: defaults as
// the classes' tables give them, every row written and read back, every edit
// id and its clamp, unknown ids refused, copies, swaps and resets, cut
// archives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "ospfFieldsObjects.h"

using namespace ospffields;

template <>
struct ConfigFieldsCase<EOSPFRouterId> {
    static EOSPFRouterId Fields() { return RouterIdFields(); }
    static const char* Defaults()
    {
        return "id = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EOSPFTrafficEngineering> {
    static EOSPFTrafficEngineering Fields() { return TrafficEngineeringFields(); }
    static const char* Defaults()
    {
        return "maxBandwidth = 0\n"
               "maxReservableBandwidth = 0\n"
               "unreserved = [8 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0]\n"
               "enabled = false\n"
               "legacy = 1\n"
               "metric = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EOSPFLearnedLSAsFilter> {
    static EOSPFLearnedLSAsFilter Fields() { return FilterFields(); }
    static const char* Defaults()
    {
        return "includeNSSA = true\n"
               "filterEnabled = false\n"
               "includeRouter = true\n"
               "includeNetwork = true\n"
               "includeSummaryIP = true\n"
               "includeSummaryAS = true\n"
               "includeExternal = true\n"
               "includeOpaqueLocal = true\n"
               "includeOpaqueArea = true\n"
               "includeOpaqueDomain = true\n"
               "matchLinkStateId = false\n"
               "excludeLinkStateId = false\n"
               "matchAdvertisingRouter = false\n"
               "excludeAdvertisingRouter = false\n"
               "linkStateId = [1 4 \\x00\\x00\\x00\\x00]\n"
               "advertisingRouter = [1 4 \\x00\\x00\\x00\\x00]\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EOSPFSRMappingServerMapping> {
    static EOSPFSRMappingServerMapping Fields() { return SRMappingFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "localId = 0\n"
               "enabled = false\n"
               "addressPrefix = 0\n"
               "prefixLength = 0\n"
               "rangeSize = 0\n"
               "iaFlag = false\n"
               "startSid = 0\n"
               "algorithm = 0\n"
               "npFlag = false\n"
               "mFlag = false\n"
               "eFlag = false\n"
               "vFlag = false\n"
               "lFlag = false\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EOSPFBierSubDomain> {
    static EOSPFBierSubDomain Fields() { return BierFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "mtId = 0\n"
               "ipa = 0\n"
               "subDomainId = 0\n"
               "bar = 0\n"
               "bfrId = 0\n"
               "encapsulations = [0]\n"
               "encapsulationCount = 0\n"
               "localId = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EOSPFNetworkRange> {
    static EOSPFNetworkRange Fields() { return NetworkRangeFields(); }
    static const char* Defaults()
    {
        return "teEnabled = false\n"
               "teLegacyValue = 1\n"
               "advertiseLoopback = false\n"
               "linkMetric = 0\n"
               "pointToPoint = 0\n"
               "te = [5 1 0 0 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0]\n"
               "rows = 1\n"
               "cols = 1\n"
               "entryRow = 1\n"
               "entryColumn = 1\n"
               "firstRouterId = 16777216\n"
               "routerIdIncrement = 1\n"
               "firstSubnet = 0.0.0.0\n"
               "addressIncrement = 256\n"
               "incrementFromMask = true\n";
    }
    // Only archives carry it.
    static std::set<std::string> Unset() { return {"teLegacyValue"}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EOSPFUserLSA> {
    static EOSPFUserLSA Fields() { return UserLSAFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "localId = 0\n"
               "enabled = false\n"
               "increment = 0\n"
               "numberOfLSAs = 1\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EOSPFUserLSAGroup> {
    static EOSPFUserLSAGroup Fields() { return UserLSAGroupFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "areaId = 0\n"
               "userLSAs = [17829889 0 17829889 0 1 4294967295 0]\n"
               "enabled = false\n"
               "description = \"\"\n"
               "localId = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EOSPFRouteRange> {
    static EOSPFRouteRange Fields() { return RouteRangeFields(); }
    static const char* Defaults()
    {
        return "advertisePrefixSourceRouterId = false\n"
               "prefixSourceRouterId = 0\n"
               "bierEnabled = false\n"
               "extPrefixAttachFlag = false\n"
               "extPrefixNodeFlag = false\n"
               "bierMtId = 0\n"
               "bierIpa = 0\n"
               "bierSubDomainId = 0\n"
               "bierBar = 0\n"
               "bfrIdStart = 0\n"
               "bfrIdStep = 0\n"
               "bierMplsEncapEnabled = false\n"
               "bierBitStringLength = 0\n"
               "bierMaxSi = 0\n"
               "bierLabel = 0\n"
               "prefixSidAlgorithm = 0\n"
               "prefixSidEnabled = false\n"
               "prefixSidValue = 0\n"
               "prefixSidFlagNP = false\n"
               "prefixSidFlagM = false\n"
               "prefixSidFlagE = false\n"
               "prefixSidFlagV = false\n"
               "prefixSidFlagL = false\n"
               "propagateEnabled = false\n"
               "metric = 0\n"
               "origin = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EOSPFInterface> {
    // With fast hello on as well.
    static EOSPFInterface Fields()
    {
        EOSPFInterface i = InterfaceFields();
        i.SetFastHello(true);
        return i;
    }
    static const char* Defaults()
    {
        return "adjSidPFlag = false\n"
               "helloOnNewNeighbor = false\n"
               "srMappingServerMappings = [17829889 0 17829889 0 1 4294967295 0]\n"
               "suppressHello = false\n"
               "adjSidEnabled = false\n"
               "adjSid = 0\n"
               "adjSidBFlag = false\n"
               "adjSidVFlag = false\n"
               "adjSidLFlag = false\n"
               "adjSidGFlag = false\n"
               "adjSidWeight = 0\n"
               "fastHello = false\n"
               "helloMultiplier = 4\n"
               "registeredWithBFD = false\n"
               "teEnabled = false\n"
               "teLegacyValue = 1\n"
               "neighborIPAddress = 0.0.0.0\n"
               "authenticationMethod = 0\n"
               "md5KeyId = 1\n"
               "learnedLSAsFilter = [2 1 0 1 1 1 1 1 1 1 1 0 0 0 0 1 4 \\x00\\x00\\x00\\x001 4 \\x00\\x00\\x00\\x001 4 \\x00\\x00\\x00\\x001 4 \\x00\\x00\\x00\\x00]\n"
               "neighborRouterID = [1 4 \\x00\\x00\\x00\\x00]\n"
               "validateReceivedMTUSize = true\n"
               "te = [5 1 0 0 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0 403780625 0 0 0]\n"
               "advertiseNetworkRange = false\n"
               "networkRanges = [0]\n"
               "linkType = 2\n"
               "helloInterval = 10\n"
               "deadInterval = 40\n"
               "priority = 2\n"
               "options = 2\n"
               "areaID = 0\n";
    }
    // Only archives carry it.
    static std::set<std::string> Unset() { return {"teLegacyValue"}; }
    // Fast hello holds the dead interval at 1; the area clears N/P outside
    // the backbone; the neighbour's address and the MTU check are taken by a
    // connected interface only, the password only with simple-password
    // authentication.
    static std::set<std::string> Coupled()
    {
        return {"fastHello", "deadInterval", "areaID", "neighborIPAddress", "validateReceivedMTUSize", "password"};
    }
};
template <>
struct ConfigFieldsCase<EOSPFRouter> {
    static EOSPFRouter Fields() { return RouterFields(); }
    static const char* Defaults()
    {
        return "advertiseSrmsPreference = false\n"
               "srmsPreference = 0\n"
               "srlbRanges = [0]\n"
               "receivedLSAFlag = false\n"
               "learnedInfoFlag = false\n"
               "bierSubDomains = [17829889 0 17829889 0 1 4294967295 0]\n"
               "bierPrefixAddress = 0\n"
               "bierPrefixLength = 0\n"
               "bierPrefixAttachFlag = false\n"
               "bierPrefixNodeFlag = false\n"
               "bierEnabled = false\n"
               "srAlgorithms = {}\n"
               "segmentRoutingEnabled = false\n"
               "advertiseNodeSid = false\n"
               "nodeSidValue = 0\n"
               "nodeSidAlgorithm = 0\n"
               "nodeSidFlagNP = false\n"
               "nodeSidFlagM = false\n"
               "nodeSidFlagE = false\n"
               "nodeSidFlagV = false\n"
               "nodeSidFlagL = false\n"
               "srgbRanges = [0]\n"
               "maxFloodLSUpdatesPerBurst = 1\n"
               "interFloodLSUpdateBurstGap = 33\n"
               "lsaRetransmitTime = 5\n"
               "lsaRefreshTime = 1800\n"
               "abr = false\n"
               "asbr = false\n"
               "trafficGroupId = 0\n"
               "supportForRFC3623 = false\n"
               "strictLSAChecking = true\n"
               "restartOptions = 15\n"
               "gracefulRestart = false\n"
               "rebuildAdjForLSDBChange = false\n"
               "discardLearnedLSAs = true\n"
               "lsaMaxAgeMinutes = 60\n"
               "maxLSAsPerUpdatePacket = 0\n"
               "generateRouterLSA = true\n"
               "routerId = [1 4 \\x00\\x00\\x00\\x00]\n"
               "userLSAGroups = [17829889 0 17829889 0 1 4294967295 0]\n"
               "reasonSoftRestart = true\n"
               "reasonSoftReloadUpgrade = true\n"
               "reasonRedundantProcessor = true\n"
               "reasonUnknown = true\n"
               "maxLSUpdateRetransmissionsPerBurst = 0\n"
               "interLSUpdateRetransmissionBurstGap = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    // Switching graceful restart off clears the adjacency rebuild, which
    // keeps learned LSAs while both are on.
    static std::set<std::string> Coupled() { return {"gracefulRestart", "discardLearnedLSAs"}; }
};
template <>
struct ConfigFieldsCase<EOSPFServer> {
    static EOSPFServer Fields() { return ServerFields(); }
    static const char* Defaults()
    {
        return "bierSubTlvType = 9\n"
               "bierMplsEncapSubTlvType = 10\n"
               "dRouterOption = false\n"
               "rateControlInterval = 0\n"
               "floodLSUpdatesPerInterval = 0\n"
               "enableDRouter = false\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using OSPFClasses = testing::Types<EOSPFRouterId, EOSPFTrafficEngineering, EOSPFLearnedLSAsFilter, EOSPFSRMappingServerMapping,
                                  EOSPFBierSubDomain, EOSPFNetworkRange, EOSPFUserLSA, EOSPFUserLSAGroup,
                                  EOSPFRouteRange, EOSPFInterface, EOSPFRouter, EOSPFServer>;
INSTANTIATE_TYPED_TEST_SUITE_P(OSPFFields, ConfigFieldsSuite, OSPFClasses);
