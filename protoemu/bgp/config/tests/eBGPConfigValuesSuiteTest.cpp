// The typed field-table suite over every value class of the BGP
// configuration.
#include <gtest/gtest.h>

#include "bgpConfigTestSupport.h"
#include "configFieldsSuite.h"
#include "eBGPConfigAttributes.h"
#include "eBGPConfigPrefixSID.h"
#include "eBGPConfigSRv6SIDInfo.h"

using namespace EBGP;

template <>
struct ConfigFieldsCase<ConfigASSegment> {
    static ConfigASSegment Fields()
    {
        ConfigASSegment s;
        s.SetSegmentEnabled(true);
        s.SetSegmentType(2);
        s.SetASNumbers({65000, 4200000000u});
        return s;
    }
    static const char* Defaults() { return "segmentType = 1\nasNumbers = {}\nsegmentEnabled = false\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ConfigExtendedCommunity> {
    static ConfigExtendedCommunity Fields()
    {
        ConfigExtendedCommunity c;
        c.SetCommunityOption(9);
        c.SetValueFormat(1);
        c.SetIanaAuthorityBit(true);
        c.SetTransitiveBit(true);
        c.SetCommunityType(1);
        c.SetCommunitySubType(3);
        c.SetCommunityValue({10, 0, 0, 1, 0, 7});
        return c;
    }
    static const char* Defaults()
    {
        return "communityOption = 0\nvalueFormat = 2\nianaAuthorityBit = false\ntransitiveBit = false\n"
               "communityType = 0\ncommunitySubType = 2\ncommunityValue = {0, 0, 0, 0, 0, 0}\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ConfigAttributes> {
    static ConfigAttributes Fields()
    {
        ConfigAttributes a;
        a.SetNextHopOption(true);
        a.SetIncludeVrfRouteImport(true);
        a.SetIncludeSourceAs(true);
        a.SetOriginPresent(false);
        a.SetOrigin(2);
        a.SetNextHopPresent(false);
        a.SetNextHop(IPv4(192, 0, 2, 1));
        a.SetMedPresent(true);
        a.SetMed(10);
        a.SetLocalPrefPresent(true);
        a.SetLocalPref(100);
        a.SetAtomicAggregate(true);
        a.SetAggregatorPresent(true);
        a.SetAggregatorAs(4200000000u);
        a.SetAggregatorAddress(IPv4(192, 0, 2, 9));
        a.SetOriginatorIdPresent(true);
        a.SetOriginatorId(IPv4(10, 0, 0, 1));
        a.SetCommunitiesPresent(true);
        a.AddCommunity(0xFFFFFF01);
        a.SetClusterListPresent(true);
        a.AddClusterId(7);
        a.SetAsPathPresent(false);
        a.AddASSegment(ConfigFieldsCase<ConfigASSegment>::Fields());
        return a;
    }
    static const char* Defaults()
    {
        return "nextHopOption = false\nincludeVrfRouteImport = false\nincludeSourceAs = false\n"
               "originPresent = true\norigin = 0\nnextHopPresent = true\nnextHop = 0.0.0.0\n"
               "medPresent = false\nmed = 0\nlocalPrefPresent = false\nlocalPref = 0\n"
               "atomicAggregate = false\naggregatorPresent = false\naggregatorAs = 0\n"
               "aggregatorAddress = 0.0.0.0\noriginatorIdPresent = false\noriginatorId = 0.0.0.0\n"
               "communitiesPresent = false\ncommunities = {}\nclusterListPresent = false\nclusterList = {}\n"
               "asPathPresent = true\nasPath = [0]\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ExtendedConfigAttributes> {
    static ExtendedConfigAttributes Fields()
    {
        ExtendedConfigAttributes a;
        a.AddExtendedCommunity(ConfigFieldsCase<ConfigExtendedCommunity>::Fields());
        a.SetExtendedOption1(0);
        a.SetExtendedOption2(3);
        a.SetExtendedOption3(0);
        return a;
    }
    static const char* Defaults()
    {
        return "extendedCommunities = [0]\nextendedOption1 = 1\nextendedOption2 = 0\nextendedOption3 = 1\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<eBGPConfigSRv6SIDInfo> {
    static eBGPConfigSRv6SIDInfo Fields()
    {
        eBGPConfigSRv6SIDInfo s;
        s.SetValue1(1);
        s.SetValue2(2);
        s.SetSid(IPv4(10, 0, 0, 1));
        s.SetValue3(3);
        s.SetValue4(true);
        s.SetValue5(5);
        s.SetValue6(6);
        s.SetValue7(7);
        s.SetSecondAddress(IPv4(10, 0, 0, 2));
        return s;
    }
    static const char* Defaults()
    {
        return "value1 = 0\nvalue2 = 0\nsid = 0.0.0.0\nvalue3 = 0\nvalue4 = false\nvalue5 = 0\nvalue6 = 0\n"
               "value7 = 0\nsecondAddress = 0.0.0.0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<eBGPConfigPrefixSID> {
    static eBGPConfigPrefixSID Fields()
    {
        eBGPConfigPrefixSID p;
        p.AddSid(ConfigFieldsCase<eBGPConfigSRv6SIDInfo>::Fields());
        return p;
    }
    static const char* Defaults() { return "sidCount = 0\nsidList = [0]\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using BGPValueClasses = testing::Types<ConfigASSegment, ConfigExtendedCommunity, ConfigAttributes,
                                       ExtendedConfigAttributes, eBGPConfigSRv6SIDInfo, eBGPConfigPrefixSID>;
INSTANTIATE_TYPED_TEST_SUITE_P(BGPValues, ConfigFieldsSuite, BGPValueClasses);
