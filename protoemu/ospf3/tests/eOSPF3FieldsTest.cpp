// The field-table suite over the OSPFv3 classes: defaults as the tables
// give them, every row written and read back, every edit id and its clamp,
// unknown ids refused, copies, swaps and resets, cut archives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "eOSPF3RouterLSA.h"
#include "eOSPF3Server.h"
#include "ospf3TestSupport.h"

using namespace ospf3test;

namespace {

template <class T>
void EditTo(T& object, uint32_t field, const std::string& value)
{
    EXPECT_TRUE(Edit(object, {field}, value)) << field;
}

EOSPF3IPv6Prefix PrefixFields()
{
    EOSPF3IPv6Prefix prefix;
    prefix.SetAddress(Address("2001:db8:1::"));
    prefix.SetPrefixLength(48);
    prefix.SetMetric(7);
    prefix.SetSidEnabled(true);
    prefix.SetSidValue(30);
    prefix.SetLFlag(true);
    return prefix;
}

template <class T>
void SetBase(T& lsa)
{
    lsa.SetAdvertisingRouterId(0x01010101);
    lsa.SetLinkStateId(2);
    lsa.SetLsaParameter(3);
    lsa.SetLsaCount(4);
}

EOSPF3Interface InterfaceFields()
{
    EOSPF3Interface i;
    i.SetAdjSidValue(16001);
    i.SetAdjSidWeight(9);
    i.SetAdjSidEnabled(true);
    i.SetAdjSidBFlag(true);
    i.SetAdjSidVFlag(true);
    i.SetAdjSidLFlag(true);
    i.SetAdjSidGFlag(true);
    i.SetAdjSidPFlag(true);
    i.SetAuxFlag(true);
    i.SetAuxByte(3);
    i.SetAuxWord(300);
    i.SetName("eth1");
    i.SetOptionalByte(5);
    i.SetHelloMultiplier(6);
    i.SetInterfaceId(4);
    i.SetInterfaceFlagA(true);
    i.SetInterfaceFlagB(true);
    i.SetLinkMetric(20);
    i.SetInterfaceType(1);
    i.SetLocalId(3);
    i.SetEnabled(true);
    i.SetAreaId(2);
    i.SetInstanceId(8);
    i.SetHelloInterval(5);
    i.SetDeadIntervalMinimal(true);
    i.SetOptions(0x11);
    return i;
}

EOSPF3NetworkRange NetworkRangeFields()
{
    EOSPF3NetworkRange r;
    r.SetRangeParameterB(6);
    r.SetRangeAddress(Address("2001:db8::7"));
    r.SetRangeAddressLength(96);
    r.SetLocalId(2);
    r.SetEnabled(true);
    r.SetLinkType(1);
    r.SetPrefix(PrefixFields());
    r.SetRows(3);
    r.SetColumns(4);
    r.SetEntryRow(2);
    r.SetEntryColumn(3);
    r.SetFirstRouterId(10);
    r.SetRouterIdStep(2);
    r.SetRangeByte(9);
    r.SetRangeParameterA(5);
    return r;
}

EOSPF3UserLSAGroup GroupFields()
{
    EOSPF3UserLSAGroup g;
    g.SetLocalId(4);
    g.SetEnabled(true);
    g.SetAreaId(7);
    g.AddUserLSA(EOSPF3UserLSA());
    g.SetName("group");
    return g;
}

EOSPF3Router RouterFields()
{
    EOSPF3Router r;
    r.SetSrEnabled(true);
    r.SetSrPrefixAddress(Address("2001:db8::1"));
    r.SetSrParam(true);
    r.SetPrefixSidValue(101);
    r.SetPrefixSidAlgorithm(1);
    r.SetPrefixSidFlagNP(true);
    r.SetPrefixSidFlagM(true);
    r.SetPrefixSidFlagE(true);
    r.SetPrefixSidFlagV(true);
    r.SetPrefixSidFlagL(true);
    r.SetSrgbRangeCount(1);
    r.SetSrgbRanges({{16000, 8000}});
    r.SetLsaRetransmitTime(9);
    r.SetLsaRefreshTime(900);
    for (uint32_t field : {12u, 19u, 25u}) EditTo(r, field, "1 ");
    for (uint32_t field : {20u, 21u, 22u, 23u}) EditTo(r, field, "0 ");
    EditTo(r, 24, "1 ");
    EditTo(r, 13, "600 ");
    EditTo(r, 14, "2 ");
    EditTo(r, 15, "61 ");
    EditTo(r, 16, "7 ");
    EditTo(r, 17, "31 ");
    EditTo(r, 18, "301 ");
    r.SetParam11(11);
    r.SetParam10(10);
    r.AddNetworkRange(EOSPF3NetworkRange());
    r.SetParam8(true);
    r.SetParam7(2000);
    r.SetLocalId(3);
    r.SetEnabled(true);
    r.SetParam5(true);
    r.SetParam6(false);
    r.SetRouterId(0x0A000001);
    r.AddInterface(EOSPF3Interface());
    r.AddRouteRange(EOSPF3RouteRange());
    r.AddUserLSAGroup(EOSPF3UserLSAGroup());
    return r;
}

EOSPF3Server ServerFields()
{
    EOSPF3Server s;
    s.SetParam2(true);
    s.SetParam3(true);
    s.SetParam4(true);
    s.AddRouter(EOSPF3Router());
    s.SetEnabled(true);
    return s;
}

EOSPF3RouteRange RouteRangeFields()
{
    EOSPF3RouteRange r;
    r.SetPrefixSidEnabled(true);
    r.SetPrefixSidValue(44);
    r.SetPrefixSidFlagNP(true);
    r.SetPrefixSidFlagM(true);
    r.SetPrefixSidFlagE(true);
    r.SetPrefixSidFlagV(true);
    r.SetPrefixSidFlagL(true);
    r.SetPrefixSidAlgorithm(1);
    r.SetRangeType(3);
    r.SetMetric(30);
    r.SetLocalId(6);
    return r;
}

}  // namespace

#define OSPF3_CASE(T, make, defaults, unset, coupled)        \
    template <>                                              \
    struct ConfigFieldsCase<T> {                             \
        static T Fields() { return make; }                   \
        static const char* Defaults() { return defaults; }   \
        static std::set<std::string> Unset() { return unset; } \
        static std::set<std::string> Coupled() { return coupled; } \
    };

using Names = std::set<std::string>;

// The dead interval is held at 1 while the minimal interval is on; an
// edit of the id list's value re-points the accessor.
OSPF3_CASE(EOSPF3Interface, InterfaceFields(), R"(parent = null
adjSidValue = 9001
adjSidWeight = 1
adjSidEnabled = false
adjSidBFlag = false
adjSidVFlag = false
adjSidLFlag = false
adjSidGFlag = false
adjSidPFlag = false
auxFlag = false
auxByte = 0
auxWord = 0
name = ""
optionalByte = 2
deadIntervalMinimal = false
helloMultiplier = 4
interfaceRef = [1 17 ProtocolInterface1 0]
interfaceFlagB = false
interfaceFlagA = false
linkMetric = 10
interfaceType = 2
localId = 0
enabled = false
areaId = 0
instanceId = 0
helloInterval = 10
deadInterval = 40
options = 19
)",
           Names{}, (Names{"deadInterval", "deadIntervalMinimal"}))

// The grid's size bounds its entry.
OSPF3_CASE(EOSPF3NetworkRange, NetworkRangeFields(), R"(parent = null
rangeParameterB = 1
rangeAddress = 0:0:0:0:0:0:0:0
rangeAddressLength = 64
localId = 0
enabled = false
linkType = 0
prefix = 0:0:0:0:0:0:0:0/64 options 0 metric 0 count 1 sid off 0 flags 00000 algorithm 0
rows = 1
columns = 1
entryRow = 1
entryColumn = 1
firstRouterId = 1
routerIdStep = 1
rangeByte = 0
rangeParameterA = 1
)",
           Names{}, (Names{"rows", "columns", "entryRow", "entryColumn"}))

OSPF3_CASE(EOSPF3UserLSAGroup, GroupFields(), R"(parent = null
localId = 0
enabled = false
areaId = 0
userLSAs = [17829889 0 17829889 0 1 4294967295 0]
name = ""
)",
           Names{}, Names{})

// Only an archive sets the two flags of version 7.
OSPF3_CASE(EOSPF3Router, RouterFields(), R"(parent = null
srEnabled = false
srPrefixAddress = unknown type
srParam = false
prefixSidValue = 0
prefixSidAlgorithm = 0
prefixSidFlagNP = false
prefixSidFlagM = false
prefixSidFlagE = false
prefixSidFlagV = false
prefixSidFlagL = false
srgbRangeCount = 0
srgbRanges = [0]
lsaRetransmitTime = 5
lsaRefreshTime = 1800
param25 = false
param12 = false
param13 = 120
param14 = 1
param15 = 60
param16 = 0
param17 = 30
param18 = 300
param19 = false
param20 = true
param21 = true
param22 = true
param23 = true
param24 = false
flagA = false
flagB = false
param11 = 0
param10 = 0
networkRanges = [17829889 0 17829889 0 1 4294967295 0]
param8 = false
param7 = 1000
localId = 0
enabled = false
param5 = false
param6 = true
routerId = 0
interfaces = [17829889 0 17829889 0 1 4294967295 0]
routeRanges = [17829889 0 17829889 0 1 4294967295 0]
userLsaGroups = [17829889 0 17829889 0 1 4294967295 0]
)",
           (Names{"flagA", "flagB"}), Names{})

OSPF3_CASE(EOSPF3Server, ServerFields(), R"(param3 = false
param4 = false
param2 = false
routers = [17829889 0 17829889 0 1 4294967295 0]
enabled = false
)",
           Names{}, Names{})

OSPF3_CASE(EOSPF3RouteRange, RouteRangeFields(), R"(parent = null
forwardingAddress = 0.0.0.0
prefixSidEnabled = false
prefixSidValue = 0
prefixSidFlagNP = false
prefixSidFlagM = false
prefixSidFlagE = false
prefixSidFlagV = false
prefixSidFlagL = false
prefixSidAlgorithm = 0
rangeType = 0
metric = 0
localId = 0
)",
           Names{}, Names{})

namespace {

EOSPF3NetworkLSA NetworkLSAFields()
{
    EOSPF3NetworkLSA l;
    SetBase(l);
    l.SetOptions(0x13);
    l.AddAttachedRouter(5);
    return l;
}
EOSPF3InterAreaPrefixLSA InterAreaPrefixFields()
{
    EOSPF3InterAreaPrefixLSA l;
    SetBase(l);
    l.SetMetric(20);
    l.SetPrefix(PrefixFields());
    return l;
}
EOSPF3InterAreaRouterLSA InterAreaRouterFields()
{
    EOSPF3InterAreaRouterLSA l;
    SetBase(l);
    l.SetDestinationRouterId(9);
    l.SetRouterValue(2);
    l.SetOptions(0x13);
    l.SetMetric(30);
    return l;
}
template <class T>
T ExternalFields()
{
    T l;
    SetBase(l);
    l.SetReferencedLsType(1);
    l.SetRouteTag(77);
    l.SetReferencedLinkStateId(8);
    l.SetPrefix(PrefixFields());
    l.SetForwardingAddress(Address("2001:db8::9"));
    l.SetExternalFlags(T::kBitE | T::kBitF);
    l.SetMetric(40);
    return l;
}
EOSPF3LinkLSA LinkLSAFields()
{
    EOSPF3LinkLSA l;
    SetBase(l);
    l.SetLinkLocalAddress(Address("fe80::1"));
    l.SetOptions(0x13);
    l.SetRouterPriority(3);
    l.AddPrefix(PrefixFields());
    return l;
}
EOSPF3IntraAreaPrefixLSA IntraAreaPrefixFields()
{
    EOSPF3IntraAreaPrefixLSA l;
    SetBase(l);
    l.SetReferencedLsType(2);
    l.SetReferencedLinkStateId(6);
    l.SetReferencedAdvertisingRouter(7);
    l.AddPrefix(PrefixFields());
    return l;
}
EOSPF3GraceLSA GraceFields()
{
    EOSPF3GraceLSA l;
    SetBase(l);
    l.AddTLV({1, 4, 120});
    return l;
}
EOSPF3RouterInformationLSA RouterInformationFields()
{
    EOSPF3RouterInformationLSA l;
    SetBase(l);
    l.SetByteA(1);
    l.SetByteB(2);
    l.SetRangeCount(1);
    l.SetRanges({{16000, 8000}});
    return l;
}
EOSPF3RouterLSA RouterLSAFields()
{
    EOSPF3RouterLSA l;
    SetBase(l);
    l.SetExtraFlag1(true);
    l.SetExtraFlag2(true);
    l.SetFlags(2);
    l.SetOptions(0x13);
    EOSPF3InterfaceInfo link;
    link.SetMetric(10);
    l.AddInterfaceInfo(link);
    return l;
}

constexpr const char* kExternalDefaults = R"(referencedLsType = 0
routeTag = 0
referencedLinkStateId = 0
prefix = 0:0:0:0:0:0:0:0/64 options 0 metric 0 count 1 sid off 0 flags 00000 algorithm 0
forwardingAddress = 0:0:0:0:0:0:0:0
externalFlags = 0
metric = 0
)";

}  // namespace

OSPF3_CASE(EOSPF3NetworkLSA, NetworkLSAFields(), "options = 0\nattachedRouters = {}\n", Names{}, Names{})
OSPF3_CASE(EOSPF3InterAreaPrefixLSA, InterAreaPrefixFields(), R"(metric = 1
prefix = 0:0:0:0:0:0:0:0/64 options 0 metric 0 count 1 sid off 0 flags 00000 algorithm 0
)",
           Names{}, Names{})
OSPF3_CASE(EOSPF3InterAreaRouterLSA, InterAreaRouterFields(), R"(destinationRouterId = 0
routerValue = 1
options = 0
metric = 0
)",
           Names{}, Names{})
OSPF3_CASE(EOSPF3ASExternalLSA, ExternalFields<EOSPF3ASExternalLSA>(), kExternalDefaults, Names{}, Names{})
OSPF3_CASE(EOSPF3NssaLSA, ExternalFields<EOSPF3NssaLSA>(), kExternalDefaults, Names{}, Names{})
OSPF3_CASE(EOSPF3LinkLSA, LinkLSAFields(), R"(linkLocalAddress = 0:0:0:0:0:0:0:0
options = 0
routerPriority = 1
prefixes = [0]
)",
           Names{}, Names{})
OSPF3_CASE(EOSPF3IntraAreaPrefixLSA, IntraAreaPrefixFields(), R"(referencedLsType = 1
referencedLinkStateId = 0
referencedAdvertisingRouter = 0
prefixes = [0]
)",
           Names{}, Names{})
OSPF3_CASE(EOSPF3GraceLSA, GraceFields(), "tlvs = [0]\n", Names{}, Names{})
OSPF3_CASE(EOSPF3RouterInformationLSA, RouterInformationFields(), R"(byteA = 0
byteB = 0
rangeCount = 0
ranges = [0]
)",
           Names{}, Names{})
OSPF3_CASE(EOSPF3RouterLSA, RouterLSAFields(), R"(extraFlag2 = false
extraFlag1 = false
flags = 0
options = 0
interfaceInfos = [0]
)",
           Names{}, Names{})

using OSPF3ConfigClasses = testing::Types<EOSPF3Interface, EOSPF3NetworkRange, EOSPF3UserLSAGroup, EOSPF3Router,
                                          EOSPF3Server, EOSPF3RouteRange>;
INSTANTIATE_TYPED_TEST_SUITE_P(OSPF3Config, ConfigFieldsSuite, OSPF3ConfigClasses);
using OSPF3LSAClasses =
    testing::Types<EOSPF3NetworkLSA, EOSPF3InterAreaPrefixLSA, EOSPF3InterAreaRouterLSA, EOSPF3ASExternalLSA,
                   EOSPF3NssaLSA, EOSPF3LinkLSA, EOSPF3IntraAreaPrefixLSA, EOSPF3GraceLSA,
                   EOSPF3RouterInformationLSA, EOSPF3RouterLSA>;
INSTANTIATE_TYPED_TEST_SUITE_P(OSPF3LSA, ConfigFieldsSuite, OSPF3LSAClasses);
