// The learned-information tables of the IS-IS handler: the table set of
// each emulation mode, the SRv6 behaviour names, and the layer-3 rows of
// crafted LSPs (prefixes with their labels, SR adjacencies, SRv6 SIDs).
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "eHostLearnedPrinter.h"
#include "eISISClv.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eISISClvRouterCap.h"
#include "eISISClvSid.h"
#include "isisLearnedInfoTestSupport.h"
#include "isisTestSupport.h"

using namespace isislearnedtest;

namespace {

// Folds a table's column list into one string, so a missing, renamed or reordered column shows up
// in a single readable mismatch. The separator is added only once out holds text: an empty list
// gives "", and an empty first item would leave no trace.
std::string Join(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

}  // namespace

// Formats: 0 ipv4, 1 ipv6, 2 decimal, 11 string, 15 hex8WithSpaces,
// 16 hex8WithColons.
TEST(ISISLearnedTables, EachModeHandsOverItsTablesWithTheirColumns)
{
    // Each entry maps a table name to its columns as "name format size", joined as Join does it.
    // For addresses the size is in bits: "ipPrefix 0 32" is an IPv4 column, "ipPrefix 1 128" an
    // IPv6 one.
    struct Case {
        uint8_t mode;
        std::map<std::string, std::string> tables;  // columns in name order
    };
    // Only mode 3 uses this string. Mode 1 has a table of the same name with three more columns
    // (graphid, primaryftag, secondaryftag) and so spells out its own list.
    const std::string trillRbridges = "age 2 32, commonmtid 2 32, extendedcircuitid 2 32, hostname 11 128, "
                                      "linkmetric 2 32, lspIndex 2 8, mtid 2 32, nickname 2 32, priority 2 32, "
                                      "pseudonodeIndex 2 8, role 2 32, seqNum 2 32, systemId 15 48";
    // The three group strings serve both mode 1 and mode 3, whose multicast tables differ in name
    // only. A column added for one of the modes needs a string of its own, or the other mode's
    // case fails.
    const std::string v4Groups = "age 2 32, hostname 11 128, ipv4MulticastGroupAddress 0 32, "
                                 "ipv4UnicastSourceAddress 0 32, lspIndex 2 8, pseudonodeIndex 2 8, seqNum 2 32, "
                                 "systemId 15 48, vlanid 2 32";
    const std::string v6Groups = "age 2 32, hostname 11 128, ipv6MulticastGroupAddress 1 128, "
                                 "ipv6UnicastSourceAddress 1 128, lspIndex 2 8, pseudonodeIndex 2 8, seqNum 2 32, "
                                 "systemId 15 48, vlanid 2 32";
    const std::string macGroups = "age 2 32, hostname 11 128, lspIndex 2 8, multicastGroupMACAddress 16 48, "
                                  "pseudonodeIndex 2 8, seqNum 2 32, systemId 15 48, unicastSourceMACAddress 16 48, "
                                  "vlanid 2 32";
    const std::vector<Case> cases = {
        {0,
         {{"learnedIPv4Prefixes", "age 2 32, hostname 11 128, ipPrefix 0 32, learnedVia 2 32, lspIndex 2 8, mask 2 32, "
                                  "metric 2 32, pseudonodeIndex 2 8, seqNum 2 32, sid_label 2 32, systemId 15 48"},
          {"learnedIPv6Prefixes", "age 2 32, hostname 11 128, ipPrefix 1 128, learnedVia 2 32, lspIndex 2 8, mask 2 32, "
                                  "metric 2 32, pseudonodeIndex 2 8, seqNum 2 32, sid_label 2 32, systemId 15 48"},
          {"learnedSRv6Sids", "argumentLength 2 8, endSid 1 128, function 11 128, functionLength 2 8, "
                              "locator 1 128, locatorBlockLength 2 8, locatorNodeLength 2 8, locatorSize 2 8, "
                              "lspIndex 2 8, mtId 2 8, nodeSystemId 15 48"},
          {"learnedSRAdjacencies", "argumentLength 2 8, function 11 128, functionLength 2 8, learnedVia 2 32, "
                                   "linkType 11 128, locatorBlockLength 2 8, locatorNodeLength 2 8, lspIndex 2 8, "
                                   "mplsSid 2 32, mtId 2 8, ngbrNodeSystemId 15 48, nodeSystemId 15 48, "
                                   "srv6Sid 1 128"}}},
        {1,
         {{"learnedRbridges", "age 2 32, commonmtid 2 32, extendedcircuitid 2 32, graphid 2 32, hostname 11 128, "
                              "linkmetric 2 32, lspIndex 2 8, mtid 2 32, nickname 2 32, primaryftag 2 32, "
                              "priority 2 32, pseudonodeIndex 2 8, role 2 32, secondaryftag 2 32, seqNum 2 32, "
                              "systemId 15 48"},
          {"learnedDceIPv4Multicast", v4Groups},
          {"learnedDceIPv6Multicast", v6Groups},
          {"learnedDceMacMulticast", macGroups}}},
        {2,
         {{"learnedSpbBridges", "age 2 32, auxillaryMcid 11 128, baseVid 2 32, bridgePriority 2 32, "
                                "ectAlgorithm 2 32, hostname 11 128, isid 2 32, lspIndex 2 8, mBit 2 32, "
                                "macAddress 16 48, mcid 11 128, metric 2 32, pseudonodeIndex 2 8, rBit 2 32, "
                                "seqNum 2 32, systemId 15 48, tBit 2 32, useFlagBit 2 32"}}},
        {3,
         {{"learnedRbridges", trillRbridges},
          {"learnedTrillIPv4Multicast", v4Groups},
          {"learnedTrillIPv6Multicast", v6Groups},
          {"learnedTrillMacUnicast", "age 2 32, hostname 11 128, lspIndex 2 8, pseudonodeIndex 2 8, seqNum 2 32, "
                                     "systemId 15 48, unicastMACAddress 16 48, vlanid 2 32"},
          {"learnedTrillMacMulticast", macGroups},
          {"learnedTrillNeighbourMac", "lanpriority 2 32, learnedneighbourmac 16 48, remainingtime 2 32, state 2 32, "
                                       "systemId 15 48"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        RecorderScope scope;
        LearnedLab lab(c.mode);
        // Called for its effect, the result is not needed: the lab now has a level-1 database with
        // no LSP in it, so the tables below are expected with their columns but without rows.
        lab.Db(1);
        const Tables t = lab.Request101(scope);
        EXPECT_EQ(3u, t.port);
        EXPECT_EQ(3, t.protocol);
        EXPECT_EQ(lab.iface.ToString(), t.ids);
        EXPECT_EQ(1, t.last);
        // Equal counts here and a lookup of each expected name below together prove that the two
        // sets of tables are the same; the lookups alone would let an extra table pass.
        ASSERT_EQ(c.tables.size(), t.columns.size());
        for (const auto& [name, columns] : c.tables) {
            // Fatal on purpose: at() in the next check would throw for a table that is not there.
            ASSERT_EQ(1u, t.columns.count(name)) << name;
            EXPECT_EQ(columns, Join(t.columns.at(name))) << name;
            EXPECT_EQ(0u, t.Rows(name)) << name;
        }
    }
}

// Two edge cases of the same request: a known mode with no database behind it, and a mode number
// that has no table set. In both an answer is expected, not silence.
TEST(ISISLearnedTables, WithoutDatabasesOrWithAnUnknownModeTheTablesStillGo)
{
    {
        RecorderScope scope;
        LearnedLab lab(3);
        const Tables t = lab.Request101(scope);
        // Six is the size of the mode 3 set listed in the test above, so the columns do not depend
        // on a database being present.
        EXPECT_EQ(6u, t.columns.size());
    }
    {
        RecorderScope scope;
        LearnedLab lab(7);
        lab.Db(1);
        const Tables t = lab.Request101(scope);
        EXPECT_TRUE(t.columns.empty());
        // Empty columns alone say little about whether an answer was written; the table count in
        // the XML shows that one was, with nothing in it.
        EXPECT_NE(std::string::npos, t.xml.find("tableCount=\"0\""));
    }
}

// Runs the printer directly on a table set made by the handler's static function, with no lab or
// request in between. Mode 2 is handy because its set has a single table.
TEST(ISISLearnedTables, TheHostShowsISISTablesUnderItsName)
{
    EXPECT_EQ("ISIS", EmProto_SimHost::LearnedInfoPrinter::ProtocolName(3));
    std::vector<std::string> lines;
    EmProto_SimHost::LearnedInfoPrinter printer([&](const std::string& text) { lines.push_back(text); });
    EmProto_eHal::ECPFEmLearnedInfoDB db;
    ASSERT_TRUE(EISISProtocolHandler::CreateLearnedTables(db, 2));
    // The arguments come back in the header line checked below: the two 3s as the port and the
    // protocol name, the ids as 0.1.1.1.1, and the closing 1 as "(last)".
    printer.SendLearnedInfo(3, 3, {0, 1, 1, 1, 1}, db, 1);
    ASSERT_EQ(1u, lines.size());
    // Position 0 means the text must start with this header; a find that merely succeeded would
    // accept it further down.
    EXPECT_EQ(0u, lines[0].find("  <- learned information [port 3] ISIS 0.1.1.1.1 (last):\n"));
    // Shown as a table a user reads, under the table's name.
    EXPECT_NE(std::string::npos, lines[0].find("\n     learnedSpbBridges: 0 rows"));
}

TEST(ISISLearnedTables, EndpointBehavioursAreNamed)
{
    // Codes 1 to 12 are three families of four flavours: (code - 1) / 4 picks End, End.X or End.T,
    // and (code - 1) % 4 picks none, PSP, USP or both. Code 7 gives 1 and 2, hence End.X with USP.
    // The other rows probe the named codes above 12, the gaps beside them and the largest 16-bit
    // value. The number stays in the text even when the name is unknown.
    const std::vector<std::pair<uint16_t, std::string>> cases = {
        {0, "0 (Reserved)"},
        {1, "1 (End (no PSP, no USP))"},
        {2, "2 (End with PSP)"},
        {3, "3 (End with USP)"},
        {4, "4 (End with PSP and USP)"},
        {5, "5 (End.X (no PSP, no USP))"},
        {6, "6 (End.X with PSP)"},
        {7, "7 (End.X with USP)"},
        {8, "8 (End.X with PSP and USP)"},
        {9, "9 (End.T (no PSP, no USP))"},
        {10, "10 (End.T with PSP)"},
        {11, "11 (End.T with USP)"},
        {12, "12 (End.T with PSP and USP)"},
        {13, "13 (Unknown)"},
        {15, "15 (Unknown)"},
        {16, "16 (End.DX6)"},
        {17, "17 (Unknown)"},
        {18, "18 (End.DT6)"},
        {19, "19 (Unknown)"},
        {24, "24 (Unknown)"},
        {25, "25 (End.OTP)"},
        {26, "26 (Unknown)"},
        {65535, "65535 (Unknown)"},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(text, EISISProtocolHandler::FormatSRv6EndpointBehavior(code));
}

// --- layer-3 rows ---------------------------------------------------------------------------------

namespace {

// kPeer sorts before kOther, and the expected rows rely on it: the peer's LSPs come first in the
// tables. Sys(kPeer) is shown as 00 00 00 00 00 A1.
constexpr uint64_t kPeer = 0x0000000000A1;
constexpr uint64_t kOther = 0x0000000000B2;

// A capability with a single label range. An index i below size stands for the label base + i, so
// Srgb(16000, 1000) covers 16000 to 16999 and index 1000 is the first one outside.
std::unique_ptr<EISISClvRouterCapability> Srgb(uint32_t base, uint32_t size)
{
    return IsisTest::SrgbCapability({{base, size}});
}

EISISClvExIPERI::RouteData Route(const char* prefix, uint8_t length, uint32_t metric)
{
    EISISClvExIPERI::RouteData route;
    route.SetPrefix(Ip(prefix), length);
    route.metric = metric;
    return route;
}

// The record of an adjacency to `system` on the interface of `engine`, as
// the database's circuit table holds it.
CircuitNeighborRecord Adjacency(uint64_t system, const EISISStateMachine* engine)
{
    CircuitNeighborRecord record;
    record.neighborId = EIsisPseudonodeId(Sys(system), 0);
    // With a null engine the record keeps a neighbour but names no circuit, which is the case the
    // neighbour-SRGB test needs for a record that must be skipped.
    if (engine != nullptr) EIsisCircuits::NameCircuit(record, *engine);
    return record;
}

// The flags decide how sid is read: with 0 it is an index into an SRGB, with kV it is the label
// itself.
std::unique_ptr<ESubClvExIPEReachability> PrefixSid(uint32_t sid, uint8_t flags)
{
    auto s = std::make_unique<EISISSubClvPrefixIPv4Sid>();
    s->value.sid = sid;
    s->value.flags = flags;
    return s;
}

}  // namespace

TEST(ISISLearnedTables, PrefixRowsCarryLabelsOfTheOriginatorsSrgb)
{
    RecorderScope scope;
    LearnedLab lab(0);
    EISISLinkStateDB& db = lab.SrDb(1);
    // Labels now come from the SRGB of the system that sent each LSP, so no adjacency or circuit
    // record has to be set up here.
    db.useNeighborSrgb = false;
    db.hostNames[Sys(kPeer)].hostName = "peer";

    // The last two arguments are the sequence number and the age; they return in the seqNum and
    // age columns checked at the end.
    EISISBaseLinkState& zero = lab.Learn(1, EIsisLspId(Sys(kPeer), 0, 0), 7, 5);
    LearnedLab::Add(zero, Srgb(16000, 1000));
    auto ip = std::make_unique<EISISClvIpIRI>();
    ip->AddAddress(Ip("192.168.1.0"), 24, 10, 0, 0);
    LearnedLab::Add(zero, std::move(ip));
    auto ext = std::make_unique<EISISClvExIPERI>();
    EISISClvExIPERI::RouteData indexed = Route("10.1.0.0", 24, 20);
    // Index 5 in an SRGB that starts at 16000 gives 16005.
    indexed.AddSubClv(PrefixSid(5, 0));
    ext->AddRoute(indexed);
    EISISClvExIPERI::RouteData label = Route("10.2.0.0", 24, 30);
    // The kV flag makes 3000 a label, shown as it is although it lies outside 16000 to 16999.
    label.AddSubClv(PrefixSid(3000, EISISPrefixSidValue::kV));
    ext->AddRoute(label);
    EISISClvExIPERI::RouteData beyond = Route("10.3.0.0", 24, 40);
    beyond.AddSubClv(PrefixSid(1000, 0));  // past the SRGB
    ext->AddRoute(beyond);
    EISISClvExIPERI::RouteData tagged = Route("10.4.0.0", 24, 50);
    auto tag = std::make_unique<ESubClvExIPEUnknown>();
    tag->typeCode = 1;
    tagged.AddSubClv(std::move(tag));
    ext->AddRoute(tagged);
    ext->AddRoute(Route("10.5.0.0", 24, 60));
    LearnedLab::Add(zero, std::move(ext));
    auto binding = std::make_unique<EISISClvSIDLabelBinding>();
    binding->range = 3;
    binding->prefixLength = 24;
    binding->prefix = {10, 0, 0};
    binding->weight = 9;
    binding->prefixSid.value.sid = 100;
    LearnedLab::Add(zero, std::move(binding));
    // Another system's fragment 1 (no fragment 0): no capability of its
    // own, and that of the system before it is not its.
    EISISBaseLinkState& other = lab.Learn(1, EIsisLspId(Sys(kOther), 0, 1), 9);
    auto more = std::make_unique<EISISClvExIPERI>();
    EISISClvExIPERI::RouteData second = Route("10.9.0.0", 16, 1);
    // If the SRGB of the system handled before were carried over, this row would show 16007; the
    // blank expected below proves it is not.
    second.AddSubClv(PrefixSid(7, 0));
    more->AddRoute(second);
    LearnedLab::Add(other, std::move(more));

    const Tables t = lab.Request101(scope);
    const std::string table = "learnedIPv4Prefixes";
    // One row from the old-style reachability CLV, five from the extended one, three from the
    // binding and one from the other system.
    ASSERT_EQ(10u, t.Rows(table));
    EXPECT_EQ((std::vector<std::string>{"192.168.1.0", "10.1.0.0", "10.2.0.0", "10.3.0.0", "10.4.0.0", "10.5.0.0",
                                        "10.0.0.0", "10.0.1.0", "10.0.2.0", "10.9.0.0"}),
              t.Column(table, "ipPrefix"));
    // A missing label is a single space, not an empty string. An unknown host name, checked
    // further down, is the empty string instead.
    EXPECT_EQ((std::vector<std::string>{" ", "16005", "3000", " ", " ", " ", "16100", "16101", "16102", " "}),
              t.Column(table, "sid_label"));
    EXPECT_EQ((std::vector<std::string>{"10", "20", "30", "40", "50", "60", "9", "9", "9", "1"}),
              t.Column(table, "metric"));
    EXPECT_EQ((std::vector<std::string>{"24", "24", "24", "24", "24", "24", "24", "24", "24", "16"}),
              t.Column(table, "mask"));
    EXPECT_EQ("peer", t.Column(table, "hostname").front());
    EXPECT_EQ("", t.Column(table, "hostname").back());
    EXPECT_EQ("5", t.Column(table, "age").front());
    EXPECT_EQ("7", t.Column(table, "seqNum").front());
    EXPECT_EQ("1", t.Column(table, "lspIndex").back());
    EXPECT_EQ("1", t.Column(table, "learnedVia").front());
    EXPECT_EQ("00 00 00 00 00 A1", t.Column(table, "systemId").front());
    EXPECT_EQ(0u, t.Rows("learnedSRAdjacencies"));
}

// A router may send its capabilities in several router capability CLVs,
// in one LSP or over its fragments (RFC 7981 section 2): the labels of its
// rows are those of what all of them carry, as its own SRGB and as the
// neighbour's.
TEST(ISISLearnedTables, ACapabilityInSeveralClvsGivesTheLabelsOfOne)
{
    using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;
    // The outer list holds CLVs, the inner one the ranges of a CLV. The {} in the last case is a
    // capability that carries no range, placed between the two that do, so that it must not end or
    // reset the collection.
    const struct {
        const char* name;
        std::vector<Ranges> zeroth;  // a CLV for each
        std::vector<Ranges> first;
    } cases[] = {
        {"one CLV", {{{16000, 100}, {20000, 50}}}, {}},
        {"two CLVs", {{{16000, 100}}, {{20000, 50}}}, {}},
        {"three CLVs over fragments 0 and 1", {{{16000, 100}}, {}}, {{{20000, 50}}}},
    };
    for (bool neighbours : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (neighbours ? ", the neighbour's" : ", the originator's"));
            RecorderScope scope;
            LearnedLab lab(0);
            EISISLinkStateDB& db = lab.SrDb(1);
            // The circuit and the engine are set up in both passes, but only the neighbour pass
            // should need them. The peer is also the originator, so the same labels are expected
            // either way.
            db.useNeighborSrgb = neighbours;
            const auto engine = lab.Engine(1, {Sys(kPeer)}, 10000);
            CircuitNeighborRecord record = Adjacency(kPeer, engine.get());
            // The database keeps a plain pointer to a local record, so the list has to be cleared
            // before the record goes out of scope.
            db.circuits = {&record};
            // Published only after circuits is filled, so that the report names the peer as the
            // neighbour whose SRGB is used.
            db.PublishCircuitReport();
            for (uint8_t fragment : {0, 1}) {
                EISISBaseLinkState& lsp = lab.Learn(1, EIsisLspId(Sys(kPeer), 0, fragment), 1);
                for (const Ranges& ranges : fragment == 0 ? c.zeroth : c.first) {
                    auto cap = std::make_unique<EISISClvRouterCapability>();
                    for (auto [base, size] : ranges) cap->srCaps.push_back(IsisTest::SrRange(base, size));
                    LearnedLab::Add(lsp, std::move(cap));
                }
                auto ext = std::make_unique<EISISClvExIPERI>();
                // The ranges act as one index space: 0 to 99 map to 16000 onwards, 100 to 149 to
                // 20000 onwards. Fragment 0 uses 5 and 149, fragment 1 uses 120 and 150. In the
                // last case index 149 needs a range that arrives only in fragment 1, so the ranges
                // of the whole system must be gathered before the first row is written.
                for (uint32_t index : {fragment == 0 ? 5u : 120u, fragment == 0 ? 149u : 150u}) {
                    EISISClvExIPERI::RouteData route = Route(fragment == 0 ? "10.1.0.0" : "10.2.0.0", 24, index);
                    route.AddSubClv(PrefixSid(index, 0));
                    ext->AddRoute(route);
                }
                LearnedLab::Add(lsp, std::move(ext));
            }
            const Tables t = lab.Request101(scope);
            db.circuits.clear();
            // 5 gives 16005; 149 - 100 = 49 gives 20049; 120 - 100 = 20 gives 20020; 150 is one
            // past the 100 + 50 labels and stays blank.
            EXPECT_EQ((std::vector<std::string>{"16005", "20049", "20020", " "}),
                      t.Column("learnedIPv4Prefixes", "sid_label"));
        }
    }
}

TEST(ISISLearnedTables, IndexesNeedTheSelectedSrgb)
{
    // Segment routing off and the neighbour's SRGB asked for: no SRGB, so
    // only labels carried as such show.
    RecorderScope scope;
    LearnedLab lab(0);
    EISISLinkStateDB& db = lab.Db(2);
    EISISBaseLinkState& zero = lab.Learn(2, EIsisLspId(Sys(kPeer), 0, 0), 1);
    LearnedLab::Add(zero, Srgb(16000, 1000));
    auto ext = std::make_unique<EISISClvExIPERI>();
    EISISClvExIPERI::RouteData indexed = Route("10.1.0.0", 24, 20);
    indexed.AddSubClv(PrefixSid(5, 0));
    ext->AddRoute(indexed);
    EISISClvExIPERI::RouteData label = Route("10.2.0.0", 24, 30);
    label.AddSubClv(PrefixSid(3000, EISISPrefixSidValue::kV));
    ext->AddRoute(label);
    LearnedLab::Add(zero, std::move(ext));
    Tables t = lab.Request101(scope);
    EXPECT_EQ((std::vector<std::string>{" ", "3000"}), t.Column("learnedIPv4Prefixes", "sid_label"));
    // learnedVia is the level of the database the LSP sits in, here 2.
    EXPECT_EQ((std::vector<std::string>{"2", "2"}), t.Column("learnedIPv4Prefixes", "learnedVia"));
    // Off, with each originator's SRGB: indexes become labels.
    db.useNeighborSrgb = false;
    // The LSP is unchanged and no circuit report is published in between; the choice of SRGB alone
    // turns index 5 from a blank into 16005.
    t = lab.Request101(scope);
    EXPECT_EQ((std::vector<std::string>{"16005", "3000"}), t.Column("learnedIPv4Prefixes", "sid_label"));
}

// The database's end releases its interface engines while the records of
// their adjacencies still name them: the report it hands over then names
// none of their neighbours, and reads no engine (the last of them may be
// gone; here the test keeps it, so that a read shows in the report).
TEST(ISISLearnedTables, EnginesTheDatabaseReleasedGiveNoNeighbourSrgb)
{
    RecorderScope scope;
    LearnedLab lab(0);
    EISISLinkStateDB& db = lab.SrDb(1);
    const auto engine = lab.Engine(1, {Sys(kPeer)}, 10000);
    CircuitNeighborRecord record = Adjacency(kPeer, engine.get());
    db.circuits = {&record};
    db.PublishCircuitReport();
    db.LockLsdb();
    // Checks the starting state first: without a named neighbour here, the zero expected after the
    // release would prove nothing. The report is read with the LSDB lock held.
    EXPECT_EQ(db.circuitReport.srgbNeighbour, Sys(kPeer));
    db.UnlockLsdb();
    // circuits is deliberately left as it is, so the record still points to the engine at the
    // moment the report is rebuilt.
    db.ReleaseEngines();
    db.LockLsdb();
    EXPECT_EQ(db.circuitReport.srgbNeighbour, EIsisRouterId::Zero());
    EXPECT_TRUE(db.circuitReport.circuits.empty());
    db.UnlockLsdb();
    // Drops the pointer to the local record before it is destroyed.
    db.circuits.clear();
}

TEST(ISISLearnedTables, TheNeighbourSrgbIsThatOfTheLastInterfacesFirstAdjacency)
{
    RecorderScope scope;
    LearnedLab lab(0);
    EISISLinkStateDB& db = lab.SrDb(1);
    const auto first = lab.Engine(1, {Sys(kOther)}, 10000);
    const auto second = lab.Engine(1, {Sys(0x01), Sys(kPeer)}, 10000);  // the peer first
    CircuitNeighborRecord a = Adjacency(kOther, first.get());
    // The record's own neighbour, 0xF0, differs from the engine's adjacencies on purpose: the SRGB
    // must be looked up for the engine's first adjacency, not for neighborId. Neither 0xF0 nor
    // 0x01 has an LSP here, so picking one of them would find no SRGB.
    CircuitNeighborRecord b = Adjacency(0xF0, second.get());
    CircuitNeighborRecord none = Adjacency(0xF1, nullptr);  // no engine: passed over
    db.circuits = {&a, &b, &none};
    db.PublishCircuitReport();
    for (uint64_t system : {kPeer, kOther}) {
        EISISBaseLinkState& zero = lab.Learn(1, EIsisLspId(Sys(system), 0, 0), 1);
        // Different bases tell the sources apart: index 5 is 16005 with the peer's SRGB and 30005
        // with the other system's.
        LearnedLab::Add(zero, Srgb(system == kPeer ? 16000 : 30000, 1000));
        auto ext = std::make_unique<EISISClvExIPERI>();
        EISISClvExIPERI::RouteData indexed = Route(system == kPeer ? "10.1.0.0" : "10.2.0.0", 24, 20);
        indexed.AddSubClv(PrefixSid(5, 0));
        ext->AddRoute(indexed);
        LearnedLab::Add(zero, std::move(ext));
    }
    // The second interface's first adjacency is the peer: its SRGB for all.
    const Tables t = lab.Request101(scope);
    db.circuits.clear();
    // The other system's route shows 16005 as well, not the 30005 its own capability would give.
    EXPECT_EQ((std::vector<std::string>{"16005", "16005"}), t.Column("learnedIPv4Prefixes", "sid_label"));
}

TEST(ISISLearnedTables, Ipv6PrefixRowsFollowTheMultiTopologyState)
{
    RecorderScope scope;
    LearnedLab lab(0);
    EISISLinkStateDB& db = lab.SrDb(1);
    db.useNeighborSrgb = false;
    EISISBaseLinkState& zero = lab.Learn(1, EIsisLspId(Sys(kPeer), 0, 0), 1);
    LearnedLab::Add(zero, Srgb(20000, 100));
    auto plain = std::make_unique<EISISClvIPv6Reachability>();
    EISISClvIPv6Reachability::RouteData route;
    route.SetPrefix(Ip("2001:db8::"), 64);
    route.metric = 10;
    auto sid = std::make_unique<EISISSubClvPrefixIPv6Sid>();
    sid->value.sid = 4;
    route.AddSubClv(std::move(sid));
    // An unknown sub-CLV after the SID must not wipe out the label already found, so 20004 is
    // still expected.
    auto after = std::make_unique<ESubClvIPv6Unknown>();
    after->typeCode = 1;
    route.AddSubClv(std::move(after));
    plain->AddRoute(route);
    LearnedLab::Add(zero, std::move(plain));
    // Both CLVs stay in the LSP for the whole test; only the database's state decides which of
    // them fills the table.
    auto mt = std::make_unique<EISISClvMTIPv6Reachability>();
    EISISClvIPv6Reachability::RouteData mtRoute;
    mtRoute.SetPrefix(Ip("2001:db8:1::"), 48);
    mtRoute.metric = 20;
    mt->AddRoute(mtRoute);
    LearnedLab::Add(zero, std::move(mt));

    Tables t = lab.Request101(scope);
    // Multi-topology is off: the plain CLV is shown and the multi-topology one is left out. After
    // the switch below it is the other way round, never both together.
    EXPECT_EQ((std::vector<std::string>{"2001:db8::"}), t.Column("learnedIPv6Prefixes", "ipPrefix"));
    EXPECT_EQ((std::vector<std::string>{"20004"}), t.Column("learnedIPv6Prefixes", "sid_label"));
    // Two conditions are set, the router's own switch and the state recorded for the other side,
    // and the report is then published before the next request.
    db.multiTopologyEnabled = true;
    db.dutIpv6MtState = EISISLinkStateDB::kIpv6MtSupported;
    db.PublishCircuitReport();
    t = lab.Request101(scope);
    EXPECT_EQ((std::vector<std::string>{"2001:db8:1::"}), t.Column("learnedIPv6Prefixes", "ipPrefix"));
    EXPECT_EQ((std::vector<std::string>{" "}), t.Column("learnedIPv6Prefixes", "sid_label"));
    EXPECT_EQ((std::vector<std::string>{"48"}), t.Column("learnedIPv6Prefixes", "mask"));
}

namespace {

// The pseudonode number settles the link type in the rows: 0 reads as Point-To-Point, any other
// number used here as Broadcast.
EISISClvExISReachability::NeighborData Neighbour(uint64_t system, uint8_t pseudonode)
{
    EISISClvExISReachability::NeighborData entry;
    entry.neighborId = EIsisPseudonodeId(Sys(system), pseudonode);
    entry.metric = 10;
    return entry;
}

}  // namespace

TEST(ISISLearnedTables, MplsAdjacencyRowsListEveryAdjacencySid)
{
    RecorderScope scope;
    LearnedLab lab(0);
    lab.SrDb(1);
    EISISBaseLinkState& zero = lab.Learn(1, EIsisLspId(Sys(kPeer), 0, 3), 1);
    auto reach = std::make_unique<EISISClvExISReachability>();
    EISISClvExISReachability::NeighborData two = Neighbour(0xC1, 0);
    // Two adjacency SIDs on one neighbour give two rows, and the MPLS rows repeat the neighbour's
    // id in both.
    for (uint32_t label : {24001u, 24002u}) {
        auto adj = std::make_unique<EISISSubSClvAdjSid>();
        adj->flags = EISISSubSClvAdjSid::kV | EISISSubSClvAdjSid::kL;
        adj->sids = {label};
        two.AddSubClv(std::move(adj));
    }
    reach->AddNeighbor(two);
    EISISClvExISReachability::NeighborData lan = Neighbour(0xC2, 1);
    auto lanSid = std::make_unique<EISISSubClvAdjLanSid>();
    lanSid->sids = {24003};
    lanSid->flags = EISISSubSClvAdjSid::kV;
    lan.AddSubClv(std::move(lanSid));
    reach->AddNeighbor(lan);
    // Only a TE sub-CLV: a row without SID.
    EISISClvExISReachability::NeighborData te = Neighbour(0xC3, 2);
    te.AddSubClv(std::make_unique<ESubClvTEDefaultMetric>());
    reach->AddNeighbor(te);
    // Neither a label nor an index: the blank.
    EISISClvExISReachability::NeighborData odd = Neighbour(0xC4, 0);
    // A sub-CLV left at its defaults still makes a row, but with a blank. "NA" is kept for a
    // neighbour that has no adjacency SID sub-CLV at all.
    odd.AddSubClv(std::make_unique<EISISSubSClvAdjSid>());
    reach->AddNeighbor(odd);
    LearnedLab::Add(zero, std::move(reach));
    // A pseudonode LSP adds nothing.
    EISISBaseLinkState& pseudo = lab.Learn(1, EIsisLspId(Sys(kPeer), 1, 0), 1);
    auto toAll = std::make_unique<EISISClvExISReachability>();
    toAll->AddNeighbor(Neighbour(0xC5, 0));
    LearnedLab::Add(pseudo, std::move(toAll));

    const Tables t = lab.Request101(scope);
    const std::string table = "learnedSRAdjacencies";
    // Two rows for 0xC1 and one each for 0xC2, 0xC3 and 0xC4; 0xC5 from the pseudonode LSP must
    // not be among them.
    ASSERT_EQ(5u, t.Rows(table));
    // The node's id and the fragment number appear in the first row of an LSP only; the rows below
    // it are blank, so a reader of the table has to carry them down.
    EXPECT_EQ((std::vector<std::string>{"00 00 00 00 00 A1", " ", " ", " ", " "}), t.Column(table, "nodeSystemId"));
    EXPECT_EQ((std::vector<std::string>{"3", " ", " ", " ", " "}), t.Column(table, "lspIndex"));
    EXPECT_EQ((std::vector<std::string>{"00 00 00 00 00 C1", "00 00 00 00 00 C1", "00 00 00 00 00 C2",
                                        "00 00 00 00 00 C3", "00 00 00 00 00 C4"}),
              t.Column(table, "ngbrNodeSystemId"));
    EXPECT_EQ((std::vector<std::string>{"Point-To-Point", "Point-To-Point", "Broadcast", "Broadcast",
                                        "Point-To-Point"}),
              t.Column(table, "linkType"));
    EXPECT_EQ((std::vector<std::string>{"24001", "24002", "24003", "NA", " "}), t.Column(table, "mplsSid"));
    // The learned-info XML shows the texts too.
    EXPECT_NE(std::string::npos, t.xml.find("\t\t\t<col name=\"mplsSid\">NA</col>\n"));
    EXPECT_NE(std::string::npos, t.xml.find("\t\t\t<col name=\"mplsSid\"> </col>\n"));
    EXPECT_NE(std::string::npos, t.xml.find("\t\t\t<col name=\"lspIndex\"> </col>\n"));
    for (const char* column : {"srv6Sid", "function", "locatorBlockLength", "argumentLength"}) {
        EXPECT_EQ(std::vector<std::string>(5, "NA"), t.Column(table, column)) << column;
    }
    EXPECT_EQ(std::vector<std::string>(5, "0"), t.Column(table, "mtId"));
    EXPECT_EQ(std::vector<std::string>(5, "1"), t.Column(table, "learnedVia"));
    EXPECT_EQ(0u, t.Rows("learnedSRv6Sids"));
}

TEST(ISISLearnedTables, Srv6RowsListEndXSidsAndLocators)
{
    // Starts from a copy of the current set, so the code points this test does not assign keep
    // their values.
    EISISSubClvCodePoints codes = EISISSubClvCodePoints::Current();
    codes.srv6LocatorType = 27;
    codes.srv6EndSidType = 5;
    codes.srv6EndXSidType = 43;
    codes.srv6LanEndXSidType = 44;
    CodePointScope points(codes);
    RecorderScope scope;
    LearnedLab lab(0);
    lab.Router().SetSrEnabled(true);
    lab.Router().SetSrv6Enabled(true);
    lab.Db(1);
    EISISBaseLinkState& zero = lab.Learn(1, EIsisLspId(Sys(kPeer), 0, 0), 1);
    // Builds 2001::last, so each SID can be recognised in its row. The behaviour is stored in
    // network byte order, hence htons. The structure lengths are filled in even when
    // structurePresent is false: the "NA" expected then shows that the flag decides, not the
    // numbers.
    auto endX = [](uint8_t last, uint16_t behaviour, bool structure, bool lan) {
        std::unique_ptr<EISISSubClvSRv6EndXSID> sid =
            lan ? std::make_unique<EISISSubClvSRv6LanEndXSID>() : std::make_unique<EISISSubClvSRv6EndXSID>();
        sid->sid[0] = 0x20;
        sid->sid[1] = 0x01;
        sid->sid[15] = last;
        sid->endpointBehavior = htons(behaviour);
        sid->structurePresent = structure;
        sid->structure = {32, 16, 16, 0};
        return sid;
    };
    auto reach = std::make_unique<EISISClvExISReachability>();
    EISISClvExISReachability::NeighborData a = Neighbour(0xC1, 0);
    a.AddSubClv(endX(1, 6, true, false));
    a.AddSubClv(endX(2, 8, false, false));
    reach->AddNeighbor(a);
    EISISClvExISReachability::NeighborData te = Neighbour(0xC2, 0);
    // With SRv6 on, a neighbour whose sub-CLVs hold no End.X SID is dropped, whereas the MPLS test
    // expects an "NA" row for the same entry.
    te.AddSubClv(std::make_unique<ESubClvTEDefaultMetric>());  // no row
    reach->AddNeighbor(te);
    reach->AddNeighbor(Neighbour(0xC3, 1));  // no sub-CLV: one row
    LearnedLab::Add(zero, std::move(reach));
    auto mt = std::make_unique<EISISClvMTExISReachability>();
    EISISClvExISReachability::NeighborData b = Neighbour(0xC4, 1);
    // The LAN form of the SID, inside the multi-topology CLV: its row is expected with mtId 2,
    // while the rows of the plain CLV show 0.
    b.AddSubClv(endX(3, 7, false, true));
    mt->AddNeighbor(b);
    LearnedLab::Add(zero, std::move(mt));
    auto locators = std::make_unique<EISISClvSRv6LocatorTlv>();
    locators->topology = htons(2);
    EISISSRv6LocatorData first;
    first.locatorSize = 48;
    first.locator = {0xFC, 0x00, 0, 0, 0, 1};
    // i serves as the last byte of the SID and as its behaviour, and only the first SID declares
    // its structure. So the rows read fc00::1 to fc00::3, with lengths in the first and "NA" in
    // the others.
    for (uint8_t i = 1; i <= 3; ++i) {
        EISISSRv6EndSidData end;
        end.sid[0] = 0xFC;
        end.sid[15] = i;
        end.endpointBehavior = htons(i);
        end.structurePresent = i == 1;
        end.structure = {40, 8, 16, 0};
        first.endSids.push_back(end);
    }
    locators->locators.push_back(first);
    EISISSRv6LocatorData empty;  // no End SID: no row
    empty.locatorSize = 64;
    locators->locators.push_back(empty);
    EISISSRv6LocatorData second;
    second.locatorSize = 64;
    second.locator = {0xFC, 0x00, 0, 0, 0, 2};
    EISISSRv6EndSidData end;
    // Only the behaviour is set; the SID stays at its default and is expected as "::".
    end.endpointBehavior = htons(25);
    second.endSids.push_back(end);
    locators->locators.push_back(second);
    LearnedLab::Add(zero, std::move(locators));

    const Tables t = lab.Request101(scope);
    const std::string adj = "learnedSRAdjacencies";
    // Two rows for 0xC1, none for 0xC2, one for 0xC3 and one for 0xC4. Unlike in the MPLS rows,
    // the second SID of a neighbour leaves the neighbour's id blank.
    ASSERT_EQ(4u, t.Rows(adj));
    EXPECT_EQ((std::vector<std::string>{"00 00 00 00 00 A1", " ", " ", " "}), t.Column(adj, "nodeSystemId"));
    EXPECT_EQ((std::vector<std::string>{"00 00 00 00 00 C1", " ", "00 00 00 00 00 C3", "00 00 00 00 00 C4"}),
              t.Column(adj, "ngbrNodeSystemId"));
    EXPECT_EQ((std::vector<std::string>{"Point-To-Point", "Point-To-Point", "Broadcast", "Broadcast"}),
              t.Column(adj, "linkType"));
    EXPECT_EQ((std::vector<std::string>{"2001::1", "2001::2", "NA", "2001::3"}), t.Column(adj, "srv6Sid"));
    EXPECT_EQ((std::vector<std::string>{"6 (End.X with PSP)", "8 (End.X with PSP and USP)", "NA",
                                        "7 (End.X with USP)"}),
              t.Column(adj, "function"));
    EXPECT_EQ((std::vector<std::string>{"32", "NA", "NA", "NA"}), t.Column(adj, "locatorBlockLength"));
    EXPECT_EQ((std::vector<std::string>{"0", "0", "0", "2"}), t.Column(adj, "mtId"));
    EXPECT_EQ(std::vector<std::string>(4, "NA"), t.Column(adj, "mplsSid"));

    const std::string sids = "learnedSRv6Sids";
    // Three End SIDs of the first locator, none of the empty one and one of the last.
    ASSERT_EQ(4u, t.Rows(sids));
    EXPECT_EQ((std::vector<std::string>{"00 00 00 00 00 A1", " ", " ", " "}), t.Column(sids, "nodeSystemId"));
    // The locator and its size are written in the first row of each locator, so they return in the
    // fourth row, while nodeSystemId above is given just once for the LSP.
    EXPECT_EQ((std::vector<std::string>{"fc00:0:1::", " ", " ", "fc00:0:2::"}), t.Column(sids, "locator"));
    EXPECT_EQ((std::vector<std::string>{"48", " ", " ", "64"}), t.Column(sids, "locatorSize"));
    EXPECT_EQ((std::vector<std::string>{"fc00::1", "fc00::2", "fc00::3", "::"}), t.Column(sids, "endSid"));
    EXPECT_EQ((std::vector<std::string>{"1 (End (no PSP, no USP))", "2 (End with PSP)", "3 (End with USP)",
                                        "25 (End.OTP)"}),
              t.Column(sids, "function"));
    EXPECT_EQ((std::vector<std::string>{"40", "NA", "NA", "NA"}), t.Column(sids, "locatorBlockLength"));
    EXPECT_EQ(std::vector<std::string>(4, "2"), t.Column(sids, "mtId"));
}

TEST(ISISLearnedTables, PerObjectRequestsTakeTheLevelThatKeepsContents)
{
    RecorderScope scope;
    LearnedLab lab(0);
    // Gives each level a prefix of its own, so the address in an answer tells which level's
    // database it was built from.
    auto prefix = [&](int level, const char* address) {
        EISISBaseLinkState& zero = lab.Learn(level, EIsisLspId(Sys(kPeer), 0, 0), 1);
        auto ext = std::make_unique<EISISClvExIPERI>();
        ext->AddRoute(Route(address, 24, 1));
        LearnedLab::Add(zero, std::move(ext));
    };
    prefix(1, "10.1.0.0");
    prefix(2, "10.2.0.0");
    EmProto_EMultiComponentId objects;
    objects.AddComponentId(lab.iface);
    lab.handler->ProcessLearnedInfoForObjects(objects, 1, lab.client);
    // The level-1 LSP and its prefix are still in place; only the flag changes. The second answer
    // must therefore move to level 2 because of the flag, not because level 1 is empty.
    lab.Db(1).storeHeadersOnly = true;
    lab.handler->ProcessLearnedInfoForObjects(objects, 2, lab.client);
    lab.handler->ProcessLearnedInfoForObjects(objects, 4, lab.client);  // no such kind
    // Three requests but two answers: kind 4 must produce nothing. Fatal, since the checks below
    // index the list.
    ASSERT_EQ(2u, scope.recorder.answers.size());
    EXPECT_EQ((std::vector<std::string>{"10.1.0.0"}), scope.recorder.answers[0].Column("learnedIPv4Prefixes", "ipPrefix"));
    EXPECT_EQ((std::vector<std::string>{"10.2.0.0"}), scope.recorder.answers[1].Column("learnedIPv4Prefixes", "ipPrefix"));
    EXPECT_EQ(lab.iface.ToString(), scope.recorder.answers[1].ids);
}
