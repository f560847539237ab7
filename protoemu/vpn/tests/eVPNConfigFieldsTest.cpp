// The field-table suite over the seven VPN classes: defaults as the
// classes' tables give them, every row written and read back, every edit id
// and its clamp, unknown ids refused, copies, swaps and resets, cut
// archives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "vpnFieldsObjects.h"

using namespace vpntest;

template <>
struct ConfigFieldsCase<ConfigL2InterfaceRange> {
    static ConfigL2InterfaceRange Fields() { return InterfaceRangeFields(); }
    static const char* Defaults()
    {
        return R"(parent = null
auxValue = 0
reservedValue = 0
localId = 0
vcType = 4
groupId = 0
vcRanges = [17829889 0 17829889 0 1 4294967295 0]
count = 1
enabled = false
)";
    }
    // Only archives of version 2 and later carry it.
    static std::set<std::string> Unset() { return {"reservedValue"}; }
    // The PW type re-derives the VC ranges' enable bits and FEC types.
    static std::set<std::string> Coupled() { return {"vcType"}; }
};
template <>
struct ConfigFieldsCase<ConfigL2VCRange> {
    static ConfigL2VCRange Fields() { return VCRangeFields(); }
    static const char* Defaults()
    {
        return R"(parent = null
flags = 1014
multiSegments = [17829889 0 17829889 0 1 4294967295 0]
payloadSize = 0
tdmBitRate = 0
freq = 8
payloadType = 0
ssrc = 0
tdmOptionCas = 1
tdmOptionSignalling = 0
tdmOptionByte = 0
fecType = 128
autoDiscovery = 1
vplsIdCount = 1
vplsIdStart = (100:1)
vplsIdStep = (0:1)
sourceAiiNumber = 0
sourceAiiForm = 0
targetAiiNumber = 0
targetAiiForm = 0
sourceAiiAddress = 0.0.0.0
targetAiiAddress = 0.0.0.0
perVcValuesOff = false
tdmFlags = 0
extraValue27 = 30
extraValue28 = 60
extraValue29 = 30
extraValue30 = 1
extraValue31 = 1
ipRanges = [17829889 0 17829889 0 1 4294967295 0]
ipAddressFamily = 17
ipAddress = 0.0.0.0
ipAddressParameter = 1
perVcValues = {}
macVlanRanges = [17829889 0 17829889 0 1 4294967295 0]
auxFlag = false
vcIdStep = 1
vplsMacRanges = [17829889 0 17829889 0 1 4294967295 0]
localId = 0
peerAddress = 0.0.0.0
vcId = 10
controlWord = false
labelSpace = [1 16 1048575 1 1 1 403771666 17 1 4 \x00\x00\x00\x000]
mtuEnabled = false
mtu = 0
maxATMCellsEnabled = false
maxATMCells = 1
descriptionEnabled = false
description = ""
cemPayloadEnabled = false
cemPayloadBytes = 48
cemOptionsEnabled = false
cemOptions = 0
vcCount = 1
enabled = false
reservedByte = 0
reservedAddress = unknown type
optionBitsEnabled = false
optionBit1 = true
optionBit2 = true
optionBit3 = false
optionBit4 = true
optionBit5 = true
optionBit6 = true
optionBit7 = true
optionBit8 = true
optionBit9 = true
optionFlag25 = false
optionFlag26 = false
payloadSizeEnabled = false
tdmBitRateEnabled = false
includeRTPHeader = false
tdmOptionsEnabled = false
timestampMode = false
tdmOptionFlag56 = false
)";
    }
    static std::set<std::string> Unset() { return {}; }
    // The step takes the start's type; the count resizes the per-VC
    // values; the TDM options stay on while the RTP header is included.
    static std::set<std::string> Coupled() { return {"vplsIdStep", "vcCount", "tdmOptionsEnabled"}; }
};
template <>
struct ConfigFieldsCase<ConfigL2VplsMacRange> {
    static ConfigL2VplsMacRange Fields() { return VplsMacRangeFields(); }
    static const char* Defaults()
    {
        return R"(parent = null
reservedFlag = false
localId = 0
macAddress = 00:00:00:00:00:00
count = 1
macFlag = true
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigL2MacVlanRange> {
    static ConfigL2MacVlanRange Fields() { return MacVlanRangeFields(); }
    static const char* Defaults()
    {
        return R"(parent = null
vlan = [4 1 0 0 1 2164260865]
extraFlag = false
localId = 0
macAddress = 00:00:00:00:00:00
count = 1
perVcFlag = true
vlanEnabled = false
vlanId = 1
vlanFixed = true
tagCount = 1
vlanIncrement = 0
noZeroVlan = true
)";
    }
    static std::set<std::string> Unset() { return {}; }
    // "Fixed" is the increment seen as a switch; a smaller tag count drops
    // the tags beyond it.
    static std::set<std::string> Coupled() { return {"vlanFixed", "tagCount"}; }
};
template <>
struct ConfigFieldsCase<ConfigL2IPRange> {
    static ConfigL2IPRange Fields() { return IpRangeFields(); }
    static const char* Defaults()
    {
        return R"(parent = null
localId = 0
ipFlag = false
ipAddress = 0.0.0.0
prefixLength = 24
count = 1
ipValue5 = 10
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigL2VCMultiSegment> {
    static ConfigL2VCMultiSegment Fields() { return MultiSegmentFields(); }
    static const char* Defaults()
    {
        return R"(parent = null
localId = 0
vcId = 1
agiType = 1
agiLength = 8
agiValue = "000A006400000001"
saiiType = 1
saiiLength = 4
saiiValue = "01010101"
taiiType = 1
taiiLength = 4
taiiValue = "01010102"
address = 0.0.0.0
addressFamily = 17
fecType = 128
segmentFlags = 0
segmentText = ""
flag1 = false
flag13 = false
flag15 = false
flag18 = false
flag19 = false
)";
    }
    static std::set<std::string> Unset() { return {}; }
    // A value is cut to twice its identifier's length, which a shorter
    // length cuts too.
    static std::set<std::string> Coupled()
    {
        return {"agiLength", "saiiLength", "taiiLength", "agiValue", "taiiValue"};
    }
};
template <>
struct ConfigFieldsCase<ConfigRouteRange> {
    static ConfigRouteRange Fields() { return RouteRangeFields(); }
    static const char* Defaults()
    {
        return R"(labelSpace = [1 16 1048575 1 1 1 403771666 17 1 4 \x00\x00\x00\x000]
routeRange = [2 3 3 0 0 0 0 0 0 2 1 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 24 24 403771666 17 1 4 \x00\x00\x00\x001 1 1 0]
localId = 0
routeDistinguisher = 0:0
distinguisherCount = 1
distinguisherStep = 1
distinguisherMode = 1
rangeFlag = false
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using VPNClasses = testing::Types<ConfigL2InterfaceRange, ConfigL2VCRange, ConfigL2VplsMacRange, ConfigL2MacVlanRange,
                                  ConfigL2IPRange, ConfigL2VCMultiSegment, ConfigRouteRange>;
INSTANTIATE_TYPED_TEST_SUITE_P(VPNFields, ConfigFieldsSuite, VPNClasses);
