// The field-table suite over the LDP configuration leaves, the learned-label
// records and the filter: defaults as the classes' tables give them, every
// row written and read back, every edit id and its clamp, unknown ids
// refused, copies, swaps and resets, cut archives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "ldpFieldsObjects.h"

using namespace ldptest;

namespace {

// The listing of a new route range: an IPv4 range of one /24.
#define LDP_DEFAULT_FEC_RANGE \
    "[2 3 3 0 0 0 0 0 0 2 1 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 24 24 403771666 17 1 4 \\x00\\x00\\x00\\x001 1 1 0]"
#define LDP_EMPTY_LIST "[17829889 0 17829889 0 1 4294967295 0]"

}  // namespace

template <>
struct ConfigFieldsCase<ELDPRequestingFecRange> {
    static ELDPRequestingFecRange Fields() { return RequestingFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "hopCountFlag = true\n"
               "hopCount = 1\n"
               "peerAddress = 0.0.0.0\n"
               "flag3 = true\n"
               "value4 = 300\n"
               "localId = 0\n"
               "enabled = false\n"
               "fecRange = " LDP_DEFAULT_FEC_RANGE "\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ELDPAdvertisingFecRange> {
    static ELDPAdvertisingFecRange Fields() { return AdvertisingFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "flag7 = false\n"
               "flag6 = false\n"
               "fecRange = " LDP_DEFAULT_FEC_RANGE "\n"
               "value5 = 1\n"
               "value4 = 1\n"
               "localId = 0\n"
               "enabled = false\n"
               "label = 16\n"
               "labelIncrement = 1\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ELDPIncludeIpFecRange> {
    static ELDPIncludeIpFecRange Fields() { return IncludeIpFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "flag2 = false\n"
               "localId = 0\n"
               "enabled = false\n"
               "fecRange = " LDP_DEFAULT_FEC_RANGE "\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ELDPTargetedPeer> {
    static ELDPTargetedPeer Fields() { return TargetedPeerFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "priorEnableState = 0\n"
               "peerFlag = true\n"
               "authenticationType = 0\n"
               "authenticationKey = \"\"\n"
               "localId = 0\n"
               "enabled = false\n"
               "address = 0.0.0.0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ELDPAtmLabelRangeComponent> {
    static ELDPAtmLabelRangeComponent Fields() { return AtmRangeFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "localId = 0\n"
               "minVpi = 0\n"
               "minVci = 33\n"
               "maxVpi = 4095\n"
               "maxVci = 65535\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EMulticastLDPConfigOpaqueValueElement> {
    static EMulticastLDPConfigOpaqueValueElement Fields() { return ElementFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "declaredLength = 4\n"
               "localId = 0\n"
               "type = 1\n"
               "length = 4\n"
               "value = [1 4 \\x00\\x00\\x00\\x00]\n"
               "increment = [1 4 \\x00\\x00\\x00\\x00]\n";
    }
    static std::set<std::string> Unset() { return {}; }
    // A type brings its length; a length resizes value and increment, which
    // keep the size the length gives them.
    static std::set<std::string> Coupled() { return {"type", "length", "value", "increment"}; }
};
template <>
struct ConfigFieldsCase<ELDPMulticastRootRange> {
    static ELDPMulticastRootRange Fields() { return RootRangeFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "rangeOption = false\n"
               "localId = 0\n"
               "enabled = false\n"
               "rangeFlag = 0\n"
               "rootAddress = 1.0.0.1\n"
               "rootAddressCount = 1\n"
               "rootAddressStep = 0.0.0.1\n"
               "lspCount = 1\n"
               "trafficRanges = " LDP_EMPTY_LIST "\n"
               "opaqueValues = " LDP_EMPTY_LIST "\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ELDPMulticastLeafRange> {
    static ELDPMulticastLeafRange Fields() { return LeafRangeFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "rangeOption = false\n"
               "localId = 0\n"
               "enabled = false\n"
               "rangeFlag = 0\n"
               "rootAddress = 1.0.0.1\n"
               "rootAddressCount = 1\n"
               "rootAddressStep = 0.0.0.1\n"
               "lspCount = 1\n"
               "labelValueStart = 16\n"
               "labelValueStep = 1\n"
               "trafficRanges = " LDP_EMPTY_LIST "\n"
               "opaqueValues = " LDP_EMPTY_LIST "\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ELDPMulticastRRTrafficRange> {
    static ELDPMulticastRRTrafficRange Fields() { return RootTrafficFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "trafficOption = false\n"
               "localId = 0\n"
               "trafficMode = 0\n"
               "sourceAddress = 0.0.0.0\n"
               "sourceCount = 1\n"
               "groupAddress = 224.0.1.1\n"
               "groupCount = 1\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ELDPMulticastLRTrafficRange> {
    static ELDPMulticastLRTrafficRange Fields() { return LeafTrafficFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "localId = 0\n"
               "trafficMode = 0\n"
               "groupAddress = 224.0.1.1\n"
               "groupCount = 1\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ELDPLearnedLabelsFilter> {
    static ELDPLearnedLabelsFilter Fields() { return FilterFields(); }
    static const char* Defaults()
    {
        return "RootAddress = 0\n"
               "FilterRootAddress = false\n"
               "Enabled = false\n"
               "FilterPeerAddress = false\n"
               "FilterPeerMask = false\n"
               "FilterFECAddress = false\n"
               "FilterFECMask = false\n"
               "PeerAddress = 0\n"
               "PeerMask = 24\n"
               "FECAddress = 0\n"
               "FECMask = 24\n"
               "FECMaskMatch = 1\n"
               "PeerNetmask = 0\n"
               "FECNetmask = 0\n"
               "FilterLabel = false\n"
               "FilterGroupID = false\n"
               "FilterVCType = false\n"
               "FilterVCID = false\n"
               "FilterDescription = false\n"
               "Label = 0\n"
               "GroupID = 0\n"
               "VCType = 1\n"
               "VCID = 0\n"
               "Description = \"\"\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ELDPLearnedLabelIPv4> {
    static ELDPLearnedLabelIPv4 Fields() { return IPv4LabelFields(); }
    static const char* Defaults() { return "labelSpace = 0\nlabel = 0\nfec = 0\nprefixLength = 0\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ELDPLearnedLabelMartini> {
    static ELDPLearnedLabelMartini Fields() { return MartiniLabelFields(); }
    static const char* Defaults()
    {
        return "labelSpace = 0\nlabel = 0\nlocalPwState = 0\npeerPWState = 0\nvcType = 0\ngroupId = 0\nvcId = 0\n"
               "mtu = 0\nmaxATMCells = 0\ncemPayload = 0\ncemOption = 0\ncBit = false\npseudoWire = false\n"
               "description = \"\"\naddress = 0.0.0.0\nincludeRTPHeader = false\ntimestampMode = 0\nsp = 0\n"
               "cas = 0\npayloadType = 0\nfreq = 0\nssrc = 0\ntdmBitRate = 0\npayloadSize = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EMulticastLDPLearnedLabelIPv4> {
    static EMulticastLDPLearnedLabelIPv4 Fields() { return MulticastLabelFields(); }
    static const char* Defaults()
    {
        return "labelSpace = 0\nlabel = 0\nrootAddress = 0\nopaqueValues = " LDP_EMPTY_LIST "\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using LdpConfigClasses =
    testing::Types<ELDPRequestingFecRange, ELDPAdvertisingFecRange, ELDPIncludeIpFecRange, ELDPTargetedPeer,
                   ELDPAtmLabelRangeComponent, EMulticastLDPConfigOpaqueValueElement, ELDPMulticastRootRange,
                   ELDPMulticastLeafRange, ELDPMulticastRRTrafficRange, ELDPMulticastLRTrafficRange,
                   ELDPLearnedLabelsFilter, ELDPLearnedLabelIPv4, ELDPLearnedLabelMartini,
                   EMulticastLDPLearnedLabelIPv4>;
INSTANTIATE_TYPED_TEST_SUITE_P(Ldp, ConfigFieldsSuite, LdpConfigClasses);

#include "ldpTreeObjects.h"

template <>
struct ConfigFieldsCase<ELDPInterface> {
    static ELDPInterface Fields() { return InterfaceFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "priorEnableState = 0\n"
               "interfaceRef = [1 17 ProtocolInterface1 0]\n"
               "optionFlag = false\n"
               "optionMode = 0\n"
               "authenticationType = 0\n"
               "authenticationKey = \"\"\n"
               "atmSessionEnabled = false\n"
               "atmMergeCapability = 0\n"
               "atmVcDirection = 1\n"
               "atmLabelRanges = " LDP_EMPTY_LIST "\n"
               "learnedLabelFilter = [2 0 0 0 0 0 0 0 0 24 0 24 1 0 0 0 0 0 0 0 0 0 1 0 0]\n"
               "discoveryMode = 0\n"
               "localId = 0\n"
               "enabled = false\n"
               "targetedPeers = " LDP_EMPTY_LIST "\n"
               "address = 0.0.0.0\n"
               "prefixLength = 0\n"
               "advertiseMode = 1\n"
               "reservedSetting = 1\n"
               "labelSpaceId = [1 0]\n";
    }
    // Only an archive brings a merge capability.
    static std::set<std::string> Unset() { return {"atmMergeCapability"}; }
    // The address points the reference at the table's interface of that
    // address; the discovery mode clears the option mode; the default prefix
    // length, 0, lies outside the edit's 1..32.
    static std::set<std::string> Coupled() { return {"address", "discoveryMode", "prefixLength"}; }
};
template <>
struct ConfigFieldsCase<ELDPRouter> {
    static ELDPRouter Fields() { return RouterFields(); }
    static const char* Defaults()
    {
        return "parent = null\n"
               "priorEnableState = 0\n"
               "flag24 = false\n"
               "flag25 = false\n"
               "flag23 = false\n"
               "flag22 = false\n"
               "multicastLeafRanges = " LDP_EMPTY_LIST "\n"
               "multicastRootRanges = " LDP_EMPTY_LIST "\n"
               "flag21 = false\n"
               "interfaceFlag = false\n"
               "interfaceId = 0\n"
               "value16 = 0\n"
               "flag13 = false\n"
               "value14 = 120000\n"
               "value15 = 120000\n"
               "flag11 = false\n"
               "value12 = 50\n"
               "includeIpFecRanges = " LDP_EMPTY_LIST "\n"
               "explicitIncludeFlag = false\n"
               "flag8 = false\n"
               "archivedValue1 = 0\n"
               "archivedValue2 = 0\n"
               "l2ParamFlag = true\n"
               "l2InterfaceRanges = " LDP_EMPTY_LIST "\n"
               "localId = 0\n"
               "interfaces = " LDP_EMPTY_LIST "\n"
               "advertisingFecRanges = " LDP_EMPTY_LIST "\n"
               "requestingFecRanges = " LDP_EMPTY_LIST "\n"
               "routerId = 0.0.0.0\n"
               "flag5 = true\n"
               "enabled = false\n";
    }
    // Only an archive sets them.
    static std::set<std::string> Unset() { return {"archivedValue1", "archivedValue2"}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ELDPServer> {
    static ELDPServer Fields() { return ServerFields(); }
    static const char* Defaults()
    {
        return "useLabelsForOam = false\n"
               "p2mpCapabilityTlvType = 1288\n"
               "p2mpFecType = 6\n"
               "labelExchange = true\n"
               "statisticsEnabled = false\n"
               "helloJitter = true\n"
               "discardSelfAdvertisedFecs = false\n"
               "helloInterval = 5\n"
               "helloHoldTime = 15\n"
               "keepAliveInterval = 60\n"
               "keepAliveHoldTime = 180\n"
               "targetedHelloInterval = 15\n"
               "targetedHelloHoldTime = 45\n"
               "routers = " LDP_EMPTY_LIST "\n"
               "enabled = false\n";
    }
    // The label exchange stays on while the labels serve OAM.
    static std::set<std::string> Unset() { return {"labelExchange"}; }
    static std::set<std::string> Coupled() { return {"useLabelsForOam", "labelExchange"}; }
};

using LdpTreeClasses = testing::Types<ELDPInterface, ELDPRouter, ELDPServer>;
INSTANTIATE_TYPED_TEST_SUITE_P(LdpTree, ConfigFieldsSuite, LdpTreeClasses);
