// The field-table suite over the twelve LISP configuration classes:
// defaults as their tables give them, every row written and read back,
// every edit id and its clamp, unknown ids refused, copies, swaps and
// resets, cut archives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "lispFieldsObjects.h"

using namespace lisptest;

#define LISP_FIELDS_CASE(Class, Maker, DefaultsText, UnsetRows, CoupledRows) \
    template <>                                                              \
    struct ConfigFieldsCase<Class> {                                         \
        static Class Fields() { return Maker(); }                            \
        static const char* Defaults() { return DefaultsText; }               \
        static std::set<std::string> Unset() { return UnsetRows; }           \
        static std::set<std::string> Coupled() { return CoupledRows; }       \
    }

// A new family brings its own first prefix or zero address: the rows
// "family" reach the address and the prefix length.
const std::set<std::string> kFamily = {"family"};

LISP_FIELDS_CASE(ConfigLISPRouter, RouterFields, R"(routerId = 1
tunnelRouterMode = 2
tunnelServiceMode = 2
InterfaceList = [17829889 0 17829889 0 1 4294967295 0]
EIDTableList = [17829889 0 17829889 0 1 4294967295 0]
)",
                 {}, (std::set<std::string>{"tunnelRouterMode"}));  // the mode sets the service mode
LISP_FIELDS_CASE(ConfigLISPInterface, InterfaceFields, R"(flags = 0
interfaceItemId = 0
)",
                 {}, {});
LISP_FIELDS_CASE(ConfigLISPEIDTable, EIDTableFields, R"(negativeReplyTtl = 1440
negativeReplyAct = 1
negativeReplyReserved = 0
negativeReplyRsvd = 0
mapVersionNumber = 0
instanceIds = 0
unsentSettingB = 0
tableOptions = 24
EIDRangeLocalList = [17829889 0 17829889 0 1 4294967295 0]
EIDRangeRemoteList = [17829889 0 17829889 0 1 4294967295 0]
MAPServerResolverAddressList = [17829889 0 17829889 0 1 4294967295 0]
AcceptPrefixList = [17829889 0 17829889 0 1 4294967295 0]
unsentSettingA = 0
authAlgorithm = 0
reachabilityCheck = 0
maxRecordsToStore = 10000
msMrOption = 0
gleanCapability = false
smrGeneration = false
caching = false
allowAllEids = true
autoCompose = true
authoritative = false
)",
                 {}, {});
LISP_FIELDS_CASE(ConfigLISPEIDRangeLocal, LocalRangeFields, R"(localRangeOptions = 0
LocatorList = [17829889 0 17829889 0 1 4294967295 0]
count = 1
ttl = 1440
address = 1.1.1.1
family = 0
prefixLength = 24
wantMapNotify = 1
quickRegistrationPeriod = 300
quickRegistrationInterval = 20
periodicRefreshInterval = 60
maxRecordsPerMapRegister = 1
useAllInterfaceAddresses = false
generateSmr = false
proxyMapReply = false
)",
                 {}, kFamily);
LISP_FIELDS_CASE(ConfigLISPEIDRangeRemote, RemoteRangeFields, R"(remoteRangeOptions = 3
count = 1
mapResolveInterval = 0
queryUnlessResolvedInterval = 5
address = 0.0.0.0
family = 0
prefixLength = 24
mapReply = true
keepSendingUntilResolved = true
)",
                 {},
                 (std::set<std::string>{"family", "queryUnlessResolvedInterval"}));  // it raises the resolve interval
LISP_FIELDS_CASE(ConfigLISPLocator, LocatorFields, R"(interfaceRef = 0
ipv6AddressItemId = 0
locatorOptions = 3
address = 0.0.0.0
family = 0
priority = 0
weight = 100
multicastPriority = 0
multicastWeight = 100
localLocator = true
reachability = true
)",
                 {}, kFamily);
// The location clears the address and the router index.
LISP_FIELDS_CASE(ConfigLISPMAPServerResolverAddress, MsMrAddressFields, R"(addressOptions = 1
negativeReplyTtl = 1440
negativeReplyAct = 1
negativeReplyReserved = 0
negativeReplyRsvd = 0
mapVersionNumber = 0
address = 0.0.0.0
msMrType = 2
location = 0
family = 0
authAlgorithm = 0
msMrRouterIndex = 0
addressOption1 = true
addressOption2 = false
)",
                 {}, (std::set<std::string>{"family", "location", "msMrType"}));
LISP_FIELDS_CASE(ConfigLISPAcceptPrefix, AcceptPrefixFields, R"(count = 1
address = 0.0.0.0
family = 0
prefixLength = 24
)",
                 {}, kFamily);
LISP_FIELDS_CASE(ConfigLISPAddressRange, AddressRangeFields, R"(siteRangeOptions = 1
count = 1
address = 0.0.0.0
family = 0
prefixLength = 24
instanceId = 0
refuseInside = 0
)",
                 {}, kFamily);
LISP_FIELDS_CASE(ConfigLISPMAPServerSetting, MapServerSettingFields,
                 R"(AcceptPrefixList = [17829889 0 17829889 0 1 4294967295 0]
serverSetting = 180
)",
                 {}, {});
LISP_FIELDS_CASE(ConfigLISPMAPResolverSetting, MapResolverSettingFields, R"(resolverSetting = false
)",
                 {}, {});

LISP_FIELDS_CASE(ConfigLISPServer, ServerFields, R"(statGroupEnabled = false
RouterList = [17829889 0 17829889 0 1 4294967295 0]
AddressRangeList = [17829889 0 17829889 0 1 4294967295 0]
ipv4MapRegisterBurst = 0
ipv6MapRegisterBurst = 0
ipv4MapRequestBurst = 0
ipv6MapRequestBurst = 0
ipv4SmrBurst = 0
ipv6SmrBurst = 0
burstInterval = 0
)",
                 {}, {});

using LISPClasses = testing::Types<ConfigLISPRouter, ConfigLISPInterface, ConfigLISPEIDTable, ConfigLISPEIDRangeLocal,
                                   ConfigLISPEIDRangeRemote, ConfigLISPLocator, ConfigLISPMAPServerResolverAddress,
                                   ConfigLISPAcceptPrefix, ConfigLISPAddressRange, ConfigLISPMAPServerSetting,
                                   ConfigLISPMAPResolverSetting, ConfigLISPServer>;
INSTANTIATE_TYPED_TEST_SUITE_P(LISP, ConfigFieldsSuite, LISPClasses);
