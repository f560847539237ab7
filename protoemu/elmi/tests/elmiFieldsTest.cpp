// The field-table suite over the E-LMI configuration classes: defaults as
// the tables give them, every row written and read back, every edit id and
// its clamp, unknown ids refused, copies, swaps and resets, cut archives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "elmiTestSupport.h"

using namespace elmitest;

template <>
struct ConfigFieldsCase<ConfigELMIEvcMapEntry> {
    static ConfigELMIEvcMapEntry Fields() { return MapEntryFields(); }
    static const char* Defaults() { return "firstCeVlanId = 1\nceVlanIdStep = 1\nceVlanIdCount = 1\n"; }
    static std::set<std::string> Unset() { return {}; }
    // The count is bound by the first ID and the step.
    static std::set<std::string> Coupled() { return {"ceVlanIdCount"}; }
};
template <>
struct ConfigFieldsCase<ConfigELMIBwProfile> {
    static ConfigELMIBwProfile Fields() { return BwProfileFields(); }
    static const char* Defaults() { return "profileFlags = 0\ncirMagnitude = 1\ncirMultiplier = 1\ncbsMagnitude = 1\ncbsMultiplier = 1\n"
                                    "eirMagnitude = 1\neirMultiplier = 1\nebsMagnitude = 1\nebsMultiplier = 1\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigELMIUni> {
    static ConfigELMIUni Fields() { return UniFields(); }
    static const char* Defaults() { return R"(mapFlags = 0
uniIdLength = 1
uniId = "0"
BwProfileList = [17829889 0 17829889 0 1 4294967295 0]
)"; }
    static std::set<std::string> Unset() { return {}; }
    // A new length cuts or pads the identifier, an identifier is fitted to it.
    static std::set<std::string> Coupled() { return {"uniIdLength", "uniId"}; }
};
template <>
struct ConfigFieldsCase<ConfigELMIEvc> {
    static ConfigELMIEvc Fields() { return EvcFields(); }
    static const char* Defaults() { return R"(flags = 24
evcReferenceId = 1
evcIdLength = 1
evcId = "0"
EvcMapEntryList = [17829889 0 17829889 0 1 4294967295 0]
BwProfileList = [17829889 0 17829889 0 1 4294967295 0]
)"; }
    static std::set<std::string> Unset() { return {}; }
    // A new length cuts or pads the identifier, an identifier is fitted to it.
    static std::set<std::string> Coupled() { return {"evcIdLength", "evcId"}; }
};
template <>
struct ConfigFieldsCase<ConfigELMILmi> {
    static ConfigELMILmi Fields() { return LmiFields(); }
    static const char* Defaults() { return R"(overrideFlags = 0
protocolVersion = 1
sendSequenceNumber = 0
receiveSequenceNumber = 0
statusCounterN393 = 4
pollingTimerT391 = 10
pollingVerificationTimerT392 = 15
dataInstance = 0
pollingCounterN391 = 360
interfaceId = 0
EvcList = [17829889 0 17829889 0 1 4294967295 0]
UniList = [17829889 0 17829889 0 1 4294967295 0]
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigELMIServer> {
    static ConfigELMIServer Fields() { return ServerFields(); }
    static const char* Defaults() { return "statGroupEnabled = false\nLmiList = [17829889 0 17829889 0 1 4294967295 0]\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using ELMIClasses = testing::Types<ConfigELMIEvcMapEntry, ConfigELMIBwProfile, ConfigELMIUni, ConfigELMIEvc,
                                   ConfigELMILmi, ConfigELMIServer>;
INSTANTIATE_TYPED_TEST_SUITE_P(ELMI, ConfigFieldsSuite, ELMIClasses);
