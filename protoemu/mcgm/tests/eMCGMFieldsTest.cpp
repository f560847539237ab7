// The field-table suite over the fifteen multicast classes: the five MCGM
// bases and their IGMPv3 and MLD forms. Defaults as the classes' tables
// give them, every row written and read back, every edit ID and its clamp,
// unknown IDs the serialise error, copies, swaps and resets, cut archives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "mcgmTestSupport.h"

using namespace mcgmtest;

namespace {

// Default-constructs a T, lets the filler change it and returns it by value. The caller names T
// because it appears only in the return type, while Fill is deduced, so both a support function
// such as SourceFields and a lambda fit. Fields the filler leaves alone keep their defaults.
template <class T, class Fill>
T Filled(Fill fill)
{
    T object;
    fill(object);
    return object;
}

// The setters re-limit the group count from the first group and the step.
const std::set<std::string> kGroupRangeCoupled = {"GroupFrom", "GroupCount", "IncrementStep"};

}  // namespace

// Each specialisation gives the suite its expectations for one class: an object with its fields
// set, the text of a fresh object's rows, and two sets of row names. These stand outside the
// unnamed namespace because a specialisation has to belong to the namespace of its primary
// template.
template <>
struct ConfigFieldsCase<EMCGMSourceRange> {
    static EMCGMSourceRange Fields() { return Filled<EMCGMSourceRange>(SourceFields); }
    static const char* Defaults()
    {
        // The raw string opens right before the first row and closes on a line of its own, so the
        // text has no leading blank line and its last row ends in a newline. Indenting the rows
        // would put the spaces into the expected text.
        return R"(parent = null
localId = 0
Count = 1
Start = 0.0.0.0
SourceIncrement = 0.0.0.1
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EMCGMGroupRange> {
    static EMCGMGroupRange Fields() { return Filled<EMCGMGroupRange>(GroupRangeFields); }
    static const char* Defaults()
    {
        return R"(parent = null
SourcesPerRecord = 0
localId = 0
Enabled = false
PackingFlag = false
GroupFrom = 0.0.0.0
GroupCount = 1
IncrementStep = 1
RecordsPerFrame = 0
SourceMode = 1
UpdateRequired = false
)";
    }
    static std::set<std::string> Unset() { return {}; }
    // The names in this set have to be spelled as in the rows above. Writing one of these fields
    // may also change the count, so the rows can't be treated as independent.
    static std::set<std::string> Coupled() { return kGroupRangeCoupled; }
};
template <>
struct ConfigFieldsCase<EMCGMHost> {
    static EMCGMHost Fields() { return Filled<EMCGMHost>(HostFields); }
    static const char* Defaults()
    {
        return R"(parent = null
HostRobustness = 1
InterfaceAccessor = [1 17 ProtocolInterface1 0]
HostParameter = 0
RespToQueryImmediately = false
localId = 0
Enabled = false
RouterAlert = true
GQResponseMode = true
SQResponseMode = true
UPResponseMode = false
SuppressReports = false
ReportFreq = 120
Version = 0
ExtraFlag = false
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EMCGMRouter> {
    static EMCGMRouter Fields() { return Filled<EMCGMRouter>(RouterFields); }
    static const char* Defaults()
    {
        // RouterFlags and the flagBit rows show the same bits: 31 is 1 + 2 + 4 + 8 + 16, so bits 0
        // to 4 read true and bit 5, worth 32, reads false. A change to one default has to be
        // matched in the other.
        return R"(parent = null
InterfaceAccessor = [1 17 ProtocolInterface1 0]
RouterFlags = 31
flagBit0 = true
flagBit1 = true
flagBit2 = true
flagBit3 = true
flagBit4 = true
flagBit5 = false
localId = 0
Enabled = false
Version = 1
StartupQueryCount = 2
QueryInterval = 125
Robustness = 2
QueryResponseInterval = 10000
LastMemberQueryInterval = 1000
LastMemberQueryCount = 2
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EMCGMServer> {
    static EMCGMServer Fields() { return Filled<EMCGMServer>(ServerFields); }
    static const char* Defaults()
    {
        // The server is the root of the tree, so unlike the other four base classes it has no
        // parent or localId row.
        return R"(GlobalOptionFlag = false
ServerOptionFlag = false
RateControlParam3 = 0
RateControlParam4 = 0
AuxiliaryFlag = false
LeaveOnStop = true
IsEnabled = false
NumGroups = 0
TimePeriod = 0
GlobalFlagBits = 192
interfaceTable = null
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<EIGMPv3SourceRange> {
    static EIGMPv3SourceRange Fields() { return Filled<EIGMPv3SourceRange>(SourceFields); }
    static const char* Defaults() { return ""; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
// Only the row this class adds is listed; the inherited ones are expected by the EMCGMGroupRange
// case. The coupled names are rows of that base, so Coupled is empty here.
template <>
struct ConfigFieldsCase<EIGMPv3GroupRange> {
    static EIGMPv3GroupRange Fields()
    {
        // The base fields are filled first, then the added one; 17 differs from the default 0, so
        // a lost value would show.
        return Filled<EIGMPv3GroupRange>([](EIGMPv3GroupRange& r) {
            GroupRangeFields(r);
            r.SetGroupRangeParameter(17);
        });
    }
    static const char* Defaults()
    {
        return R"(GroupRangeParameter = 0
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EIGMPv3Router> {
    static EIGMPv3Router Fields() { return Filled<EIGMPv3Router>(RouterFields); }
    static const char* Defaults() { return ""; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EIGMPv3Host> {
    static EIGMPv3Host Fields()
    {
        return Filled<EIGMPv3Host>([](EIGMPv3Host& h) {
            HostFields(h);
            h.SetHostAddress(Ip("10.0.0.5"));
            h.SetRespToQueries(false);
            h.SetMaxResponseTime(200);
        });
    }
    static const char* Defaults()
    {
        return R"(HostAddress = 0.0.0.0
RespToQueries = true
MaxResponseTime = 100
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EIGMPv3Server> {
    static EIGMPv3Server Fields()
    {
        // RequestGap and MinHardwareGap share the default 24 but are set to 10 and 30, so mixing
        // up the two would show as well as losing either.
        return Filled<EIGMPv3Server>([](EIGMPv3Server& s) {
            ServerFields(s);
            s.SetRequestGap(10);
            s.SetRequestGapQuantum(1);
            s.SetRequestGapCount(5);
            s.SetMinHardwareGap(30);
        });
    }
    static const char* Defaults()
    {
        return R"(MinHardwareGap = 24
RequestGap = 24
RequestGapQuantum = 0
RequestGapCount = 3
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<EMLDSourceRange> {
    static EMLDSourceRange Fields() { return Filled<EMLDSourceRange>(SourceFields); }
    static const char* Defaults() { return ""; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EMLDGroupRange> {
    static EMLDGroupRange Fields() { return Filled<EMLDGroupRange>(GroupRangeFields); }
    static const char* Defaults() { return ""; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EMLDRouter> {
    static EMLDRouter Fields() { return Filled<EMLDRouter>(RouterFields); }
    static const char* Defaults() { return ""; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
// The response fields are added here and in the IGMPv3 host separately, not in EMCGMHost. An MLD
// host has no HostAddress row.
template <>
struct ConfigFieldsCase<EMLDHost> {
    static EMLDHost Fields()
    {
        return Filled<EMLDHost>([](EMLDHost& h) {
            HostFields(h);
            h.SetRespToQueries(false);
            h.SetMaxResponseTime(250);
        });
    }
    static const char* Defaults()
    {
        return R"(RespToQueries = true
MaxResponseTime = 100
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<EMLDServer> {
    static EMLDServer Fields()
    {
        return Filled<EMLDServer>([](EMLDServer& s) {
            ServerFields(s);
            // One off the default 143, which is enough to tell a value carried over from a fresh
            // one.
            s.SetMLDv2ReportType(142);
        });
    }
    static const char* Defaults()
    {
        return R"(MLDv2ReportType = 143
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using MCGMBases = testing::Types<EMCGMSourceRange, EMCGMGroupRange, EMCGMHost, EMCGMRouter, EMCGMServer>;
using IGMPv3Classes =
    testing::Types<EIGMPv3SourceRange, EIGMPv3GroupRange, EIGMPv3Router, EIGMPv3Host, EIGMPv3Server>;
using MLDClasses = testing::Types<EMLDSourceRange, EMLDGroupRange, EMLDRouter, EMLDHost, EMLDServer>;
// Each instantiation runs the suite for the types in its list, so their cases have to be
// specialised above this point, before first use. A new class needs both a case and a list entry.
// The prefixes differ because they become part of the test names.
INSTANTIATE_TYPED_TEST_SUITE_P(MCGMFields, ConfigFieldsSuite, MCGMBases);
INSTANTIATE_TYPED_TEST_SUITE_P(IGMPv3Fields, ConfigFieldsSuite, IGMPv3Classes);
INSTANTIATE_TYPED_TEST_SUITE_P(MLDFields, ConfigFieldsSuite, MLDClasses);
