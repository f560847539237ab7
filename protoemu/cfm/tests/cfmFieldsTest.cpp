// The field-table suite over the CFM parameter blocks: defaults as the
// tables give them, every row written and read back, every edit id and its
// clamp, unknown ids refused, copies, swaps and resets, cut archives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cfmTestSupport.h"
#include "configFieldsSuite.h"

using namespace cfmtest;

template <>
struct ConfigFieldsCase<ConfigCFMAIS> {
    static ConfigCFMAIS Fields() { return AisFields(); }
    static const char* Defaults() { return "aisFlags = 10\naisMacAddress = 00:00:00:00:00:00\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigCFMLCK> {
    static ConfigCFMLCK Fields() { return LckFields(); }
    static const char* Defaults() { return "lckFlags = 10\nlckMacAddress = 00:00:00:00:00:00\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigCFMTST> {
    static ConfigCFMTST Fields() { return TstFields(); }
    static const char* Defaults() { return R"(tstFrameSize = 64
tstFrameSizeStep = 1
tstIntervalStep = 1
tstFlags = 65
tstInterval = 100
tstCount = 1
tstLimit = 2147483647
tstMacAddress = 00:00:00:00:00:00
)"; }
    static std::set<std::string> Unset() { return {}; }
    // The room for the step is what the frame size leaves.
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigCFMLM> {
    static ConfigCFMLM Fields() { return LmFields(); }
    static const char* Defaults() { return R"(lmInterval = 100
lmCount = 0
lmTimeout = 100
lmAux1 = 0
lmAux2 = 0
lmFlags = 1
lmMacAddress = 00:00:00:00:00:00
lmPairValue = {1, 1, 1, 1, 1}
lmPairShort = {1, 1, 1, 1, 1}
)"; }
    static std::set<std::string> Unset() { return {}; }
    // A new interval may pull the timeout down; the timeout is bound by
    // the interval.
    static std::set<std::string> Coupled() { return {"lmInterval", "lmTimeout"}; }
};
template <>
struct ConfigFieldsCase<ConfigOptionalTLV> {
    static ConfigOptionalTLV Fields() { return OptionalTlvFields(); }
    static const char* Defaults() { return R"(tlvFlags = 15
chassisIdSubtype = 4
chassisIdLength = 6
mgmtAddrDomainLength = 22
mgmtAddrLength = 6
dataTlvLength = 4
orgSpecificTlvLength = 4
chassisId = [1 6 \x00\x00\x00\x00\x00\x00]
mgmtAddrDomain = [1 22 Management Addr Domain]
mgmtAddr = [1 6 \x01\x02\x03\x03\x04\x05]
dataTlvValue = [1 4 Data]
orgSpecificTlvValue = [1 4 \x00\x00\x00\x00]
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigPeriodicOAMParams> {
    static ConfigPeriodicOAMParams Fields() { return PeriodicOamFields(); }
    static const char* Defaults() { return R"(ltmTtl = 64
ltInterval = 60
lbInterval = 60
dmInterval = 60
ltCount = 0
lbCount = 0
dmCount = 0
ltTimeout = 30
lbTimeout = 30
dmTimeout = 30
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigPriorityParams> {
    static ConfigPriorityParams Fields() { return PriorityFields(); }
    static const char* Defaults() { return "priority = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ConfigCustomTLV> {
    static ConfigCustomTLV Fields() { return CustomTlvFields(); }
    static const char* Defaults() { return "customTlvType = 0\ncustomTlvFlags = 0\ncustomTlvLength = 0\ncustomTlvValue = [1 0]\n"; }
    static std::set<std::string> Unset() { return {}; }
    // A new length cuts or pads the value, a value is fitted to the length.
    static std::set<std::string> Coupled() { return {"customTlvLength", "customTlvValue"}; }
};
template <>
struct ConfigFieldsCase<CProtocolCFMLearnedInfoInput> {
    static CProtocolCFMLearnedInfoInput Fields() { return LegacyInputFields(); }
    static const char* Defaults() { return R"(head = {0, 0, 0, 0, 33024, 33024, 33024, 0}
text = ""
middle = {1, 1, 1, 0, 0, 0}
macA = 00:00:00:00:00:00
macB = 00:00:00:00:00:00
tail = {64, 5000, 0, 0, 0, 2, 2, 2, 3, 3, 0, 0, 0}
byte = 0
last = 0
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ConfigCFMMacRange> {
    static ConfigCFMMacRange Fields() { return MacRangeFields(); }
    static const char* Defaults() { return R"(firstMacAddress = 00:00:00:00:00:00
secondMacAddress = 00:00:00:00:00:00
macCount = 1
macRangeValue = 0
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigCFMMultiMDLevel> {
    static ConfigCFMMultiMDLevel Fields() { return MdLevelFields(); }
    // An empty name becomes the default name.
    static std::set<std::string> CoupledNames() { return {"mdName"}; }
    static const char* Defaults() { return R"(mdLevelBits = 32
mdName = ""
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return CoupledNames(); }
};
template <>
struct ConfigFieldsCase<ConfigCFMVlan> {
    static ConfigCFMVlan Fields() { return VlanFields(); }
    static const char* Defaults() { return R"(vlan = [1 0 2164260865 2164260865]
MacRangeList = [17829889 0 17829889 0 1 4294967295 0]
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigCFMTrunkMacRange> {
    static ConfigCFMTrunkMacRange Fields() { return TrunkMacRangeFields(); }
    static const char* Defaults() { return R"(vlanEnabled = false
isid = 0
vlan = [1 0 2164260865 2164260865]
macRange = [3 3 0 0 0 0 0 1 386994449 1 6 \x00\x00\x00\x00\x00\x00386994449 1 6 \x00\x00\x00\x00\x00\x001 0]
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ConfigCFMTrunk> {
    static ConfigCFMTrunk Fields() { return TrunkFields(); }
    static const char* Defaults() { return R"(aisParams = [1 10 386994449 1 6 \x00\x00\x00\x00\x00\x00]
lckParams = [1 10 386994449 1 6 \x00\x00\x00\x00\x00\x00]
tstParams = [2 64 1 1 65 100 1 2147483647 386994449 1 6 \x00\x00\x00\x00\x00\x00]
lmParams = [1 100 0 1 1 1 1 1 1 100 1 1 1 1 0 0 1 386994449 1 6 \x00\x00\x00\x00\x00\x00]
mepOptions = 0
priorityParams = [2 0 0 0 0 0 0 0 0 0 0]
periodicOamParams = [1 64 60 60 60 0 0 0 30 30 30]
optionalTlv = [1 15 4 6 22 6 4 4 1 6 \x00\x00\x00\x00\x00\x001 22 Management Addr Domain1 6 \x01\x02\x03\x03\x04\x051 4 Data1 4 \x00\x00\x00\x00]
mepOptions2 = 0
trunkVlanId2 = 1
PBBTEMacRangeList = [17829889 0 17829889 0 1 4294967295 0]
mepId = 1
firstMacAddress = 00:00:00:00:00:00
secondMacAddress = 00:00:00:00:00:00
trunkFlags = 2306
vlanTag = 2164260865
shortMaName = ""
mdName = ""
)"; }
    static std::set<std::string> Unset() { return {}; }
    // The second VLAN id is edited only while mepOptions2 allows it; empty
    // names become the default names.
    static std::set<std::string> Coupled() { return {"trunkVlanId2", "shortMaName", "mdName"}; }
};

template <>
struct ConfigFieldsCase<ConfigCFMMP> {
    static ConfigCFMMP Fields() { return MpFields(); }
    static const char* Defaults() { return R"(mepOptions = 0
mepOptions2 = 0
megId = ""
mepId = 1
mpFlags = 69
mpMacAddress = 00:00:00:00:00:00
shortMaName = ""
mpValue1 = 0
mpValue2 = 0
)"; }
    static std::set<std::string> Unset() { return {}; }
    // An empty short MA name becomes the default name.
    static std::set<std::string> Coupled() { return {"shortMaName"}; }
};

template <>
struct ConfigFieldsCase<ConfigCFMLink> {
    static ConfigCFMLink Fields() { return LinkFields(); }
    static const char* Defaults()
    {
        return "linkValue = 1\nlinkTypeWord = 2\nfirstInterfaceId = 0\nsecondInterfaceId = 0\nextraInterfaceIds = {}\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using CFMBlockClasses = testing::Types<ConfigCFMAIS, ConfigCFMLCK, ConfigCFMTST, ConfigCFMLM, ConfigOptionalTLV,
                                       ConfigPeriodicOAMParams, ConfigPriorityParams, ConfigCustomTLV,
                                       CProtocolCFMLearnedInfoInput, ConfigCFMMacRange,
                                       ConfigCFMMultiMDLevel, ConfigCFMVlan, ConfigCFMTrunkMacRange, ConfigCFMTrunk,
                                       ConfigCFMMP, ConfigCFMLink>;
INSTANTIATE_TYPED_TEST_SUITE_P(CFMBlocks, ConfigFieldsSuite, CFMBlockClasses);
