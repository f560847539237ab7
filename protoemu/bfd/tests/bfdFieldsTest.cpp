// The field-table suite over the BFD configuration classes: defaults as the
// tables give them, every row written and read back, every edit id, unknown
// ids refused, copies, swaps and resets, cut archives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bfdTestObjects.h"
#include "configFieldsSuite.h"

using namespace bfdtest;

// Each specialization hands the typed suite one class: a fresh object, its defaults as text and
// two sets of field names, both empty for the five classes here. Defaults() holds one "name =
// value" line per field. The raw string opens right after its parenthesis, so the text has no
// blank first line but does end in a newline.
template <>
struct ConfigFieldsCase<BFDParams> {
    static BFDParams Fields() { return ParamsFields(); }
    static const char* Defaults() { return R"(ParamsValue112 = 0
ParamsIPv4Address = 0.0.0.0
ParamsIPv6Address = 0:0:0:0:0:0:0:0
EchoTxInterval = 0
EchoTimeout = 1500
DesiredMinRxInterval = 1000
DesiredTxInterval = 1000
DesiredEchoRxInterval = 0
SessionModeFlag = 0
Multiplier = 3
FlapInterval = 0
PollInterval = 0
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigBFDSession> {
    static ConfigBFDSession Fields() { return SessionFields(); }
    static const char* Defaults() { return R"(SessionAddress108 = 0.0.0.0
SessionParam107 = 17
SessionFlag101 = true
SessionFlag102 = true
SessionParam103 = 1
SessionAddress104 = 0.0.0.0
SessionParam105 = 1
SessionParam106 = 1
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigBFDInterface> {
    static ConfigBFDInterface Fields() { return InterfaceFields(); }
    // In a raw string \x00 stays four printed characters. No space follows the 4 and the 16
    // address bytes, so the digit right after them already belongs to the next value. The tail 0
    // 1500 1000 1000 0 0 3 0 0 repeats the BFDParams defaults from EchoTxInterval to PollInterval,
    // so a changed default there must be changed here too.
    static const char* Defaults() { return R"(InterfaceReference = [1 17 ProtocolInterface1 0]
SessionList = [17829889 0 17829889 0 1 4294967295 0]
Params = [3 3 0 0 0 0 0 5 0 403771666 17 1 4 \x00\x00\x00\x00403771666 18 1 16 \x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x000 1500 1000 1000 0 0 3 0 0]
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigBFDRouter> {
    static ConfigBFDRouter Fields() { return RouterFields(); }
    static const char* Defaults() { return R"(RouterIdGenerator103 = [1 0 1073741823 0 1 1073741823 0]
RouterParam104 = 0
RouterParam101 = 1
InterfaceList = [17829889 0 17829889 0 1 4294967295 0]
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ConfigBFDServer> {
    static ConfigBFDServer Fields() { return ServerFields(); }
    static const char* Defaults() { return R"(PortValueFlag = false
RouterList = [17829889 0 17829889 0 1 4294967295 0]
PortParam1 = 0
PortParam2 = 0
)"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using BFDClasses = testing::Types<BFDParams, ConfigBFDSession, ConfigBFDInterface, ConfigBFDRouter, ConfigBFDServer>;
// A class is tested once it has a ConfigFieldsCase specialization and a place in BFDClasses; with
// the specialization alone, no test runs over it.
INSTANTIATE_TYPED_TEST_SUITE_P(BFDFields, ConfigFieldsSuite, BFDClasses);
