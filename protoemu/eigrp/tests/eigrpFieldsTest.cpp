// The field-table suite over the EIGRP configuration classes: defaults as
// the tables give them, every row written and read back, every edit id,
// unknown ids refused, clamps, copies, swaps and resets, cut archives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "eigrpTestSupport.h"

using namespace eigrptest;

template <>
struct ConfigFieldsCase<ConfigEigrpInterface> {
    static ConfigEigrpInterface Fields() { return InterfaceFields(); }
    static const char* Defaults() { return R"(reference = [1 17 ProtocolInterface1 0]
InterfaceFlag111 = false
HelloInterval = 5
HoldTime = 15
InterfaceFlag104 = true
InterfaceParam105 = 0
Bandwidth = 10000
InterfaceParam107 = 0
InterfaceParam108 = 0
Reliability = 255
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigEigrpRouteRange> {
    static ConfigEigrpRouteRange Fields() { return RangeFields(); }
    static const char* Defaults() { return R"(RangeParam101 = 0
RangeParam102 = 1
RangeAddress103 = 0.0.0.0
Routes = [2 3 3 0 0 0 0 0 0 2 1 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 24 24 403771666 17 1 4 \x00\x00\x00\x001 1 1 0]
Bandwidth = 10000
RangeParam106 = 0
RangeParam107 = 0
Reliability = 255
Mtu = 1500
RangeAddress110 = 0.0.0.0
RangeParam111 = 1
RangeParam112 = 1
RangeParam113 = 1
RangeParam114 = 0
RangeFlag115 = false
RangeParam116 = 90
RangeParam117 = 2
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigEigrpRouter> {
    static ConfigEigrpRouter Fields() { return RouterFields(); }
    static const char* Defaults() { return R"(RouterFlags119 = 0
RouterFlag117 = false
RouterParam118 = 0
RouterParam104 = 1
RouterParam105 = 3
RouterFlag106 = true
MetricK1 = 1
MetricK2 = 0
MetricK3 = 1
MetricK4 = 0
MetricK5 = 0
EigrpVersionMajor = 1
EigrpVersionMinor = 2
OsVersionMajor = 12
OsVersionMinor = 3
RouterParam103 = 1
InterfaceList = [17829889 0 17829889 0 1 4294967295 0]
RouteRangeList = [17829889 0 17829889 0 1 4294967295 0]
RouterFlag116 = true
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigEigrpServer> {
    static ConfigEigrpServer Fields() { return ServerFields(); }
    static const char* Defaults() { return R"(PortValueFlag = false
RouterList = [17829889 0 17829889 0 1 4294967295 0]
PortParamsEnabled = false
PortParam1 = 0
PortParam2 = 0
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using EigrpClasses =
    testing::Types<ConfigEigrpInterface, ConfigEigrpRouteRange, ConfigEigrpRouter, ConfigEigrpServer>;
INSTANTIATE_TYPED_TEST_SUITE_P(EIGRP, ConfigFieldsSuite, EigrpClasses);
