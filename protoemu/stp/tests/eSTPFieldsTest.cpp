// The field-table suite over the spanning-tree configuration classes:
// defaults as the tables give them, every row written and read back, every
// edit id, unknown ids refused, copies, swaps and resets, cut archives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "stpTestSupport.h"

using namespace stptest;

// The suite takes its data for a class from this specialization: Fields() gives a filled object
// and Defaults() the text expected from a fresh one, one row per line. Both name sets are empty
// for all the classes here.
template <>
struct ConfigFieldsCase<ConfigMSTIVLANRanges> {
    static ConfigMSTIVLANRanges Fields() { return RangeFields(); }
    static const char* Defaults() { return "startVlan = 1\nstopVlan = 1\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigMultipleSpanningTreeInstances> {
    static ConfigMultipleSpanningTreeInstances Fields() { return MstiFields(); }
    // The raw string keeps its line breaks and leading blanks, so its rows must start in the first
    // column. The closing mark stands on a line of its own because the expected text ends with a
    // line break.
    static const char* Defaults() { return R"(vlansList = [17829889 0 17829889 0 1 4294967295 0]
portPriority = 0
hops = 20
name = ""
mstiId = 0
regionalPriority = 32768
regionalConfigMAC = 00:00:00:00:00:00
internalRootPathCost = 0
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigMultipleSpanningTreeConfigurations> {
    static ConfigMultipleSpanningTreeConfigurations Fields() { return MstcFields(); }
    // The inner quotes belong to the expected text: an empty string field is shown as a pair of
    // quotes, not as nothing.
    static const char* Defaults() { return "name = \"\"\nrevision = 0\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigInstanceSet> {
    static ConfigInstanceSet Fields() { return InstanceSetFields(); }
    // A plain list of IDs is shown in braces, unlike the component lists of the other classes,
    // which appear as bracketed numbers.
    static const char* Defaults() { return R"(instanceIdList = {}
id = ""
revision = 0
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigInstance> {
    static ConfigInstance Fields() { return InstanceFields(); }
    static const char* Defaults() { return R"(rootMAC = 00:00:00:00:00:00
rootSystemId = 0
rootPriority = 0
rootCost = 0
start = 0
stop = 0
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigMSTCMSTI> {
    static ConfigMSTCMSTI Fields() { return MstiIdFields(); }
    // The default here is 0, while the field of the same name in ConfigInterface starts at
    // 4294967295.
    static const char* Defaults() { return "mstiId = 0\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ConfigInterface> {
    static ConfigInterface Fields() { return InterfaceFields(); }
    // vlanId and mstiId start at 4294967295, the largest 32-bit unsigned value, and not at 0. A
    // cost of 1 is also what an interface keeps when a command sets its cost to 0.
    static const char* Defaults() { return R"(pvid = 1
vlanId = 4294967295
autoPick = true
portNumber = 1
mstiId = 4294967295
cost = 1
gap = 0
interfaceId = 0
jitterPercent = 0
jitterEnabled = false
linkType = 0
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigBridge> {
    static ConfigBridge Fields() { return BridgeFields(); }
    // The three list rows repeat the text of vlansList above, so a change in how such a list is
    // written means editing all four. The hello, forward delay and max age values are the usual
    // spanning-tree defaults of 2, 15 and 20 seconds, in milliseconds.
    static const char* Defaults() { return R"(type = 0
pvstpMode = 1
VLANList = [17829889 0 17829889 0 1 4294967295 0]
portPriority = 0
cistHops = 20
messageAge = 0
mstc = [3 3 0 0 0 0 0 1 0 0]
MstiList = [17829889 0 17829889 0 1 4294967295 0]
regionalRootCost = 0
regionalRootMAC = 00:00:00:00:00:00
regionalRootPriority = 32768
externalRootCost = 0
externalRootMAC = 00:00:00:00:00:00
externalRootPriority = 32768
mode = 1
bridgeMAC = 00:00:00:00:00:00
bridgeSystemId = 0
bridgePriority = 32768
autoPickBridgeMAC = true
rootMAC = 00:00:00:00:00:00
rootSystemId = 0
rootPriority = 32768
rootCost = 0
helloInterval = 2000
forwardDelay = 15000
maxAge = 20000
InterfacesList = [17829889 0 17829889 0 1 4294967295 0]
instanceSetId = 0
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using STPClasses = testing::Types<ConfigMSTIVLANRanges, ConfigMultipleSpanningTreeInstances,
                                  ConfigMultipleSpanningTreeConfigurations, ConfigInstanceSet, ConfigInstance,
                                  ConfigMSTCMSTI, ConfigInterface, ConfigBridge>;
// Runs the whole suite once for each class in STPClasses. A specialization alone runs nothing, so
// a new class must be added to that list too. By default the test names carry the position in the
// list, so reordering it renames them.
INSTANTIATE_TYPED_TEST_SUITE_P(STPFields, ConfigFieldsSuite, STPClasses);
