// The router's archive in every version: a writer of its own builds each
// version's form from the table of rows (newest first, each with the
// version that added it), the router reads it, and what the router writes
// back must be the newest form holding the values read and the defaults of
// the rows the version lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eISISRouter.h"
#include "eISISUserLSP.h"
#include "isisRouterTestSupport.h"

using namespace isisroutertest;
using isisconfigtest::kEmptyMap;

namespace {

constexpr uint32_t kOldest = 0x1101001;
constexpr uint32_t kTe = 0x1101002;

int Ordinal(uint32_t version)
{
    return version == kOldest ? 0 : version == kTe ? 1 : static_cast<int>(version) + 1;
}

std::vector<uint32_t> AllVersions()
{
    std::vector<uint32_t> versions = {kOldest, kTe};
    for (uint32_t v = 1; v <= 53; ++v) versions.push_back(v);
    return versions;
}

struct Row {
    uint32_t since;
    std::string sample;  // what the written archives carry
    std::string value;   // what a router that read no such row writes
    bool retired = false;  // written with its fixed value whatever was read
};

std::string B(bool v) { return Token(v); }
std::string U8(unsigned v) { return Token(static_cast<uint8_t>(v)); }
std::string U16(unsigned v) { return Token(static_cast<uint16_t>(v)); }
std::string U32(uint32_t v) { return Token(v); }
std::string S32(int32_t v) { return Token(v); }
std::string StrToken(const std::string& v) { return Token(v); }
std::string Addr(const char* text) { return Token(lstest::Ip(text)); }
const std::string kZeroAddress = Token(EmProto_EIPAddress());
const std::string kEmptyBlob = Token(EmProto_EBlob());

Row Flag(uint32_t since, bool sample = true) { return {since, B(sample), B(!sample)}; }
Row Retired(uint32_t since, std::string sample, std::string value) { return {since, sample, value, true}; }

// The link-state part: ID 7, enabled, one interface, one route range.
std::string RouterBasePart()
{
    EISISRouter router;
    router.SetLocalId(7);
    router.SetEnabled(true);
    router.AddInterface(EISISInterface());
    router.AddRouteRange(EISISRouteRange());
    return isisconfigtest::ArchivedAs<ELSRouter>(router);
}

std::string PingSample()
{
    EISISTRILLOAMPing ping;
    ping.pingId = 3;
    ping.hopCount = 9;
    ping.requestCount = 4;
    return Bytes(ping);
}

std::vector<Row> Rows()
{
    const std::string nodeMsd = "1 10 0 0 1 12 0 0 0 0 ";
    const std::string noMsd = "0 0 0 0 0 0 0 0 0 0 ";
    std::vector<Row> rows = {
        Flag(52), {52, "1 1 7 2 0 2 ", "0 "},
        Flag(51), {51, Addr("2001:db8::1"), kZeroAddress},
        {50, U8(2), U8(0)}, {50, OneItemMap<EISISRouterFlexAlgo>(), kEmptyMap},
        {50, PathsBytes({{0, 1, 1, 78, 1}}), "0 "},
        {49, Addr("2001:db8:1::"), kZeroAddress}, {49, U32(64), U32(0)},
        Flag(48),
        {47, BlobBytes({10, 0, 0, 1}), kEmptyBlob}, Flag(47), Flag(47), Flag(47), {47, nodeMsd, noMsd},
        {47, U32(5), U32(0)}, {47, OneItemMap<EISISSRv6LocatorEntry>(), kEmptyMap},
        {47, PathsBytes({{0, 1, 1, 77, 1}}), "0 "}, {47, "2 1 0 1 2 ", "0 "},
        Flag(46),
        Flag(45),
        Retired(44, B(true), B(false)), Retired(44, U32(9), U32(0)), Retired(44, U32(9), U32(0)),
        Retired(44, U32(9), U32(0)), Retired(44, U32(9), U32(0)),
        {43, U8(2), U8(0)}, {43, Addr("2001:db8:2::"), kZeroAddress},
        Flag(42), {42, BlobBytes({10, 0, 0, 9}), kEmptyBlob}, {42, U32(1), U32(0)}, Flag(42), Flag(42), Flag(42),
        {42, U32(3), U32(0)}, {42, OneItemMap<EISISBierSubDomain>(), kEmptyMap},
        {42, PathsBytes({{0, 1, 1, 76, 1}}), "0 "},
        Retired(41, B(true), B(false)), Flag(41), {41, U16(0x4000), U16(0)},
    };
    for (int i = 0; i < 6; ++i) {
        rows.push_back(Retired(41, B(true), B(false)));
        rows.push_back(Retired(41, U8(7), U8(0)));
    }
    const std::vector<Row> older = {
        Retired(41, U8(7), U8(0)), Retired(41, U16(7), U16(0)),
        Flag(40), {40, U8(5), U8(1)}, Flag(40), {40, U8(3), U8(0)}, {40, "1 15000 1000 ", "0 "},
        Retired(39, Addr("10.0.0.5"), kZeroAddress), Retired(39, U32(4), U32(0)),
        Flag(38),
        {37, "2 0 1 ", "0 "},
        Flag(36), {36, U32(11), U32(0)}, {36, U32(12), U32(0)},
        {36, OneItemMap<EISISSRMappingServer>(), kEmptyMap}, {36, OneItemMap<EISISSRMappingServer>(), kEmptyMap},
        {36, PathsBytes({{0, 1, 1, 74, 1}}), "0 "}, {36, PathsBytes({{0, 1, 1, 75, 1}}), "0 "},
        Flag(35, false), {35, U32(101), U32(0)}, Flag(35),
        Flag(34, false),
        {33, U32(1), U32(0)},
        Flag(32), Flag(32), Flag(32),
        {31, BlobBytes({1, 1, 1, 1}), kEmptyBlob}, Flag(31), Flag(31),
        Flag(30), {30, BlobBytes({1, 1, 1, 2}), kEmptyBlob}, {30, U32(32), U32(0)}, Flag(30), Flag(30), Flag(30),
        Flag(30), Flag(30), {30, "1 16000 8000 ", "0 "},
        {29, U32(5000), U32(10000)},
        Flag(28),
        {27, PingSample(), Bytes(EISISTRILLOAMPing())},
        Flag(26), {26, U16(5), U16(3)}, {26, U32(1400), U32(1476)},
        {25, kEmptyMap, kEmptyMap},
        {24, OneItemMap<EISISRouterCustomTLVs, const EISISRouter*>(), kEmptyMap},
        Flag(23),
        {22, OneItemMap<EISISUnicastMacRange>(), kEmptyMap},
        {21, OneItemMap<EISISSPBTopologyRanges>(), kEmptyMap}, {21, OneItemMap<EISISSPBMNetworkRange>(), kEmptyMap},
        Flag(20), {20, OneItemMap<EISISL2TopologyRanges>(), kEmptyMap},
        Flag(19, false),
        Flag(18), {18, U32(4), U32(1)}, {18, U32(50), U32(33)}, {18, U32(3000), U32(2000)}, {18, U32(6000), U32(5000)},
        {17, StrToken("edge-1"), StrToken("")}, Flag(17),
        {16, OneItemMap<EISISL2InterestedVLANRanges>(), kEmptyMap},
        {15, OneItemMap<EISISL2Grid>(), kEmptyMap},
        {14, U8(0x8F), U8(0x30)},
        {13, Addr("10.1.1.1"), kZeroAddress}, {13, U16(7), U16(0xFFFF)}, {13, U16(3), U16(2)}, {13, U16(4), U16(1)},
        {13, U16(5), U16(1)}, Flag(13), {13, U16(6), U16(1)},
        {12, OneItemMap<EISISMulticastMacRange>(), kEmptyMap}, {12, OneItemMap<EISISGroupRange>(), kEmptyMap},
        {12, OneItemMap<EISISGroupRange>(), kEmptyMap},
        Flag(11),
        {10, U32(8), U32(0)},
        {9, S32(40), S32(30)},
        Flag(8), {8, S32(1), S32(0)}, {8, S32(3), S32(2)},
        {7, S32(2), S32(0)}, {7, S32(1), S32(0)}, {7, Bytes(std::vector<std::string>{"a", "b"}), "0 "},
        {7, Bytes(std::vector<std::string>{"c"}), "0 "}, {7, StrToken("k2"), StrToken("")}, {7, StrToken("k1"), StrToken("")},
        Flag(6, false),
        {5, U32(1400), U32(1492)},
        Flag(4, false), Flag(4), Flag(4), {4, U32(600), U32(900)}, {4, U32(70000), U32(1200)},
        Flag(3, false),
        {2, OneItemMap<EIsisGrid>(), kEmptyMap},
        Flag(1),
        Flag(kTe), {kTe, BlobBytes({1, 2, 3, 4}), BlobBytes({0, 0, 0, 0})},
        {kOldest, RouterBasePart(), RouterBasePart()}, {kOldest, S32(6), S32(6)},
        {kOldest, BlobBytes({1, 2, 3, 4, 5, 6}), BlobBytes({1, 2, 3, 4, 5, 6})}, {kOldest, S32(1), S32(3)},
        {kOldest, S32(4), S32(3)},
    };
    rows.insert(rows.end(), older.begin(), older.end());
    return rows;
}

// Two area addresses: the list's version, the count, the blobs.
const std::string kAreas = "1 2 " + BlobBytes({0x49, 0, 1}) + BlobBytes({0x49, 0, 2});

// The user LSPs that archives up to version 1 hold before the areas.
std::string UserLsps()
{
    EmProto_eHal::EUniqueIDMapComponent2<EISISUserLSP> lsps;
    lsps.AddCopy(EISISUserLSP());
    lsps.AddCopy(EISISUserLSP());
    return Bytes(lsps);
}

// The archive of `version` with the sample of every row it carries.
std::string Archive(uint32_t version)
{
    std::string out = Token(static_cast<int>(version));
    for (const Row& row : Rows()) {
        if (Ordinal(version) >= Ordinal(row.since)) out += row.sample;
    }
    if (Ordinal(version) <= Ordinal(1)) out += UserLsps();
    return out + kAreas;
}

// The newest form of a router that read the archive of `version`.
std::string Expected(uint32_t version)
{
    std::string out = Token(53);
    for (const Row& row : Rows()) {
        out += Ordinal(version) >= Ordinal(row.since) && !row.retired ? row.sample : row.value;
    }
    return out + kAreas;
}

}  // namespace

TEST(ISISRouterArchive, EveryVersionReadsItsRowsAndKeepsTheDefaultsOfTheRest)
{
    for (uint32_t version : AllVersions()) {
        SCOPED_TRACE(version);
        const EISISRouter router = ReadRouter(Archive(version));
        EXPECT_EQ(Bytes(router), Expected(version));
        EXPECT_EQ(router.GetLocalId(), 7u);
        EXPECT_EQ(router.GetInterfaceList().Size(), 1u);
        EXPECT_EQ(router.GetAreaAddressList().Count(), 2u);
    }
}

TEST(ISISRouterArchive, Version29LeavesTheSegmentRoutingOfLaterVersionsAtTheirDefaults)
{
    const EISISRouter router = ReadRouter(Archive(29));
    EXPECT_FALSE(router.IsSrEnabled());
    EXPECT_TRUE(router.IsNodeSidEnabled());
    EXPECT_EQ(router.GetSrmsPreference(), 1);
    EXPECT_EQ(router.GetCsnpInterval(), 5000u);
    EXPECT_EQ(router.GetFirstMappingServers().Size(), 0u);
    EXPECT_EQ(router.GetSRv6Locators().Size(), 0u);
    EXPECT_EQ(router.GetFlexAlgorithms().Size(), 0u);
    EXPECT_EQ(router.GetBierSubDomains().Size(), 0u);
    EXPECT_TRUE(router.GetActiveFirstMappingServers().empty());
}

TEST(ISISRouterArchive, Version52ReadsAsVersion53)
{
    std::string v52 = Archive(53);
    v52.replace(0, Token(53).size(), Token(52));
    EXPECT_EQ(Bytes(ReadRouter(v52)), Bytes(ReadRouter(Archive(53))));
}

TEST(ISISRouterArchive, Version1DropsItsUserLspsAndReadsTheAreasBehindThem)
{
    const EISISRouter router = ReadRouter(Archive(1));
    ASSERT_EQ(router.GetAreaAddressList().Count(), 2u);
    EXPECT_TRUE(router.GetAreaAddressList().Contains(isisconfigtest::Blob({0x49, 0, 2})));
    EXPECT_TRUE(router.IsWideMetric());
}

TEST(ISISRouterArchive, Layer2RouterIdAndValue2AreMendedOnReading)
{
    EmProto_EIPAddress noFamily = lstest::Ip("10.1.1.1");
    noFamily.SetFamily(0);
    struct Case {
        unsigned value2;
        unsigned stored;
    };
    for (const Case c : {Case{0, 1}, Case{50, 10}, Case{7, 7}}) {
        std::string archive = Archive(13);
        const std::string sample = Addr("10.1.1.1") + U16(7) + U16(3);
        const size_t at = archive.find(sample);
        ASSERT_NE(at, std::string::npos);
        archive.replace(at, sample.size(), Token(noFamily) + U16(7) + U16(c.value2));
        const EISISRouter router = ReadRouter(archive);
        EXPECT_EQ(router.GetLayer2RouterId().GetFamily(), EmProto_EIPAddress::kFamilyIPv4);
        EXPECT_EQ(router.GetLayer2RouterId().ToString(), "10.1.1.1");
        EXPECT_EQ(router.GetLayer2Value2(), c.stored);
    }
}

// Values that go into one-byte PDU fields, or that size the system ID, are
// brought into range on reading; a system-ID length outside 1 to 8 is
// refused.
TEST(ISISRouterArchive, ReadingBoundsWhatSizesThePdus)
{
    auto with = [](const std::string& from, const std::string& to) {
        std::string archive = Archive(53);
        const size_t at = archive.rfind(from);
        EXPECT_NE(at, std::string::npos);
        archive.replace(at, from.size(), to);
        return archive;
    };
    auto identity = [](int32_t length, std::vector<unsigned char> id, int32_t maxAreas) {
        return S32(length) + BlobBytes(std::move(id)) + S32(1) + S32(maxAreas) + kAreas;
    };
    const std::string tail = identity(6, {1, 2, 3, 4, 5, 6}, 4);
    EXPECT_EQ(ReadRouter(with(tail, identity(6, {1, 2, 3, 4, 5, 6}, 300))).GetMaxAreaAddresses(), 254);
    EXPECT_EQ(ReadRouter(with(tail, identity(6, {1, 2, 3, 4, 5, 6}, -2))).GetMaxAreaAddresses(), 0);
    EXPECT_EQ(ReadRouter(with(tail, identity(4, {1, 2, 3, 4, 5, 6}, 4))).GetSystemId(),
              isisconfigtest::Blob({3, 4, 5, 6}));
    EXPECT_EQ(ReadRouter(with(tail, identity(8, {1, 2}, 4))).GetSystemId(),
              isisconfigtest::Blob({0, 0, 0, 0, 0, 0, 1, 2}));
    const std::string name(300, 'n');
    EXPECT_EQ(ReadRouter(with(StrToken("edge-1"), StrToken(name))).GetHostName(), name.substr(0, 255));
    for (int32_t length : {0, 9, -1}) {
        const auto error = ErrorOf([&] { ReadRouter(with(tail, identity(length, {1}, 4))); });
        EXPECT_EQ(error.first, "EISISRouter::SerializeIn") << length;
    }
}

TEST(ISISRouterArchive, UnknownVersionsAreRefused)
{
    for (int version : {0, 54, 0x1101003}) {
        std::string archive = Archive(53);
        archive.replace(0, Token(53).size(), Token(version));
        const auto error = ErrorOf([&] { ReadRouter(archive); });
        EXPECT_EQ(error.first, "EISISRouter::SerializeIn") << version;
        EXPECT_EQ(error.second, "EmProto_EArchive Router::SerializeError()");
    }
}

TEST(ISISRouterArchive, SimulatedTopologiesAreReadBackUnderTheRouter)
{
    EISISRouter source;
    EISISNetworkTopology topology;
    EISISNetworkTopologyNode node;
    node.GetData()->SetSystemId(EIsisRouterId(0, 0x100));
    topology.AddNode(node);
    topology.AddNode(node);
    topology.SetEnabled(true);
    ASSERT_EQ(source.AddNetworkTopology(topology), 1u);
    const EISISRouter copy = ReadRouter(Bytes(source));
    const EISISNetworkTopology* read = copy.GetNetworkTopologyAt(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Bytes(*read), Bytes(*source.GetNetworkTopologyAt(0)));
    EXPECT_EQ(read->GetRouter(), &copy);
    EXPECT_EQ(read->GetData().GetRouter(), &copy);
    EXPECT_TRUE(read->IsEnabled());
    EXPECT_EQ(read->GetNodeCount(), 2u);
    EXPECT_EQ(read->GetNodes().GetByID(2)->GetTopology(), read);
}

TEST(ISISRouterArchive, WritingAndReadingGivesTheSameRouter)
{
    const EISISRouter source = ReadRouter(Archive(53));
    const EISISRouter copy = ReadRouter(Bytes(source));
    EXPECT_EQ(Bytes(copy), Bytes(source));
    ASSERT_NE(copy.GetGridAt(0), nullptr);
    EXPECT_EQ(copy.GetGridAt(0)->GetRouter(), &copy);
    EXPECT_EQ(copy.GetTrillOamPing().GetRouter(), &copy);
    EXPECT_EQ(copy.GetTrillOamPing().hopCount, 9);
}

TEST(ISISAreaAddressList, FormAndVersions)
{
    EISISAreaAddressList list;
    list.Add(isisconfigtest::Blob({0x49, 0, 1}));
    list.Add(isisconfigtest::Blob({0x49, 0, 2}));
    EXPECT_EQ(Bytes(list), kAreas);
    for (const int version : {1, 0x1101001}) {
        std::string archive = kAreas;
        archive.replace(0, 2, Token(version));
        EISISAreaAddressList read;
        read.Add(isisconfigtest::Blob({9}));
        lstest::Read(read, archive);
        EXPECT_EQ(Bytes(read), kAreas);
    }
    const auto error = ErrorOf([&] {
        EISISAreaAddressList read;
        lstest::Read(read, "2 0 ");
    });
    EXPECT_EQ(error.first, "EISISAreaAddressList::SerializeIn");
    EXPECT_EQ(error.second, "EmProto_EArchive::SerializeError()");
    EXPECT_TRUE(list.Contains(isisconfigtest::Blob({0x49, 0, 2})));
    EXPECT_FALSE(list.Contains(isisconfigtest::Blob({0x49, 0})));
}

TEST(ISISUserLSP, FormsOfBothVersions)
{
    EISISUserLSP lsp;
    lsp.SetId(4);
    lsp.SetEnabled(true);
    const std::string written = Bytes(lsp);
    EXPECT_EQ(written.rfind(Token(0x1101002), 0), 0u);
    EISISUserLSP read;
    lstest::Read(read, written);
    EXPECT_EQ(read.GetId(), 4u);
    EXPECT_TRUE(read.IsEnabled());
    lstest::Read(read, Token(0x1101001) + U32(6) + B(false));
    EXPECT_EQ(read.GetId(), 6u);
    EXPECT_FALSE(read.IsEnabled());
    EXPECT_EQ(ErrorOf([] {
                  EISISUserLSP bad;
                  lstest::Read(bad, "3 ");
              }).first,
              "EISISUserLSP::SerializeIn");
    EISISRouter router;
    router.SetLocalId(2);
    read.SetParent(static_cast<const EmProto_eHal::ConfigComponent2*>(&router));
    EmProto_EComponentId path;
    read.GetComponentId(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{1, 2, 1, 6}));
}
