// SPB hellos (IEEE 802.1aq 28.12): a neighbour bridge's MCIDs and base VIDs
// recorded, its hellos refused unless it runs every base VID of ours with
// the same ECT algorithm, the adjacency lost with a refusal, and a second
// bridge on the interface not heard.
#include <gtest/gtest.h>

#include <unistd.h>

#include "eClock.h"
#include "eISISEngineShared.h"
#include "eISISSpbInstanceRecord.h"
#include "eRefereeSupport.h"
#include "isisTestSupport.h"
#include "eISISHello.h"
#include "eISISLayer2Clv.h"
#include "isisEngineTestSupport.h"

namespace isisspbhello_test {

using namespace isisengine_test;
using Engine = EISISStateMachine;

const std::vector<unsigned char> kSpbSystemId = {0x19, 0x21, 0x68, 0x00, 0x64, 0x01};
const EIsisRouterId kBridge(0x19216800, 0x6402);
const EIsisRouterId kOtherBridge(0x19216800, 0x6403);
constexpr uint32_t kEctA = 0x0080C201;
constexpr uint32_t kEctB = 0x0080C202;

struct Vid {
    uint16_t vid;
    uint32_t ect;
};

struct SpbHello : testing::Test {
    EmProto_Clock::ScopedManualClock clock{800000};
    EngineLab lab;

    // An SPB engine whose own base VIDs are 100 (ECT A) and 200 (ECT B).
    Engine& Make()
    {
        EISISRouter& router = lab.port.AddRouter(kSpbSystemId);
        const unsigned char area[] = {0x49, 0x00, 0x01};
        router.GetAreaAddressList().Add(EmProto_EBlob(area, 3));
        router.SetMaxAreaAddresses(3);
        lab.port.ConnectItem(1, "02:00:00:00:64:01", nullptr, "item");
        lab.trace.SetLevel(6, true);
        Engine& e = lab.Make(1);
        lab.LinkUp("wire0", "02:00:00:00:64:01");
        lab.lsdb->emulationMode = EISISServer::kModeSpb;
        lab.lsdb->spbPortData.ownBaseVids = {{100, kEctA}, {200, kEctB}};
        return e;
    }
    // A hello of `from` with one port capability CLV per list of VIDs
    // (none: no such CLV); the first carries the MCID.
    std::unique_ptr<EISISBaseHello> Hello(const EIsisRouterId& from, const std::vector<std::vector<Vid>>& clvs)
    {
        auto hello = std::make_unique<EISISHelloL1>();
        hello->SetPriority(64);
        hello->SetLanId(EIsisPseudonodeId(from, 1));
        hello->SetSourceId(from);
        hello->SetSourceMACAddress(EIsisRouterId(0x02000000, from.GetLow()));
        hello->SetCircuitType(1);
        hello->SetHoldingTime(30);
        hello->SetMaxAreaAddresses(3);
        auto areas = std::make_unique<EISISClvAreaAddresses>();
        const unsigned char area[] = {0x49, 0x00, 0x01};
        areas->AddAreaAddress(EmProto_EBlob(area, 3));
        hello->AddClv(ShareClv(std::move(areas)));
        bool first = true;
        for (const auto& vids : clvs) {
            auto capability = std::make_unique<EISISClvPortCapability>();
            if (first) {
                const unsigned char name[] = {0xAB, 0xCD};
                capability->mcid.present = true;
                capability->mcid.mcid.configurationName = EmProto_EBlob(name, 2);
            }
            first = false;
            capability->bVid.present = !vids.empty();
            for (const Vid& v : vids) {
                EISISSPBMBVidTuple t;
                t.baseVid = v.vid;
                t.ectAlgorithm = v.ect;
                capability->bVid.tuples.push_back(t);
            }
            hello->AddClv(ShareClv(std::move(capability)));
        }
        return hello;
    }
};

TEST_F(SpbHello, TheBaseVidsMustAgreeWithOurs)
{
    struct Case {
        const char* name;
        std::vector<std::vector<Vid>> clvs;
        bool admitWithoutSpb;
        bool accepted;
    };
    const Case cases[] = {
        {"both VIDs, same ECT algorithms", {{{100, kEctA}, {200, kEctB}}}, false, true},
        {"both VIDs over two CLVs", {{{200, kEctB}}, {{100, kEctA}}}, false, true},
        {"only one of the VIDs", {{{100, kEctA}}}, false, false},
        {"a VID with another ECT algorithm", {{{100, kEctA}, {200, kEctA}}}, false, false},
        {"a VID that is not ours", {{{100, kEctA}, {300, kEctB}}}, false, false},
        {"a VID too many", {{{100, kEctA}, {200, kEctB}, {200, kEctB}}}, false, false},
        {"no SPB sub-CLVs, not admitted", {}, false, false},
        {"no SPB sub-CLVs, admitted", {}, true, true},
    };
    Engine& e = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.ClearNeighbours();
        lab.lsdb->spbPortData.neighbours.clear();
        lab.lsdb->spbPortData.neighbourSystemId = EIsisRouterId();
        lab.lsdb->spbPortData.admitHellosWithoutSpb = c.admitWithoutSpb;
        const int rejected = lab.Link(Engine::kLinkHellosRejected);
        const int processed = lab.Link(Engine::kLinkHellosProcessed);
        e.ReceiveHello(*Hello(kBridge, c.clvs));
        EXPECT_EQ(c.accepted ? 1u : 0u, e.neighbours.size());
        EXPECT_EQ(rejected + (c.accepted ? 0 : 1), lab.Link(Engine::kLinkHellosRejected));
        EXPECT_EQ(processed + (c.accepted ? 1 : 0), lab.Link(Engine::kLinkHellosProcessed));
        EXPECT_EQ(kBridge, lab.lsdb->spbPortData.neighbourSystemId);
    }
}

TEST_F(SpbHello, ARefusedHelloEndsTheAdjacencyAndForgetsTheBridge)
{
    Engine& e = Make();
    e.ReceiveHello(*Hello(kBridge, {{{100, kEctA}, {200, kEctB}}}));
    ASSERT_EQ(1u, e.neighbours.size());
    SpbPortData& spb = lab.lsdb->spbPortData;
    ASSERT_EQ(1u, spb.neighbours.count(kBridge));
    const SpbNeighbourRecord& record = spb.neighbours.at(kBridge);
    EXPECT_EQ(2u, record.baseVids.size());
    EXPECT_EQ(kEctB, record.baseVids.at(200).ectAlgorithm);
    EXPECT_EQ(2, record.mcid.configurationName.GetSize());
    EXPECT_EQ(1, lab.trace.Count(" MCID AddedTo "));
    // The same hello again updates the record silently.
    e.ReceiveHello(*Hello(kBridge, {{{100, kEctA}, {200, kEctB}}}));
    EXPECT_EQ(1, lab.trace.Count(" MCID AddedTo "));
    // Then only 100: refused, the adjacency and the record go.
    e.ReceiveHello(*Hello(kBridge, {{{100, kEctA}}}));
    EXPECT_TRUE(e.neighbours.empty());
    EXPECT_EQ(0u, spb.neighbours.count(kBridge));
    EXPECT_EQ(1, lab.Link(Engine::kLinkHellosRejected));
}

TEST_F(SpbHello, ASecondBridgeIsNotHeard)
{
    Engine& e = Make();
    e.ReceiveHello(*Hello(kBridge, {{{100, kEctA}, {200, kEctB}}}));
    ASSERT_EQ(1u, e.neighbours.size());
    const int received = lab.Link(Engine::kLinkHellosReceived);
    const size_t lines = static_cast<size_t>(lab.trace.Count(""));
    e.ReceiveHello(*Hello(kOtherBridge, {{{100, kEctA}, {200, kEctB}}}));
    EXPECT_EQ(1u, e.neighbours.size());
    EXPECT_EQ(kBridge, e.neighbours.front()->GetSystemId());
    EXPECT_EQ(received, lab.Link(Engine::kLinkHellosReceived));
    EXPECT_EQ(0, lab.Link(Engine::kLinkHellosRejected));
    EXPECT_EQ(lines, static_cast<size_t>(lab.trace.Count(""))) << "no trace";
    EXPECT_EQ(kBridge, lab.lsdb->spbPortData.neighbourSystemId);
    EXPECT_EQ(0u, lab.lsdb->spbPortData.neighbours.count(kOtherBridge));
}

TEST_F(SpbHello, ForgettingAHelloNeighbourLeavesTheCountsToTheBridgeRecord)
{
    Engine& e = Make();
    SpbPortData& spb = lab.lsdb->spbPortData;
    spb.neighbours[kBridge];
    e.AddToStatistic(EISISInterfaceStat::kRBridgesLearned, 1);
    // The learned count is the bridge record's (ExpireSPBBridge takes it
    // back); the hello's record goes without touching it.
    lab.lsdb->ForgetSpbNeighbour(kBridge);
    EXPECT_TRUE(spb.neighbours.empty());
    EXPECT_EQ(1, e.GetStatistic(EISISInterfaceStat::kRBridgesLearned));
}

// The router's SPB instance: topology 5, the MCIDs, base VIDs 100 (ECT A)
// and 200 (ECT B).
void AddSpbInstance(EISISLinkStateDB& lsdb)
{
    SpbInstanceRecord::BaseVidRanges ranges;
    for (const auto& [vid, index] : {std::pair<uint32_t, int32_t>{100, 0}, {200, 1}}) {
        EISISSPBBaseVIDRange range;
        range.SetEnabled(true);
        range.SetBaseVid(vid);
        range.SetEctAlgorithmIndex(index);
        ranges.AddCopy(range);
    }
    lsdb.spbEctAlgorithms[0] = kEctA;
    lsdb.spbEctAlgorithms[1] = kEctB;
    const unsigned char name[32] = {'s', 'p', 'b'};
    const unsigned char digest[16] = {0xD1, 0x6E, 0x57};
    lsdb.spbInstance = new SpbInstanceRecord(5, EmProto_EBlob(name, 32), EmProto_EBlob(digest, 16),
                                             EmProto_EBlob(name, 32), EmProto_EBlob(digest, 16), ranges);
}

TEST_F(SpbHello, TheAgreementTakesTheConfiguredBaseVids)
{
    Engine& e = Make();
    lab.lsdb->spbPortData.ownBaseVids.clear();
    AddSpbInstance(*lab.lsdb);
    e.ReceiveHello(*Hello(kBridge, {{{100, kEctA}, {200, kEctB}}}));
    EXPECT_EQ(1u, e.neighbours.size());
    EXPECT_EQ((std::map<uint16_t, uint32_t>{{100, kEctA}, {200, kEctB}}), lab.lsdb->spbPortData.ownBaseVids);
}

struct LiveISISSpbTshark : SpbHello {};

TEST_F(LiveISISSpbTshark, ReadsTheMcidAndBaseVidsOfOurHello)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    Engine& e = Make();
    AddSpbInstance(*lab.lsdb);
    e.MarkHelloStale();
    ASSERT_TRUE(e.SendHello());
    const EISISBaseHello& hello = *e.GetCachedHello();
    ASSERT_FALSE(ClvsOf<EISISClvPortCapability>(hello).empty());
    EISISBaseHello& sent = const_cast<EISISBaseHello&>(hello);
    const std::vector<std::vector<unsigned char>> frames = {
        IsisTest::LlcFrame(sent, EIsisRouterId(0x02000000, 0x6401), EISISMessage::AllL1IS())};
    const std::string path = Referee::TempDir() + "/spb.pcap";
    ASSERT_TRUE(Referee::WritePcap(path, frames));
    const std::string base = "tshark -r " + path + " -T fields -e ";
    const auto bvid = Referee::RunLines(base + "isis.hello.bvid");
    const auto ect = Referee::RunLines(base + "isis.hello.ect");
    const auto details = Referee::RunLines("tshark -r " + path + " -V");
    const auto malformed = Referee::RunLines("tshark -r " + path + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    unlink(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
    EXPECT_EQ((std::vector<std::string>{"0x0064,0x00c8"}), bvid);
    EXPECT_EQ((std::vector<std::string>{"00-80-c2-01,00-80-c2-02"}), ect);
    // The MCID and the auxiliary MCID: format selector 0, then our
    // configuration name.
    EXPECT_EQ(2, std::count_if(details.begin(), details.end(), [](const std::string& line) {
                  return line.find("MCID: 00737062000000") != std::string::npos;
              }));
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}

}  // namespace isisspbhello_test
