// The field-table suite over the static endpoint classes and their root:
// defaults as the tables give them, every row written and read back, every
// edit id, unknown ids refused, copies, swaps and resets, cut archives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "staticTestSupport.h"

using namespace statictest;

template <>
struct ConfigFieldsCase<ConfigLAN> {
    static ConfigLAN Fields() { return LANFields(); }
    static const char* Defaults() { return R"(auxFlag = false
bMacAddress = 00:00:00:00:00:00
skipZeroVlanId = true
vlanIncrement = 0
macRangeMode = 0
vcCount = 1
countPerVc = 1
vlanTags = {1}
auxValue = 0
trafficGroupId = 0
siteIdEnabled = false
siteId = 0
atmRef = 0
vlanEnabled = false
firstVlanTag = 1
atmEncapsulation = 0
macRange = [353440018 1 386994449 1 6 \x00\x00\x00\x00\x00\x01386994449 1 6 \x00\x00\x00\x00\x00\x001 0]
)"; }
    static std::set<std::string> Unset() { return {}; }
    // The first tag word is a part of the tag list.
    static std::set<std::string> Coupled() { return {"firstVlanTag"}; }
};
template <>
struct ConfigFieldsCase<ConfigATMRange> {
    static ConfigATMRange Fields() { return ATMFields(); }
    static const char* Defaults() { return R"(trafficGroupId = 0
atmName = ""
vpi = 0
vci = 0
vpiIncrement = 0
vciIncrement = 0
count = 1
aal5Encapsulation = 0
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigFRRange> {
    static ConfigFRRange Fields() { return FRFields(); }
    static const char* Defaults() { return R"(auxValue = 0
trafficGroupId = 0
auxFlag = false
dlciStart = 0
dlciIncrement = 0
count = 1
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigIPRange> {
    static ConfigIPRange Fields() { return IPFields(); }
    static const char* Defaults() { return R"(trafficGroupId = 0
interfaceId = 0
routeRange = [2 3 3 0 0 0 0 0 0 2 1 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 24 24 403771666 17 1 4 \x00\x00\x00\x001 1 1 0]
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigInterface> {
    static ConfigInterface Fields() { return InterfaceFields(); }
    static const char* Defaults() { return "interfaceId = 0\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigInterfaceGroup> {
    static ConfigInterfaceGroup Fields() { return GroupFields(); }
    static const char* Defaults() { return R"(description = ""
trafficGroupId = 0
interfaceFilter = [3 3 0 0 0 0 0 2 0 0 0 0 0 0 7]
interfaces = [17829889 0 17829889 0 1 4294967295 0]
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigServer> {
    static ConfigServer Fields() { return ServerFields(); }
    static const char* Defaults() { return R"(InterfaceGroupList = [17829889 0 17829889 0 1 4294967295 0]
LANList = [17829889 0 17829889 0 1 4294967295 0]
ATMList = [17829889 0 17829889 0 1 4294967295 0]
FRList = [17829889 0 17829889 0 1 4294967295 0]
IPList = [17829889 0 17829889 0 1 4294967295 0]
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using StaticClasses = testing::Types<ConfigLAN, ConfigATMRange, ConfigFRRange, ConfigIPRange, ConfigInterface,
                                     ConfigInterfaceGroup, ConfigServer>;
INSTANTIATE_TYPED_TEST_SUITE_P(StaticFields, ConfigFieldsSuite, StaticClasses);
