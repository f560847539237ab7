// The field-table suite over the PIM-SM configuration classes: defaults as
// the classes' tables give them, every row written and read back, every
// edit id and its clamp, unknown ids refused, copies, swaps and resets, cut
// archives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "pimsmObjects.h"

using namespace pimsmtest;

// Plugs eleven PIM-SM classes into the shared ConfigFieldsSuite by specialising ConfigFieldsCase
// once for each. A case gives the suite an object from a maker in pimsmObjects.h, the text of a
// fresh object's rows, the names of rows the maker does not set, and the names of rows whose edits
// or rules involve others. The type list at the end then runs the whole suite for each class.
// Cases belong at global scope, and a set written with commas must be passed in parentheses,
// because the preprocessor would otherwise split it into several arguments.
#define PIMSM_CASE(T, maker, defaults, unset, coupled)                \
    template <>                                                       \
    struct ConfigFieldsCase<T> {                                      \
        static T Fields() { return maker(); }                         \
        static const char* Defaults() { return defaults; }            \
        static std::set<std::string> Unset() { return unset; }        \
        static std::set<std::string> Coupled() { return coupled; }    \
    };

// Holds no comma, so it passes through PIMSM_CASE without the parentheses that the larger sets
// need.
#define NONE std::set<std::string>{}

// One "name = value" line for each row. The routers value is the seven tokens an empty list
// archives to, the same that pimsmListsTest.cpp expects, so a new server has no router.
#define PIMSM_DEFAULTS_SERVER \
    "param16 = false\n" \
    "param15 = 0\n" \
    "skipJoinPruneHwFilter = false\n" \
    "param13 = 0\n" \
    "param10 = 0\n" \
    "param9 = 0\n" \
    "param8 = 0\n" \
    "param7 = false\n" \
    "param6 = 0\n" \
    "param5 = 0\n" \
    "rateControlEnabled = false\n" \
    "param3 = 0\n" \
    "param4 = 0\n" \
    "routers = [17829889 0 17829889 0 1 4294967295 0]\n" \
    "enabled = false\n" \
    "srcIpFilterMode = 1\n"

// joinPruneInterval and param8 are separate rows that share the default 60, as joinPruneHoldTime
// and param7 share 180. RouterFields gives the four different values, 61 and 62, 190 and 181, so a
// mix-up between them shows.
#define PIMSM_DEFAULTS_ROUTER \
    "param9 = 0\n" \
    "param7 = 180\n" \
    "param8 = 60\n" \
    "localId = 0\n" \
    "interfaces = [17829889 0 17829889 0 1 4294967295 0]\n" \
    "param2 = 1\n" \
    "param3 = 0\n" \
    "param4 = 0\n" \
    "joinPruneInterval = 60\n" \
    "joinPruneHoldTime = 180\n" \
    "enabled = false\n"

// A list or nested object prints as its archive tokens in brackets. The empty bootstrapList goes
// with bootstrapEnabled = false: switching that on creates the entry, so the two rows change
// together.
#define PIMSM_DEFAULTS_INTERFACE \
    "interfaceAccessor = [1 17 ProtocolInterface1 0]\n" \
    "flags = 14\n" \
    "bootstrapList = [17829889 0 17829889 0 1 4294967295 0]\n" \
    "crpRangeList = [17829889 0 17829889 0 1 4294967295 0]\n" \
    "param8 = 0\n" \
    "param9 = 5\n" \
    "param25 = false\n" \
    "param24 = false\n" \
    "param23 = 0\n" \
    "param22 = true\n" \
    "dataMdtRangeList = [17829889 0 17829889 0 1 4294967295 0]\n" \
    "param20 = false\n" \
    "param17 = true\n" \
    "param18 = true\n" \
    "upstreamNeighborAddress = 0.0.0.0\n" \
    "param16 = false\n" \
    "localId = 0\n" \
    "enabled = false\n" \
    "addressFamily = 1\n" \
    "multicastGroupRangeList = [17829889 0 17829889 0 1 4294967295 0]\n" \
    "registerRangeList = [17829889 0 17829889 0 1 4294967295 0]\n" \
    "helloInterval = 30\n" \
    "helloHoldTime = 105\n" \
    "lanPruneDelay = 500\n" \
    "overrideInterval = 2500\n" \
    "param12 = true\n" \
    "param13 = 0\n" \
    "genIdMode = 2\n" \
    "bootstrapEnabled = false\n" \
    "param27 = true\n" \
    "param28 = true\n" \
    "param29 = false\n"

#define PIMSM_DEFAULTS_FILTEREDIPADDRESS \
    "address = 0.0.0.0\n" \
    "auxValue = 1\n" \
    "prefixLength = 32\n"

#define PIMSM_DEFAULTS_BOOTSTRAP \
    "localId = 0\n" \
    "priority = 64\n" \
    "hashMaskLength = 30\n" \
    "interval = 60\n" \
    "timeout = 130\n" \
    "flags = 0\n" \
    "param5 = false\n"

// The backslashes are doubled so that the text holds a visible \xE1 and not a byte. With a single
// one the compiler would read \x0032 as one escape, since a hex escape runs on through every hex
// digit, and the separate 32 would be lost. Set against PIMSM_DEFAULTS_RANGE, the tokens start
// with a version word, then sourceGroupMapping, rangeType and addressFamily. The third token is
// therefore the type: 2 here, 1 in a register range, 0 in data MDT and multicast group ranges.
#define PIMSM_DEFAULTS_ASSERTRANGE \
    "localId = 0\n" \
    "enabled = false\n" \
    "range = [2 0 2 1 403771666 17 1 4 \\xE1\\x00\\x00\\x0032 1 403771666 17 1 4 \\x00\\x00\\x00\\x0132 1]\n" \
    "param2 = 3\n" \
    "param3 = 180\n" \
    "param4 = 1\n"

// Two group blocks stand side by side, the nested range and the dataMdtGroup rows. MdtFields moves
// both counts away from 1, to 3 and to 4, so one cannot pass for the other.
#define PIMSM_DEFAULTS_DATAMDTRANGE \
    "localId = 0\n" \
    "enabled = false\n" \
    "range = [2 0 0 1 403771666 17 1 4 \\xE1\\x00\\x00\\x0032 1 403771666 17 1 4 \\x00\\x00\\x00\\x0132 1]\n" \
    "dataMdtGroupAddress = 230.0.0.0\n" \
    "dataMdtGroupMaskWidth = 32\n" \
    "dataMdtGroupCount = 1\n" \
    "param5 = true\n" \
    "param6 = true\n" \
    "param7 = 60\n"

// Unlike the other four range classes this one nests no range: group address, width and count are
// rows of its own.
#define PIMSM_DEFAULTS_CRPRANGE \
    "param14 = 3\n" \
    "localId = 0\n" \
    "flags = 6\n" \
    "crpAddress = 0.0.0.1\n" \
    "crpCount = 1\n" \
    "groupAddress = 225.0.0.0\n" \
    "groupMaskWidth = 32\n" \
    "groupCount = 1\n" \
    "interval = 60\n" \
    "holdTime = 150\n" \
    "param13 = 3\n" \
    "priority = 192\n" \
    "param6 = 60\n"

// pruneSourceCount starts at 0, while both counts inside range start at 1.
#define PIMSM_DEFAULTS_MULTICASTGROUPRANGE \
    "param13 = false\n" \
    "param9 = false\n" \
    "param10 = 10\n" \
    "localId = 0\n" \
    "enabled = false\n" \
    "mgrType = 1\n" \
    "range = [2 0 0 1 403771666 17 1 4 \\xE1\\x00\\x00\\x0032 1 403771666 17 1 4 \\x00\\x00\\x00\\x0132 1]\n" \
    "rpAddress = 0.0.0.0\n" \
    "pruneSourceMaskWidth = 32\n" \
    "pruneSourceCount = 0\n" \
    "param5 = true\n" \
    "pruneSourceAddress = 0.0.0.0\n" \
    "param7 = false\n" \
    "param8 = 60\n" \
    "spare1 = 0\n" \
    "spare2 = 0\n" \
    "param11 = 5\n"

// param6 and param7 share the default 3000; RegisterFields sets 11 and 12 to tell them apart.
#define PIMSM_DEFAULTS_REGISTERRANGE \
    "registerSuppressionTime = 60\n" \
    "registerProbeTime = 5\n" \
    "param9 = 0\n" \
    "param8 = false\n" \
    "param6 = 3000\n" \
    "param7 = 3000\n" \
    "localId = 0\n" \
    "enabled = false\n" \
    "param1 = true\n" \
    "range = [2 0 1 1 403771666 17 1 4 \\xE1\\x00\\x00\\x0032 1 403771666 17 1 4 \\x00\\x00\\x00\\x0132 1]\n" \
    "rpAddress = 0.0.0.0\n" \
    "param4 = 64\n" \
    "param5 = 60000\n"

// The four classes that nest a range repeat these values as tokens in their own texts, so the
// texts have to be kept in step.
#define PIMSM_DEFAULTS_RANGE \
    "sourceGroupMapping = 0\n" \
    "rangeType = 0\n" \
    "addressFamily = 1\n" \
    "groupAddress = 225.0.0.0\n" \
    "groupMaskWidth = 32\n" \
    "groupCount = 1\n" \
    "sourceAddress = 0.0.0.1\n" \
    "sourceMaskWidth = 32\n" \
    "sourceCount = 1\n"

// A family change resets the addresses and mask widths; the address and
// mask rules depend on the family.
PIMSM_CASE(EPIMSMRange, RangeFields, PIMSM_DEFAULTS_RANGE, NONE,
           (std::set<std::string>{"addressFamily", "groupAddress", "sourceAddress", "groupMaskWidth",
                                  "sourceMaskWidth"}))
PIMSM_CASE(EPIMSMRegisterRange, RegisterFields, PIMSM_DEFAULTS_REGISTERRANGE, NONE, NONE)
// Archived and copied only.
PIMSM_CASE(EPIMSMMulticastGroupRange, GroupFields, PIMSM_DEFAULTS_MULTICASTGROUPRANGE, (std::set<std::string>{"spare1", "spare2"}), NONE)
PIMSM_CASE(EPIMSMCRPRange, CrpFields, PIMSM_DEFAULTS_CRPRANGE, NONE, NONE)
PIMSM_CASE(EPIMSMDataMDTRange, MdtFields, PIMSM_DEFAULTS_DATAMDTRANGE, NONE, NONE)
PIMSM_CASE(EPIMSMAssertRange, AssertFields, PIMSM_DEFAULTS_ASSERTRANGE, NONE, NONE)
PIMSM_CASE(EPIMSMBootstrap, BootstrapFields, PIMSM_DEFAULTS_BOOTSTRAP, NONE, NONE)
PIMSM_CASE(EPIMSMFilteredIPAddress, FilterFields, PIMSM_DEFAULTS_FILTEREDIPADDRESS, NONE, NONE)
// A family change resets the upstream neighbour and every range; the raw
// bit of param29 is only cleared by its edit.
PIMSM_CASE(EPIMSMInterface, InterfaceFields, PIMSM_DEFAULTS_INTERFACE, (std::set<std::string>{"addressFamily"}),
           (std::set<std::string>{"param29"}))
// Only an archive carries another param4.
PIMSM_CASE(EPIMSMRouter, RouterFields, PIMSM_DEFAULTS_ROUTER, (std::set<std::string>{"param4"}), NONE)
PIMSM_CASE(EPIMSMServer, ServerFields, PIMSM_DEFAULTS_SERVER, NONE, NONE)

using PimsmClasses = testing::Types<EPIMSMRange, EPIMSMRegisterRange, EPIMSMMulticastGroupRange, EPIMSMCRPRange,
                                    EPIMSMDataMDTRange, EPIMSMAssertRange, EPIMSMBootstrap, EPIMSMFilteredIPAddress,
                                    EPIMSMInterface, EPIMSMRouter, EPIMSMServer>;
// A further class needs a defaults text, a PIMSM_CASE and a place in PimsmClasses. Its case must
// stand above this line, because the tests are instantiated here and an explicit specialisation
// has to be declared before its first use.
INSTANTIATE_TYPED_TEST_SUITE_P(Pimsm, ConfigFieldsSuite, PimsmClasses);
